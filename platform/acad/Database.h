#pragma once
#include "platform/acad/ObjectId.h"
#include "platform/acad/Status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelto::drawkit {
class Database;
}

namespace kelto::acad {

// How a side database lets others use the file it reads.
enum class ShareMode { DenyNone, DenyRead, DenyWrite, DenyReadWrite };

const char* shareModeName(ShareMode mode);

// The drawing format a save asks for: AutoCAD 2018. The file keeps the
// format of the drawing kit (DXF of the version it was read in); the host
// records the format asked for.
constexpr int kDrawingFormat2018 = 33;

// A drawing database: the drawing of an open document or a side database
// read from a file. Objects in it are reached by id (see OpenedObject); the
// block table is looked up by name without regard to case, as AutoCAD's is,
// so callers that need the exact name compare the name of the record found.
//
// Every read of a drawing file is recorded ({"event": "read", "path", "for",
// "share", "count", "result", "reason"}) with the number of reads of that
// path so far, so that a caller can tell whether a drawing came from a file
// or from memory.
class Database {
public:
    // A side database of the drawing at `path`; null with the status and
    // reason when it cannot be read (a missing file, a binary DWG drawing the
    // kit refuses, a damaged drawing).
    static std::unique_ptr<Database> readFile(const std::string& path, ShareMode share, Status* status = nullptr,
                                              std::string* reason = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file the drawing came from or was last saved to; empty for a new one.
    const std::string& fileName() const { return m_fileName; }

    // Writes the drawing to `path`, replacing the file atomically; with
    // `keepBackup` an existing file's bytes are first kept beside it under its
    // name with the extension replaced by ".bak" ("A.dwg" -> "A.bak"). An
    // existing file the user may not write is refused (FileAccessDenied)
    // before anything is written. The kit writes DXF only: a drawing read
    // from a binary DWG file is saved as DXF under the name given, and the
    // status says so (SavedAsDxf). `reason` (when given) says why a save
    // failed or what it changed. Recorded as {"event": "save", "path",
    // "backup", "format", "fileVersion", "result", "reason"}.
    Status saveAs(const std::string& path, bool keepBackup, int format, std::string* reason = nullptr);
    // Where a save with backup keeps the old bytes of `path`.
    static std::string backupPath(const std::string& path);
    // Whether the drawing came from a binary DWG file (not yet saved since).
    bool readFromDwg() const { return m_readFromDwg; }

    // The block table: the record of that name (without regard to case).
    Status findBlock(const std::string& name, ObjectId& id) const;
    // Every block record in table order.
    std::vector<ObjectId> blocks() const;

    // Reads of the file at `path` in this process so far.
    static int readCount(const std::string& path);

    // For the stand-in itself.
    static std::unique_ptr<Database> createNew();
    static std::unique_ptr<Database> readForDocument(const std::string& path, Status* status, std::string* reason);
    drawkit::Database& drawing() const { return *m_drawing; }
    ObjectId idOf(std::uint32_t index) const { return ObjectId(this, index); }
    // Whether the object may be opened in the mode; it counts as open until
    // `closeObject`.
    Status openObject(std::uint32_t index, bool forWrite) const;
    void closeObject(std::uint32_t index, bool forWrite) const;

private:
    struct OpenCount {
        int readers = 0;
        bool writer = false;
    };

    explicit Database(std::unique_ptr<drawkit::Database> drawing, std::string fileName);
    static std::unique_ptr<Database> read(const std::string& path, const char* purpose, ShareMode share,
                                          Status* status, std::string* reason);

    std::unique_ptr<drawkit::Database> m_drawing;
    std::string m_fileName;
    bool m_readFromDwg = false;
    // Which objects are open: bookkeeping that opening leaves in a drawing
    // that is only read.
    mutable std::unordered_map<std::uint32_t, OpenCount> m_open;
};

} // namespace kelto::acad
