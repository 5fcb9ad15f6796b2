/*
 * Turns a command line into one call of a register function inside a loaded module, and the
 * outcome into an exit code. main() hands the arguments to parse(), prints the reason and the
 * usage text when they do not fit, and otherwise passes the options on to run(). run() loads the
 * module, looks up the entry point and calls it, returning at the first step that fails with that
 * step's own exit code. Nothing is kept between calls, and text goes just to the two streams
 * passed in.
 */
#include "platform/win/regsvr32/RegisterServerCommand.h"

#include "platform/win/SharedModule.h"

#include <cctype>
#include <ostream>

namespace kelto::win {
namespace {

constexpr char kUsage[] = "usage: regsvr32 [/u] [/s] MODULE";

// The register functions of a module: no arguments, 0 for success.
using RegisterFunction = int (*)();
// The cause of the module's last failed (un)registration, when it tells.
using ErrorTextFunction = const char* (*)();

// The length test keeps a path such as "/opt/addin.so" from being taken for a switch. "/1" is none
// either, so it ends up as the module. The cast is needed because isalpha() is undefined for
// negative char values.
bool isSwitch(const std::string& argument)
{
    return argument.size() == 2 && (argument[0] == '/' || argument[0] == '-')
        && std::isalpha(static_cast<unsigned char>(argument[1]));
}

} // namespace

std::optional<RegisterServerCommand::Options> RegisterServerCommand::parse(const std::vector<std::string>& arguments,
                                                                           std::string& error)
{
    Options options;
    for (const std::string& argument : arguments) {
        if (isSwitch(argument)) {
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
            if (letter == 'u') {
                options.unregister = true;
            } else if (letter == 's') {
                options.silent = true;
            } else {
                error = "unknown switch " + argument;
                return std::nullopt;
            }
        } else if (options.module.empty() && !argument.empty()) {
            options.module = argument;
        } else {
            error = argument.empty() ? "an empty module name" : "more than one module: " + argument;
            return std::nullopt;
        }
    }
    // Reached with no arguments at all, or with switches alone such as "/u".
    if (options.module.empty()) {
        error = "no module named";
        return std::nullopt;
    }
    return options;
}

int RegisterServerCommand::run(const Options& options, std::ostream& out, std::ostream& err)
{
    const std::string entryPoint = options.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    // Declared ahead of the function pointers and the cause text taken from the module, so that it
    // outlives them.
    SharedModule module;
    std::string reason;
    if (!module.load(options.module, &reason)) {
        err << "regsvr32: the module " << options.module << " failed to load: " << reason << "\n";
        return LoadFailed;
    }
    const auto function = module.function<RegisterFunction>(entryPoint, &reason);
    if (!function) {
        err << "regsvr32: the module " << options.module << " was loaded, but the entry point " << entryPoint
            << " was not found\n";
        return EntryPointMissing;
    }
    const int result = function();
    // A negative code is a failure too. The code itself appears in the message alone; the caller
    // gets CallFailed whatever its value.
    if (result != 0) {
        err << "regsvr32: " << entryPoint << " in " << options.module << " failed with code " << result;
        // This export is optional, so no reason is asked for when it is missing. A missing
        // function, a null or an empty text leaves the line ending after the code.
        const auto errorText = module.function<ErrorTextFunction>(kErrorTextEntry);
        const char* cause = errorText ? errorText() : nullptr;
        if (cause && *cause)
            err << ": " << cause;
        err << "\n";
        return CallFailed;
    }
    if (!options.silent)
        out << entryPoint << " in " << options.module << " succeeded.\n";
    return Succeeded;
}

int RegisterServerCommand::main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto options = parse(arguments, error);
    if (!options) {
        err << "regsvr32: " << error << "\n" << kUsage << "\n";
        return BadArguments;
    }
    return run(*options, out, err);
}

} // namespace kelto::win
