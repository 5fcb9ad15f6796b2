/*
 * Wraps a drawkit drawing with the host's rules for reading, saving and opening objects. Both
 * public ways to read go through read(), which records each attempt and counts it per path for the
 * whole process. saveAs() checks access, keeps a backup, writes, and only then updates its own
 * state. openObject() and closeObject() keep the count of readers and writers per object and have
 * to be paired.
 */
#include "platform/acad/Database.h"

#include "platform/drawkit/db/Database.h"
#include "platform/hostscript/TranscriptEvent.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace kelto::acad {
namespace {

// Shared by all databases of the process and never reset here.
std::map<std::string, int>& readCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

// Makes spellings of one path share a count: "/a/./b/../c.dwg" becomes "/a/c.dwg". The work is
// done on the text alone, so links are not resolved and a relative path stays relative.
std::string countedPath(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

// What one save asked for and how it ended, recorded as the host's event
// and handed to the caller.
struct SaveRecord {
    std::string path;
    std::string backup;
    int format = 0;
    std::string fileVersion;
    std::string* reasonOut = nullptr;

    // Every way out of saveAs() ends here, so each save gives one event. The caller's reason is
    // overwritten as well, with an empty text after a plain success.
    Status end(Status status, const std::string& reason) const
    {
        host::TranscriptEvent event("save");
        event.set("path", path).set("backup", backup).set("format", format).set("fileVersion", fileVersion);
        event.set("result", statusName(status));
        if (!reason.empty())
            event.set("reason", reason);
        event.emit();
        if (reasonOut)
            *reasonOut = reason;
        return status;
    }
};

// Why the user may not replace the file at `path`; empty when they may (or
// when there is no file yet). Replacing goes through a new file renamed over
// the old one, which the folder would allow even for a write-protected file.
std::string writeRefusal(const std::string& path)
{
    // The order matters: a missing file ends the test at once, and otherwise errno comes from the
    // failed write check, which the message below reports.
    if (::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0)
        return {};
    return "the user may not write the file " + path + ": " + std::strerror(errno);
}

// Keeps the bytes of the file about to be replaced; nothing to keep when
// there is no file yet.
bool keepBackup(const std::string& path, const std::string& backup, std::string& reason)
{
    std::string error;
    const std::optional<win::FileContent> old = win::readWholeFile(path, &error);
    if (!old) {
        reason = "cannot read the file to back up: " + error;
        return false;
    }
    // Reading succeeds for a missing file too, with `exists` false; that is a first save and not
    // an error.
    if (!old->exists)
        return true;
    if (!win::writeFileAtomically(backup, old->bytes, &error)) {
        reason = "cannot write the backup " + backup + ": " + error;
        return false;
    }
    return true;
}

} // namespace

const char* shareModeName(ShareMode mode)
{
    switch (mode) {
    case ShareMode::DenyNone: return "deny-none";
    case ShareMode::DenyRead: return "deny-read";
    case ShareMode::DenyWrite: return "deny-write";
    case ShareMode::DenyReadWrite: return "deny-read-write";
    }
    // Reached only by a value outside the enumeration.
    return "deny-none";
}

// m_readFromDwg is taken from the member, because the parameter has been moved from by then;
// m_drawing must therefore be declared before it. The drawing must not be null.
Database::Database(std::unique_ptr<drawkit::Database> drawing, std::string fileName)
    : m_drawing(std::move(drawing))
    , m_fileName(std::move(fileName))
    , m_readFromDwg(m_drawing->readFromDwg())
{
}

// Defined here, where drawkit::Database is a complete type, as deleting it through the unique_ptr
// requires.
Database::~Database() = default;

std::unique_ptr<Database> Database::createNew()
{
    return std::unique_ptr<Database>(new Database(drawkit::Database::createNew(), std::string()));
}

std::unique_ptr<Database> Database::readFile(const std::string& path, ShareMode share, Status* status,
                                             std::string* reason)
{
    return read(path, "side", share, status, reason);
}

std::unique_ptr<Database> Database::readForDocument(const std::string& path, Status* status, std::string* reason)
{
    return read(path, "document", ShareMode::DenyWrite, status, reason);
}

// Tries the cheap checks first and parses the file last. All outcomes then run through the same
// count, event and out parameters, so a failed read is reported as fully as a good one. The share
// mode is only recorded here.
std::unique_ptr<Database> Database::read(const std::string& path, const char* purpose, ShareMode share,
                                         Status* status, std::string* reason)
{
    Status result = Status::Ok;
    drawkit::DrawingError error;
    std::unique_ptr<drawkit::Database> drawing;
    std::error_code missing;
    if (path.empty()) {
        result = Status::InvalidInput;
        error.message = "no path";
    } else if (!std::filesystem::is_regular_file(path, missing)) {
        result = Status::FileNotFound;
        error.message = "there is no drawing file " + path;
    } else {
        drawing = drawkit::Database::readFile(path, &error);
        if (!drawing)
            result = Status::BadDrawingFile;
    }
    // Counts attempts, not successes: one failed and one good read of a path give 2.
    const int count = ++readCounts()[countedPath(path)];
    host::TranscriptEvent event("read");
    event.set("path", path).set("for", purpose).set("share", shareModeName(share)).set("count", count);
    event.set("result", statusName(result));
    std::string why = error.message;
    if (error.line > 0)
        why += " (line " + std::to_string(error.line) + ")";
    if (result != Status::Ok)
        event.set("reason", why);
    event.emit();
    if (status)
        *status = result;
    if (reason)
        *reason = result == Status::Ok ? std::string() : why;
    if (!drawing)
        return nullptr;
    return std::unique_ptr<Database>(new Database(std::move(drawing), path));
}

int Database::readCount(const std::string& path)
{
    // Looks up with find(), so that asking about an unread path does not add an entry.
    const auto found = readCounts().find(countedPath(path));
    return found == readCounts().end() ? 0 : found->second;
}

// Each step may end the save, and the file is not touched before the access check and the backup
// have succeeded. The format is only recorded; it does not change what is written.
Status Database::saveAs(const std::string& path, bool keepBackupFile, int format, std::string* reasonOut)
{
    SaveRecord save{path, {}, format, m_drawing->version(), reasonOut};
    if (path.empty())
        return save.end(Status::InvalidInput, "no path");
    const std::string refusal = writeRefusal(path);
    if (!refusal.empty())
        return save.end(Status::FileAccessDenied, refusal);
    // Filled in after the access check, so a refused save is recorded without a backup path.
    save.backup = keepBackupFile ? backupPath(path) : std::string();
    std::string reason;
    if (keepBackupFile && !keepBackup(path, save.backup, reason))
        return save.end(Status::FileWriteFailed, reason);
    drawkit::DrawingError error;
    if (!m_drawing->writeFile(path, &error))
        return save.end(Status::FileWriteFailed, error.message);
    // Changed after a successful write only; a failed save leaves the database under its old name.
    m_fileName = path;
    if (!m_readFromDwg)
        return save.end(Status::Ok, {});
    // Cleared so that the notice comes once: the first successful save of such a drawing gives
    // SavedAsDxf, the next one Ok.
    m_readFromDwg = false;
    return save.end(Status::SavedAsDxf,
                    "the drawing was read from a binary DWG file; " + path + " now holds it as DXF");
}

std::string Database::backupPath(const std::string& path)
{
    // Replaces the last extension only: "plan.v2.dwg" gives "plan.v2.bak", and "plan" gives
    // "plan.bak".
    return std::filesystem::path(path).replace_extension(".bak").string();
}

Status Database::findBlock(const std::string& name, ObjectId& id) const
{
    // Reset first, so that the caller holds a null id after any failure and not an old one.
    id = ObjectId();
    if (name.empty())
        return Status::InvalidInput;
    const drawkit::ObjectId record = m_drawing->findBlock(name);
    if (!record)
        return Status::KeyNotFound;
    id = idOf(record.index());
    return Status::Ok;
}

std::vector<ObjectId> Database::blocks() const
{
    std::vector<ObjectId> ids;
    for (drawkit::ObjectId record : m_drawing->tableRecords("BLOCK_RECORD"))
        ids.push_back(idOf(record.index()));
    return ids;
}

// Allows many readers or one writer. With two readers open, a third gets Ok and the count is 3,
// while a writer gets WasOpenedForRead; with a writer open, everyone gets WasOpenedForWrite. A
// refused open changes no count, so it must not be closed.
Status Database::openObject(std::uint32_t index, bool forWrite) const
{
    OpenCount& count = m_open[index];
    if (count.writer)
        return Status::WasOpenedForWrite;
    if (forWrite && count.readers > 0)
        return Status::WasOpenedForRead;
    if (forWrite)
        count.writer = true;
    else
        ++count.readers;
    return Status::Ok;
}

// `forWrite` must match the mode of the open. An object that is not open is ignored, and the
// reader count does not go below 0.
void Database::closeObject(std::uint32_t index, bool forWrite) const
{
    const auto found = m_open.find(index);
    if (found == m_open.end())
        return;
    if (forWrite)
        found->second.writer = false;
    else if (found->second.readers > 0)
        --found->second.readers;
    // Drops the entry with the last close, so the map does not keep growing with objects opened in
    // the past.
    if (!found->second.writer && found->second.readers == 0)
        m_open.erase(found);
}

} // namespace kelto::acad
