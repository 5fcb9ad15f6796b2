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
    FileAccessDenied,     // the user may not write the file
    SavedAsDxf,           // saved, but a drawing read from binary DWG now holds DXF
    NotApplicable,        // the call needs a state the host is not in
};

const char* statusName(Status status);
// Whether a save's status means the file holds the drawing now.
bool wasSaved(Status status);

} // namespace kelto::acad
