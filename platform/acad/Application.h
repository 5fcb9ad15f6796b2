#pragma once
#include "platform/acad/ActiveModule.h"

#include <string>

namespace kelto::acad {

class CommandStack;
class ContextMenus;
class DocumentManager;
class DynamicLinker;
class MessagePump;
class NoticeBoxes;

// The AutoCAD stand-in as one process-wide object: its command line, main
// window, command stack, documents, context menus, dynamic linker, message
// pump and message boxes. The host program and every module it loads share
// it (it lives in the shared library). Main thread only.
class Application {
public:
    static Application& instance();

    CommandStack& commandStack();
    DocumentManager& documentManager();
    ContextMenus& contextMenus();
    DynamicLinker& dynamicLinker();
    MessagePump& messagePump();
    NoticeBoxes& notices();

    // Prints on the command line ({"event": "print", "text"}).
    void print(const std::string& text);
    bool isMainWindowVisible() const { return m_mainWindowVisible; }
    // A module lets the host unload it at any time, and says it works with
    // several documents open (recorded as calls).
    void unlockApplication(ModuleId module);
    void registerAppMdiAware(ModuleId module);

    // For the host.
    void setMainWindowVisible(bool visible);

private:
    Application() = default;

    bool m_mainWindowVisible = false;
};

} // namespace kelto::acad
