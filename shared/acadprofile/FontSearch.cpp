/*
 * Answers requests for fonts and other support files by trying places in a fixed order and
 * returning the first path found. hostFile runs the whole chain: the kit's own search, the AutoCAD
 * profile's plotter folders, the caller's font search and last a substitute font. The static
 * helpers settle extensions, case-blind folder matches and readability, and can be used without a
 * resolver. An empty text means that nothing was found.
 */
#include "shared/acadprofile/FontSearch.h"

#include "platform/drawkit/render/StandardFonts.h"
#include "shared/acadprofile/AcadProfile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using kelto::drawkit::FontFileHint;

namespace {

std::string upper(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for the negative values that plain
    // char can give non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

FontSearch::FontSearch(kelto::drawkit::FontResolver& resolver) : m_resolver(resolver) {}

bool FontSearch::isFontHint(FontFileHint hint)
{
    switch (hint) {
    case FontFileHint::Font:
    case FontFileHint::CompiledShape:
    case FontFileHint::TrueType:
    case FontFileHint::Pattern:
    case FontFileHint::FontMap:
        return true;
    }
    return false;
}

std::string FontSearch::extensionOf(const std::string& name)
{
    return upper(name.size() >= 4 ? name.substr(name.size() - 4) : name);
}

std::string FontSearch::withFontExtension(const std::string& name)
{
    const std::string extension = extensionOf(name);
    if (extension == ".SHX" || extension == ".PAT" || extension == ".TTF" || extension == ".TTC")
        return name;
    return name + ".shx";
}

std::string FontSearch::findInFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty())
        return {};
    std::error_code error;
    std::vector<std::filesystem::path> listed;
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        // The entry has an error code of its own, so one file whose type cannot be read is skipped
        // without ending the listing.
        std::error_code kind;
        if (entry->is_regular_file(kind))
            listed.push_back(entry->path());
    }
    // Directory order is unspecified. Sorting makes the choice repeatable when names differ only
    // in case: of "TXT.SHX" and "txt.shx" the first wins.
    std::sort(listed.begin(), listed.end());
    const std::string wanted = upper(name);
    for (const auto& path : listed) {
        if (upper(path.filename().string()) == wanted)
            return path.string();
    }
    return {};
}

std::string FontSearch::findShxInFolder(const std::string& folder, const std::string& name)
{
    return extensionOf(name) == ".SHX" ? findInFolder(folder, name) : std::string();
}

bool FontSearch::isReadableFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    // Opening the file tests the access that really applies. The regular-file check comes before
    // it because opening a named pipe could block.
    const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return false;
    ::close(probe);
    return true;
}

std::string FontSearch::programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string FontSearch::kitSearch(const std::string& name) const
{
    if (name.empty())
        return {};
    // A bare name is not tried as a path, since it would then be looked up in the current working
    // directory.
    if (name.find('/') != std::string::npos && isReadableFile(name))
        return name;
    const std::string beside = programFolder() + "/" + name;
    if (isReadableFile(beside))
        return beside;
    return m_resolver.folderPath(name);
}

std::string FontSearch::substitute() const
{
    const std::string found = kitSearch(kelto::drawkit::StandardFonts::kSubstitute);
    return found.empty() ? kitSearch(kelto::drawkit::StandardFonts::kFallbackFont) : found;
}

std::string FontSearch::hostFile(const std::string& name, kelto::drawkit::FontFileHint hint,
                                 const AcadProfile& profile,
                                 const std::function<std::string(const std::string&)>& findFont) const
{
    const std::string own = kitSearch(name);
    if (!own.empty())
        return own;
    // A plotter name ends the search here even when its path is empty, so no font is offered in
    // place of a missing plotter file.
    if (const auto plotterFile = profile.findPlotterFile(name))
        return *plotterFile;
    if (!isFontHint(hint))
        return {};
    // A request for "txt" asks findFont for "txt.shx", while "arial.ttf" is passed on unchanged.
    const std::string font = findFont(withFontExtension(name));
    // A pattern file answered with a font would be read as hatch patterns.
    if (!font.empty() || hint == kelto::drawkit::FontFileHint::Pattern)
        return font;
    return substitute();
}
