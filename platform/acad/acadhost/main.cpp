// acadhost plays AutoCAD for modules: it loads them (from the command line,
// or the applications AutoCAD 2018 loads at start-up from the registry),
// runs a script of user actions (AcadHostScript.h) from a file or standard
// input, and writes its transcript as JSON lines to standard output.
//   acadhost [--module PATH]... [SCRIPT | -]
#include "platform/acad/acadhost/AcadHostScript.h"
#include "platform/acad/acadhost/ModuleHost.h"
#include "platform/hostscript/HostCommandLine.h"
#include "platform/hostscript/HostProgram.h"
#include "platform/hostscript/ScriptRunner.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <iostream>
#include <optional>

namespace {

constexpr int kBadCommandLine = 2;

// The modules of the command line, else those registered for start-up.
bool loadStartupModules(const kelto::host::HostCommandLine& options, kelto::acad::ModuleHost& modules)
{
    std::vector<std::string> paths;
    for (const auto& module : options.values)
        paths.push_back(module.second);
    std::string error;
    if (paths.empty() && !kelto::acad::ModuleHost::startupModules(kelto::win::RegistryStore(), paths, error)) {
        kelto::host::TranscriptEvent("error").set("command", "start-up").set("message", error).emit();
        return false;
    }
    bool allLoaded = true;
    for (const std::string& path : paths) {
        if (!modules.load(path, error)) {
            kelto::host::TranscriptEvent("error").set("command", "start-up").set("message", error).emit();
            allLoaded = false;
        }
    }
    return allLoaded;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = kelto::host::HostCommandLine::parse(argc, argv, {"--module"}, error);
    if (!options) {
        std::cerr << "acadhost: " << error << "\nusage: acadhost [--module PATH]... [SCRIPT | -]\n";
        return kBadCommandLine;
    }

    return kelto::host::runHostProgram("acadhost", [&options](std::string& error) -> std::optional<bool> {
        kelto::acad::ModuleHost modules;
        const bool loaded = loadStartupModules(*options, modules);
        kelto::acad::AcadHostScript script(modules);
        const std::optional<bool> allRan = kelto::host::ScriptRunner::of(script).runScript(options->script, error);
        if (!allRan)
            return allRan;
        return modules.unloadAll(error) && loaded && *allRan;
    });
}
