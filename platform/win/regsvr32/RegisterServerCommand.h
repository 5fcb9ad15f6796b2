#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kelto::win {

// The regsvr32 program: `regsvr32 [/u] [/s] MODULE` loads MODULE and calls
// its "DllRegisterServer", or "DllUnregisterServer" with "/u". Without "/s"
// it prints one line saying what it did; a failure always gives its reason on
// the error stream. Switches are "/" or "-" and one letter in either case;
// any other argument is the module, so module paths with "/" work as given.
// A module that exports `const char* DllRegisterErrorText()` tells there the
// cause of its last failed call (a damaged registry file, say), which the
// failure line then carries after the code.
class RegisterServerCommand {
public:
    static constexpr char kErrorTextEntry[] = "DllRegisterErrorText";

    // Exit codes, as the Windows program gives them.
    enum ExitCode {
        Succeeded = 0,
        BadArguments = 1,
        LoadFailed = 3,
        EntryPointMissing = 4,
        CallFailed = 5,
    };

    struct Options {
        bool unregister = false;
        bool silent = false;
        std::string module;
    };

    // Nothing, with the reason, when the arguments are not of the one form.
    static std::optional<Options> parse(const std::vector<std::string>& arguments, std::string& error);
    static int run(const Options& options, std::ostream& out, std::ostream& err);
    // Parses and runs; what `main` does.
    static int main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};

} // namespace kelto::win
