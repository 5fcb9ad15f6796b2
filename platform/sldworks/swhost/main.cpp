// swhost plays SolidWorks for add-ins: it loads them, runs a script of user
// actions (SwHostScript.h) from a file or standard input, and writes its
// transcript as JSON lines to standard output.
//   swhost [--addin MODULE --class CLASSID] [SCRIPT | -]
#include "platform/hostscript/HostCommandLine.h"
#include "platform/hostscript/HostProgram.h"
#include "platform/hostscript/ScriptRunner.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/sldworks/swhost/AddinHost.h"
#include "platform/sldworks/swhost/SwHostScript.h"

#include <iostream>

namespace {

constexpr int kBadCommandLine = 2;

// The add-in to load at start, when the command line names one.
bool readAddin(const kelto::host::HostCommandLine& options, std::optional<kelto::sw::AddinSource>& addin,
               std::string& error)
{
    const std::string module = options.value("--addin");
    const std::string classId = options.value("--class");
    if (module.empty() != classId.empty()) {
        error = "--addin and --class go together";
        return false;
    }
    if (!module.empty())
        addin = kelto::sw::AddinSource{module, classId};
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = kelto::host::HostCommandLine::parse(argc, argv, {"--addin", "--class"}, error);
    std::optional<kelto::sw::AddinSource> addin;
    if (!options || !readAddin(*options, addin, error)) {
        std::cerr << "swhost: " << error << "\nusage: swhost [--addin MODULE --class CLASSID] [SCRIPT | -]\n";
        return kBadCommandLine;
    }

    return kelto::host::runHostProgram("swhost", [&options, &addin](std::string& error) -> std::optional<bool> {
        auto application = std::make_shared<kelto::sw::SldWorks>();
        kelto::sw::AddinHost addins(application);
        kelto::sw::SwHostScript script(application, addins, kelto::win::RegistryStore(), addin);
        const std::optional<bool> allRan = kelto::host::ScriptRunner::of(script).runScript(options->script, error);
        if (!allRan)
            return allRan;
        return addins.unloadAll(error) && *allRan;
    });
}
