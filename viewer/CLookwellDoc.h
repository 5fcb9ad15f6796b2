#pragma once
#include <QString>

#include <memory>

namespace kelto::drawkit {
class Database;
}

// The viewer's one document: the drawing that is open, read and saved
// through the drawing kit. A save writes the drawing to its path in the
// version it was read in, atomically (a save that fails or is cut short
// leaves the file as it was); a drawing read from a DWG file is saved as
// DXF under its name. Failures are shown in boxes and answered false.
class CLookwellDoc {
public:
    CLookwellDoc();
    ~CLookwellDoc();
    CLookwellDoc(const CLookwellDoc&) = delete;
    CLookwellDoc& operator=(const CLookwellDoc&) = delete;

    // A new, empty drawing.
    bool OnNewDocument();
    // Reads the drawing; "Loading Error..." with the reason when it cannot be read.
    bool OnOpenDocument(const QString& path);
    // "Error Saving Document..." with the reason when it cannot be written.
    bool OnSaveDocument(const QString& path);
    void releaseDatabase();

    // Null before the first open and after a failed one.
    kelto::drawkit::Database* database() const { return m_database.get(); }

private:
    std::unique_ptr<kelto::drawkit::Database> m_database;
};
