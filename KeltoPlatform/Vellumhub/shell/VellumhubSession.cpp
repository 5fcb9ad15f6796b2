// The main window's work with the server: the login that plug-in commands
// need, the logout, the file-relation setting read after each login, the
// about box, and the checks before one material and its document are edited.
#include "shell/Vellumhub.h"

#include "foundation/CMultiHttpsRequset.h"
#include "foundation/SessionStore.h"
#include "serverapi/CJsonParse.h"
#include "shell/FileRelationSetting.h"
#include "widgets/DlgAbout.h"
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
    const QString url = SessionStore::instance()->getServerUrl()
        + QStringLiteral("/base-be/plm/app/auth/Kog/logout?accesstoken=") + SessionStore::instance()->getAccessToken();
    CMultiHttpsRequset batch(this);
    batch.setLoadingGif(1);
    batch.addGet(url);
    QVector<HttpBatchResult> results;
    batch.exec(this, results);
    const HttpBatchResult reply = results.value(0);
    slot_LogOutRes(reply.code, reply.body);
    return !m_loggedIn;
}

void Vellumhub::slot_LogOutRes(int code, const QString& body)
{
    m_loading.stopLoading();
    if (code != 200) {
        m_processer.showRequestError(code, QString());
        return;
    }
    if (!m_processer.analyzeCommonResult(body)) {
        m_processer.showAnalysisError(body, QString());
        return;
    }
    if (m_processer.commonCode != 200) {
        LOG(WARNING) << "the server refused the logout";
        showInformation(tr("Logout Fail !"));
        return;
    }
    LOG(INFO) << "logged out";
    m_loggedIn = false;
    SessionStore* session = SessionStore::instance();
    session->clearSession();
    session->setAccessToken(QString());
    session->setWbat(QString());
    session->setPassword(QString());
    showInformation(tr("Logout Success!"));
}

bool Vellumhub::showAbout(const QString& text)
{
    CJsonParse parser;
    CJsonParse::TextMap about;
    parser.parseJsonToMap(text, about);
    DlgAbout dialog(about, nullptr);
    dialog.exec();
    return true;
}

bool Vellumhub::editSingleMatAndDoc()
{
    reportNotAvailable();
    return false;
}
