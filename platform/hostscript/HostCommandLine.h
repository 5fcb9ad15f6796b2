#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kelto::host {

// The command line every host program takes: options that each carry one
// value ("--module PATH"), which may repeat, and at most one script ("-" or a
// file; standard input when none is named).
struct HostCommandLine {
    std::multimap<std::string, std::string> values;
    std::string script = "-";

    // Reads argv against the options that carry a value; anything else that
    // starts with "--", an option without its value or a second script is
    // refused with the reason in `error`.
    static std::optional<HostCommandLine> parse(int argc, char** argv, const std::set<std::string>& valueOptions,
                                                std::string& error);

    // The value of a single-valued option, empty when it was not given.
    std::string value(const std::string& option) const;
};

} // namespace kelto::host
