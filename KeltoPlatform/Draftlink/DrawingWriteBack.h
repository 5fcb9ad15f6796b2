#pragma once
#include "shared/cadlink/CadNode.h"
#include "shared/cadlink/CadNodeList.h"

#include <set>
#include <string>

namespace kelto::acad {
class Document;
}

// Writes the client's answers back into drawings (requests 108 to 111): a
// node's values into its drawing ("CAD_path"), whether that drawing is open
// in AutoCAD (written and saved in place with a backup, the requesting
// drawing made current again) or not (title block through the viewer, then
// the detail rows through a side database, saved with a backup). A
// title-block write-back that failed writes no rows and saves nothing. A
// closed drawing ends wholly written or as it was (ClosedDrawingWrite): the
// viewer and the rows work on a copy, which replaces the drawing only when
// every step succeeded, the user's bytes then kept as the backup. Each
// drawing is written once per request (paths compared by the file they lead to), so
// that a drawing a tree names twice gets one viewer run and one backup of
// the user's bytes. An open drawing that was never current during a drawing read
// has no candidate blocks of its own; the requesting drawing's are searched
// then. Problems are printed on the command line (a failed save or re-read
// with message 894 naming the drawing and the cause, a binary DWG saved as
// DXF with 895); the client learns nothing.
class DrawingWriteBack {
public:
    // The material's drawing, then each parent drawing's detail rows.
    int writeMaterialBack(const CadNode& material, const CadNodeList& parents);
    int writeDocumentBack(const CadNode& node);
    // The current drawing in memory (not saved), then every child's drawing,
    // depth first. False without a candidate title or detail block.
    bool writeEbomBack(const CadNode& node);

    void writeNodeValuesToDrawing(const CadNode& node);
    void writeNodeTreeToFiles(const CadNode& node);
    void writeNodeToDrawingFile(const CadNode& node, const std::string& path);
    void writeAttributesToDwgFile(const CadNodeList& list);

    // Opens the drawing in AutoCAD (request 112); true when a document of
    // that drawing (the file its path leads to) is open afterwards.
    static bool openDrawingInAppContext(const std::string& path);

private:
    // True the first time this request meets the drawing at `path`.
    bool firstWriteOf(const std::string& path);
    void writeOpenDrawing(const CadNode& node, kelto::acad::Document& document);
    void writeClosedDrawing(const CadNode& node, const std::string& path);

    // The drawings this request has written, in normal form.
    std::set<std::string> m_written;
};
