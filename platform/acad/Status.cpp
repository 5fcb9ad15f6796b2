/*
 * Gives statuses their names and tells which of them count as a finished save.
 */
#include "platform/acad/Status.h"

namespace kelto::acad {

const char* statusName(Status status)
{
    // Without a default case, a compiler that checks enum switches can point out a new Status that
    // has no name here; a value outside the enum ends at "unknown".
    switch (status) {
    case Status::Ok: return "ok";
    case Status::InvalidInput: return "invalid input";
    case Status::KeyNotFound: return "key not found";
    case Status::DuplicateKey: return "duplicate key";
    case Status::NullObjectId: return "null object id";
    case Status::WrongDatabase: return "wrong database";
    case Status::WasErased: return "was erased";
    case Status::NotThatKindOfClass: return "not that kind of class";
    case Status::WasOpenedForWrite: return "was opened for write";
    case Status::WasOpenedForRead: return "was opened for read";
    case Status::NotOpenForWrite: return "not open for write";
    case Status::FileNotFound: return "file not found";
    case Status::BadDrawingFile: return "bad drawing file";
    case Status::FileWriteFailed: return "file write failed";
    case Status::FileAccessDenied: return "file access denied";
    case Status::SavedAsDxf: return "saved as dxf";
    case Status::NotApplicable: return "not applicable";
    }
    return "unknown";
}

bool wasSaved(Status status)
{
    // SavedAsDxf is a success too: a test for Ok alone would report a written drawing as failed.
    return status == Status::Ok || status == Status::SavedAsDxf;
}

} // namespace kelto::acad
