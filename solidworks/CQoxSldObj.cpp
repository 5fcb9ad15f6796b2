/*
 * Answers SolidWorks' calls to the add-in and passes the work on. ConnectToSW stores the
 * application and cookie, builds the command UI and starts the client link, and DisconnectFromSW
 * undoes this with the same stored values. A menu or toolbar call first turns a name into an id
 * through GetIDsOfNames, then Invoke looks the id up in the same method table and either reports a
 * button's status or runs the command.
 */
#include "solidworks/CQoxSldObj.h"

#include "platform/sldworks/SldWorks.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "solidworks/ActiveSldWorks.h"
#include "solidworks/QoxSldMethods.h"
#include "solidworks/SolidbridgeCommandUi.h"
#include "solidworks/SolidbridgeCommands.h"
#include "solidworks/SolidbridgeLib.h"
#include "solidworks/ToolbarStatus.h"

using kelto::sw::Fault;
using kelto::sw::Result;

Result CQoxSldObj::queryInterface(const std::string& interfaceId, std::shared_ptr<kelto::sw::Unknown>& object)
{
    for (const char* id : {kelto::sw::Unknown::kInterfaceId, kelto::sw::Dispatch::kInterfaceId,
                           kelto::sw::SwAddin::kInterfaceId, kelto::sw::SupportErrorInfo::kInterfaceId,
                           SOLIDBRIDGELib::kInterfaceId}) {
        if (kelto::sw::sameInterfaceId(interfaceId, id))
            return answer(object);
    }
    return refuse(interfaceId, object);
}

Result CQoxSldObj::InterfaceSupportsErrorInfo(const std::string& interfaceId)
{
    return kelto::sw::sameInterfaceId(interfaceId, SOLIDBRIDGELib::kInterfaceId) ? Result::ok() : Result::no();
}

Result CQoxSldObj::ConnectToSW(const std::shared_ptr<kelto::sw::Unknown>& application, int cookie, bool* isConnected)
{
    // The check comes first, so a refused call leaves the object and the link as they were.
    if (!isConnected)
        return Result::failure(Fault::NullPointer, "IsConnected");
    m_addinCookie = cookie;
    kelto::sw::queryInterface(application, m_sldWorks);
    if (m_sldWorks) {
        bool accepted = false;
        // shared_from_this works only while a shared_ptr already owns this object; otherwise it
        // throws. SolidWorks gets the object as the target for its menu and toolbar callbacks.
        m_sldWorks->SetAddinCallbackInfo(reinterpret_cast<const void*>(&SolidbridgeCommands::aboutDocument),
                                         std::dynamic_pointer_cast<kelto::sw::Dispatch>(shared_from_this()),
                                         m_addinCookie, accepted);
        SolidbridgeCommandUi::setupCommandUI(*m_sldWorks, m_addinCookie, m_toolbarId);
    }
    // This also runs when the application did not answer, and then it clears the one set by an
    // earlier connection.
    setActiveSldWorks(m_sldWorks);
    CCadPipeClient::instance().connect();
    *isConnected = true;
    return Result::ok();
}

Result CQoxSldObj::DisconnectFromSW(bool* isDisconnected)
{
    if (!isDisconnected)
        return Result::failure(Fault::NullPointer, "IsDisconnected");
    if (m_sldWorks) {
        // The menus and toolbar must go while the application is still held. The reset then drops
        // this object's share, after which activeSldWorks can turn null.
        SolidbridgeCommandUi::removeCommandUI(*m_sldWorks, m_addinCookie, m_toolbarId);
        m_sldWorks.reset();
    }
    CCadPipeClient::instance().quit();
    *isDisconnected = true;
    return Result::ok();
}

Result CQoxSldObj::GetIDsOfNames(const std::string& name, int& dispatchId)
{
    const auto method = QoxSldMethods::byName(name);
    if (!method)
        return Result::failure(Fault::UnknownName, name);
    // The id is written only for a known name; on failure the caller's value stays as it was.
    dispatchId = method->dispatchId;
    return Result::ok();
}

Result CQoxSldObj::Invoke(int dispatchId, std::optional<int>& status)
{
    const auto method = QoxSldMethods::byId(dispatchId);
    if (!method)
        return Result::failure(Fault::UnknownName, "no method has the id " + std::to_string(dispatchId));
    if (method->isStatus) {
        // The pointer is null before connecting and after disconnecting, so the status has to be
        // worked out without an application too. Commands leave `status` untouched.
        status = ToolbarStatus::of(dispatchId, m_sldWorks.get());
        return Result::ok();
    }
    return invokeCommand(dispatchId);
}

Result CQoxSldObj::invokeCommand(int dispatchId)
{
    // The ids and the pipe commands do not share names: DispRefPartMaterial, for one, sends
    // PipeCmd_OpenFromCloud. This switch is where the two are matched.
    switch (dispatchId) {
    case DispLogonSys: return SolidbridgeCommands::runUserCommand(PipeCmd_Login);
    case DispUploadPartInfo: return SolidbridgeCommands::runUserCommand(PipeCmd_SaveToCloud);
    case DispRefPartMaterial: return SolidbridgeCommands::runUserCommand(PipeCmd_OpenFromCloud);
    case DispMaterialEdit: return SolidbridgeCommands::runUserCommand(PipeCmd_EditMatAndDoc);
    case DispPLMAbout: return SolidbridgeCommands::PLMAbout();
    case DispExitSys: return SolidbridgeCommands::ExitSys();
    default:
        // The interface's other commands have no effect.
        return Result::ok();
    }
}
