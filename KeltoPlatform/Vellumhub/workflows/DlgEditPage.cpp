/*
 * Builds the form shared by the download pages and carries out their downloads. The constructor
 * creates the controls, applies the skin, fills in the remembered folder and connects the signals.
 * For a download, mayDownload() checks the running flag and the permission. downloadServerFiles()
 * then turns the files into a DownloadPlan, reports its problems and lets runDownloads() queue and
 * transfer the items under a progress window. The transfer's events come back through
 * slot_FileProgress() to that window. The folder is written to the settings file when OK is
 * handled by this class's own slot.
 */
#include "workflows/DlgEditPage.h"

#include "foundation/CFunTransferFile.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ServerCall.h"
#include "shared/modal/ModalAnswerer.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/TransferProgressWindow.h"
#include "workflows/DownloadPlan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

constexpr int kDlgEditPageSkinId = 26;
// Together with the key below, the place of the folder in the settings file; after a change to
// either, folders remembered so far are no longer found.
const char* const kSettingsGroup = "class DlgEditPage";
const char* const kPathKey = "DownloadPath";
const char* const kSettingsCodec = "GBK";

// The object name matters beyond styling: hideUnusedControls() finds its label by it.
QLabel* rowLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(100);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* namedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QHBoxLayout* namedRow(const char* name)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    return row;
}

void addExpandingSpacer(QHBoxLayout* row)
{
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// Shared by loading and storing, so both use one codec and folder names beyond ASCII come back
// unchanged. Call it right after construction, before a value is read or written.
void openRecordFile(QSettings& settings)
{
    settings.setIniCodec(kSettingsCodec);
}

} // namespace

// Members are initialised in the order of their declaration, and m_replyStep takes a reference to
// *m_transport, so m_transport has to stay declared before it.
DlgEditPage::DlgEditPage(BOMInfo record, QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_record(std::move(record))
    , m_transport(new CFuncQHttps(this))
    , m_replyStep(*m_transport, this, *DlgLoading_Gen::getInstance())
    , m_transfer(new CFunTransferFile(this))
{
    // Has to come first: it creates the layout, the path button and the combo box used below, and
    // sets the object names a style sheet can select by.
    buildForm();
    SessionStore::loadQss(this, getSkinQssPath(kDlgEditPageSkinId));

    m_titleBar = new CMyOnlyLableTitleBar(this);
    m_titleBar->setTitle(tr("EDIT"), QString());
    // A pointer to a virtual member still calls the override, so the bar's close button and Cancel
    // end up in the same slot of a derived page.
    connect(m_titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgEditPage::on_pushButton_cancel_clicked);
    // The bar takes position 0 and moves the controls to 1; a widget a page later inserts at 1
    // lands between the two.
    m_mainLayout->insertWidget(0, m_titleBar);

    // A failure is reported, but the page still opens.
    if (!m_transfer->configServer(SessionStore::instance()->getFileServerConfig()))
        DlgMessageBox::information(QString(), tr("File SerInit Fail!"));

    loadDownloadPath(QLatin1String(kSettingsGroup));

    // The transfer library reports each file from its own thread.
    connect(m_transfer, &CFunTransferFile::sig_TransferEvent, this, &DlgEditPage::slot_FileProgress,
            Qt::QueuedConnection);
    connect(m_verRule, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DlgEditPage::slot_proxyChange,
            Qt::QueuedConnection);
}

QString DlgEditPage::downloadPath() const
{
    return m_pathLine->text();
}

void DlgEditPage::buildForm()
{
    setObjectName(QStringLiteral("DlgEditPage"));
    setWindowTitle(QStringLiteral("DlgEditPage"));
    resize(1313, 861);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(10, 10, 10, 10);
    // m_verRule and m_pathLine are null until this call has returned.
    m_mainLayout->addWidget(buildControls());
}

// Two rows of fields stand on the left, OK and Cancel on the right. The widgets get `controls` as
// their parent at once, so they can be found by name before their rows join the outer layout.
QWidget* DlgEditPage::buildControls()
{
    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("widget"));
    controls->setMaximumHeight(80);
    auto* columns = new QHBoxLayout(controls);
    columns->setObjectName(QStringLiteral("horizontalLayout_3"));
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 10);

    auto* expandRow = namedRow("horizontalLayout_5");
    auto* expand = new QComboBox(controls);
    expand->setObjectName(QStringLiteral("comboBox_expand"));
    auto* lockFile = new QCheckBox(tr("Lok DownLoad File"), controls);
    lockFile->setObjectName(QStringLiteral("checkBox_LockFile"));
    expandRow->addWidget(rowLabel("label_expand", tr("unfold"), controls));
    expandRow->addWidget(expand);
    expandRow->addWidget(lockFile);
    addExpandingSpacer(expandRow);

    auto* pathRow = namedRow("horizontalLayout_6");
    m_verRule = new QComboBox(controls);
    m_verRule->setObjectName(QStringLiteral("comboBox_VerRule"));
    auto* path = namedButton("pushButton_Path", tr("DownLoad"), controls);
    path->setMinimumWidth(150);
    m_pathLine = namedButton("pushButton_PathLine", QString(), controls);
    m_pathLine->setMinimumWidth(500);
    pathRow->addWidget(rowLabel("label_VerRule", tr("Ver Rule"), controls));
    pathRow->addWidget(m_verRule);
    pathRow->addWidget(path);
    pathRow->addWidget(m_pathLine);
    addExpandingSpacer(pathRow);

    auto* fields = new QVBoxLayout;
    fields->setObjectName(QStringLiteral("verticalLayout_5"));
    fields->setSpacing(6);
    fields->addLayout(expandRow);
    fields->addLayout(pathRow);

    auto* buttonRow = namedRow("horizontalLayout_2");
    auto* ok = namedButton("pushButton_ok", tr("OK"), controls);
    auto* cancel = namedButton("pushButton_cancel", tr("Cancel"), controls);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    auto* buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 30, 0);
    // Grows above the button row and so keeps OK and Cancel at the lower edge.
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttons->addLayout(buttonRow);

    columns->addLayout(fields);
    columns->addLayout(buttons);

    // Looks its controls up by name, so it has to follow their creation.
    hideUnusedControls(controls);

    // The slots are virtual: pages that override them get the clicks.
    connect(path, &QPushButton::clicked, this, [this] { on_pushButton_Path_clicked(); });
    connect(m_pathLine, &QPushButton::clicked, this, [this] { on_pushButton_PathLine_clicked(); });
    connect(ok, &QPushButton::clicked, this, [this] { on_pushButton_ok_clicked(); });
    connect(cancel, &QPushButton::clicked, this, [this] { on_pushButton_cancel_clicked(); });
    return controls;
}

// The controls are filled and hidden but stay alive. The lookups are used without a null check, so
// the names must match those given in buildControls().
void DlgEditPage::hideUnusedControls(QWidget* controls)
{
    auto* expand = controls->findChild<QComboBox*>(QStringLiteral("comboBox_expand"));
    expand->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                      QStringLiteral("5"), tr("expand all")});
    expand->setCurrentIndex(0);
    expand->hide();
    controls->findChild<QLabel*>(QStringLiteral("label_expand"))->hide();
    controls->findChild<QCheckBox*>(QStringLiteral("checkBox_LockFile"))->hide();
}

void DlgEditPage::loadDownloadPath(const QString& group)
{
    QSettings settings(recordFileName(), QSettings::IniFormat);
    openRecordFile(settings);
    QString folder;
    // A file that is missing or cannot be read has no groups, which leaves the folder empty. A
    // missing group or key ends the same way, and the program folder then steps in below.
    if (!settings.childGroups().isEmpty()) {
        settings.beginGroup(group);
        folder = settings.value(QLatin1String(kPathKey), QString()).toString();
        settings.endGroup();
    }
    if (folder.isEmpty())
        folder = SessionStore::instance()->getAppDir();
    m_pathLine->setText(folder);
}

void DlgEditPage::storeDownloadPath(const QString& group)
{
    QSettings settings(recordFileName(), QSettings::IniFormat);
    openRecordFile(settings);
    // The file is replaced as a whole only once the new content is written,
    // so a failed save keeps the folder remembered before.
    settings.setAtomicSyncRequired(true);
    settings.beginGroup(group);
    settings.setValue(QLatin1String(kPathKey), downloadPath());
    settings.endGroup();
    // Writes now instead of at destruction, so that the status read next covers the writing too. A
    // failure is logged and not shown, and the page still closes with OK.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        LOG(WARNING) << "the download folder could not be remembered in " << recordFileName().toStdString();
}

void DlgEditPage::chooseFolder(const QString& start)
{
    QFileDialog chooser(this, QStringLiteral("choose src Directory"), start);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    if (ModalAnswerer::exec(chooser) != QDialog::Accepted)
        return;
    const QStringList chosen = chooser.selectedFiles();
    // An empty path is not taken over: once stored, it would read back as no remembered folder.
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        m_pathLine->setText(chosen.first());
}

// Starts at the root of the file system, whereas the path line's button starts at the folder in
// use.
void DlgEditPage::on_pushButton_Path_clicked()
{
    chooseFolder(QStringLiteral("/"));
}

void DlgEditPage::on_pushButton_PathLine_clicked()
{
    chooseFolder(downloadPath());
}

void DlgEditPage::on_pushButton_cancel_clicked()
{
    reject();
}

void DlgEditPage::on_pushButton_ok_clicked()
{
    // Stored ahead of accept(), so whoever reacts to the accepted page finds the new folder in the
    // file.
    storeDownloadPath(QLatin1String(kSettingsGroup));
    accept();
}

// Empty on purpose of the base class: the constructor's connection calls through to a page's
// override.
void DlgEditPage::slot_proxyChange(int)
{
}

// Arrives through the queued connection, so it runs in this object's thread and may lead to
// changes in the progress window. Outside a run of runDownloads() that window is not connected.
void DlgEditPage::slot_FileProgress(TransResInfo info)
{
    emit sig_SetProcessValue(info.LocalPath);
}

JsonRes DlgEditPage::treeColumn(const char* name, const QString& caption, int width, int controlType)
{
    JsonRes column;
    column.cItemName = QLatin1String(name);
    column.cShowCaption = caption;
    column.iColWidth = width;
    column.iControlType = controlType;
    return column;
}

void DlgEditPage::addVersionRules(const QVector<QPair<QString, QString>>& rules)
{
    for (const auto& [text, value] : rules)
        m_verRule->addItem(text, value);
}

// An index outside the list, such as -1 when nothing is selected, gives an invalid QVariant, and
// toString() makes an empty text of it.
QString DlgEditPage::ruleAt(int index) const
{
    return m_verRule->itemData(index).toString();
}

bool DlgEditPage::mayDownload() const
{
    // Checked before the permission, so an OK during a running download is dropped without a
    // message.
    if (m_downloading)
        return false;
    if (SessionStore::instance()->hasFuncPermission(QStringLiteral("imp_gds_doc"),
                                                   QStringLiteral("IMP_GDS_DOC_download")))
        return true;
    DlgMessageBox::information(QString(), tr("No file download Permission,Please check!"));
    return false;
}

bool DlgEditPage::downloadServerFiles(const DocFileList& files, const DocFileMap& mainFile)
{
    DownloadPlan plan(downloadPath(), m_transfer->isFastDfs());
    for (const DocFileMap& file : files)
        plan.add(file);
    // Told before anything is queued: the user sees what will not come.
    if (!plan.refused().isEmpty() || !plan.clashes().isEmpty())
        showPlanProblems(plan);
    // The order counts: the transfer starts only without clashes and with at least one item. If
    // the plan refused all files, or got none, the result is false and no success is announced.
    if (!plan.clashes().isEmpty() || plan.items().isEmpty() || !runDownloads(plan))
        return false;
    // Also shown when some files were refused; those have been listed before the transfer.
    DlgMessageBox::information(QString(), tr("File Download Success!"));
    // Only a file this run wrote may be opened: an older one of that name
    // might lie in the folder.
    if (!mainFile.isEmpty() && plan.holds(mainFile))
        emit signal_OpenFile(PipeCmd_OpenFile, plan.localPathOf(mainFile));
    // With three files of which one is refused, the other two are downloaded and the main file may
    // be opened, yet the answer is false.
    return plan.refused().isEmpty();
}

void DlgEditPage::showPlanProblems(const DownloadPlan& plan)
{
    QStringList lines;
    // The two-argument arg() fills both places in one pass, so a "%2" inside a file name stays as
    // it is. Two chained calls would replace it.
    for (const DocFileMap& file : plan.refused())
        lines << QStringLiteral("%1:%2").arg(DownloadPlan::fileNameOf(file),
                                             tr("The file name could leave the download folder; it is not downloaded"));
    // Clashes are listed by local path, since several files share it; refused ones above by file
    // name.
    for (const QString& path : plan.clashes())
        lines << QStringLiteral("%1:%2").arg(path, tr("Several different files would be written to this file; "
                                                      "nothing is downloaded"));
    DlgErrorTipTable::showLines(lines);
}

bool DlgEditPage::runDownloads(const DownloadPlan& plan)
{
    m_downloading = true;
    // Clears the flag on each way out, the early returns included. Left set, it would make
    // mayDownload() refuse further downloads on this page.
    const auto done = qScopeGuard([this] { m_downloading = false; });
    TransferProgressWindow progress(m_transfer);
    // Qt drops this connection when `progress` is destroyed at the end of the function, so a later
    // run does not reach an old window.
    connect(this, &DlgEditPage::sig_SetProcessValue, &progress, &TransferProgressWindow::slot_IncreaseValue);
    progress.startTransfer(plan.items().size());
    // A cancel before the batch starts leaves nothing queued for the next one;
    // no event runs between the queueing and the batch.
    if (progress.cancelled())
        return false;
    // Fills the queue; downloadFiles() below runs it as one batch under a fresh id.
    for (const DownloadPlan::Item& item : plan.items())
        m_transfer->addDownload(item.remoteName, item.localPath, true);
    QString error;
    QVector<TransResInfo> results;
    const bool downloaded = m_transfer->downloadFiles(SessionStore::newUuid(), error, results);
    progress.close();
    // Delivers the progress events still queued and lets the window disappear before a message box
    // opens. The cancel state is read again afterwards.
    QCoreApplication::processEvents();
    // A stop the user asked for needs no report.
    if (progress.cancelled())
        return false;
    // Reports the results per file together with the general error; the caller then skips its
    // success message and leaves the page open.
    if (!downloaded)
        DlgErrorTipTable::showTransferFailures(results, error);
    return downloaded;
}
