#include "KeltoPlatform/Draftlink/DrawingFolderScan.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

bool isDrawingName(const std::string& name)
{
    constexpr char kExtension[] = ".dwg";
    constexpr std::size_t kLength = sizeof kExtension - 1;
    return name.size() > kLength && strcasecmp(name.c_str() + name.size() - kLength, kExtension) == 0;
}

} // namespace

DrawingFolderScan::DrawingFolderScan(int maxDepth, std::size_t maxDrawings, std::size_t maxFolders)
    : m_maxDepth(maxDepth), m_maxDrawings(maxDrawings), m_maxFolders(maxFolders)
{
}

std::vector<std::string> DrawingFolderScan::drawings(const std::string& folder)
{
    m_limitReached = false;
    m_foldersEntered = 0;
    std::vector<std::string> found;
    walk(folder, 0, found);
    return found;
}

bool DrawingFolderScan::mayEnter(int depth, const std::vector<std::string>& found)
{
    if (depth > m_maxDepth || m_foldersEntered >= m_maxFolders || found.size() >= m_maxDrawings) {
        m_limitReached = true;
        return false;
    }
    ++m_foldersEntered;
    return true;
}

void DrawingFolderScan::walk(const std::string& folder, int depth, std::vector<std::string>& found)
{
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });

    std::vector<std::string> files;
    for (const fs::directory_entry& entry : entries) {
        const fs::file_status status = entry.symlink_status(error);
        if (error || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status)) {
            if (mayEnter(depth + 1, found))
                walk(entry.path().string(), depth + 1, found);
        } else if (fs::is_regular_file(status) && isDrawingName(entry.path().filename().string())) {
            files.push_back(entry.path().string());
        }
    }
    for (const std::string& file : files) {
        if (found.size() >= m_maxDrawings) {
            m_limitReached = true;
            return;
        }
        found.push_back(file);
    }
}
