/*
 * Shows the drawing's bill of materials as a tree, completes it with what the server knows and
 * lets the user edit it before the save goes on. The first show drives the loading: headers and
 * tree first, then the material details, then the bill links of each parent, whose outcome leaves
 * through signal_LinksRead. Link results are written into a copy of the tree and then applied to
 * the widget item by item. All requests go through the one m_replyStep and m_processer, one after
 * another, so each result is read out before the next request is sent. Edited trees are put in
 * CadDataStore, where the document page picks up its own tree.
 */
#include "workflows/ViewSaveEbomSubmit.h"
#include "workflows/DetailOrder.h"
#include "workflows/StepEdit.h"
#include "workflows/StepForm.h"

#include "editing/DlgMaterialEdit.h"
#include "editing/DlgRefChoose.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/WaitOverlay.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/ViewEbomTreeWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using step_form::button;
using step_form::formLayout;
using step_form::ownColumn;
using step_form::panel;

constexpr int kViewSaveEbomSubmitSkinId = 12;
constexpr int kLinkSourceOfTheSubmission = 2;
// The reference fields that may be set for many nodes at once. A field appears in the combo box
// only if the bill's columns contain it too.
const QStringList kBulkReferenceFields{QStringLiteral("partclassid_name"), QStringLiteral("ownedorg_name"),
                                       QStringLiteral("unit_name"), QStringLiteral("weightunit_name")};

QString materialValue(const BOMInfo& record, const QString& name)
{
    return record.enumOf(PropKind_Mat)->group(1).value(name).getValue();
}

// Compares texts instead of converting to a number: toInt would turn an empty or unreadable source
// into 0, the same as a real "0". Here "2" gives 2, while an empty text or "3" gives 100.
int modeOfSource(const QString& source)
{
    if (source == QLatin1String("2"))
        return 2;
    if (source == QLatin1String("0"))
        return 0;
    if (source == QLatin1String("1"))
        return 1;
    return 100;
}

} // namespace

// m_replyStep is given *m_https, so the header must keep m_https declared before it. The bar is
// built before the tree; its slots use m_tree only when clicked, by which time it exists. The
// combo box stays empty until buildTree knows the columns.
ViewSaveEbomSubmit::ViewSaveEbomSubmit(QWidget* parent)
    : QWidget(parent)
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_replyStep(*m_https, this, *DlgLoading_Gen::getInstance())
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
    setObjectName(QStringLiteral("ViewSaveEbomSubmit"));
    setWindowTitle(QStringLiteral("ViewSaveEbomSubmit"));
    resize(1280, 578);
    setAutoFillBackground(true);
    auto* layout = formLayout<QVBoxLayout>(this, "verticalLayout", 0, 0);
    layout->addWidget(buildBottomBar());

    m_tree = new ViewEbomTreeWidget(this);
    m_menu = new QMenu(this);
    m_editAction = m_menu->addAction(tr("Edit"));
    m_selectAction = m_menu->addAction(tr("SelectNode"));
    m_unselectAction = m_menu->addAction(tr("UnSelect"));
    connect(m_menu, &QMenu::triggered, this, &ViewSaveEbomSubmit::on_MenuTriggered);
    m_tree->setContextMenu(m_menu);
    layout->insertWidget(0, m_tree);
    // Queued, so the page's show event is over before slot_FirstShow starts its chain of server
    // requests.
    connect(this, &ViewSaveEbomSubmit::signal_FirstShow, this, &ViewSaveEbomSubmit::slot_FirstShow,
            Qt::QueuedConnection);
}

ViewSaveEbomSubmit::~ViewSaveEbomSubmit() = default;

QWidget* ViewSaveEbomSubmit::buildBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_bottom"));
    bar->setMaximumHeight(60);
    auto* barLayout = formLayout<QHBoxLayout>(bar, "horizontalLayout", 6, 11);

    QFrame* left = panel("frame", bar);
    auto* leftLayout = formLayout<QHBoxLayout>(left, "horizontalLayout_3", 6, 0);
    m_expandAll = new QCheckBox(tr("expand all"), left);
    m_expandAll->setObjectName(QStringLiteral("checkBox_1"));
    m_referenceFields = new QComboBox(left);
    m_referenceFields->setObjectName(QStringLiteral("comboBox"));
    QPushButton* select = button("pushButton_sel", tr("Select"), left);
    QPushButton* selectChanged = button("pushButton_SelChange", tr("Select Change"), left);
    leftLayout->addWidget(m_expandAll);
    leftLayout->addWidget(m_referenceFields);
    leftLayout->addWidget(select);
    leftLayout->addWidget(selectChanged);

    QFrame* right = panel("frame_2", bar);
    right->setMaximumWidth(200);
    auto* rightLayout = formLayout<QVBoxLayout>(right, "verticalLayout_2", 6, 0);
    rightLayout->addSpacerItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttons = formLayout<QHBoxLayout>(nullptr, "horizontalLayout_2", 6, 0);
    QPushButton* next = button("pushButton_next", tr("Next Step"), right);
    QPushButton* cancel = button("pushButton_cancel", tr("Cancel"), right);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    rightLayout->addLayout(buttons);

    barLayout->addWidget(left);
    barLayout->addWidget(panel("frame_3", bar));
    barLayout->addWidget(right);
    // Set on the bar alone, so its rules reach the bar and its children but not the tree above it.
    SessionStore::loadQss(bar, getSkinQssPath(kViewSaveEbomSubmitSkinId));

    // clicked is emitted for the user's action and not for setChecked, so code that ticks the box
    // must call setAutoExpand itself.
    connect(m_expandAll, &QCheckBox::clicked, this, &ViewSaveEbomSubmit::on_checkBox_1_clicked);
    connect(select, &QPushButton::clicked, this, &ViewSaveEbomSubmit::on_pushButton_sel_clicked);
    connect(selectChanged, &QPushButton::clicked, this, &ViewSaveEbomSubmit::on_pushButton_SelChange_clicked);
    connect(next, &QPushButton::clicked, this, &ViewSaveEbomSubmit::on_pushButton_next_clicked);
    connect(cancel, &QPushButton::clicked, this, &ViewSaveEbomSubmit::on_pushButton_cancel_clicked);
    return bar;
}

void ViewSaveEbomSubmit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit signal_FirstShow();
}

void ViewSaveEbomSubmit::getEbomTree(BOMInfoNode& out) const
{
    m_tree->getTreeData(out, true);
}

// Loads the page once. The details come before the links because queryBomLinks picks its parents
// and children by the flags and ids of the material records, which queryMatsDetail updates.
// signal_LinksRead is emitted in every case; if buildTree fails, it carries links as they were
// constructed, on which nothing has set complete.
void ViewSaveEbomSubmit::slot_FirstShow()
{
    disconnect(this, &ViewSaveEbomSubmit::signal_FirstShow, this, &ViewSaveEbomSubmit::slot_FirstShow);
    // Lives to the end of the slot, so the overlay also covers receivers of signal_LinksRead that
    // are connected directly.
    const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
    EbomLinks links;
    if (buildTree()) {
        queryMatsDetail();
        links = refreshBomLinks();
    }
    emit signal_LinksRead(links);
}

// Sets the columns and loads the CAD data into the tree. False means there are no field
// definitions, and then the tree has neither headers nor items for the queries to work on.
bool ViewSaveEbomSubmit::buildTree()
{
    QVector<JsonRes> fields = SessionStore::instance()->getEbomSubmitFields();
    if (fields.isEmpty())
        return false;
    fields.append(ownColumn(QStringLiteral("Cad_MatExistStatus"), tr("MatExistStatus"), true));
    fields.append(ownColumn(QStringLiteral("amount"), tr("Amount"), true));
    fields.append(ownColumn(QStringLiteral("Cad_MatVerify"), tr("Verify"), false));
    fillReferenceCombo(fields);
    m_tree->setHeaders(fields);
    BOMInfoNode cadData;
    CadDataStore::instance()->getCadData(cadData);
    CFuncCommon::RefData rows;
    // The values are matched in the plain record tree before the widget loads it. If the reference
    // data cannot be had, the tree is still loaded, with the values from the CAD data, and the
    // result stays true.
    if (CFuncCommon::instance()->loadRefData(server_call::url(QStringLiteral("/psdm-be/pub/ref/getRefMeta?refCode=")),
                                             server_call::url(QStringLiteral("/psdm-be/inter/getRefData")),
                                             SessionStore::instance()->getMatAttrMap(), fields, rows))
        CFuncCommon::matchRefValuesTree(PropKind_Mat, rows, cadData);
    m_tree->loadTree(cadData);
    return true;
}

// Keeps the whole field definition as item data, since on_pushButton_sel_clicked needs it for the
// chooser and for the column to set. The box is not cleared first, so a second call would list the
// fields twice.
void ViewSaveEbomSubmit::fillReferenceCombo(const QVector<JsonRes>& fields)
{
    for (const JsonRes& field : fields) {
        if (field.iControlType == 55 && kBulkReferenceFields.contains(field.cItemName))
            m_referenceFields->addItem(field.cShowCaption, QVariant::fromValue(field));
    }
}

// Asks for the details of the tree's materials in one request and merges them by position, detail
// i into the item of keys[i]. An empty detail or a key without an item is skipped. After an
// unusable reply the tree keeps the CAD values.
void ViewSaveEbomSubmit::queryMatsDetail()
{
    BOMInfoNode tree;
    getEbomTree(tree);
    QJsonObject body;
    QStringList keys;
    CJsonParse::buildMatsDetailRequest(tree, body, keys, true);
    if (m_replyStep.postJson(server_call::url(QStringLiteral("/psdm-be/inter/getMatsDetail")), body,
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeMatsDetail, m_processer->matsDetailCode,
                              m_processer->matsDetailMessage})
        != reply_check::Verdict::Usable)
        return;
    const QVector<TextMap> details = m_processer->matsDetail;
    // The merge below trusts positions alone. If the reply's order does not follow the request,
    // none of it is used, since a material would otherwise take over the data of another one.
    if (!detailsFollowRequests(details, body)) {
        m_processer->showAnalysisError(m_replyStep.reply(), QString());
        return;
    }
    const QVector<JsonRes> fields = detailFields();
    for (int i = 0; i < details.size() && i < keys.size(); ++i) {
        if (details.at(i).isEmpty())
            continue;
        PropertyUnitMap units;
        CFuncHttpsDataProcesser::fillUnitsFromJson(fields, details.at(i), units);
        BOMInfo record;
        if (!m_tree->getItemData(keys.at(i), record))
            continue;
        record.orFlags(PropKind_Mat, CBasePropertyEnum::FlagOnServer);
        // The false keeps values the record already has, so the server's details fill only the
        // empty ones and do not overwrite what came from the drawing.
        record.insertUnits(PropKind_Mat, units, false);
        m_tree->setItemDataByKey(keys.at(i), record);
    }
}

QVector<JsonRes> ViewSaveEbomSubmit::detailFields() const
{
    // The bill may list a reference of the material (its lifecycle state) as
    // plain text; the material editor reads such a value by its returned ids,
    // so the material form's definitions decide how a value is kept.
    QVector<JsonRes> fields;
    m_tree->getHeaders(fields);
    QMap<QString, QVector<JsonRes>> groups;
    QStringList groupKeys;
    SessionStore::instance()->getMatForm(groups, groupKeys);
    // The form's fields come after the headers, so a field found in both is in the list twice,
    // with the form's definition last.
    for (const QString& key : groupKeys)
        fields += groups.value(key);
    return fields;
}

// Works on a copy: queryBomLinks writes the links into the copied tree and applyBomLinks carries
// them to the widget. complete starts as true and is only ever taken back, so one failed request
// anywhere in the tree leaves it false.
EbomLinks ViewSaveEbomSubmit::refreshBomLinks()
{
    BOMInfoNode tree;
    getEbomTree(tree);
    EbomLinks links;
    links.complete = true;
    queryBomLinks(tree, links);
    applyBomLinks(tree);
    return links;
}

// Handles one parent and its direct children, then calls itself for each child. It sends at most
// one request for a node, so the number of requests grows with the number of assemblies, not of
// parts. A failed request leaves that parent's children unmarked but does not stop the walk below
// them.
void ViewSaveEbomSubmit::queryBomLinks(BOMInfoNode& node, EbomLinks& links)
{
    QStringList childIds;
    for (const BOMInfoNode* child : node.children()) {
        const QString id = materialValue(child->record, QStringLiteral("id"));
        if (child->record.enumFlagBit1(PropKind_Mat) && !id.isEmpty())
            childIds.append(id);
    }
    const QString parentId = materialValue(node.record, QStringLiteral("id"));
    QVector<TextMap> found;
    // Without an id the server cannot know the parent, and without a counted child there is
    // nothing to match; in both cases no request is sent and complete stays as it is.
    if (!parentId.isEmpty() && !childIds.isEmpty()) {
        if (!queryEbomChildren(parentId, childIds, found, links))
            links.complete = false;
    }
    for (BOMInfoNode* child : node.children()) {
        const QString id = materialValue(child->record, QStringLiteral("id"));
        if (id.isEmpty())
            continue;
        const auto link = std::find_if(found.cbegin(), found.cend(),
                                       [&id](const TextMap& entry) { return entry.value(QStringLiteral("id")) == id; });
        if (link == found.cend())
            continue;
        // The link is kept in the child's Ebom set, apart from its material set: the mode comes
        // from the link's source, and the id is the link's own bomLinkId, not the id of the part.
        child->record.setEnumMode(PropKind_Ebom, modeOfSource(link->value(QStringLiteral("source_type"))));
        child->record.orFlags(PropKind_Ebom, CBasePropertyEnum::FlagOnServer);
        child->record.setProperty(PropKind_Ebom, QStringLiteral("id"),
                                  CBasePropertyUnit(link->value(QStringLiteral("bomLinkId"))));
    }
    for (BOMInfoNode* child : node.children())
        queryBomLinks(*child, links);
}

// Sorts the links the server holds under one parent. Say childIds is {A, B} and the reply has
// links to A, to C with source "2" and to D with source "1": A goes to matches, C is noted as
// removed, and D is left alone because it has another source. On false, neither matches nor links
// has been changed.
bool ViewSaveEbomSubmit::queryEbomChildren(const QString& parentId, const QStringList& childIds,
                                           QVector<TextMap>& matches, EbomLinks& links)
{
    // Depth 1 asks for the direct children only; the deeper levels follow from the recursion in
    // queryBomLinks.
    const QJsonObject item{{QStringLiteral("id"), parentId}, {QStringLiteral("depth"), 1},
                           {QStringLiteral("loadVer"), QStringLiteral("latest")}};
    if (m_replyStep.postJson(server_call::url(QStringLiteral("/psdm-be/inter/getEBomList")),
                             QJsonObject{{QStringLiteral("data"), QJsonArray{item}}},
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeEBomList, m_processer->eBomListCode,
                              m_processer->eBomListMessage})
        != reply_check::Verdict::Usable)
        return false;
    for (const TextMap& entry : m_processer->eBomList) {
        if (childIds.contains(entry.value(QStringLiteral("toPartId"))))
            matches.append(entry);
        else if (entry.value(QStringLiteral("source_type")) == QString::number(kLinkSourceOfTheSubmission))
            links.addRemoved(entry);
    }
    return true;
}

// Carries the records of the copied tree back to the widget. A record without a material code and
// revision is passed over, but its children are still visited. Items are addressed by their index
// path in the copy, so the widget's tree must not be rearranged between getEbomTree and the end of
// this walk.
void ViewSaveEbomSubmit::applyBomLinks(const BOMInfoNode& node)
{
    if (node.record.hasMatCodeRevision()) {
        BOMInfo record = node.record;
        m_tree->updateItemByKey(record, node.indexPath(), false);
    }
    for (const BOMInfoNode* child : node.children())
        applyBomLinks(*child);
}

void ViewSaveEbomSubmit::on_MenuTriggered(QAction* action)
{
    if (action == m_selectAction)
        m_tree->setSelectedCheckState(Qt::Checked);
    else if (action == m_unselectAction)
        m_tree->setSelectedCheckState(Qt::Unchecked);
    else if (action == m_editAction)
        editMaterial();
}

// Edits the material of the node the menu was opened on, after checking the rights for it. An
// accepted edit goes to the tree item first and from there into the write-back store; any other
// way of closing the editor changes nothing.
void ViewSaveEbomSubmit::editMaterial()
{
    BOMInfo record;
    m_tree->getMenuItemData(record);
    const step_edit::Rights rights{PropKind_Mat,
                                   QStringLiteral("plm_psdm_dpmgt"),
                                   QStringLiteral("IMP_PLM_P_M_edit"),
                                   QStringLiteral("IMP_PLM_P_M_add"),
                                   tr("No Material edit Permission,Please check!"),
                                   tr("No Material add Permission,Please check!")};
    if (!step_edit::permitted(record, rights))
        return;
    auto* editor = new DlgMaterialEdit(this);
    editor->setMaterial(record);
    if (editor->exec() == 1) {
        BOMInfo edited;
        editor->getMaterial(edited);
        step_edit::takeSaved(record, edited, PropKind_Mat, QStringLiteral("editingstate"), QStringLiteral("lockedtime"));
        m_tree->setCurrentItemData(record);
        m_tree->markCurrentItemChanged();
        CadDataStore::instance()->setDocWriteBack(record);
        // Read only now, after the item has taken the saved record, so that the stored tree
        // contains the edit. ViewSaveDocSubmit::fillTree loads its page from this store.
        BOMInfoNode tree;
        getEbomTree(tree);
        CadDataStore::instance()->setEbomWriteBack(tree);
        emit sig_MatEditFinish(true);
    }
    editor->deleteLater();
}

// Sets one reference field for many nodes: the user ticks nodes, picks the field in the combo box
// and chooses its value in a dialog. Cancelling the dialog leaves the tree as it is.
void ViewSaveEbomSubmit::on_pushButton_sel_clicked()
{
    int checked = 0;
    m_tree->countCheckedItems(nullptr, checked);
    if (checked == 0) {
        DlgMessageBox::information(QString(), tr("Please check the node to be operated first"));
        return;
    }
    // The index is -1 when the box is empty, which happens when none of the bulk reference fields
    // is among the columns. There is no field to choose for, so the click does nothing.
    if (m_referenceFields->currentIndex() < 0)
        return;
    const JsonRes field = m_referenceFields->currentData().value<JsonRes>();
    DlgRefChoose chooser(field, 1);
    if (chooser.exec() != QDialog::Accepted)
        return;
    CBasePropertyUnit chosen;
    chooser.selectedRef(chosen);
    m_tree->setColumnValue(field, chosen, true);
}

void ViewSaveEbomSubmit::on_checkBox_1_clicked()
{
    m_tree->setAutoExpand(m_expandAll->isChecked());
}

void ViewSaveEbomSubmit::on_pushButton_SelChange_clicked()
{
    m_tree->resetCheckState();
}

// Neither stores nor checks the tree; whoever handles the signal reads the current state with
// getEbomTree.
void ViewSaveEbomSubmit::on_pushButton_next_clicked()
{
    emit signal_DocClicked();
}

void ViewSaveEbomSubmit::on_pushButton_cancel_clicked()
{
    emit signal_Close();
}
