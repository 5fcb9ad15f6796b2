#pragma once
#include "platform/acad/ActiveModule.h"
#include "platform/acad/Document.h"
#include "platform/acad/Status.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelto::acad {

class Database;
class DocumentReactor;

// The open documents: the current one (whose database is the working
// database), the active one (the window in front), the reactors that hear
// of them, command input sent to them, and work run in the application
// context. What modules call is recorded ({"event": "call", "object":
// "DocumentManager", ...}); opening, creating, activating and closing
// documents as {"event": "document", "action", "name"}.
class DocumentManager {
public:
    Document* curDocument() const { return m_current; }
    // The current document's database; null while no document is open.
    Database* workingDatabase() const;
    // Makes the document current, locked as asked, and with `activate` also
    // active.
    Status setCurDocument(Document* document, LockMode mode, bool activate);
    // Queues the text as command input of the document; the host runs it
    // once the module's present call has returned.
    Status sendStringToExecute(Document* document, const std::string& text, bool activate, bool wrapUpInactiveDoc,
                               bool echo);
    std::vector<Document*> documents() const;
    void addReactor(DocumentReactor* reactor);
    void removeReactor(DocumentReactor* reactor);
    // Runs the callback in the application context, before this call
    // returns, so that the caller can look at what it did right afterwards.
    Status executeInApplicationContext(const std::function<void()>& callback);
    // Opens a drawing as a new document; only within the application
    // context (NotApplicable elsewhere).
    Status appContextOpenDocument(const std::string& path);

    // For the host.
    using LoadListener = std::function<void(Document& document)>;
    // Hears of every drawing loaded into a new document, which is current then.
    void setLoadListener(LoadListener listener) { m_loadListener = std::move(listener); }
    Document* open(const std::string& path, std::string& error);
    Document* newDocument();
    bool close(Document* document);
    Status activate(Document* document);
    // Makes an open document (or none) current, as the host does before it
    // runs a document's command input.
    void makeCurrent(Document* document);
    Document* activeDocument() const { return m_active; }
    // The document of that full path or file name.
    Document* find(const std::string& name) const;
    // The next command input sent to a document, in the order sent.
    std::optional<std::pair<Document*, std::string>> takeInput();
    // Takes back the reactors the module left behind; how many.
    int removeModule(ModuleId module);

private:
    bool isOpen(const Document* document) const;
    Document* add(std::unique_ptr<Document> document, const char* action);

    std::vector<std::unique_ptr<Document>> m_documents;
    Document* m_current = nullptr;
    Document* m_active = nullptr;
    std::vector<std::pair<DocumentReactor*, ModuleId>> m_reactors;
    std::deque<std::pair<Document*, std::string>> m_input;
    LoadListener m_loadListener;
    int m_newDrawings = 0;
    bool m_inApplicationContext = false;
};

} // namespace kelto::acad
