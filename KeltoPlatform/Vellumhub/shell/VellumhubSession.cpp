// The main window's work with the server: the login that plug-in commands
// need, the logout, the file-relation setting read after each login, the
// about box, and the checks before one material and its document are edited.
#include "shell/Vellumhub.h"

#include "foundation/CMultiHttpsRequset.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "serverapi/CJsonParse.h"
#include "shell/CloudDialogFactory.h"
#include "shell/DlgLoginMain.h"
#include "shell/FileRelationSetting.h"
#include "widgets/DlgAbout.h"
#include "widgets/DlgConfimTips.h"
#include "widgets/DlgMessageBox.h"

#include <QUrl>

#include <glog/logging.h>

// Serves a first login as well as a change of user, which begins with a logout. The dialog reports
// through the two slots connected below, and they set m_loggedIn while exec() runs. That is why
// the member is returned and the dialog's own result is not looked at.
bool Vellumhub::showLogin()
{
    std::unique_ptr<DlgLoginMain> login;
    if (m_loggedIn) {
        // A logout that was declined or failed leaves m_loggedIn set, so this path returns true
        // and the present user goes on without a new dialog.
        if (!confirmAndLogout())
            return m_loggedIn;
        m_loggedIn = false;
        login = std::make_unique<DlgLoginMain>(false, nullptr);
    } else {
        login = std::make_unique<DlgLoginMain>(nullptr);
    }
    // Both connections must stand before exec(), which does not return until the dialog has
    // closed.
    connect(login.get(), &DlgLoginMain::LoginSucess, this, &Vellumhub::slot_LoginSucess);
    connect(login.get(), &DlgLoginMain::ExitLoginWindow, this, &Vellumhub::slot_ExitLoginWindow);
    login->exec();
    return m_loggedIn;
}

void Vellumhub::slot_LoginSucess()
{
    LOG(INFO) << "Login Sucess";
    m_loggedIn = true;
    // Runs while the login dialog is still in exec(), so the setting is in the session before
    // showLogin() returns to the waiting command.
    loadFileRelationSetting();
}

void Vellumhub::slot_ExitLoginWindow()
{
    m_loggedIn = false;
}

void Vellumhub::loadFileRelationSetting()
{
    QString value;
    // A failed read does not undo the login: m_loggedIn stays true and the session's file
    // relations are not touched here.
    if (!SessionStore::instance()->getSysConfigValue(QStringLiteral("CAD_FileRelation"), value)) {
        DlgMessageBox::question(QString(), tr("Get File Relatetion Setting Fail! Only upload Origin File?"));
        return;
    }
    // A value that gives no rule is passed over without a message. The session takes a list, hence
    // the braces around the one rule.
    if (const std::optional<FileRelationRule> rule = FileRelationSetting::parse(value))
        SessionStore::instance()->setFileRelations({*rule});
}

// Returns true when nobody is logged in afterwards. The answer comes from m_loggedIn, which
// slot_LogOutRes() clears only once the server has accepted the logout.
bool Vellumhub::confirmAndLogout()
{
    DlgConfimTips confirm(nullptr);
    confirm.setTipText(tr("Logout window"), tr("Do You Releally Want Logout?"));
    if (confirm.exec() != 1)
        return false;
    const QString url = SessionStore::instance()->getServerUrl()
        + QStringLiteral("/base-be/plm/app/auth/Kog/logout?accesstoken=")
        + QString::fromLatin1(QUrl::toPercentEncoding(SessionStore::instance()->getAccessToken()));
    CMultiHttpsRequset batch(this);
    batch.setLoadingGif(1);
    batch.addGet(url);
    QVector<HttpBatchResult> results;
    batch.exec(this, results);
    // value(0) yields a default result when the batch delivered none, where indexing an empty
    // vector would be out of range.
    const HttpBatchResult reply = results.value(0);
    slot_LogOutRes(reply.code, reply.body);
    return !m_loggedIn;
}

// A logout has to pass three gates: the HTTP status, the parsing of the body and the code inside
// the body. HTTP 200 with commonCode 500, for example, still leaves the user logged in. Local data
// is cleared only after the last gate, so a refused logout keeps the session usable.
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
    CadDataStore::instance()->clearWriteBacks();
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

// Runs in a fixed order: what the server knows, then the permissions that follow from it, then the
// dialog. A known material with a new document, for example, needs the edit right for the material
// and the add right for the document. The record is a reference into the local model, which must
// therefore outlive the dialog call.
bool Vellumhub::editSingleMatAndDoc()
{
    BOMInfoNode model;
    CadDataStore::instance()->getCadData(model);
    const BOMInfo& record = model.record;
    // A check that failed says nothing about the server's records: guessing
    // "not there" would add a second copy of an existing one.
    const std::optional<bool> materialExists = matExistsInCloud(record);
    if (!materialExists)
        return false;
    const std::optional<bool> documentExists = docExistsInCloud(record);
    if (!documentExists)
        return false;
    QString missing;
    // Collects the messages instead of stopping at the first, so the user learns of both missing
    // rights in one box.
    const auto require = [&missing](const char* service, const char* function, const QString& message) {
        if (!SessionStore::instance()->hasFuncPermission(QLatin1String(service), QLatin1String(function)))
            missing += message + QLatin1Char('\n');
    };
    if (*materialExists)
        require("plm_psdm_dpmgt", "IMP_PLM_P_M_edit", tr("No Material edit Permission"));
    else
        require("plm_psdm_dpmgt", "IMP_PLM_P_M_add", tr("No Material add Permission"));
    if (*documentExists)
        require("imp_gds_doc", "IMP_GDS_DOC_edit", tr("No Document edit Permission"));
    else
        require("imp_gds_doc", "IMP_GDS_DOC_add", tr("No Document add Permission"));
    if (!missing.isEmpty()) {
        showInformation(missing);
        return false;
    }
    // No value means that this build has no such dialog; a value other than 1 means that the edit
    // was not completed, which needs no message here.
    const std::optional<int> result = m_dialogs->runSingleMatAndDocEdit(*this, record);
    if (!result) {
        reportNotAvailable();
        return false;
    }
    return *result == 1;
}

std::optional<bool> Vellumhub::matExistsInCloud(const BOMInfo& record)
{
    // The four member pointers must all belong to the material reply. A document member of the
    // same type would compile too, but would read the result of another request.
    return existsInCloud(record, PropKind_Mat, QStringLiteral("/psdm-be/inter/getMatDetailByCode?matCode=%1&matVer=%2"),
                         {&CFuncHttpsDataProcesser::analyzeMatDetail, &CFuncHttpsDataProcesser::matDetailCode,
                          &CFuncHttpsDataProcesser::matDetailMessage, &CFuncHttpsDataProcesser::matDetail});
}

std::optional<bool> Vellumhub::docExistsInCloud(const BOMInfo& record)
{
    return existsInCloud(record, PropKind_Doc,
                         QStringLiteral("/gds-be/inter/getDocDetailByCode?docCode=%1&docVer=%2&file=1"),
                         {&CFuncHttpsDataProcesser::analyzeDocDetail, &CFuncHttpsDataProcesser::docDetailCode,
                          &CFuncHttpsDataProcesser::docDetailMessage, &CFuncHttpsDataProcesser::docDetail});
}

// Keeps "not there" (false) apart from "could not be found out" (no value), since the caller picks
// add or edit by it. The member pointers let one sequence of request, parsing and code check serve
// both kinds.
std::optional<bool> Vellumhub::existsInCloud(const BOMInfo& record, int kind, const QString& pathPattern,
                                             const DetailAnalyzer& analyzer)
{
    CBasePropertyUnit code;
    CBasePropertyUnit revision;
    record.getProperty(kind, QStringLiteral("code"), code);
    record.getProperty(kind, QStringLiteral("revision"), revision);
    // Answered without a request, so a record that has no code yet is treated as new.
    if (code.isEmpty() || revision.isEmpty())
        return false;
    // Both values go into one arg() call on purpose. The code "A/1" is encoded as "A%2F1", and a
    // second, chained arg() would take its "%2" for the place of the revision.
    const QString url = SessionStore::instance()->getServerUrl()
        + pathPattern.arg(QString::fromLatin1(QUrl::toPercentEncoding(code.getValue())),
                          QString::fromLatin1(QUrl::toPercentEncoding(revision.getValue())));
    QString body;
    m_loading.startLoading(this, 1, false, false);
    const int status = m_https.getSync(url, kExistenceRequestTimeoutMs, body);
    // Stopped before the status is examined, so the loading display is gone when an error message
    // opens.
    m_loading.stopLoading();
    if (status != 200) {
        m_processer.showRequestError(status, QString());
        return std::nullopt;
    }
    if (!(m_processer.*analyzer.analyze)(body)) {
        m_processer.showAnalysisError(body, QString());
        return std::nullopt;
    }
    if (m_processer.*analyzer.code != 200) {
        m_processer.showResultError(m_processer.*analyzer.message, body);
        return std::nullopt;
    }
    // Code 200 with an empty detail is the server's way of saying that it does not know the
    // record, so it counts as an answer and not as an error.
    return !(m_processer.*analyzer.detail).isEmpty();
}
