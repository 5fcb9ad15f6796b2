/*
 * Builds one TextMetrics on first use from the program's font folder and the system's, and sets up
 * its font substitution.
 */
#include "platform/drawkit/render/StandardFonts.h"

#include "platform/drawkit/text/TextMetrics.h"

#include <filesystem>
#include <system_error>

namespace kelto::drawkit {

namespace {

constexpr const char* kSystemFonts = "/usr/share/fonts";

std::string programFontFolder()
{
    std::error_code error;
    // On Linux this link leads to the running executable; when it cannot be read the folder is an
    // empty string.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (program.parent_path() / "fonts").string();
}

} // namespace

TextMetrics& StandardFonts::metrics()
{
    static TextMetrics fonts({programFontFolder(), kSystemFonts}, kFallbackFont);
    // As a static's initialiser the lambda runs once, so later calls do not add the map entry
    // again.
    static const bool configured = [] {
        fonts.resolver().setSubstitute(kSubstitute);
        fonts.resolver().addFontMapEntries({{kSubstitute, kFallbackFont}});
        return true;
    }();
    (void)configured;
    return fonts;
}

} // namespace kelto::drawkit
