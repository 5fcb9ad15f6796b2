// pipepeer: plays either end of the CAD pipe from a script; see
// PipePeerScript.h for the script and record formats.
//   pipepeer --script FILE --client-pid PID [--record FILE]
//       plays a CAD plug-in against the client with that process id
//   pipepeer --role client --script FILE [--record FILE] [--plant-pid PID]
//       plays the client: its plant pipe is named by its own process id (or
//       PID), so a wrapper that stands in for the client must exec it
// Exit code 0 when every step worked, 1 when a step failed, 2 for a bad
// command line or script.
#include "platform/win/Process.h"
#include "testing/pipepeer/PipeClientPeer.h"
#include "testing/pipepeer/PipePeer.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <fstream>
#include <iostream>
#include <map>
#include <memory>

namespace {

constexpr char kUsage[] = "usage: pipepeer --script FILE --client-pid PID [--record FILE]\n"
                          "       pipepeer --role client --script FILE [--record FILE] [--plant-pid PID]";

using Options = std::map<std::string, std::string>;

bool readOptions(int argc, char** argv, Options& options)
{
    if (argc % 2 == 0)
        return false;
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    const std::string role = options.count("--role") ? options["--role"] : "plug-in";
    if (!options.count("--script") || (role != "plug-in" && role != "client"))
        return false;
    const std::map<std::string, bool> allowed = role == "client"
        ? std::map<std::string, bool>{{"--role", true}, {"--script", true}, {"--record", true}, {"--plant-pid", true}}
        : std::map<std::string, bool>{{"--role", true}, {"--script", true}, {"--record", true}, {"--client-pid", true}};
    for (const auto& option : options) {
        if (!allowed.count(option.first))
            return false;
    }
    return role == "client" || options.count("--client-pid");
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::cerr << kUsage << std::endl;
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
    std::ostream* recordStream = record.is_open() ? &record : nullptr;
    const std::string ownPid = std::to_string(kelto::win::currentProcessId());
    std::unique_ptr<PipePeerEnd> peer;
    if (options["--role"] == "client")
        peer = std::make_unique<PipeClientPeer>(options.count("--plant-pid") ? options["--plant-pid"] : ownPid,
                                                std::cout, recordStream);
    else
        peer = std::make_unique<PipePeer>(options["--client-pid"], ownPid, std::cout, recordStream);
    if (!peer->run(*script, error)) {
        std::cout << "failed: " << error << std::endl;
        return 1;
    }
    std::cout << "finished" << std::endl;
    return 0;
}
