// swhost plays SolidWorks for add-ins: it loads them, runs a script of user
// actions (HostScript.h) from a file or standard input, and writes its
// transcript as JSON lines to standard output.
//   swhost [--addin MODULE --class CLASSID] [SCRIPT | -]
#include "platform/hostscript/ScriptRunner.h"
#include "platform/hostscript/Transcript.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/sldworks/swhost/AddinHost.h"
#include "platform/sldworks/swhost/HostScript.h"

#include <iostream>

namespace {

constexpr int kLineFailed = 1;
constexpr int kBadCommandLine = 2;

struct Options {
    std::optional<kelto::sw::AddinSource> addin;
    std::string script = "-";
};

std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error)
{
    Options options;
    std::string module;
    std::string classId;
    bool scriptNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--addin" || argument == "--class") && i + 1 < argc) {
            (argument == "--addin" ? module : classId) = argv[++i];
        } else if (!scriptNamed && (argument == "-" || argument.rfind("--", 0) != 0)) {
            options.script = argument;
            scriptNamed = true;
        } else {
            error = "unexpected argument " + argument;
            return std::nullopt;
        }
    }
    if (module.empty() != classId.empty()) {
        error = "--addin and --class go together";
        return std::nullopt;
    }
    if (!module.empty())
        options.addin = kelto::sw::AddinSource{module, classId};
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = parseCommandLine(argc, argv, error);
    if (!options) {
        std::cerr << "swhost: " << error << "\nusage: swhost [--addin MODULE --class CLASSID] [SCRIPT | -]\n";
        return kBadCommandLine;
    }

    kelto::host::Transcript::writeToStandardOutput();
    auto application = std::make_shared<kelto::sw::SldWorks>();
    std::optional<bool> allRan;
    {
        kelto::sw::AddinHost addins(application);
        kelto::sw::HostScript script(application, addins, kelto::win::RegistryStore(), options->addin);
        kelto::host::ScriptRunner runner(
            [&script](const kelto::host::ScriptLine& line, std::string& reason) { return script.run(line, reason); },
            [&script] { return script.quitRequested(); });
        allRan = runner.runScript(options->script, error);
        if (allRan)
            allRan = addins.unloadAll(error) && *allRan;
    }
    kelto::host::Transcript::setSink(nullptr);
    if (!allRan) {
        std::cerr << "swhost: " << error << "\n";
        return kBadCommandLine;
    }
    return *allRan ? 0 : kLineFailed;
}
