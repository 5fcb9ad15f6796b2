#pragma once
#include <memory>
#include <string>

namespace kelto::acad {
class Database;
}

// One write of a drawing that is not open in AutoCAD, as one transaction.
// It takes the user's bytes of the drawing before anything else and lays
// them beside it as a working copy of a name no file had before
// ("NAME.writing-XXXXXX.dxf"), which the steps (the viewer, the rows)
// change; the drawing itself (the file a link names, the link kept) is
// replaced only by the commit, atomically, after a backup of the bytes the
// user had. Whatever else happens (a step that fails, returns early or
// throws, the process ended midway) the drawing stays as the user had it;
// the working copy goes with this object, and nothing else is removed.
class ClosedDrawingWrite {
public:
    explicit ClosedDrawingWrite(std::string drawing);
    ~ClosedDrawingWrite();
    ClosedDrawingWrite(const ClosedDrawingWrite&) = delete;
    ClosedDrawingWrite& operator=(const ClosedDrawingWrite&) = delete;

    // Empty when the working copy is ready; else why there is none.
    const std::string& failure() const { return m_failure; }
    const std::string& drawing() const { return m_drawing; }
    const std::string& workingCopy() const { return m_copy; }

    // The working copy as the steps left it; null with the cause.
    std::unique_ptr<kelto::acad::Database> readWorkingCopy(std::string& cause) const;
    // Saves `written` in place of the drawing, the user's bytes kept as its
    // backup ("NAME.bak"). False with the cause when the drawing could not
    // be replaced; it then holds the user's bytes still.
    bool commit(kelto::acad::Database& written, std::string& cause);

private:
    std::string m_drawing;
    // The file the drawing's name leads to, through any links.
    std::string m_target;
    std::string m_copy;
    std::string m_failure;
};
