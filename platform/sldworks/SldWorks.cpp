/*
 * Carries out the calls add-ins make on the application object and the window actions of the host
 * itself. Menu and toolbar calls pass to the command UI, and each is recorded together with the
 * value it gave back. Opening a file, from either side, runs through openWindow, which loads from
 * the document store, adds a window where needed and makes it active; lookups by name go through
 * findWindow. The active document is null or one of the windows, so code that changes one must
 * keep the other in step.
 */
#include "platform/sldworks/SldWorks.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/Dispatch.h"
#include "platform/sldworks/DocumentStore.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/hostscript/TranscriptEvent.h"
#include "platform/win/CaseInsensitive.h"
#include "platform/win/ModulePath.h"

#include <algorithm>
#include <filesystem>

namespace kelto::sw {
namespace {

constexpr char kSldWorksName[] = "SldWorks";

// Normalises first, so the name is cut from the same form of path that findWindow compares.
std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(DocumentStore::normalPath(path)).filename().string();
}

void recordWindow(const char* event, const std::string& path)
{
    host::TranscriptEvent(event).set("path", path).emit();
}

} // namespace

SldWorks::SldWorks()
    : m_store(std::make_shared<DocumentStore>())
{
}

SldWorks::~SldWorks() = default;

Result SldWorks::queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object)
{
    if (sameInterfaceId(interfaceId, kInterfaceId) || sameInterfaceId(interfaceId, Unknown::kInterfaceId)
        || sameInterfaceId(interfaceId, Dispatch::kInterfaceId))
        return answer(object);
    return refuse(interfaceId, object);
}

Result SldWorks::SetAddinCallbackInfo(const void* module, const std::shared_ptr<Dispatch>& callbacks, int cookie,
                                      bool& accepted)
{
    CallRecord record(kSldWorksName, "SetAddinCallbackInfo");
    // A null module is recorded as an empty string, as there is no address to find a path for.
    record.arg(module ? win::modulePath(module) : std::string()).arg(cookie);
    accepted = callbacks != nullptr;
    // Without a callback object nothing is registered for the cookie; the caller sees accepted as
    // false and a NullPointer failure.
    if (accepted)
        m_commandUi.setCallbacks(cookie, callbacks);
    return record.out("accepted", accepted)
        .finish(accepted ? Result::ok() : Result::failure(Fault::NullPointer, "no callback object"));
}

Result SldWorks::AddMenu(int documentType, const std::string& menu, int position, int& result)
{
    // The command UI runs first because its answer is part of the record. That answer travels in
    // `result` alone: the call ends Ok whatever value came back, as do the other menu and toolbar
    // calls below.
    result = m_commandUi.addMenu(documentType, menu, position);
    return CallRecord(kSldWorksName, "AddMenu").arg(documentType).arg(menu).arg(position).out("value", result)
        .finish(Result::ok());
}

Result SldWorks::AddMenuItem3(int documentType, int cookie, const std::string& menuItem, int position,
                              const std::string& callback, const std::string& enableMethod, const std::string& hint,
                              const std::string& bitmap, int& result)
{
    CommandUi::MenuEntry item;
    item.documentType = documentType;
    item.cookie = cookie;
    item.text = menuItem;
    item.position = position;
    item.callback = callback;
    item.enableMethod = enableMethod;
    item.hint = hint;
    result = m_commandUi.addMenuItem(item);
    return CallRecord(kSldWorksName, "AddMenuItem3")
        .arg(documentType).arg(cookie).arg(menuItem).arg(position).arg(callback).arg(enableMethod).arg(hint)
        .arg(bitmap)
        .out("value", result)
        .finish(Result::ok());
}

Result SldWorks::AddToolbar4(int cookie, const std::string& title, const std::string& smallBitmap,
                             const std::string& largeBitmap, int menuPosition, int documentTypes, int& toolbarId)
{
    CommandUi::Toolbar toolbar;
    toolbar.cookie = cookie;
    toolbar.title = title;
    toolbar.smallBitmap = smallBitmap;
    toolbar.largeBitmap = largeBitmap;
    toolbar.menuPosition = menuPosition;
    toolbar.documentTypes = documentTypes;
    toolbarId = m_commandUi.addToolbar(toolbar);
    return CallRecord(kSldWorksName, "AddToolbar4")
        .arg(cookie).arg(title).arg(smallBitmap).arg(largeBitmap).arg(menuPosition).arg(documentTypes)
        .out("value", toolbarId)
        .finish(Result::ok());
}

Result SldWorks::AddToolbarCommand2(int cookie, int toolbarId, int index, const std::string& callback,
                                    const std::string& enableMethod, const std::string& tooltip,
                                    const std::string& hint, bool& added)
{
    // Ok says only that the call ran; whether the button was taken is told by `added`, so a caller
    // has to look at both.
    added = m_commandUi.addButton(cookie, toolbarId, CommandUi::Button{index, callback, enableMethod, tooltip, hint});
    return CallRecord(kSldWorksName, "AddToolbarCommand2")
        .arg(cookie).arg(toolbarId).arg(index).arg(callback).arg(enableMethod).arg(tooltip).arg(hint)
        .out("value", added)
        .finish(Result::ok());
}

Result SldWorks::RemoveMenu(int documentType, const std::string& menu, const std::string& callback, bool& removed)
{
    removed = m_commandUi.removeMenu(documentType, menu);
    return CallRecord(kSldWorksName, "RemoveMenu").arg(documentType).arg(menu).arg(callback).out("value", removed)
        .finish(Result::ok());
}

Result SldWorks::RemoveToolbar2(int cookie, int toolbarId, bool& removed)
{
    removed = m_commandUi.removeToolbar(cookie, toolbarId);
    return CallRecord(kSldWorksName, "RemoveToolbar2").arg(cookie).arg(toolbarId).out("value", removed)
        .finish(Result::ok());
}

Result SldWorks::ActiveDoc(std::shared_ptr<ModelDoc2>& document)
{
    document = m_active;
    return CallRecord(kSldWorksName, "ActiveDoc").out("path", m_active ? m_active->path() : std::string())
        .finish(Result::ok());
}

Result SldWorks::RevisionNumber(std::string& revision)
{
    revision = m_revision;
    return CallRecord(kSldWorksName, "RevisionNumber").out("value", revision).finish(Result::ok());
}

Result SldWorks::OpenDoc(const std::string& path, int type, std::shared_ptr<ModelDoc2>& document)
{
    CallRecord record(kSldWorksName, "OpenDoc");
    record.arg(path).arg(type);
    int errors = OpenErrorNone;
    std::string reason;
    document = openWindow(path, type, errors, reason);
    // A name clash is the one failed open that ends Ok, with a null document and an empty recorded
    // path. A missing, damaged or mistyped file ends False with the reason from openWindow.
    if (!document && errors != OpenErrorSameTitleOpen)
        return record.finish(Result::no(reason));
    return record.out("path", document ? document->path() : std::string()).finish(Result::ok());
}

Result SldWorks::OpenDoc6(const std::string& path, int type, int options, const std::string& configuration,
                          int& errors, int& warnings, std::shared_ptr<ModelDoc2>& document)
{
    CallRecord record(kSldWorksName, "OpenDoc6");
    record.arg(path).arg(type).arg(options).arg(configuration);
    warnings = 0;
    std::string reason;
    // openWindow resets `errors` before anything else, so a value left over from the caller's last
    // call cannot survive. Both codes are recorded ahead of the branch below, so a refused open
    // shows them too.
    document = openWindow(path, type, errors, reason);
    record.out("errors", errors).out("warnings", warnings);
    if (!document && errors != OpenErrorSameTitleOpen)
        return record.finish(Result::no(reason));
    return record.out("path", document ? document->path() : std::string()).finish(Result::ok());
}

Result SldWorks::ActivateDoc2(const std::string& name, bool silent, int& errors, std::shared_ptr<ModelDoc2>& document)
{
    CallRecord record(kSldWorksName, "ActivateDoc2");
    record.arg(name).arg(silent);
    document = findWindow(name);
    // An unknown name does not change the result, which stays Ok; it shows as a null document and
    // OpenErrorNotOpen (8). The active document is then left as it was.
    errors = document ? OpenErrorNone : OpenErrorNotOpen;
    if (document)
        makeActive(document);
    return record.out("errors", errors).out("path", document ? document->path() : std::string())
        .finish(Result::ok());
}

Result SldWorks::CloseDoc(const std::string& name)
{
    CallRecord record(kSldWorksName, "CloseDoc");
    record.arg(name);
    return record.finish(closeWindow(name) ? Result::ok() : Result::no("no window holds " + name));
}

int SldWorks::activeType() const
{
    return m_active ? static_cast<int>(m_active->type()) : 0;
}

bool SldWorks::open(const std::string& path, std::string& error)
{
    int errors = OpenErrorNone;
    // The type is worked out from the path just as openWindow does it, so its type check cannot
    // fail here. What remains is a name clash or a failed load.
    if (openWindow(path, static_cast<int>(documentTypeOfPath(path)), errors, error))
        return true;
    if (errors == OpenErrorSameTitleOpen)
        error = "another file named " + fileNameOf(path) + " is open";
    return false;
}

void SldWorks::newDocument(DocumentType type)
{
    // Bypasses openWindow, since there is no file to load and no name to clash. Each call builds a
    // new object, so no search for an existing window is needed before adding it.
    auto document = std::make_shared<ModelDoc2>("", ModelFile::empty(type), std::vector<ModelDoc2::ComponentSlot>{},
                                                m_store);
    m_windows.push_back(document);
    host::TranscriptEvent("open").set("path", "").set("type", documentTypeName(type)).emit();
    makeActive(document);
}

bool SldWorks::activate(const std::string& name, std::string& error)
{
    const auto document = findWindow(name);
    if (!document) {
        error = "no window holds " + name;
        return false;
    }
    makeActive(document);
    return true;
}

bool SldWorks::close(const std::string& name, std::string& error)
{
    if (closeWindow(name))
        return true;
    error = "no window holds " + name;
    return false;
}

std::shared_ptr<ModelDoc2> SldWorks::openWindow(const std::string& path, int type, int& errors, std::string& reason)
{
    errors = OpenErrorNone;
    // The clash is tested before the type and the load, so a path that fails on several counts
    // reports OpenErrorSameTitleOpen (4), and the conflicting file is never loaded.
    if (m_store->sameNameElsewhere(path)) {
        errors = OpenErrorSameTitleOpen;
        reason = "another file named " + fileNameOf(path) + " is in memory";
        return nullptr;
    }
    if (type != static_cast<int>(documentTypeOfPath(path))) {
        errors = OpenErrorGeneric;
        reason = path + " is not of the type " + std::to_string(type);
        return nullptr;
    }
    auto document = m_store->load(path, &reason);
    if (!document) {
        // The store gives only a text, so the code is chosen by looking at the disk: a file that
        // is there but would not load gives 1, one that is absent gives 2.
        errors = std::filesystem::exists(DocumentStore::normalPath(path)) ? OpenErrorGeneric : OpenErrorFileNotFound;
        return nullptr;
    }
    // Documents are compared by pointer. One that already has a window gets no second one and no
    // further "open" event, but is still made active below.
    if (std::find(m_windows.begin(), m_windows.end(), document) == m_windows.end()) {
        m_windows.push_back(document);
        host::TranscriptEvent("open")
            .set("path", document->path())
            .set("type", documentTypeName(document->type()))
            .emit();
    }
    makeActive(document);
    return document;
}

std::shared_ptr<ModelDoc2> SldWorks::findWindow(const std::string& name) const
{
    // Exact paths are tried on all windows before any file name. In a single loop, an earlier
    // window that merely shares the file name could win over the one whose path was given.
    const std::string path = DocumentStore::normalPath(name);
    for (const auto& window : m_windows) {
        if (window->path() == path)
            return window;
    }
    // The name is compared as given, ignoring case, so "BOLT.SLDPRT" finds a window on
    // "bolt.sldprt", while a name containing a folder and "/" cannot match here. If several fit,
    // the one opened first wins.
    for (const auto& window : m_windows) {
        if (win::equalsIgnoringCase(fileNameOf(window->path()), name))
            return window;
    }
    return nullptr;
}

void SldWorks::makeActive(const std::shared_ptr<ModelDoc2>& document)
{
    // Activating the active document again writes no "activate" event. The document must not be
    // null, because its path is read below.
    if (m_active == document)
        return;
    m_active = document;
    recordWindow("activate", document->path());
}

bool SldWorks::closeWindow(const std::string& name)
{
    // This copy of the pointer keeps the document alive after the erase, which its path and the
    // comparison with m_active still need.
    const auto document = findWindow(name);
    if (!document)
        return false;
    m_windows.erase(std::find(m_windows.begin(), m_windows.end(), document));
    recordWindow("close", document->path());
    if (m_active == document) {
        // The most recently opened window takes over, not the one active before: with A, B and C
        // opened in that order and A active, closing A activates C. The member is set directly
        // because makeActive cannot take the null left after the last window. "close" is recorded
        // ahead of "activate".
        m_active = m_windows.empty() ? nullptr : m_windows.back();
        if (m_active)
            recordWindow("activate", m_active->path());
    }
    return true;
}

} // namespace kelto::sw
