/*
 * Walks a folder tree depth first and collects the paths of its drawings within three limits. For
 * each folder, read() takes a bounded, sorted listing; walk() then goes into the subfolders that
 * mayEnter() admits and appends the folder's own drawings last. The counters and the limit flag
 * belong to one walk and are reset by drawings(), so limitReached() has to be asked before the
 * next one.
 */
#include "KeltoPlatform/Draftlink/DrawingFolderScan.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

// The `room` smallest names offered, plus one more that tells some are left
// out: a listing of any length is read without keeping more than that.
class SmallestNames {
public:
    // The extra place holds even when `room` is 0: one name is then kept, enough to show that
    // something was left out.
    explicit SmallestNames(std::size_t room) : m_keep(room + 1) {}

    void offer(std::string name)
    {
        if (m_names.size() < m_keep) {
            m_names.push_back(std::move(name));
            std::push_heap(m_names.begin(), m_names.end());
        } else if (name < m_names.front()) {
            // The new name is smaller than the largest one kept, which pop_heap moves to the back,
            // where it is overwritten. With two places holding "b" and "d", offering "a" drops
            // "d".
            std::pop_heap(m_names.begin(), m_names.end());
            m_names.back() = std::move(name);
            std::push_heap(m_names.begin(), m_names.end());
        }
    }

    std::vector<std::string> sorted() &&
    {
        // Sorting destroys the heap order, hence the call on an rvalue: nothing can be offered
        // afterwards.
        std::sort_heap(m_names.begin(), m_names.end());
        return std::move(m_names);
    }

private:
    std::size_t m_keep;
    std::vector<std::string> m_names;  // a max-heap: the largest kept name first
};

bool isDrawingName(const std::string& name)
{
    constexpr char kExtension[] = ".dwg";
    constexpr std::size_t kLength = sizeof kExtension - 1;
    // The name must be longer than the extension, so a file called just ".dwg" is no drawing.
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
    // The start folder does not pass here: it is neither counted nor refused.
    if (depth > m_maxDepth || m_foldersEntered >= m_maxFolders || found.size() >= m_maxDrawings) {
        m_limitReached = true;
        return false;
    }
    ++m_foldersEntered;
    return true;
}

DrawingFolderScan::Listing DrawingFolderScan::read(const std::string& folder, int depth, std::size_t listed) const
{
    // One entry more than the scan can take tells it that something is left out.
    const std::size_t folderRoom = depth + 1 > m_maxDepth ? 0 : m_maxFolders - std::min(m_foldersEntered, m_maxFolders);
    // With 2000 allowed and 1990 listed the room is 10, and up to 11 names are kept; the eleventh
    // makes walk() set the limit flag.
    const std::size_t drawingRoom = m_maxDrawings - std::min(listed, m_maxDrawings);
    SmallestNames folders(folderRoom);
    SmallestNames drawings(drawingRoom);
    std::error_code error;
    // An error on opening or advancing ends the loop; what was read until then is still listed,
    // and the limit flag is not touched.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // The listing's own file types: no file is looked at one by one.
        std::error_code typeError;
        if (it->is_symlink(typeError) || typeError)
            continue;
        if (it->is_directory(typeError))
            folders.offer(it->path().string());
        else if (isDrawingName(it->path().filename().string()) && it->is_regular_file(typeError))
            drawings.offer(it->path().string());
    }
    return Listing{std::move(folders).sorted(), std::move(drawings).sorted()};
}

void DrawingFolderScan::walk(const std::string& folder, int depth, std::vector<std::string>& found)
{
    // Read before the subfolders add to `found`: the room for drawings can only shrink meanwhile,
    // so the listing is never too short.
    const Listing listing = read(folder, depth, found.size());
    for (const std::string& subfolder : listing.folders) {
        if (mayEnter(depth + 1, found))
            walk(subfolder, depth + 1, found);
    }
    for (const std::string& file : listing.drawings) {
        if (found.size() >= m_maxDrawings) {
            m_limitReached = true;
            return;
        }
        found.push_back(file);
    }
}
