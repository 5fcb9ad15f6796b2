/*
 * Asks the server for the user's tenants when the dialog is first shown, fills a searchable list
 * from the answer, and on OK posts the picked tenant back. Control passes through signals:
 * slot_FirstShow sends the list request, slot_RequestRes fills the model, requestSetTenant posts
 * the choice, and slot_ChangeRes stores the new token, wbat and tenant before it loads the
 * configuration. Both requests share m_https and its one result signal, so each result slot is
 * connected just for its own request and disconnects itself when it runs.
 */
#include "shell/DlgTenantChoose.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "shell/TenantChoiceSettings.h"
#include "shell/TenantConfigLoader.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkRequest>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kDlgTenantChooseSkinId = 23;
constexpr int kTenantLoadingAnimation = 1;
constexpr int kCaptionIntervalMs = 500;
const QString kTenantListPath = QStringLiteral("/base-be/plm/app/auth/Kog/getTenants");
const QString kSetTenantPath = QStringLiteral("/base-be/plm/app/auth/Kog/setTenant");

// Every key is spelled like its member, "tenantOfficalWeb" included, and is sent as written, so
// renaming one here changes what the server receives.
QJsonObject tenantObject(const TenatInfo& tenant)
{
    return QJsonObject{
        {QStringLiteral("tenantFullname"), tenant.tenantFullname},
        {QStringLiteral("tenantIndustry"), tenant.tenantIndustry},
        {QStringLiteral("tenantName"), tenant.tenantName},
        {QStringLiteral("tenantCode"), tenant.tenantCode},
        {QStringLiteral("tenantArea"), tenant.tenantArea},
        {QStringLiteral("tenantAddress"), tenant.tenantAddress},
        {QStringLiteral("logo"), tenant.logo},
        {QStringLiteral("createtime"), tenant.createtime},
        {QStringLiteral("tenantOfficalWeb"), tenant.tenantOfficalWeb},
        {QStringLiteral("tenantId"), tenant.tenantId},
    };
}

// Needs a session that still holds the login password, which is sent again as "ick". The two flags
// are the text "true", not JSON booleans.
QJsonObject setTenantBody(const TenatInfo& tenant)
{
    const SessionStore* session = SessionStore::instance();
    const TenantChoiceSettings identity = TenantChoiceSettings::read();
    const QJsonObject user{
        {QStringLiteral("name"), session->getUserName()},
        {QStringLiteral("ick"), session->getPassword()},
        {QStringLiteral("autoGetTenant"), QStringLiteral("true")},
        {QStringLiteral("multiLogin"), QStringLiteral("true")},
        {QStringLiteral("phone"), identity.phone},
        {QStringLiteral("vcode"), identity.vcode},
    };
    return QJsonObject{
        {QStringLiteral("token"), session->getAccessToken()},
        {QStringLiteral("user"), user},
        {QStringLiteral("tenant"), tenantObject(tenant)},
    };
}

} // namespace

DlgTenantChoose::DlgTenantChoose(const QString& loginTenantId, QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_https(nullptr)
    , m_loginTenantId(loginTenantId)
{
    // Must come first: it creates the layout and the widgets that the title bar, the style sheet
    // and the connections below work on.
    buildForm();
    lineEdit->setPlaceholderText(tr("Please enter your query"));

    m_titleBar = new CMyOnlyLableTitleBar(this);
    m_titleBar->setDoubleClickMax(false);
    m_titleBar->setTitle(tr("Tenant Choose"), QString());
    connect(m_titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgTenantChoose::on_pushButton_cancel_clicked);
    // The cast relies on buildForm having installed a QVBoxLayout; index 0 puts the title bar
    // above the search line.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_titleBar);

    SessionStore::loadQss(this, getSkinQssPath(kDlgTenantChooseSkinId));

    // Queued, so the request and its overlay start from the event loop after showEvent has
    // returned, not in the middle of it.
    connect(this, &DlgTenantChoose::signal_FirstShow, this, &DlgTenantChoose::slot_FirstShow, Qt::QueuedConnection);
    // Queued as well: the choice starts only after the view has finished handling the mouse event
    // behind it.
    connect(listView, &QListView::doubleClicked, this, &DlgTenantChoose::slot_doubleClicked, Qt::QueuedConnection);
    connect(lineEdit, &QLineEdit::textChanged, this, &DlgTenantChoose::slot_textChangedSearch);
    // Connected by hand, because the on_ names connect nothing by themselves. Adding a
    // connectSlotsByName call would make each click run these slots twice.
    connect(pushButton_ok, &QPushButton::clicked, this, &DlgTenantChoose::on_pushButton_ok_clicked);
    connect(pushButton_cancel, &QPushButton::clicked, this, &DlgTenantChoose::on_pushButton_cancel_clicked);
}

DlgTenantChoose::~DlgTenantChoose() = default;

void DlgTenantChoose::buildForm()
{
    // Style sheet ID selectors match on object names, so renaming one here can cost a widget its
    // styling.
    setObjectName(QStringLiteral("DlgTenantChoose"));
    setWindowTitle(QStringLiteral("DlgTenantChoose"));
    resize(425, 342);

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    // Inside the base's 10-pixel shadow band, with room round the list.
    verticalLayout->setContentsMargins(20, 10, 20, 10);

    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setClearButtonEnabled(true);
    listView = new QListView(this);
    listView->setObjectName(QStringLiteral("listView"));
    // Without this a double click could open an editor on the name; here it means "choose this
    // tenant".
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumHeight(40);
    auto* horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    // Only the top and bottom margins are fixed; left and right keep what the style supplies.
    const QMargins defaults = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(defaults.left(), 10, defaults.right(), 10);
    label_tip = new QLabel(widget);
    label_tip->setObjectName(QStringLiteral("label_tip"));
    label_tip->setFixedHeight(25);
    // The tip can carry the server's own message, which is shown literally instead of being
    // interpreted as rich text.
    label_tip->setTextFormat(Qt::PlainText);
    label_tip->setWordWrap(false);
    pushButton_ok = new QPushButton(tr("OK"), widget);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    pushButton_ok->setMaximumSize(82, 32);
    pushButton_cancel = new QPushButton(tr("Cancel"), widget);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    pushButton_cancel->setMaximumSize(82, 32);
    // The stretch gives the tip all the width the buttons leave over, and setTip elides to that
    // width.
    horizontalLayout->addWidget(label_tip, 1);
    horizontalLayout->addWidget(pushButton_ok);
    horizontalLayout->addWidget(pushButton_cancel);

    verticalLayout->addWidget(lineEdit);
    verticalLayout->addWidget(listView);
    verticalLayout->addWidget(widget);
}

void DlgTenantChoose::showEvent(QShowEvent* event)
{
    CMyRoundShadowBGDlg::showEvent(event);
    // Emitted at each showing, also after a hide; once slot_FirstShow has run and disconnected
    // itself, a further showing requests nothing.
    emit signal_FirstShow();
}

// The access token and the wbat each go out under two header names, which must stay equal. The
// tenant is a parameter because the list request names the login's tenant and the set request the
// chosen one.
QMap<QString, QString> DlgTenantChoose::dialogHeaders(const QString& tenantId) const
{
    const SessionStore* session = SessionStore::instance();
    return {
        {QStringLiteral("Content-Type"), QStringLiteral("application/json;charset=utf-8")},
        {QStringLiteral("userSource"), QStringLiteral("plm-app")},
        {QStringLiteral("Kog_access_token"), session->getAccessToken()},
        {QStringLiteral("plx1"), session->getAccessToken()},
        {QStringLiteral("tenantId"), tenantId},
        {QStringLiteral("isAjax"), QStringLiteral("1")},
        {QStringLiteral("wb_at"), session->getWbat()},
        {QStringLiteral("plmParam1"), session->getWbat()},
    };
}

void DlgTenantChoose::slot_FirstShow()
{
    // The list is asked for once per dialog, at its first showing.
    disconnect(this, &DlgTenantChoose::signal_FirstShow, this, &DlgTenantChoose::slot_FirstShow);
    const SessionStore* session = SessionStore::instance();
    // Encoding keeps the id a single query value: "a&b" becomes "a%26b", where a bare "&" would
    // start another parameter. The encoded form is pure ASCII, so fromLatin1 loses nothing.
    const QString url = session->getServerUrl() + kTenantListPath + QStringLiteral("?userId=")
        + QString::fromLatin1(QUrl::toPercentEncoding(session->getUserId()));
    QNetworkRequest request;
    CFuncQHttps::setHeaders(dialogHeaders(m_loginTenantId), request);
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgTenantChoose::slot_RequestRes);
    m_https.getAsyncWith(url, request);
    DlgLoading_Gen::getInstance()->startLoading(this, kTenantLoadingAnimation, true, false);
}

void DlgTenantChoose::slot_RequestRes(int code, QString str)
{
    // Overlay and connection are ended before any check, so that each early return below leaves
    // both cleaned up.
    DlgLoading_Gen::getInstance()->stopLoading();
    disconnect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgTenantChoose::slot_RequestRes);
    // A failed request keeps the dialog open without a list, while an unreadable or refused answer
    // closes it as rejected.
    if (code != 200) {
        m_processer.showRequestError(code, QString());
        return;
    }
    if (!m_processer.analyzeTenantList(str)) {
        m_processer.showAnalysisError(str, QString());
        reject();
        return;
    }
    // This code comes from inside the answer; a request that itself ended with 200 can still carry
    // a refusal.
    if (m_processer.tenantListCode != 200) {
        m_processer.showResultError(m_processer.tenantListMessage, str);
        reject();
        return;
    }
    // With no tenants offered, no model is set: the search does nothing and OK asks for a choice.
    if (!m_processer.tenantList.isEmpty())
        fillTenantList(m_processer.tenantList);
}

void DlgTenantChoose::fillTenantList(const QVector<TenatInfo>& tenants)
{
    m_tenantModel = new QStandardItemModel(this);
    int loginRow = -1;
    for (const TenatInfo& tenant : tenants) {
        auto* item = new QStandardItem(tenant.tenantName);
        item->setEditable(false);
        // The whole tenant travels with its row, so OK reads it from the selection without going
        // back to the answer.
        item->setData(QVariant::fromValue(tenant), Qt::UserRole);
        m_tenantModel->appendRow(item);
        if (tenant.tenantId == m_loginTenantId)
            loginRow = m_tenantModel->rowCount() - 1;
    }
    // The model must be set before the current index, because setModel gives the view a new
    // selection model.
    listView->setModel(m_tenantModel);
    // With tenants A, B, C and a login to B, loginRow is 1 and B is preselected; if the login's
    // tenant is not offered it stays -1 and row 0 is taken.
    listView->setCurrentIndex(m_tenantModel->index(loginRow >= 0 ? loginRow : 0, 0));
}

void DlgTenantChoose::slot_textChangedSearch(QString str)
{
    // The user can type before the list has arrived, or when it never does.
    if (!m_tenantModel)
        return;
    for (int row = 0; row < m_tenantModel->rowCount(); ++row) {
        // A case-sensitive substring test: "ab" keeps "Cabin" but hides "ABC". Rows are hidden,
        // not removed, so view and model row numbers stay the same.
        const bool matches = str.isEmpty() || m_tenantModel->item(row)->text().contains(str, Qt::CaseSensitive);
        listView->setRowHidden(row, !matches);
    }
    // "OK" takes the selected row: one the search hid is no longer the user's choice.
    QItemSelectionModel* selection = listView->selectionModel();
    if (selection && selection->hasSelection() && listView->isRowHidden(selection->selectedIndexes().first().row()))
        selection->clearSelection();
}

void DlgTenantChoose::slot_doubleClicked(QModelIndex)
{
    on_pushButton_ok_clicked();
}

void DlgTenantChoose::on_pushButton_ok_clicked()
{
    const QItemSelectionModel* selection = listView->selectionModel();
    // The selection model is null until fillTenantList has set a model; after that the selection
    // can be empty because the search cleared it.
    if (!selection || !selection->hasSelection()) {
        DlgMessageBox::information(QString(), tr("Please Choose a Tenant!"));
        return;
    }
    // Kept as a member because slot_ChangeRes needs it when the answer arrives, and must store the
    // tenant that was sent whatever the list shows by then.
    m_chosenTenant = selection->selectedIndexes().first().data(Qt::UserRole).value<TenatInfo>();
    requestSetTenant();
}

void DlgTenantChoose::on_pushButton_cancel_clicked()
{
    reject();
}

void DlgTenantChoose::requestSetTenant()
{
    QNetworkRequest request;
    CFuncQHttps::setHeaders(dialogHeaders(m_chosenTenant.tenantId), request);
    m_https.postJsonAsync(SessionStore::instance()->getServerUrl() + kSetTenantPath, request,
                          setTenantBody(m_chosenTenant));
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgTenantChoose::slot_ChangeRes);
    DlgLoading_Gen* overlay = DlgLoading_Gen::getInstance();
    overlay->setCaption(tr("Requseting the tenant info,please wait!"), kCaptionIntervalMs);
    overlay->startLoading(this, kTenantLoadingAnimation, true, false);
}

// Each failure returns with the dialog open and the session untouched, so the user can pick again.
// The session is written only after the request and the answer's own code are both 200.
void DlgTenantChoose::slot_ChangeRes(int code, QString str)
{
    disconnect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgTenantChoose::slot_ChangeRes);
    DlgLoading_Gen::getInstance()->stopLoading();
    if (code != 200) {
        m_processer.showRequestError(code, QString());
        return;
    }
    // The answer is read like a login answer, so the loginRes fields now hold the token and wbat
    // for the chosen tenant.
    if (!m_processer.analyzeLoginRes(str)) {
        m_processer.showAnalysisError(str, QString());
        return;
    }
    if (m_processer.loginResCode != 200) {
        setTip(tr("Set tenant fail:") + m_processer.loginResMessage);
        m_processer.showResultError(m_processer.loginResMessage, str);
        return;
    }
    setTip(tr("Set tenant success!"));
    // Stored before the batch: its standard headers carry the new token, wbat and tenant.
    SessionStore* session = SessionStore::instance();
    session->setAccessToken(m_processer.loginResAccessToken);
    session->setWbat(m_processer.loginResWbat);
    session->setTenant(m_chosenTenant);
    // If loading fails the session keeps the new token and tenant, and another OK sends its
    // request with them.
    if (loadTenantConfig())
        accept();
}

bool DlgTenantChoose::loadTenantConfig()
{
    // The loader reports its progress through the callback into the tip line. The callback uses
    // this dialog, and the loader ends with the call.
    TenantConfigLoader loader(m_processer, [this](const QString& status) { setTip(status); });
    return loader.load(this);
}

void DlgTenantChoose::setTip(const QString& text)
{
    // One line beside the buttons: what does not fit is elided there and
    // shown whole as the line's tool tip.
    label_tip->setToolTip(text);
    // The width is read at the time of the call, so the text fits the label as it is laid out now;
    // the next call measures again.
    label_tip->setText(label_tip->fontMetrics().elidedText(text, Qt::ElideRight, label_tip->width()));
}
