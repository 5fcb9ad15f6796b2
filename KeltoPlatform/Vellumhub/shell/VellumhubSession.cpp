// The main window's work with the server: the login that plug-in commands
// need, the logout, the file-relation setting read after each login, the
// about box, and the checks before one material and its document are edited.
#include "shell/Vellumhub.h"

#include "foundation/SessionStore.h"
#include "shell/FileRelationSetting.h"
#include "widgets/DlgConfimTips.h"
#include "widgets/DlgMessageBox.h"

#include <glog/logging.h>

bool Vellumhub::showLogin()
{
    if (m_loggedIn && !confirmAndLogout())
        return m_loggedIn;
    reportNotAvailable();
    return m_loggedIn;
}

void Vellumhub::slot_LoginSucess()
{
    LOG(INFO) << "Login Sucess";
    m_loggedIn = true;
    loadFileRelationSetting();
}

void Vellumhub::slot_ExitLoginWindow()
{
    m_loggedIn = false;
}

void Vellumhub::loadFileRelationSetting()
{
    QString value;
    if (!SessionStore::instance()->getSysConfigValue(QStringLiteral("CAD_FileRelation"), value)) {
        DlgMessageBox::question(QString(), tr("Get File Relatetion Setting Fail! Only upload Origin File?"));
        return;
    }
    if (const std::optional<FileRelationRule> rule = FileRelationSetting::parse(value))
        SessionStore::instance()->setFileRelations({*rule});
}

bool Vellumhub::confirmAndLogout()
{
    DlgConfimTips confirm(nullptr);
    confirm.setTipText(tr("Logout window"), tr("Do You Releally Want Logout?"));
    if (confirm.exec() != 1)
        return false;
    reportNotAvailable();
    return !m_loggedIn;
}

bool Vellumhub::showAbout(const QString&)
{
    reportNotAvailable();
    return false;
}

bool Vellumhub::editSingleMatAndDoc()
{
    reportNotAvailable();
    return false;
}
