#pragma once
#include <memory>
#include <string>

namespace kelto::acad {

class Database;

// How a document is locked while a caller works on it.
enum class LockMode { NotLocked, Read, Shared, Write };

const char* lockModeName(LockMode mode);

// A drawing open in the host: its file name and its database. A new drawing
// that was never saved has a name without a folder ("Drawing1.dwg").
class Document {
public:
    Document(std::string fileName, std::unique_ptr<Database> database);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& fileName() const { return m_fileName; }
    Database& database() const { return *m_database; }
    LockMode lockMode() const { return m_lockMode; }
    void setLockMode(LockMode mode) { m_lockMode = mode; }

private:
    std::string m_fileName;
    std::unique_ptr<Database> m_database;
    LockMode m_lockMode = LockMode::NotLocked;
};

} // namespace kelto::acad
