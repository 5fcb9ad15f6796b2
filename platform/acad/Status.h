#pragma once

namespace kelto::acad {

// The outcome of a call of the AutoCAD stand-in. Each value names one reason
// a call can fail; the names go into the transcript (`statusName`).
enum class Status {
    Ok,
    InvalidInput,         // an empty name, a null id, a path that cannot be used
    KeyNotFound,          // no symbol of that name
    DuplicateKey,         // a command of that name exists already
    NullObjectId,
    WrongDatabase,        // an id of another database
    WasErased,
    NotThatKindOfClass,   // the object is not of the class asked for
    WasOpenedForWrite,    // opened elsewhere and still open
    WasOpenedForRead,
    NotOpenForWrite,      // a change to an object opened for reading
    FileNotFound,
    BadDrawingFile,       // the file is not a drawing this kit reads
    FileWriteFailed,
    NotApplicable,        // the call needs a state the host is not in
};

const char* statusName(Status status);

} // namespace kelto::acad
