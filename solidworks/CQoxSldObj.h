#pragma once
#include "platform/sldworks/Dispatch.h"
#include "platform/sldworks/SupportErrorInfo.h"
#include "platform/sldworks/SwAddin.h"
#include "solidworks/ModuleLock.h"

#include <memory>
#include <optional>
#include <string>

namespace kelto::sw {
class SldWorks;
}

// The add-in object SolidWorks creates: it connects to SolidWorks (menus,
// toolbar and the link to the client) and disconnects, and SolidWorks calls
// its methods by name from the menus and the toolbar. It answers the add-in
// interface, the automation interface (by its id and as IDispatch) and the
// error-info query.
class CQoxSldObj : public kelto::sw::Dispatch, public kelto::sw::SwAddin, public kelto::sw::SupportErrorInfo {
public:
    using Result = kelto::sw::Result;

    kelto::sw::Result queryInterface(const std::string& interfaceId, std::shared_ptr<kelto::sw::Unknown>& object) override;
    // Ok for the automation interface, False for any other.
    Result InterfaceSupportsErrorInfo(const std::string& interfaceId) override;

    // Builds the menus and the toolbar when `application` answers the
    // application interface, and links to the client whether or not it does.
    Result ConnectToSW(const std::shared_ptr<kelto::sw::Unknown>& application, int cookie, bool* isConnected) override;
    Result DisconnectFromSW(bool* isDisconnected) override;

    Result GetIDsOfNames(const std::string& name, int& dispatchId) override;
    Result Invoke(int dispatchId, std::optional<int>& status) override;

private:
    Result invokeCommand(int dispatchId);

    std::shared_ptr<kelto::sw::SldWorks> m_sldWorks;
    int m_addinCookie = 0;
    int m_toolbarId = 0;
    ModuleLock m_moduleLock;
};
