#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Lists the drawings ("*.dwg", the extension in any case) of a folder tree:
// for each folder first its subfolders, recursively, then its own drawings,
// each level in name order. Symbolic links are never followed (a link may
// lead back up the tree), and the walk is bounded in depth, in folders
// entered and in drawings: once a limit is met no further folder is entered
// (drawings already found in the folders entered are still listed, up to
// the drawing limit), so that a huge or looping tree cannot hold AutoCAD
// for long. A listing keeps, while it is read, only the folders and drawings
// that come first by name as far as the limits can use them, so its memory
// stays bounded and what is listed at a limit is the first in name order.
class DrawingFolderScan {
public:
    static constexpr int kDefaultMaxDepth = 16;
    static constexpr std::size_t kDefaultMaxFolders = 10000;
    static constexpr std::size_t kDefaultMaxDrawings = 2000;

    explicit DrawingFolderScan(int maxDepth = kDefaultMaxDepth, std::size_t maxDrawings = kDefaultMaxDrawings,
                               std::size_t maxFolders = kDefaultMaxFolders);

    std::vector<std::string> drawings(const std::string& folder);
    // Whether the last walk left something out at a limit.
    bool limitReached() const { return m_limitReached; }
    int maxDepth() const { return m_maxDepth; }
    std::size_t maxFolders() const { return m_maxFolders; }
    std::size_t maxDrawings() const { return m_maxDrawings; }

private:
    // One folder's subfolders and drawings, each in name order, as far as
    // the limits can use them (one more of each tells that some are left).
    struct Listing {
        std::vector<std::string> folders;
        std::vector<std::string> drawings;
    };

    Listing read(const std::string& folder, int depth, std::size_t listed) const;
    void walk(const std::string& folder, int depth, std::vector<std::string>& found);
    // Whether the walk may go into one more folder.
    bool mayEnter(int depth, const std::vector<std::string>& found);

    int m_maxDepth;
    std::size_t m_maxDrawings;
    std::size_t m_maxFolders;
    std::size_t m_foldersEntered = 0;
    bool m_limitReached = false;
};
