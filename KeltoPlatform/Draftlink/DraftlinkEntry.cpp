// Draftlink's entry: what the host calls when it loads and unloads the
// module, and the application's messages (init, unload, drawing loaded).
#include "KeltoPlatform/Draftlink/CMerrowEdUIContext.h"
#include "KeltoPlatform/Draftlink/CadAppContext.h"
#include "KeltoPlatform/Draftlink/ClientRequestDispatch.h"
#include "KeltoPlatform/Draftlink/DraftlinkCommands.h"
#include "KeltoPlatform/Draftlink/PaperData.h"
#include "platform/acad/Application.h"
#include "platform/acad/ContextMenus.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/ModuleExports.h"
#include "platform/acad/NoticeBoxes.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/locale/KeltoLocaleEx.h"
#include "shared/locale/ModuleResources.h"

#include <memory>

using namespace kelto::acad;

namespace {

// Goes into each notice, the context's softName and the name given to the link, so a change here
// reaches all three; the locale uses its own spelling, below.
constexpr char kCadName[] = "AutoCAD";
constexpr char kLocaleCadName[] = "autocad";
// An AutoCAD module that Draftlink loads by name and never calls.
constexpr char kHelperModule[] = "acISMobj21.dbx";

// Owns the menu for as long as it is registered; null means that none was added.
std::unique_ptr<CMerrowEdUIContext> g_contextMenu;

void showNotice(const std::string& message)
{
    Application::instance().notices().show(Notice{message, kCadName, NoticeButtons::Ok, NoticeIcon::Error});
}

// The global takes the menu over after addDefault has returned Ok. When the menu did not load or
// was refused, the local object is destroyed on return and g_contextMenu stays null, so the
// removal at unload does nothing.
void addDefaultContextMenu(ModuleId module)
{
    auto menu = std::make_unique<CMerrowEdUIContext>();
    if (menu->menuLoaded()
        && Application::instance().contextMenus().addDefault(menu.get(), module, CMerrowEdUIContext::kMenuName)
            == Status::Ok)
        g_contextMenu = std::move(menu);
}

void removeDefaultContextMenu()
{
    if (!g_contextMenu)
        return;
    // The host was given the bare pointer, so the menu is taken off there first and destroyed
    // afterwards.
    Application::instance().contextMenus().removeDefault(g_contextMenu.get());
    g_contextMenu.reset();
}

void onInitApp()
{
    DraftlinkCommands::registerCommands();
    Application::instance().dynamicLinker().loadModule(kHelperModule, true, false);
    CadAppContext& context = CadAppContext::instance();
    context.softName = kCadName;
    context.softVersion = CadAppContext::getHostFileVersion();
    paperDataManager().attach();

    CCadPipeClient& link = CCadPipeClient::instance();
    // Name, request handler and notice are set before connect(), so that they are in place for
    // whatever connecting brings.
    link.setCadName(kCadName);
    link.setRequestHandler(&ClientRequestDispatch::dispatchClientRequest);
    link.setNotice(&showNotice);
    link.connect();
}

// Logging out comes first, while the paper data and the helper module are still there; they are
// let go after it.
void onUnloadApp()
{
    CCadPipeClient& link = CCadPipeClient::instance();
    // A client that is gone has nobody to log out; starting one just to be
    // told so would hold AutoCAD's exit.
    if (link.isPlatformAlive())
        DraftlinkCommands::runExitCloud();
    DraftlinkCommands::removeCommands();
    Application::instance().dynamicLinker().unloadModule(kHelperModule, false);
    link.closeIfPlatformGone();
    paperDataManager().detach();
}

} // namespace

KELTO_ACAD_EXPORT int keltoAcadAttach()
{
    KeltoLocaleEx& locale = KeltoLocaleEx::Instance();
    locale.Init(kLocaleCadName, 1);
    kelto::locale::moduleResourceChain().setLanguageFile(locale.resourceDll());
    return 1;
}

KELTO_ACAD_EXPORT void keltoAcadDetach()
{
    // Attach in reverse: the chain lets go of the language file before the locale restores its
    // handle.
    kelto::locale::moduleResourceChain().setLanguageFile(nullptr);
    KeltoLocaleEx::Instance().RestoreResourceHandle();
}

// Messages without a case do nothing, and the answer is kEntryOk for them too. A menu that could
// not be added does not change the answer either.
KELTO_ACAD_EXPORT int keltoAcadEntry(int message, ModuleId module)
{
    Application& application = Application::instance();
    switch (static_cast<AppMessage>(message)) {
    case AppMessage::Init:
        application.unlockApplication(module);
        application.registerAppMdiAware(module);
        onInitApp();
        addDefaultContextMenu(module);
        break;
    case AppMessage::Unload:
        onUnloadApp();
        removeDefaultContextMenu();
        break;
    case AppMessage::LoadDrawing:
        DraftlinkCommands::onDrawingLoaded();
        break;
    }
    return kEntryOk;
}
