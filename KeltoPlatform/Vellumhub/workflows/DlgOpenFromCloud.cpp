/*
 * Builds a two-tab dialog for picking a material or a document and passes the picked record to a
 * modal download page. The constructor stacks title bar, tabs and buttons; mayUse, which asks the
 * session about the service serviceOf names, decides whether a tab is loaded and whether it can be
 * entered. The OK button asks the current tab's view for its record and kind, and runDownloadPage
 * turns the kind into a page. That page's file request goes through slots_OpenFile to SendCommand,
 * and the returned string goes back the same way.
 */
#include "workflows/DlgOpenFromCloud.h"

#include "foundation/BOMInfo.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyBottomButView.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgMessageBox.h"
#include "workflows/ViewEditDocPage.h"
#include "workflows/ViewEditMatPage.h"
#include "workflows/ViewOpenDocFromCloud.h"
#include "workflows/ViewOpenMatFromCloud.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kDlgOpenFromCloudSkinId = 21;

// Only kMaterialTab selects the material service; every other value falls to the document service.
const char* serviceOf(int tab)
{
    return tab == DlgOpenFromCloud::kMaterialTab ? "plm_psdm_dpmgt" : "imp_gds_doc";
}

} // namespace

DlgOpenFromCloud::DlgOpenFromCloud(QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("DlgOpenFromCloud"));
    setWindowTitle(QStringLiteral("DlgOpenFromCloud"));
    resize(1494, 920);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_resizable = true;
    addTitleBar();
    addTabs();
    SessionStore::loadQss(this, getSkinQssPath(kDlgOpenFromCloudSkinId));
    addButtons();
}

DlgOpenFromCloud::~DlgOpenFromCloud() = default;

void DlgOpenFromCloud::addTitleBar()
{
    auto* titleBar = new CMyOnlyLableTitleBar(this);
    titleBar->setTitle(tr("Open From Cloud"), SessionStore::instance()->getTenant().tenantName);
    titleBar->setDoubleClickMax(true);
    m_layout->insertWidget(0, titleBar);
    connect(titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgOpenFromCloud::on_pushButton_cancel_clicked);
}

void DlgOpenFromCloud::addTabs()
{
    m_TabWidget = new QTabWidget(this);
    m_TabWidget->setObjectName(QStringLiteral("m_TabWidget"));
    m_layout->insertWidget(1, m_TabWidget);
    m_materials = new ViewOpenMatFromCloud(m_TabWidget);
    m_TabWidget->addTab(m_materials, tr("Dev Material Manage"));
    m_documents = new ViewOpenDocFromCloud(m_TabWidget);
    m_TabWidget->addTab(m_documents, tr("Dev Doc Manage"));
    // Connected once both tabs exist, so that a refused tab can be left for
    // the other one at once.
    lockForbiddenTab();
    // The first addTab already makes tab 0 current, and lockForbiddenTab may switch again.
    // Connecting only here keeps those changes away from slot_CurrentPageChanged, which would
    // answer them with refusals of its own.
    connect(m_TabWidget, &QTabWidget::currentChanged, this, &DlgOpenFromCloud::slot_CurrentPageChanged);
    if (mayUse(kMaterialTab))
        m_materials->initView();
    if (mayUse(kDocumentTab))
        m_documents->initView();
}

void DlgOpenFromCloud::lockForbiddenTab()
{
    for (int tab : {kMaterialTab, kDocumentTab}) {
        if (mayUse(tab))
            continue;
        const int other = tab == kMaterialTab ? kDocumentTab : kMaterialTab;
        // With the material service refused, tab is 0 and other is 1, so the dialog moves to index
        // 1 before index 0 is disabled. If both services are refused, the user gets two messages.
        m_TabWidget->setCurrentIndex(other);
        m_TabWidget->setTabEnabled(tab, false);
        DlgMessageBox::information(QString(), refusal(tab));
    }
}

void DlgOpenFromCloud::addButtons()
{
    auto* buttons = new CMyBottomButView(this);
    connect(buttons, &CMyBottomButView::sig_clickOK, this, &DlgOpenFromCloud::on_pushButton_edit_clicked);
    connect(buttons, &CMyBottomButView::sig_clickCancel, this, &DlgOpenFromCloud::on_pushButton_cancel_clicked);
    buttons->setOkText(tr("Download"));
    m_layout->addWidget(buttons);
}

bool DlgOpenFromCloud::mayUse(int tab)
{
    return SessionStore::instance()->hasServicePermission(QString::fromLatin1(serviceOf(tab)));
}

QString DlgOpenFromCloud::refusal(int tab)
{
    return tab == kMaterialTab ? tr("No Material  Permission,Please check!")
                               : tr("No Document  Permission,Please check!");
}

void DlgOpenFromCloud::on_pushButton_edit_clicked()
{
    // The cast gives null when there is no current page or it is no ViewOpenFromCloud. The test
    // below then stops before getCurrentInfo, and all three failures end in the same message.
    auto* view = qobject_cast<ViewOpenFromCloud*>(m_TabWidget->currentWidget());
    BOMInfo record;
    if (!view || !view->getCurrentInfo(record) || record.isEmpty()) {
        DlgMessageBox::information(QString(), tr("Please Select Node First!"));
        return;
    }
    runDownloadPage(record, view->recordKind());
}

// The page has no parent and is owned by the local pointer, so it is destroyed once exec returns.
// A kind other than document or material returns without showing anything.
void DlgOpenFromCloud::runDownloadPage(const BOMInfo& record, int recordKind)
{
    std::unique_ptr<DlgEditPage> page;
    if (recordKind == PropKind_Doc)
        page = std::make_unique<ViewEditDocPage>(record, nullptr);
    else if (recordKind == PropKind_Mat)
        page = std::make_unique<ViewEditMatPage>(record, nullptr);
    else
        return;
    connect(page.get(), &DlgEditPage::signal_OpenFile, this, &DlgOpenFromCloud::slots_OpenFile);
    page->exec();
}

QString DlgOpenFromCloud::slots_OpenFile(PipeCmdEnum command, QString input)
{
    // With no slot connected to SendCommand, the emission yields a null QString, which the page
    // then gets as its answer.
    return emit SendCommand(command, input);
}

void DlgOpenFromCloud::slot_CurrentPageChanged(int index)
{
    const int tab = index == kMaterialTab ? kMaterialTab : kDocumentTab;
    if (mayUse(tab))
        return;
    // This switch emits currentChanged again and re-enters the slot with the other index, where it
    // ends at the mayUse test if that service is permitted.
    m_TabWidget->setCurrentIndex(tab == kMaterialTab ? kDocumentTab : kMaterialTab);
    DlgMessageBox::information(QString(), refusal(tab));
}

void DlgOpenFromCloud::on_pushButton_cancel_clicked()
{
    close();
}
