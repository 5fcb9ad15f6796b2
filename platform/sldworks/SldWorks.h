#pragma once
#include "platform/sldworks/CommandUi.h"
#include "platform/sldworks/DocumentType.h"
#include "platform/sldworks/Unknown.h"

#include <memory>
#include <string>
#include <vector>

namespace kelto::sw {

class Dispatch;
class DocumentStore;
class ModelDoc2;

// The application object the host hands to its add-ins (it answers
// ISldWorks), and the host's own state behind it: the documents open in
// windows with the active one, the add-ins' menus and toolbars, the
// revision. Every call an add-in makes is recorded in the transcript;
// windows opened, activated and closed are recorded as "open", "activate"
// and "close" events, whoever caused them.
class SldWorks : public Unknown {
public:
    static constexpr char kInterfaceId[] = "{83A33D22-27C5-11CE-BFD4-00400513BB57}";
    static constexpr char kDefaultRevision[] = "26.0.0";

    // `errors` of OpenDoc6 and ActivateDoc2.
    enum OpenError {
        OpenErrorNone = 0,
        OpenErrorGeneric = 1,
        OpenErrorFileNotFound = 2,
        OpenErrorSameTitleOpen = 4,  // another file of the same name is in memory
        OpenErrorNotOpen = 8,        // ActivateDoc2: no window holds that document
    };

    SldWorks();
    ~SldWorks() override;

    Result queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object) override;

    // `module` is an address inside the add-in module (its handle).
    Result SetAddinCallbackInfo(const void* module, const std::shared_ptr<Dispatch>& callbacks, int cookie,
                                bool& accepted);
    Result AddMenu(int documentType, const std::string& menu, int position, int& result);
    Result AddMenuItem3(int documentType, int cookie, const std::string& menuItem, int position,
                        const std::string& callback, const std::string& enableMethod, const std::string& hint,
                        const std::string& bitmap, int& result);
    Result AddToolbar4(int cookie, const std::string& title, const std::string& smallBitmap,
                       const std::string& largeBitmap, int menuPosition, int documentTypes, int& toolbarId);
    Result AddToolbarCommand2(int cookie, int toolbarId, int index, const std::string& callback,
                              const std::string& enableMethod, const std::string& tooltip, const std::string& hint,
                              bool& added);
    Result RemoveMenu(int documentType, const std::string& menu, const std::string& callback, bool& removed);
    Result RemoveToolbar2(int cookie, int toolbarId, bool& removed);
    // Null (and Ok) when no document is open.
    Result ActiveDoc(std::shared_ptr<ModelDoc2>& document);
    Result RevisionNumber(std::string& revision);
    // Opens the model in a window and makes it active; False with the reason
    // when it cannot be opened (missing, damaged, not of `type`, set to
    // fail). Ok with no document when another file of the same name is open.
    Result OpenDoc(const std::string& path, int type, std::shared_ptr<ModelDoc2>& document);
    Result OpenDoc6(const std::string& path, int type, int options, const std::string& configuration, int& errors,
                    int& warnings, std::shared_ptr<ModelDoc2>& document);
    // `name` is the document's path or its file name.
    Result ActivateDoc2(const std::string& name, bool silent, int& errors, std::shared_ptr<ModelDoc2>& document);
    Result CloseDoc(const std::string& name);

    // The host's side, for the host program and tests.
    CommandUi& commandUi() { return m_commandUi; }
    DocumentStore& documents() { return *m_store; }
    const std::vector<std::shared_ptr<ModelDoc2>>& windows() const { return m_windows; }
    std::shared_ptr<ModelDoc2> activeDocument() const { return m_active; }
    // The type of the active document, 0 when there is none.
    int activeType() const;
    void setRevision(const std::string& revision) { m_revision = revision; }
    // What the user does: open a file (its type from its name), activate or
    // close a window. Each answers the reason when it cannot.
    bool open(const std::string& path, std::string& error);
    // A new document of `type` that was never saved (it has no path), in a
    // window of its own and active.
    void newDocument(DocumentType type);
    bool activate(const std::string& name, std::string& error);
    bool close(const std::string& name, std::string& error);

private:
    // Loads and shows the model; `errors` as OpenDoc6 gives them.
    std::shared_ptr<ModelDoc2> openWindow(const std::string& path, int type, int& errors, std::string& reason);
    std::shared_ptr<ModelDoc2> findWindow(const std::string& name) const;
    void makeActive(const std::shared_ptr<ModelDoc2>& document);
    bool closeWindow(const std::string& name);

    CommandUi m_commandUi;
    std::shared_ptr<DocumentStore> m_store;
    std::vector<std::shared_ptr<ModelDoc2>> m_windows;
    std::shared_ptr<ModelDoc2> m_active;
    std::string m_revision = kDefaultRevision;
};

} // namespace kelto::sw
