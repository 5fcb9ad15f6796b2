/*
 * Owns the open documents and keeps two raw pointers into that list, current and active, which may
 * differ. Documents enter through `add`, which makes them both current and active, and leave
 * through `close`, which tells the reactors first and then drops whatever still points at the
 * document. Command input waits in a queue of document and text pairs until the host takes it.
 * Reactors are held with the module that added them, so they can be called as that module and
 * removed along with it.
 */
#include "platform/acad/DocumentManager.h"

#include "platform/acad/CallEvent.h"
#include "platform/acad/Database.h"
#include "platform/acad/DocumentReactor.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <algorithm>
#include <filesystem>

namespace kelto::acad {
namespace {

std::string nameOf(const Document* document)
{
    return document ? document->fileName() : std::string();
}

void recordDocument(const char* action, const Document* document)
{
    host::TranscriptEvent("document").set("action", action).set("name", nameOf(document)).emit();
}

} // namespace

Database* DocumentManager::workingDatabase() const
{
    return m_current ? &m_current->database() : nullptr;
}

// Compares addresses without reading the document, so null and pointers to anything not in the
// list simply give false.
bool DocumentManager::isOpen(const Document* document) const
{
    return document && std::any_of(m_documents.begin(), m_documents.end(),
                                   [&](const std::unique_ptr<Document>& open) { return open.get() == document; });
}

std::vector<Document*> DocumentManager::documents() const
{
    std::vector<Document*> list;
    for (const auto& document : m_documents)
        list.push_back(document.get());
    return list;
}

// Two passes, so an exact name beats a bare file name wherever it stands in the list: with
// "/a/Drawing1.dwg" opened before a new "Drawing1.dwg", searching "Drawing1.dwg" finds the new
// one. Among equal file names the earliest in the list wins.
Document* DocumentManager::find(const std::string& name) const
{
    for (const auto& document : m_documents) {
        if (document->fileName() == name)
            return document.get();
    }
    for (const auto& document : m_documents) {
        if (std::filesystem::path(document->fileName()).filename() == name)
            return document.get();
    }
    return nullptr;
}

Status DocumentManager::setCurDocument(Document* document, LockMode mode, bool activate)
{
    CallEvent call("DocumentManager", "setCurDocument");
    call.arg(nameOf(document)).arg(lockModeName(mode)).arg(activate);
    if (!isOpen(document))
        return call.finish(Status::InvalidInput);
    // The previously current document keeps its lock mode. Without `activate` the active document
    // stays as it was, which is how current and active come apart.
    m_current = document;
    document->setLockMode(mode);
    if (activate)
        m_active = document;
    return call.finish(Status::Ok);
}

Status DocumentManager::sendStringToExecute(Document* document, const std::string& text, bool activate,
                                            bool wrapUpInactiveDoc, bool echo)
{
    CallEvent call("DocumentManager", "sendStringToExecute");
    call.arg(nameOf(document)).arg(text).arg(activate).arg(wrapUpInactiveDoc).arg(echo);
    if (!isOpen(document))
        return call.finish(Status::InvalidInput);
    // Only queues: current and active stay unchanged here. The raw pointer stays valid because
    // `close` removes the input of the document it destroys.
    m_input.emplace_back(document, text);
    return call.finish(Status::Ok);
}

std::optional<std::pair<Document*, std::string>> DocumentManager::takeInput()
{
    if (m_input.empty())
        return std::nullopt;
    // Copied before the pop, which destroys the queued pair.
    auto input = m_input.front();
    m_input.pop_front();
    return input;
}

void DocumentManager::addReactor(DocumentReactor* reactor)
{
    CallEvent call("DocumentManager", "addReactor");
    const bool known = std::any_of(m_reactors.begin(), m_reactors.end(),
                                   [&](const auto& entry) { return entry.first == reactor; });
    // A reactor is held at most once, so it is notified once per event and a single
    // `removeReactor` takes it out.
    if (!reactor || known) {
        call.finish(Status::InvalidInput);
        return;
    }
    // The module running now becomes the owner: `close` calls the reactor as that module, and
    // `removeModule` finds it by this id.
    m_reactors.emplace_back(reactor, ActiveModule::current());
    call.finish(Status::Ok);
}

void DocumentManager::removeReactor(DocumentReactor* reactor)
{
    CallEvent call("DocumentManager", "removeReactor");
    const auto found = std::find_if(m_reactors.begin(), m_reactors.end(),
                                    [&](const auto& entry) { return entry.first == reactor; });
    if (found == m_reactors.end()) {
        call.finish(Status::KeyNotFound);
        return;
    }
    m_reactors.erase(found);
    call.finish(Status::Ok);
}

int DocumentManager::removeModule(ModuleId module)
{
    // remove_if only moves the kept entries to the front, so the rest must be counted before the
    // erase. With owners 1, 2, 1 and module 1 leaving, one entry is kept and 2 is returned.
    const auto left = std::remove_if(m_reactors.begin(), m_reactors.end(),
                                     [&](const auto& entry) { return entry.second == module; });
    const int count = static_cast<int>(std::distance(left, m_reactors.end()));
    m_reactors.erase(left, m_reactors.end());
    return count;
}

Status DocumentManager::executeInApplicationContext(const std::function<void()>& callback)
{
    CallEvent call("DocumentManager", "executeInApplicationContext");
    // The context does not nest: a callback that asks for it again gets InvalidInput.
    if (!callback || m_inApplicationContext)
        return call.finish(Status::InvalidInput);
    call.finish(Status::Ok);
    // `appContextOpenDocument` works only while this flag is set, so it must surround the callback
    // exactly.
    m_inApplicationContext = true;
    ActiveModule::call(ActiveModule::current(), "application context", callback);
    m_inApplicationContext = false;
    return Status::Ok;
}

Status DocumentManager::appContextOpenDocument(const std::string& path)
{
    CallEvent call("DocumentManager", "appContextOpenDocument");
    call.arg(path);
    if (!m_inApplicationContext)
        return call.finish(Status::NotApplicable);
    std::string error;
    if (!open(path, error)) {
        call.detail("reason", error);
        // Every failure of `open` gets this one status, even a drawing that is open already; only
        // the recorded reason tells them apart.
        return call.finish(Status::BadDrawingFile);
    }
    return call.finish(Status::Ok);
}

Document* DocumentManager::add(std::unique_ptr<Document> document, const char* action)
{
    Document* added = document.get();
    m_documents.push_back(std::move(document));
    // Set before the listener runs, because it expects the new document to be current. New
    // drawings pass through here too, not just those read from files.
    m_current = added;
    m_active = added;
    recordDocument(action, added);
    if (m_loadListener)
        m_loadListener(*added);
    return added;
}

Document* DocumentManager::open(const std::string& path, std::string& error)
{
    // A document is known by its full path, whatever path it was opened with.
    std::error_code ignored;
    // Purely textual: "/a/../b/x.dwg" becomes "/b/x.dwg", but symbolic links are not followed, so
    // two links to one file count as two documents.
    const std::string fullPath = std::filesystem::absolute(path, ignored).lexically_normal().string();
    const bool isOpenAlready = std::any_of(m_documents.begin(), m_documents.end(), [&](const auto& document) {
        return document->fileName() == fullPath;
    });
    if (isOpenAlready) {
        error = "the drawing " + fullPath + " is open already";
        return nullptr;
    }
    Status status = Status::Ok;
    std::unique_ptr<Database> database = Database::readForDocument(fullPath, &status, &error);
    if (!database)
        return nullptr;
    return add(std::make_unique<Document>(fullPath, std::move(database)), "open");
}

Document* DocumentManager::newDocument()
{
    // The counter only goes up, so names start at "Drawing1.dwg" and a closed drawing's number is
    // not used again.
    const std::string name = "Drawing" + std::to_string(++m_newDrawings) + ".dwg";
    return add(std::make_unique<Document>(name, Database::createNew()), "new");
}

Status DocumentManager::activate(Document* document)
{
    if (!isOpen(document))
        return Status::InvalidInput;
    m_active = document;
    m_current = document;
    recordDocument("activate", document);
    return Status::Ok;
}

void DocumentManager::makeCurrent(Document* document)
{
    // Null is accepted and leaves no document current; a document that is not open is ignored and
    // the current one stays.
    if (!document || isOpen(document))
        m_current = document;
}

bool DocumentManager::close(Document* document)
{
    if (!isOpen(document))
        return false;
    // Reactors may add or remove reactors while being notified, which would invalidate iterators
    // into the member list, so the loop walks a copy. Looking each one up again skips a reactor
    // that an earlier one removed, while those added meanwhile are not told of this close.
    const auto reactors = m_reactors;
    for (const auto& entry : reactors) {
        DocumentReactor* reactor = entry.first;
        const bool stillThere = std::any_of(m_reactors.begin(), m_reactors.end(),
                                            [reactor](const auto& held) { return held.first == reactor; });
        if (stillThere) {
            ActiveModule::call(entry.second, "documentToBeDestroyed",
                               [reactor, document] { reactor->documentToBeDestroyed(*document); });
        }
    }
    recordDocument("close", document);
    // Must come before the document is destroyed, or `takeInput` could hand out a dangling
    // pointer.
    m_input.erase(std::remove_if(m_input.begin(), m_input.end(),
                                 [&](const auto& input) { return input.first == document; }),
                  m_input.end());
    m_documents.erase(std::find_if(m_documents.begin(), m_documents.end(),
                                   [&](const std::unique_ptr<Document>& open) { return open.get() == document; }));
    // The last document left in the list takes over. With A, B and C open and C both active and
    // current, closing C makes B both; if A was active and only C current, A becomes current.
    Document* next = m_documents.empty() ? nullptr : m_documents.back().get();
    if (m_active == document)
        m_active = next;
    if (m_current == document)
        m_current = m_active;
    return true;
}

} // namespace kelto::acad
