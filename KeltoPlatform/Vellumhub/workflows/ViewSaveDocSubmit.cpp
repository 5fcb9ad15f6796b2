/*
 * Shows the documents of a save as a tree, lists the files of the current node and merges in what
 * the server knows of them. The first show drives the loading in a fixed order: headers, then the
 * tree from CadDataStore, then one details query whose reply is matched to the tree items by
 * position. After that the user drives it: a change of node refills the file table, and an
 * accepted edit updates the item, asks the server to relate material and document, and stores the
 * record for write-back. Both requests share m_https and m_processer. The push buttons only emit
 * signals for the owner to act on.
 */
#include "workflows/ViewSaveDocSubmit.h"
#include "workflows/DetailOrder.h"
#include "workflows/StepEdit.h"
#include "workflows/StepForm.h"

#include "editing/DlgDocumentEdit.h"
#include "editing/DlgSingleMatAndDocEdit.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/ViewDocsTreeWidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using step_form::button;
using step_form::formLayout;
using step_form::ownColumn;
using step_form::panel;

constexpr int kViewSaveDocSubmitSkinId = 13;
constexpr int kFileColumns = 5;
constexpr int kEmptyRowsAtStart = 5;
constexpr int kRowHeight = 30;

// A cell the user reads but does not change.
QTableWidgetItem* fixedCell(const QString& text)
{
    // The item has no owner until setItem hands it to the table, so a cell made here has to be
    // placed in one.
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    cell->setTextAlignment(Qt::AlignCenter);
    return cell;
}

} // namespace

// Members are initialised in the order the header declares them. m_replyStep is given *m_https, so
// m_https must stay declared before it. In the body, setUpFileTable runs before buildFileArea,
// because the latter moves the finished table into its own area.
ViewSaveDocSubmit::ViewSaveDocSubmit(QWidget* parent)
    : QWidget(parent)
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_replyStep(*m_https, this, *DlgLoading_Gen::getInstance())
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
    setObjectName(QStringLiteral("ViewSaveDocSubmit"));
    setWindowTitle(QStringLiteral("ViewSaveDocSubmit"));
    resize(1154, 500);
    setAutoFillBackground(true);
    auto* layout = formLayout<QVBoxLayout>(this, "verticalLayout", 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOpaqueResize(true);
    layout->addWidget(buildBottomBar());
    setUpFileTable();
    SessionStore::loadQss(this, getSkinQssPath(kViewSaveDocSubmitSkinId));

    m_tree = new ViewDocsTreeWidget(this);
    m_menu = new QMenu(this);
    m_editAction = m_menu->addAction(tr("Edit"));
    connect(m_menu, &QMenu::triggered, this, &ViewSaveDocSubmit::on_MenuTriggered);
    m_tree->setContextMenu(m_menu);
    connect(m_tree, &ViewDocsTreeWidget::sig_ChurentItemChange, this, &ViewSaveDocSubmit::slot_ChurentItemChange);
    // Queued, so the slot runs from the event loop after showEvent has returned. A direct
    // connection would run the blocking details query inside the show itself.
    connect(this, &ViewSaveDocSubmit::signal_FirstShow, this, &ViewSaveDocSubmit::slot_FirstShow,
            Qt::QueuedConnection);

    // The stretch factors below go by index, so the order of adding counts: 0 is the tree, 1 the
    // file area. Of extra height the tree gets 8 parts and the files 2.
    splitter->addWidget(m_tree);
    splitter->addWidget(buildFileArea());
    splitter->setStretchFactor(0, 8);
    splitter->setStretchFactor(1, 2);
    // The bottom bar is already in the layout; index 0 puts the splitter above it.
    layout->insertWidget(0, splitter);
}

ViewSaveDocSubmit::~ViewSaveDocSubmit() = default;

QWidget* ViewSaveDocSubmit::buildFileArea()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("widget_mid"));
    auto* areaLayout = formLayout<QVBoxLayout>(area, "verticalLayout_3", 6, 11);
    auto* title = new QWidget(area);
    title->setObjectName(QStringLiteral("widget_mid_Title"));
    title->setMaximumHeight(20);
    auto* titleLayout = formLayout<QHBoxLayout>(title, "horizontalLayout_3", 20, 0);
    auto* label = new QLabel(tr("File List"), title);
    label->setObjectName(QStringLiteral("label_FileList"));
    label->setMaximumWidth(150);
    auto* line = new QFrame(title);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    titleLayout->addWidget(label);
    titleLayout->addWidget(line);
    areaLayout->addWidget(title);
    m_fileTable->setParent(area);
    areaLayout->addWidget(m_fileTable);
    return area;
}

QWidget* ViewSaveDocSubmit::buildBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_bottom"));
    bar->setMaximumHeight(60);
    auto* barLayout = formLayout<QHBoxLayout>(bar, "horizontalLayout", 6, 11);

    QFrame* left = panel("frame_2", bar);
    auto* leftLayout = formLayout<QGridLayout>(left, "gridLayout", 6, 0);
    m_expandAll = new QCheckBox(tr("expand all"), left);
    m_expandAll->setObjectName(QStringLiteral("checkBox_Expand"));
    leftLayout->addWidget(m_expandAll, 0, 0);

    QFrame* right = panel("frame", bar);
    auto* rightLayout = formLayout<QVBoxLayout>(right, "verticalLayout_2", 6, 0);
    rightLayout->addSpacerItem(new QSpacerItem(20, 64, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Created without a parent, since addLayout below makes it a child of rightLayout. The buttons
    // themselves belong to the panel, not to the layout.
    auto* buttons = formLayout<QHBoxLayout>(nullptr, "horizontalLayout_2", 6, 0);
    QPushButton* back = button("pushButton_back", tr("Last Step"), right);
    QPushButton* submit = button("pushButton_submit", tr("Submit"), right);
    QPushButton* cancel = button("pushButton_cancel", tr("Cancel"), right);
    buttons->addWidget(back);
    buttons->addWidget(submit);
    buttons->addWidget(cancel);
    rightLayout->addLayout(buttons);

    barLayout->addWidget(left);
    barLayout->addWidget(panel("frame_3", bar));
    barLayout->addWidget(right);

    // The slots are connected by hand. Their names also fit Qt's on_object_signal pattern, so a
    // call to connectSlotsByName would connect them a second time and each click would count
    // twice.
    connect(m_expandAll, &QCheckBox::clicked, this, &ViewSaveDocSubmit::on_checkBox_Expand_clicked);
    connect(back, &QPushButton::clicked, this, &ViewSaveDocSubmit::on_pushButton_back_clicked);
    connect(submit, &QPushButton::clicked, this, &ViewSaveDocSubmit::on_pushButton_submit_clicked);
    connect(cancel, &QPushButton::clicked, this, &ViewSaveDocSubmit::on_pushButton_cancel_clicked);
    return bar;
}

void ViewSaveDocSubmit::setUpFileTable()
{
    // The empty rows only fill the area until a node becomes current; slot_ChurentItemChange then
    // sets the row count to 0 and inserts one row for each file.
    m_fileTable = new QTableWidget(kEmptyRowsAtStart, kFileColumns, this);
    m_fileTable->setObjectName(QStringLiteral("tableWidget_FileTable"));
    m_fileTable->setHorizontalHeaderLabels({tr("Index"), tr("Status"), tr("Name"), tr("Type"), tr("Path")});
    m_fileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fileTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_fileTable->horizontalHeader()->setStretchLastSection(true);
    m_fileTable->horizontalHeader()->setHighlightSections(false);
    m_fileTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_fileTable->verticalHeader()->hide();
    m_fileTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_fileTable->setAlternatingRowColors(true);
}

void ViewSaveDocSubmit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Emitted at every show. Once slot_FirstShow has run it is no longer connected, so a return to
    // this page does not load anything again.
    emit signal_FirstShow();
}

void ViewSaveDocSubmit::getDocTree(BOMInfoNode& out) const
{
    m_tree->getTreeData(out, true);
}

void ViewSaveDocSubmit::updateDocItem(const BOMInfo& record, int kind)
{
    m_tree->updateDocItem(record, kind);
}

void ViewSaveDocSubmit::updateDocItemMaterial(const BOMInfo& record)
{
    m_tree->updateDocItem(record, PropKind_Mat);
}

void ViewSaveDocSubmit::slot_FirstShow()
{
    // Disconnected before any other step, so that a later show cannot fill the tree again over
    // what the user has edited.
    disconnect(this, &ViewSaveDocSubmit::signal_FirstShow, this, &ViewSaveDocSubmit::slot_FirstShow);
    // The wizard waits for this, whichever way the first show ends.
    const auto done = qScopeGuard([this] {
        docQueryDone = true;
        emit signal_DocQueryDone();
    });
    // Without field definitions there are no columns to show: the page stays empty and no query is
    // sent, yet the guard above still reports the end.
    QVector<JsonRes> fields = SessionStore::instance()->getDocSubmitFields();
    if (fields.isEmpty())
        return;
    // Both columns have to be in the list before setHeaders, because fillTree and
    // slot_BatchQueryDoc read the list back from the tree instead of asking SessionStore again.
    fields.append(ownColumn(QStringLiteral("Cad_DocExistStatus"), tr("DocExistStatus"), true));
    fields.append(ownColumn(QStringLiteral("Cad_DocVerify"), tr("Verify"), false));
    m_tree->setHeaders(fields);
    fillTree();
    queryDocsDetail();
}

// Takes the tree from the write-back store, matches its reference values against the server's
// reference data and only then loads it into the widget, so the items are built from the matched
// records. If the reference data cannot be loaded, the tree is loaded with the values it came
// with.
void ViewSaveDocSubmit::fillTree()
{
    QVector<JsonRes> fields;
    m_tree->getHeaders(fields);
    BOMInfoNode handedOver;
    CadDataStore::instance()->getEbomWriteBack(handedOver);
    CFuncCommon::RefData rows;
    if (CFuncCommon::instance()->loadRefData(server_call::url(QStringLiteral("/gds-be/pub/ref/getRefMeta?refCode=")),
                                             server_call::url(QStringLiteral("/gds-be/inter/getRefData")),
                                             SessionStore::instance()->getDocAttrMap(), fields, rows))
        CFuncCommon::matchRefValuesTree(PropKind_Doc, rows, handedOver);
    m_tree->loadTree(handedOver);
}

// Asks for the details of all documents in one request and waits for the answer. Body and keys are
// members because slot_BatchQueryDoc needs them again: the body to check the order of the reply,
// the keys to find the items. Both are emptied first, so nothing of an earlier query can shift the
// positions.
void ViewSaveDocSubmit::queryDocsDetail()
{
    BOMInfoNode tree;
    getDocTree(tree);
    m_queryBody = QJsonObject();
    m_queryKeys.clear();
    CJsonParse::buildDocsDetailRequest(tree, m_queryBody, m_queryKeys);
    // Stays until the end of the function, so the overlay covers the merging of the reply as well
    // as the wait. The slot is called directly here, not through a signal.
    const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
    QString reply;
    const int status = m_https->postJsonSync(server_call::url(QStringLiteral("/gds-be/inter/getDocsDetail")), m_queryBody,
                                             server_call::kTimeoutMs, reply);
    slot_BatchQueryDoc(status, reply);
}

// Merges the reply into the tree, detail i belonging to m_queryKeys[i]. With three keys and a
// reply of a filled, an empty and a filled detail, items 0 and 2 are updated and item 1 stays as
// it is. A reply that fails the check, or whose order does not follow the request, changes no
// item.
void ViewSaveDocSubmit::slot_BatchQueryDoc(int code, QString str)
{
    if (!reply_check::passes({*m_processer, &CFuncHttpsDataProcesser::analyzeDocFilesState,
                              m_processer->docFilesStateCode, m_processer->docFilesStateMessage},
                             code, str))
        return;
    const QVector<QMap<QString, QString>> details = m_processer->docStates;
    // A document taken by position from an element that describes another
    // one would be saved under that other's identity.
    if (!detailsFollowRequests(details, m_queryBody)) {
        m_processer->showAnalysisError(str, QString());
        return;
    }
    // Keyed by the same position i as the details; a document without an entry gives an empty list
    // and gains no files.
    const QMap<int, QVector<DocFileMap>> files = m_processer->docStateFiles;
    QVector<JsonRes> headers;
    m_tree->getHeaders(headers);
    // Bounded by both lists, so a reply longer or shorter than the request never reads past the
    // end of either.
    for (int i = 0; i < details.size() && i < m_queryKeys.size(); ++i) {
        if (details.at(i).isEmpty())
            continue;
        PropertyUnitMap units;
        CFuncHttpsDataProcesser::fillUnitsFromJson(headers, details.at(i), units);
        BOMInfo record;
        // getItemData fills a copy. The changes below reach the tree only through
        // setItemDataByKey, which therefore comes last.
        if (!m_tree->getItemData(m_queryKeys.at(i), record))
            continue;
        record.orFlags(PropKind_Doc, CBasePropertyEnum::FlagOnServer);
        record.insertUnits(PropKind_Doc, units, false);
        for (const DocFileMap& file : files.value(i))
            record.document().addFile(file);
        m_tree->setItemDataByKey(m_queryKeys.at(i), record);
    }
}

// Rebuilds the file table from nothing for the new current node. A node without files leaves it
// with no rows, and the index column counts from 0.
void ViewSaveDocSubmit::slot_ChurentItemChange(BOMInfo info)
{
    m_fileTable->clearContents();
    m_fileTable->setRowCount(0);
    const DocFileList files = info.document().getFiles();
    for (int row = 0; row < files.size(); ++row) {
        const DocFileMap& file = files.at(row);
        m_fileTable->insertRow(row);
        // Only the text "true", in any letter case, counts as local. A file without the key gives
        // an empty text and is shown as "Cloud".
        const bool local = file.value(QStringLiteral("IsLocalFile")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        m_fileTable->setItem(row, 0, fixedCell(QString::number(row)));
        m_fileTable->setItem(row, 1, fixedCell(local ? tr("Local") : tr("Cloud")));
        // The text "NULL" stands for a missing key only; a key that is present with an empty value
        // gives an empty cell.
        m_fileTable->setItem(row, 2, fixedCell(file.value(QStringLiteral("name"), QStringLiteral("NULL"))));
        m_fileTable->setItem(row, 3, fixedCell(file.value(QStringLiteral("format"), QStringLiteral("NULL"))));
        // A file without a url gets no item in the path column at all, so code that reads this
        // cell must expect a null item.
        if (file.contains(QStringLiteral("url")))
            m_fileTable->setItem(row, 4, new QTableWidgetItem(file.value(QStringLiteral("url"))));
    }
}

void ViewSaveDocSubmit::on_MenuTriggered(QAction* action)
{
    if (action == m_editAction)
        editDocument();
}

// Edits the document of the node the menu was opened on. The rights are checked before the editor
// is built, so a refused user never sees it. Closing the editor with any result but 1 leaves the
// tree and the store untouched.
void ViewSaveDocSubmit::editDocument()
{
    BOMInfo record;
    m_tree->getMenuItemData(record);
    const step_edit::Rights rights{PropKind_Doc,
                                   QStringLiteral("imp_gds_doc"),
                                   QStringLiteral("IMP_GDS_DOC_edit"),
                                   QStringLiteral("IMP_GDS_DOC_add"),
                                   tr("No Document edit Permission,Please check!"),
                                   tr("No Document add  Permission,Please check!")};
    if (!step_edit::permitted(record, rights))
        return;
    auto* editor = new DlgDocumentEdit(this);
    editor->setDocument(record);
    // 1 is the value of QDialog::Accepted.
    if (editor->exec() == 1) {
        BOMInfo edited;
        editor->getDocument(edited);
        step_edit::takeSaved(record, edited, PropKind_Doc, QStringLiteral("edit_state"), QStringLiteral("lock_time"));
        // Saved by the editor: the wizard's submission leaves it out.
        record.document().setFlag(false);
        // The record is complete from here on: the saved values are taken over and its flag is
        // cleared. Tree, relation and write-back store all get this one state, so further changes
        // to the record belong above this line.
        m_tree->setCurrentItemData(record);
        relateMatAndDoc(record);
        CadDataStore::instance()->setDocWriteBack(record);
        emit sig_DocEditFinish(true);
    }
    editor->deleteLater();
}

// Sends the pair of material and document as a job of one relation. When the record lacks what the
// relation needs, the user is told and nothing is posted. The edit itself is kept: editDocument
// still stores the record and emits its signal.
void ViewSaveDocSubmit::relateMatAndDoc(const BOMInfo& record)
{
    QJsonObject relation;
    if (!DlgSingleMatAndDocEdit::buildRelationJson(record, relation)) {
        DlgMessageBox::information(QString(), tr("Mat Or Doc Info Incomplete! Build Relation Fail!"));
        return;
    }
    // Connected before the job is posted, so the result cannot be signalled while no slot is
    // listening.
    connect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, &ViewSaveDocSubmit::slot_submitMatAndDocRel);
    m_https->postJobSyn(server_call::url(QStringLiteral("/psdm-be/inter/relateM2D")),
                        QJsonObject{{QStringLiteral("data"), QJsonArray{relation}}}, server_call::kTimeoutMs);
    m_replyStep.cover();
}

// Two failures are kept apart. A reply that is not usable ends here without a message from this
// slot; a usable reply in which the server says the relation was not made gets the message below.
void ViewSaveDocSubmit::slot_submitMatAndDocRel(int code, QString str)
{
    if (m_replyStep.take(this,
                         {*m_processer, &CFuncHttpsDataProcesser::analyzeRelateM2DRes, m_processer->relateM2DResCode,
                          m_processer->relateM2DResMessage},
                         code, str)
        != reply_check::Verdict::Usable)
        return;
    if (!m_processer->relateM2DResSuccess)
        DlgMessageBox::information(QString(), tr("Mat and Doc RelationShip Bulid Fail!  "));
}

void ViewSaveDocSubmit::on_checkBox_Expand_clicked()
{
    m_tree->setAutoExpand(m_expandAll->isChecked());
}

void ViewSaveDocSubmit::on_pushButton_back_clicked()
{
    emit signal_EbomClicked();
}

// Sends nothing itself. Whoever handles the signal collects the records with getDocTree.
void ViewSaveDocSubmit::on_pushButton_submit_clicked()
{
    emit sig_Submit();
}

void ViewSaveDocSubmit::on_pushButton_cancel_clicked()
{
    emit signal_Close();
}
