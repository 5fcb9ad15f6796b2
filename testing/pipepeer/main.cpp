// pipepeer: plays a CAD plug-in against a running client from a script; see
// PipePeerScript.h for the script and record formats.
//   pipepeer --script FILE --client-pid PID [--record FILE]
// Exit code 0 when every step worked, 1 when a step failed, 2 for a bad
// command line or script.
#include "platform/win/Process.h"
#include "testing/pipepeer/PipePeer.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <fstream>
#include <iostream>
#include <map>

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    if (argc % 2 == 0 || !options.count("--script") || !options.count("--client-pid")) {
        std::cerr << "usage: pipepeer --script FILE --client-pid PID [--record FILE]" << std::endl;
        return 2;
    }
    std::string error;
    const auto script = PipePeerScript::load(options["--script"], error);
    if (!script) {
        std::cerr << "pipepeer: " << error << std::endl;
        return 2;
    }
    std::ofstream record;
    if (options.count("--record")) {
        record.open(options["--record"], std::ios::binary | std::ios::trunc);
        if (!record) {
            std::cerr << "pipepeer: cannot write " << options["--record"] << std::endl;
            return 2;
        }
    }
    PipePeer peer(options["--client-pid"], std::to_string(kelto::win::currentProcessId()), std::cout,
                  record.is_open() ? &record : nullptr);
    if (!peer.run(*script, error)) {
        std::cout << "failed: " << error << std::endl;
        return 1;
    }
    std::cout << "finished" << std::endl;
    return 0;
}
