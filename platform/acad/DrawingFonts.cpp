/*
 * Supplies one shared text measurer that looks for fonts beside the running program, then in the
 * system folder.
 */
#include "platform/acad/DrawingFonts.h"

#include "platform/drawkit/text/TextMetrics.h"

#include <filesystem>

namespace kelto::acad {
namespace {

constexpr char kSystemFonts[] = "/usr/share/fonts";
constexpr char kFallbackFont[] = "wqy-zenhei.ttc";

std::string programFontFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // A program at "/opt/host/app" gives "/opt/host/fonts".
    return error ? std::string() : (program.parent_path() / "fonts").string();
}

} // namespace

drawkit::TextMetrics& DrawingFonts::metrics()
{
    // Built on the first call and kept until exit, so the folder list is settled then.
    static drawkit::TextMetrics fonts({programFontFolder(), kSystemFonts}, kFallbackFont);
    return fonts;
}

} // namespace kelto::acad
