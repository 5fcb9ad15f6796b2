// swhost plays SolidWorks for add-ins: it loads them, runs a script of user
// actions (HostScript.h) from a file or standard input, and writes its
// transcript as JSON lines to standard output.
//   swhost [--addin MODULE --class CLASSID] [SCRIPT | -]
#include "platform/hostscript/HostProgram.h"
#include "platform/hostscript/ScriptRunner.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/sldworks/swhost/AddinHost.h"
#include "platform/sldworks/swhost/HostScript.h"

#include <iostream>

namespace {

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

    return kelto::host::runHostProgram("swhost", [&options](std::string& error) -> std::optional<bool> {
        auto application = std::make_shared<kelto::sw::SldWorks>();
        kelto::sw::AddinHost addins(application);
        kelto::sw::HostScript script(application, addins, kelto::win::RegistryStore(), options->addin);
        const std::optional<bool> allRan = kelto::host::ScriptRunner::of(script).runScript(options->script, error);
        if (!allRan)
            return allRan;
        return addins.unloadAll(error) && *allRan;
    });
}
