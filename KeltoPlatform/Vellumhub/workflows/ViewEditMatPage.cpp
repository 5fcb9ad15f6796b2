/*
 * Works in two requests over one transport. A version rule fetches the EBOM into the tree; OK
 * sends the ticked materials and returns, and the download starts only when the reply with their
 * related documents arrives. Each request has its own slot and its own processer, so the
 * documents' reply does not overwrite the parsed tree. The base page's OK handler is therefore
 * called from the second reply's slot, once the download has succeeded, and not from this page's
 * OK handler.
 */
#include "workflows/ViewEditMatPage.h"

#include "foundation/BOMInfoNode.h"
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/ViewDownEditEbomTreeWidget.h"

#include <QAction>
#include <QBoxLayout>
#include <QJsonObject>
#include <QMenu>

namespace {

constexpr int kWholeTree = -1;
// checkCurrentItem's actions: tick the branch, or invert every tick of it.
constexpr int kTickBranch = 0;
constexpr int kInvertBranch = 1;

// Gives an empty text when the record has no such material property, so a request built from it
// still carries the key.
QString materialValue(const BOMInfo& record, const char* name)
{
    CBasePropertyUnit unit;
    return record.getProperty(PropKind_Mat, QLatin1String(name), unit, 1) ? unit.getValue() : QString();
}

} // namespace

// The two actions are made through m_menu, so m_menu must stay declared before them in the class:
// members are initialised in the order of declaration, not in the order of this list.
ViewEditMatPage::ViewEditMatPage(BOMInfo record, QWidget* parent)
    : DlgEditPage(std::move(record), parent)
    , m_relatedDocsProcesser(std::make_unique<CFuncHttpsDataProcesser>())
    , m_treeProcesser(std::make_unique<CFuncHttpsDataProcesser>())
    , m_tree(new ViewDownEditEbomTreeWidget(this))
    , m_menu(new QMenu(this))
    , m_selectAll(m_menu->addAction(tr("Select all")))
    , m_invertSelect(m_menu->addAction(tr("Invert Select")))
{
    m_tree->setHeaders(columnFields());
    connect(m_menu, &QMenu::triggered, this, &ViewEditMatPage::on_MenuTriggered);
    m_tree->setContextMenu(m_menu);
    // Second place in the base page's layout, after the item already there.
    mainLayout()->insertWidget(1, m_tree);
    addVersionRules({{tr("The latest version"), QStringLiteral("latest")},
                     {tr("The latest publish"), QStringLiteral("publish")}});
}

ViewEditMatPage::~ViewEditMatPage() = default;

QVector<JsonRes> ViewEditMatPage::columnFields()
{
    return {treeColumn("code", tr("code"), 200, 39), treeColumn("name", tr("name"), 100, 39),
            treeColumn("revision", tr("revision"), 100, 39),
            treeColumn("lifecyclestate_name", tr("status"), 100, 39),
            treeColumn("partclassid_name", tr("class_name"), 100, 39)};
}

void ViewEditMatPage::on_MenuTriggered(QAction* action)
{
    // The actions are told apart by pointer, not by their text, which changes with the
    // translation. An action that is neither of the two does nothing.
    if (action == m_selectAll)
        m_tree->checkCurrentItem(kTickBranch);
    else if (action == m_invertSelect)
        m_tree->checkCurrentItem(kInvertBranch);
}

void ViewEditMatPage::slot_proxyChange(int index)
{
    // Without a rule no request is sent, and the present tree and ticks stay.
    const QString rule = ruleAt(index);
    if (!rule.isEmpty())
        requestEBomList(rule);
}

void ViewEditMatPage::requestEBomList(const QString& rule)
{
    // The id goes only with a material the server knows by code, revision
    // and id; the request is sent either way.
    QJsonObject item;
    CJsonParse::buildEBomListRequest(record(), item);
    // Set after the builder has run, so these values win over the same keys set by it.
    item.insert(QStringLiteral("depth"), kWholeTree);
    item.insert(QStringLiteral("loadVer"), rule);
    // The same signal also serves slot_GetMatsRelatedDocs. Each request connects its own slot and
    // take() ends that connection, so a reply reaches the slot of the request that caused it. A
    // connection left standing would hand a tree reply to the documents' slot.
    connect(transport(), &CFuncQHttps::sig_RequesResult, this, &ViewEditMatPage::slot_GetEBomList);
    transport()->postJobSyn(server_call::url(QStringLiteral("/psdm-be/inter/getEBomList")),
                            QJsonObject{{QStringLiteral("data"), QJsonArray{item}}}, server_call::kTimeoutMs);
    replyStep().await();
}

void ViewEditMatPage::slot_GetEBomList(int code, QString text)
{
    if (replyStep().take(this,
                         {*m_treeProcesser, &CFuncHttpsDataProcesser::analyzeEBomTree, m_treeProcesser->eBomTreeCode,
                          m_treeProcesser->eBomTreeMessage},
                         code, text)
        != reply_check::Verdict::Usable)
        return;
    // The old tree goes only once the new one has been read; after a failed request the user keeps
    // the earlier tree and ticks.
    m_tree->clear();
    m_tree->loadTree(m_treeProcesser->eBomTree);
}

void ViewEditMatPage::on_pushButton_ok_clicked()
{
    // This only starts the second request. The page must stay open until its reply comes, so the
    // base handler is not called here.
    if (mayDownload())
        requestRelatedDocs();
}

void ViewEditMatPage::requestRelatedDocs()
{
    BOMInfoNode tree;
    m_tree->getTreeData(tree, true);
    QJsonArray materials;
    collectCheckedMaterials(tree, materials);
    // Nothing ticked means nothing is posted: the user is told, and the page stays open for
    // another try.
    if (materials.isEmpty()) {
        DlgMessageBox::information(QString(), tr("No node checked!"));
        return;
    }
    connect(transport(), &CFuncQHttps::sig_RequesResult, this, &ViewEditMatPage::slot_GetMatsRelatedDocs);
    transport()->postJobSyn(server_call::url(QStringLiteral("/psdm-be/inter/getMatsRelatedDocs")),
                            QJsonObject{{QStringLiteral("data"), materials}}, server_call::kTimeoutMs);
    replyStep().await();
}

void ViewEditMatPage::collectCheckedMaterials(const BOMInfoNode& node, QJsonArray& materials)
{
    // Ticks are not inherited: with a parent and one of its two children ticked, two entries are
    // sent. The walk goes on below an unticked node as well.
    if (node.record.type() == Qt::Checked) {
        materials.append(QJsonObject{{QStringLiteral("id"), materialValue(node.record, "id")},
                                     {QStringLiteral("code"), materialValue(node.record, "code")},
                                     {QStringLiteral("version"), materialValue(node.record, "revision")}});
    }
    for (const BOMInfoNode* child : node.children())
        collectCheckedMaterials(*child, materials);
}

void ViewEditMatPage::slot_GetMatsRelatedDocs(int code, QString text)
{
    if (replyStep().take(this,
                         {*m_relatedDocsProcesser, &CFuncHttpsDataProcesser::analyzeDownloadResult,
                          m_relatedDocsProcesser->downloadResultCode, m_relatedDocsProcesser->downloadResultMessage},
                         code, text)
        != reply_check::Verdict::Usable)
        return;
    // A material the server could not answer for may have files it did not
    // list: a download of the rest would not be the whole of what was asked.
    const QVector<QMap<QString, QString>>& unanswered = m_relatedDocsProcesser->downloadResultFailed;
    if (!unanswered.isEmpty()) {
        QStringList lines;
        // The id stands in only when the reply has no "code" key at all; a code that is present
        // but empty is shown empty. A material M7 with the message "no access" reads "M7:no
        // access".
        for (const QMap<QString, QString>& material : unanswered)
            lines << QStringLiteral("%1:%2").arg(material.value(QStringLiteral("code"), material.value(QStringLiteral("id"))),
                                                 material.value(QStringLiteral("message")));
        DlgErrorTipTable::showLines(lines);
        return;
    }
    // A reference into the member processer, which outlives this call; a local processer could not
    // be used this way once the slot returned.
    const CDocPropertyEnum& documents = m_relatedDocsProcesser->relatedDocs.document();
    const DocFileList files = documents.getCloudFiles();
    if (files.isEmpty()) {
        DlgMessageBox::information(QString(), tr("No downloadable file exists!"));
        return;
    }
    // If the download does not succeed, the base handler is skipped and the user can choose again.
    if (downloadServerFiles(files, documents.mainFile()))
        DlgEditPage::on_pushButton_ok_clicked();
}
