/*
 * Registers the cloud commands with AutoCAD and passes each on to the client as a command code.
 * The run methods all end in runClientCommand, which turns away a second command while one is
 * running, connects the link and then runs the command over it. A second flag records whether the
 * current document's data has been prepared: onDrawingLoaded clears it and prepares at once if the
 * main window is visible, and ensureDocumentInitialized catches up later if it was not.
 */
#include "KeltoPlatform/Draftlink/DraftlinkCommands.h"

#include "KeltoPlatform/Draftlink/CadAppContext.h"
#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"
#include "KeltoPlatform/Draftlink/MapSheetSpace.h"
#include "KeltoPlatform/Draftlink/PaperData.h"
#include "platform/acad/Application.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DocumentManager.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/cadlink/CadNodeWriter.h"
#include "shared/pipe/PipeCmdEnum.h"

using namespace kelto::acad;

namespace {

constexpr char kCompany[] = "Merrow Soft";

// Whether the current drawing's paper data was read since the last drawing load.
bool g_documentInitialised = false;
// A plain flag without a lock, so the commands must be started from one thread.
bool g_commandRunning = false;

// Holds the running flag for one scope, so that an early return or an exception clears it too.
// Make one only after finding the flag false: the destructor clears it without condition, so an
// inner object would end the outer command's hold.
class RunningCommand {
public:
    RunningCommand() { g_commandRunning = true; }
    ~RunningCommand() { g_commandRunning = false; }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;
};

void add(const char* globalName, int (*body)())
{
    const std::string global = globalName;
    // The local name is the global one without its first character, "_qoxabout" giving "qoxabout",
    // so each name passed in must begin with the underscore. The body's result is dropped here.
    Application::instance().commandStack().addCommand(DraftlinkCommands::kGroup, global, global.substr(1), 0,
                                                      [body] { body(); });
}

} // namespace

void DraftlinkCommands::registerCommands()
{
    add("_qoxlogincloud", &runLoginCloud);
    add("_qoxexitcloud", &runExitCloud);
    // A drawing loaded while the main window was hidden has no prepared data yet, so this command
    // catches up first. Calling runUploadToCloud directly skips that step.
    add("_qoxuploadtocloud", [] {
        ensureDocumentInitialized();
        return runUploadToCloud();
    });
    add("_qoxdownloadfromcloud", &runDownloadFromCloud);
    add("_qoxabout", &runAbout);
}

void DraftlinkCommands::removeCommands()
{
    Application::instance().commandStack().removeGroup(kGroup);
}

int DraftlinkCommands::runLoginCloud()
{
    return runClientCommand(PipeCmd_Login);
}

int DraftlinkCommands::runExitCloud()
{
    return runClientCommand(PipeCmd_Logout);
}

int DraftlinkCommands::runUploadToCloud()
{
    return runClientCommand(PipeCmd_SaveToCloud);
}

int DraftlinkCommands::runDownloadFromCloud()
{
    return runClientCommand(PipeCmd_OpenFromCloud);
}

int DraftlinkCommands::runAbout()
{
    const std::string about = aboutText();
    return runClientCommand(PipeCmd_About, &about);
}

std::string DraftlinkCommands::aboutText()
{
    const CadAppContext& context = CadAppContext::instance();
    return CadNodeWriter::writeFlatMapJson(
        {{"SOFT_Name", context.softName}, {"SOFT_Version", context.softVersion}, {"SOFT_Company", kCompany}});
}

int DraftlinkCommands::runClientCommand(int code, const std::string* text)
{
    if (g_commandRunning) {
        DraftlinkMessages::print(Message_CommandStillRunning);
        return 0;
    }
    const RunningCommand running;
    CCadPipeClient& link = CCadPipeClient::instance();
    if (!link.ensureConnected())
        return 0;
    if (!link.runCommand(code, text ? *text : std::string()))
        DraftlinkMessages::print(Message_LinkBroken, {link.lastError()});
    // 1 means that the command was tried over a connected link, even if the link broke on the way;
    // 0 means that it was not sent.
    return 1;
}

void DraftlinkCommands::onDrawingLoaded()
{
    // Cleared before the window is tested, so that a load behind a hidden window leaves the
    // preparation due even if an earlier drawing had it.
    g_documentInitialised = false;
    if (Application::instance().isMainWindowVisible()) {
        initCurrentDocumentData();
        g_documentInitialised = true;
    }
}

void DraftlinkCommands::ensureDocumentInitialized()
{
    if (!g_documentInitialised && Application::instance().isMainWindowVisible()) {
        initCurrentDocumentData();
        g_documentInitialised = true;
    }
}

void DraftlinkCommands::initCurrentDocumentData()
{
    // Called for its effect: the first use makes the current document's entry with default data,
    // and with no document open it does nothing.
    paperDataManager().curDocData();
    if (const Database* working = Application::instance().documentManager().workingDatabase())
        MapSheetSpace::instance().readFrameBlockDefinitions(*working);
}
