/*
 * Sorts argv into options with values and one script, stopping at the first argument that fits
 * neither.
 */
#include "platform/hostscript/HostCommandLine.h"

namespace kelto::host {

std::optional<HostCommandLine> HostCommandLine::parse(int argc, char** argv, const std::set<std::string>& valueOptions,
                                                      std::string& error)
{
    HostCommandLine commandLine;
    bool scriptNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A value is taken even if it starts with "--". An option standing last has none and falls
        // through to the refusal.
        if (valueOptions.count(argument) != 0 && i + 1 < argc) {
            commandLine.values.emplace(argument, argv[++i]);
        } else if (!scriptNamed && (argument == "-" || argument.rfind("--", 0) != 0)) {
            commandLine.script = argument;
            scriptNamed = true;
        } else {
            error = "unexpected argument " + argument;
            return std::nullopt;
        }
    }
    return commandLine;
}

std::string HostCommandLine::value(const std::string& option) const
{
    // For a repeated option this may be any one of its values; read `values` to get them all.
    const auto found = values.find(option);
    return found == values.end() ? std::string() : found->second;
}

} // namespace kelto::host
