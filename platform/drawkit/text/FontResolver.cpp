/*
 * Resolves font names to files through a chain of lookups and caches every outcome. The
 * constructor indexes the font folders once; resolve() then applies the font map, asks the host's
 * finder, looks in that index, and goes on to the substitute and the fallback. Two caches are
 * shared by these steps: m_resolved for whole requests and m_found for single lookups. Each setter
 * that changes an input of the chain clears both through forget(). The font map file is read at
 * the first resolve() that misses the cache, so the finder should be set before that.
 */
#include "platform/drawkit/text/FontResolver.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kelto::drawkit {

namespace {

std::string lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string extensionOf(std::string_view name)
{
    return lower(std::filesystem::path(std::string(name)).extension().string());
}

bool isDrawableExtension(const std::string& extension)
{
    return extension == ".ttf" || extension == ".ttc" || extension == ".otf";
}

std::string withoutExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// The file part of a name that may carry a Windows or POSIX folder.
std::string fileNameOf(std::string_view name)
{
    const std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

} // namespace

// Files added to the folders later are not seen, as the index is built here and nowhere else. A
// folder that is missing or cannot be read is passed over without an error.
FontResolver::FontResolver(const std::vector<std::string>& fontFolders, std::string fallbackFont)
    : m_fallback(std::move(fallbackFont))
{
    for (const std::string& folder : fontFolders) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // emplace() keeps the path already stored, so when two folders hold a file of the same
            // name in any case, the folder given first wins.
            if (it->is_regular_file(error) && isDrawableExtension(extensionOf(it->path().filename().string())))
                m_files.emplace(lower(it->path().filename().string()), it->path().string());
        }
    }
}

void FontResolver::setFileFinder(FileFinder finder)
{
    m_finder = std::move(finder);
    forget();
}

void FontResolver::setFontMapFile(std::string name)
{
    m_fontMapFile = std::move(name);
    // An empty name counts as already read, which keeps readFontMapOnce() from looking for a file.
    m_fontMapRead = m_fontMapFile.empty();
    forget();
}

// Assignment lets these entries replace older ones of the same name, while entries of the map file
// never replace them, whichever comes first.
void FontResolver::addFontMapEntries(const std::map<std::string, std::string>& entries)
{
    for (const auto& [name, standsFor] : entries)
        m_map[lower(name)] = standsFor;
    forget();
}

void FontResolver::setSubstitute(std::string name)
{
    m_substitute = std::move(name);
    forget();
}

// Has to follow every change of the finder, the map or the substitute; otherwise names resolved
// earlier would keep their old path. The flag for the map file is not reset here.
void FontResolver::forget()
{
    m_resolved.clear();
    m_found.clear();
}

std::map<std::string, std::string> FontResolver::parseFontMap(std::string_view text)
{
    std::map<std::string, std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos)
            stop = text.size();
        const std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        const std::size_t separator = line.find(';');
        if (separator == std::string_view::npos)
            continue;
        // Trimming also removes the '\r' that a file with Windows line ends leaves before each
        // '\n'. "txt ; arial.ttf\r" gives "txt" and "arial.ttf". When a name occurs twice, the
        // later line wins.
        const std::string name = trimmed(line.substr(0, separator));
        const std::string standsFor = trimmed(line.substr(separator + 1));
        if (!name.empty() && !standsFor.empty())
            entries[name] = standsFor;
    }
    return entries;
}

void FontResolver::readFontMapOnce()
{
    if (m_fontMapRead)
        return;
    // Set before the read, so a missing or oversized file is not tried again at each resolve().
    m_fontMapRead = true;
    const std::string path = m_finder ? hostAnswer(m_fontMapFile, FontFileHint::FontMap) : m_fontMapFile;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A file of exactly 1048576 bytes is still read; one byte more and it is ignored whole.
    if (path.empty() || error || size > kLargestFontMap)
        return;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const auto& [name, standsFor] : parseFontMap(text))
        m_map.emplace(lower(name), standsFor);
}

std::string FontResolver::mapped(std::string_view name) const
{
    // The full name goes first, so an entry for "txt.shx" beats one for "txt". The result is not
    // looked up again: with a;b and b;c, "a" gives "b".
    for (const std::string& key : {lower(name), lower(withoutExtension(name))}) {
        const auto entry = m_map.find(key);
        if (entry != m_map.end())
            return entry->second;
    }
    return std::string(name);
}

std::string FontResolver::hostAnswer(const std::string& name, FontFileHint hint)
{
    if (!m_finder || name.empty())
        return {};
    return m_finder(name, hint);
}

std::string FontResolver::folderPath(std::string_view name) const
{
    const std::string file = lower(fileNameOf(name));
    if (file.empty())
        return {};
    // A name with a folder such as "C:\Fonts\Arial" is cut to "arial" and then found as
    // "arial.ttf". Endings are appended and not exchanged, so "txt.shx" does not find "txt.ttf".
    for (const std::string& candidate : {file, file + ".ttf", file + ".ttc", file + ".otf"}) {
        const auto entry = m_files.find(candidate);
        if (entry != m_files.end())
            return entry->second;
    }
    return {};
}

std::string FontResolver::found(const std::string& name, FontFileHint hint)
{
    // The hint is part of the key because the finder may answer differently for the same name
    // under another hint.
    const std::string key = std::to_string(static_cast<int>(hint)) + ":" + name;
    const auto known = m_found.find(key);
    if (known != m_found.end())
        return known->second;
    std::string path = hostAnswer(name, hint);
    std::error_code error;
    // An answer that cannot be drawn, such as an SHX path, is dropped here and the folders are
    // searched for the original name instead.
    if (path.empty() || !isDrawableExtension(extensionOf(path)) || !std::filesystem::is_regular_file(path, error))
        path = folderPath(name);
    return m_found.emplace(key, path).first->second;
}

std::string FontResolver::resolve(std::string_view name, bool bigFont)
{
    // The prefix keeps the two uses of a name apart: "font:x" may end at the fallback font where
    // "big:x" stays empty.
    const std::string key = (bigFont ? "big:" : "font:") + std::string(name);
    if (const auto known = m_resolved.find(key); known != m_resolved.end())
        return known->second;
    readFontMapOnce();
    std::string path;
    if (!name.empty()) {
        const std::string wanted = mapped(name);
        const FontFileHint hint = bigFont ? FontFileHint::CompiledShape
                                  : isDrawableExtension(extensionOf(wanted)) ? FontFileHint::TrueType
                                                                             : FontFileHint::Font;
        path = found(wanted, hint);
    }
    // The substitute also goes through the font map, and an empty name comes straight here because
    // the block above is skipped.
    if (path.empty() && !bigFont && !m_substitute.empty())
        path = found(mapped(m_substitute), FontFileHint::TrueType);
    if (path.empty() && !bigFont)
        path = fallbackPath();
    // An empty result is stored too, so a big font that was not found does not cost another
    // search.
    m_resolved.emplace(key, path);
    return path;
}

std::string FontResolver::fallbackPath() const
{
    return folderPath(m_fallback);
}

} // namespace kelto::drawkit
