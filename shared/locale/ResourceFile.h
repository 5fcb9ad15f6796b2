#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::locale {

// One entry of a menu: a command with its id, or a popup with entries of its own.
struct ResourceMenuItem {
    std::string text;
    unsigned id = 0;
    bool popup = false;
    std::vector<ResourceMenuItem> items;
};

// A menu resource: its popups in order.
using ResourceMenu = std::vector<ResourceMenuItem>;

// The resources of a plug-in or of one of its language files: strings, menus
// and bitmaps found by id, as a Windows module keeps them. The file is UTF-8
// JSON:
//
//   { "format": "KeltoResources 1",
//     "strings": { "829": "text", ... },
//     "menus":   { "241": [ { "text": "popup", "items": [ { "id": 32773, "text": "item" } ] } ] },
//     "bitmaps": { "113": "<BMP file in Base64>" } }
//
// Ids are decimal numbers from 0 to 65535; every member but "format" may be
// missing. A file is a whole: anything that breaks this form refuses it.
class ResourceFile {
public:
    static constexpr const char* kFormat = "KeltoResources 1";
    // Deeper than any menu a plug-in shows; keeps the menu reader bounded.
    static constexpr int kMaxDepth = 32;
    // Far above any language file; a larger file is not one.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    // Nothing, with the reason, for text that is not a resource file.
    static std::optional<ResourceFile> parse(std::string_view text, std::string* error = nullptr);
    static std::optional<ResourceFile> load(const std::string& path, std::string* error = nullptr);

    // Null when the id is absent.
    const std::string* string(unsigned id) const;
    const ResourceMenu* menu(unsigned id) const;
    // The bytes of the bitmap file.
    const std::string* bitmap(unsigned id) const;

private:
    std::map<unsigned, std::string> m_strings;
    std::map<unsigned, ResourceMenu> m_menus;
    std::map<unsigned, std::string> m_bitmaps;
};

} // namespace kelto::locale
