#pragma once
#include "KeltoPlatform/Draftlink/MerrowACADPaper.h"
#include "platform/acad/ObjectId.h"
#include "shared/cadlink/CadNode.h"
#include "shared/cadlink/CadNodeList.h"

#include <string>
#include <vector>

namespace kelto::acad {
class Database;
}

class DrawingFolderScan;

// Reads drawings into node trees for request 104: a drawing's node holds its
// file ("CAD_fullpath", "CAD_path", "CAD_name", "CAD_config") and its title
// block's attributes; its children are the rows of its detail table. The
// properties are keyed "<block>:<tag>". The current drawing comes with the
// further drawings of its folder tree that carry one of the candidate title
// blocks (the "Mulit" list).
class DrawingReader {
public:
    // Reads with the paper data of the current document, whose candidates it
    // replaces, and walks the folder tree with `scan`.
    DrawingReader(MerrowACADPaper& paper, DrawingFolderScan& scan);

    // Non-zero when the current drawing has a candidate title block and a
    // folder, and its tree was built.
    int buildNodeTreeFromDrawing(CadNode& root, CadNodeList& mulit, const MerrowACADPaper::Candidates& candidates);
    // -1 for an empty path, -2 when the drawing cannot be read, 1 otherwise
    // (also when it has no title block, which leaves the node empty).
    int buildNodeTreeFromDwgFile(CadNode& node, const std::string& path);
    bool buildMulitList(CadNodeList& list);

    static bool readTitleBlockAttributes(CadNode::TextMap& properties, const std::string& title,
                                         const kelto::acad::Database& database);
    // Appends the rows of the detail table; true when there was one.
    static bool collectBomRows(std::vector<CadNode>& rows, const std::string& detail,
                               const kelto::acad::Database& database);
    static bool readBlockReferenceAttributes(std::vector<CadNode>& rows, const std::vector<kelto::acad::ObjectId>& ids,
                                             const std::string& detail);
    // "<frame>-<title>-PART" (paper style 0) or "-ASM" (1) from the
    // drawing's own base-information block; the paper style alone for
    // another style; empty without that block.
    static std::string computeDrawingConfig(const std::string& title, const kelto::acad::Database& database);

private:
    // The file fields and the tree of one drawing that has `title`.
    void readDrawing(CadNode& node, const std::string& path, const std::string& title,
                     const kelto::acad::Database& database) const;

    MerrowACADPaper& m_paper;
    DrawingFolderScan& m_scan;
    std::string m_currentPath;
};
