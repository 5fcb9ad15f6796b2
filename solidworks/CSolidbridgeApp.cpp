#include "solidworks/CSolidbridgeApp.h"

#include "platform/sldworks/Notice.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "solidworks/SolidbridgeRequests.h"

namespace {

constexpr char kCadName[] = "solidworks";
constexpr int kFindPathsInRegistry = 1;
// The caption Windows gives a message box that names none.
constexpr char kPlainBoxCaption[] = "Error";

void showPlainBox(const std::string& message)
{
    kelto::sw::showNotice(kelto::sw::Notice{message, kPlainBoxCaption, kelto::sw::NoticeIcon::Information, 0});
}

// Starts the application when the module is loaded and ends it when the
// module goes, as the class library's module entry did.
struct ModuleLifetime {
    ModuleLifetime() { theApp().InitInstance(); }
    ~ModuleLifetime() { theApp().ExitInstance(); }
};

} // namespace

CSolidbridgeApp& theApp()
{
    static CSolidbridgeApp app;
    return app;
}

namespace {
const ModuleLifetime g_moduleLifetime;
} // namespace

bool CSolidbridgeApp::InitInstance()
{
    // Without a locale the module's own resources answer, so its result
    // changes nothing here.
    m_locale.Init(kCadName, kFindPathsInRegistry);
    CCadPipeClient& link = CCadPipeClient::instance();
    link.setCadName(kCadName);
    link.setNotice(&showPlainBox);
    link.setRequestHandler(&SolidbridgeRequests::dispatchClientRequest);
    return true;
}

int CSolidbridgeApp::ExitInstance()
{
    m_locale.FreeResourceDll();
    return 0;
}
