// cadlink_probe CAD_NAME: plays a CAD program that holds the plug-ins' link,
// driven line by line on standard input, answering on standard output:
//   connect      -> "connected PID" | "not connected: REASON"
//   send CODE    -> "sent CODE" | "not sent: REASON" (an empty text)
//   wait-end MS  -> "ended EXIT_CODE" | "still running" (the started client)
//   quit         -> "quit"
//   hold-pipes   -> "holder PID": a child that keeps this process's pipes
//                   open after it has ended, so that only the CAD process
//                   vanishes; it waits for a signal
// Notices appear as "notice: TEXT". Ends at the end of its input.
#include "platform/win/Process.h"
#include "shared/cadlink/CCadPipeClient.h"

#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

void answer(CCadPipeClient& link, const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "connect") {
        if (link.ensureConnected())
            std::cout << "connected " << link.platformPid() << std::endl;
        else
            std::cout << "not connected: " << link.lastError() << std::endl;
    } else if (command == "send") {
        int code = 0;
        words >> code;
        std::string error;
        if (link.sendCommand(code, error))
            std::cout << "sent " << code << std::endl;
        else
            std::cout << "not sent: " << error << std::endl;
    } else if (command == "wait-end") {
        long long limit = 0;
        words >> limit;
        const auto end = kelto::win::waitForProcess(static_cast<pid_t>(link.platformPid()),
                                                    std::chrono::milliseconds(limit));
        if (end.ended)
            std::cout << "ended " << end.exitCode << std::endl;
        else
            std::cout << "still running" << std::endl;
    } else if (command == "hold-pipes") {
        const pid_t holder = ::fork();
        if (holder == 0) {
            for (;;)
                ::pause();
        }
        std::cout << "holder " << holder << std::endl;
    } else if (command == "quit") {
        link.quit();
        std::cout << "quit" << std::endl;
    } else {
        std::cout << "unknown: " << line << std::endl;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: cadlink_probe CAD_NAME" << std::endl;
        return 2;
    }
    CCadPipeClient& link = CCadPipeClient::instance();
    link.setCadName(argv[1]);
    link.setNotice([](const std::string& message) { std::cout << "notice: " << message << std::endl; });
    std::string line;
    while (std::getline(std::cin, line))
        answer(link, line);
    return 0;
}
