/*
 * Gives access to the process-wide host services and records the simple host calls as transcript
 * events. Each accessor holds its service as a function-local static, built on first use and
 * shared by later callers. Beyond that, the object itself keeps just the visibility of the main
 * window.
 */
#include "platform/acad/Application.h"

#include "platform/acad/CallEvent.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/ContextMenus.h"
#include "platform/acad/DocumentManager.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/MessagePump.h"
#include "platform/acad/NoticeBoxes.h"

namespace kelto::acad {

Application& Application::instance()
{
    static Application application;
    return application;
}

// The static belongs to the function and not to the object; as instance() hands out the single
// Application, the effect is the same. The accessors below work alike.
CommandStack& Application::commandStack()
{
    static CommandStack stack;
    return stack;
}

DocumentManager& Application::documentManager()
{
    static DocumentManager documents;
    return documents;
}

ContextMenus& Application::contextMenus()
{
    static ContextMenus menus;
    return menus;
}

DynamicLinker& Application::dynamicLinker()
{
    static DynamicLinker linker;
    return linker;
}

MessagePump& Application::messagePump()
{
    static MessagePump pump;
    return pump;
}

NoticeBoxes& Application::notices()
{
    static NoticeBoxes boxes;
    return boxes;
}

void Application::print(const std::string& text)
{
    host::TranscriptEvent("print").set("text", text).emit();
}

// Records the request and changes no state here. Ids of loaded modules start above 0, so 1 gives
// Ok, while 0, the host, gives InvalidInput.
void Application::unlockApplication(ModuleId module)
{
    CallEvent("Application", "unlockApplication").arg(module).finish(module > 0 ? Status::Ok : Status::InvalidInput);
}

void Application::registerAppMdiAware(ModuleId module)
{
    CallEvent("Application", "registerAppMdiAware").arg(module).finish(module > 0 ? Status::Ok : Status::InvalidInput);
}

// Stores the flag before the event goes out, and emits the event even when the value stays the
// same.
void Application::setMainWindowVisible(bool visible)
{
    m_mainWindowVisible = visible;
    host::TranscriptEvent("window").set("visible", visible).emit();
}

} // namespace kelto::acad
