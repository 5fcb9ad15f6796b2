/*
 * Gives lock modes their printable names and builds documents, each the sole owner of its
 * database.
 */
#include "platform/acad/Document.h"

#include "platform/acad/Database.h"

namespace kelto::acad {

const char* lockModeName(LockMode mode)
{
    switch (mode) {
    case LockMode::NotLocked: return "not-locked";
    case LockMode::Read: return "read";
    case LockMode::Shared: return "shared";
    case LockMode::Write: return "write";
    }
    return "not-locked";
}

Document::Document(std::string fileName, std::unique_ptr<Database> database)
    : m_fileName(std::move(fileName))
    , m_database(std::move(database))
{
}

// Defined here because the header only forward-declares Database, and unique_ptr needs the
// complete type to delete it.
Document::~Document() = default;

} // namespace kelto::acad
