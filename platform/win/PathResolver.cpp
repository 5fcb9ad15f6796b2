/*
 * Rebuilds a path level by level in the spelling found on disk, searching a folder only where the
 * level as written is missing. Each level is looked up under the result so far, so the order
 * matters.
 */
#include "platform/win/PathResolver.h"

#include "platform/win/CaseInsensitive.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kelto::win {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> levelsOf(const std::string& path)
{
    std::vector<std::string> levels;
    std::string level;
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            // Leading and doubled separators give no empty level.
            if (!level.empty())
                levels.push_back(level);
            level.clear();
        } else {
            level += c;
        }
    }
    if (!level.empty())
        levels.push_back(level);
    return levels;
}

// The entry of `folder` named like `wanted` without regard to case.
std::string matchingEntry(const std::string& folder, const std::string& wanted)
{
    std::error_code failure;
    std::vector<std::string> matches;
    // A folder that cannot be opened yields no entries, and so no match.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, failure)) {
        const std::string name = entry.path().filename().string();
        if (equalsIgnoringCase(name, wanted))
            matches.push_back(name);
    }
    // Directory order is unspecified; taking the smallest name keeps the choice stable.
    return matches.empty() ? std::string() : *std::min_element(matches.begin(), matches.end());
}

} // namespace

std::string resolvePathIgnoringCase(const std::string& path)
{
    const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
    const bool trailing = !path.empty() && (path.back() == '/' || path.back() == '\\');
    std::string resolved = absolute ? "/" : "";
    bool searching = true;
    for (const std::string& level : levelsOf(path)) {
        std::string next = level;
        std::error_code failure;
        // With "local/local.xml" on disk, "Local\Local.xml" becomes "local/" and then
        // "local/local.xml/". The closing slash is dropped at the end.
        if (searching && level != "." && level != ".." && !fs::exists(resolved + level, failure)) {
            next = matchingEntry(resolved, level);
            searching = !next.empty();
            if (!searching)
                next = level;
        }
        resolved += next + "/";
    }
    // The size test keeps the root "/" intact.
    if (!trailing && resolved.size() > 1)
        resolved.pop_back();
    return resolved;
}

} // namespace kelto::win
