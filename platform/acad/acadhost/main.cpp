// acadhost plays AutoCAD for modules: it loads them (from the command line,
// or the applications AutoCAD 2018 loads at start-up from the registry),
// runs a script of user actions (HostScript.h) from a file or standard
// input, and writes its transcript as JSON lines to standard output.
//   acadhost [--module PATH]... [SCRIPT | -]
#include "platform/acad/acadhost/HostScript.h"
#include "platform/acad/acadhost/ModuleHost.h"
#include "platform/hostscript/HostProgram.h"
#include "platform/hostscript/ScriptRunner.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <iostream>
#include <optional>

namespace {

constexpr int kBadCommandLine = 2;

struct Options {
    std::vector<std::string> modules;
    std::string script = "-";
};

std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error)
{
    Options options;
    bool scriptNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--module" && i + 1 < argc) {
            options.modules.push_back(argv[++i]);
        } else if (!scriptNamed && (argument == "-" || argument.rfind("--", 0) != 0)) {
            options.script = argument;
            scriptNamed = true;
        } else {
            error = "unexpected argument " + argument;
            return std::nullopt;
        }
    }
    return options;
}

// The modules of the command line, else those registered for start-up.
bool loadStartupModules(const Options& options, kelto::acad::ModuleHost& modules)
{
    std::vector<std::string> paths = options.modules;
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
    const auto options = parseCommandLine(argc, argv, error);
    if (!options) {
        std::cerr << "acadhost: " << error << "\nusage: acadhost [--module PATH]... [SCRIPT | -]\n";
        return kBadCommandLine;
    }

    return kelto::host::runHostProgram("acadhost", [&options](std::string& error) -> std::optional<bool> {
        kelto::acad::ModuleHost modules;
        const bool loaded = loadStartupModules(*options, modules);
        kelto::acad::HostScript script(modules);
        const std::optional<bool> allRan = kelto::host::ScriptRunner::of(script).runScript(options->script, error);
        if (!allRan)
            return allRan;
        return modules.unloadAll(error) && loaded && *allRan;
    });
}
