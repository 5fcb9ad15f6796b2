#pragma once

namespace kelto::acad {

class Document;

// What a module hears of the documents (DocumentManager::addReactor). Each
// notification has an empty default.
class DocumentReactor {
public:
    virtual ~DocumentReactor() = default;
    // The document is about to close; it and its database are still there.
    virtual void documentToBeDestroyed(Document& document) {}
};

} // namespace kelto::acad
