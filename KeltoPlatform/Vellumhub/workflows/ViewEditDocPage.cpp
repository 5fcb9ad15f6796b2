/*
 * Choosing a version rule requests the document's tree, and a usable reply replaces the tree on
 * show. OK then reads the ticks back from the widget, gathers the ticked nodes' files and
 * downloads them, all without a further request for the file list. The base page supplies the
 * transport, the reply step, the rules and the download itself, and its own OK handler runs last,
 * only after a successful download.
 */
#include "workflows/ViewEditDocPage.h"

#include "foundation/BOMInfoNode.h"
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/ViewDownEditDocTreeWidget.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kTreeDepth = 0;
constexpr int kWithFiles = 1;

} // namespace

ViewEditDocPage::ViewEditDocPage(BOMInfo record, QWidget* parent)
    : DlgEditPage(std::move(record), parent)
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
    , m_tree(new ViewDownEditDocTreeWidget(this))
{
    m_tree->setHeaders(columnFields());
    // Index 1 puts the tree second in the base page's layout, after the item the base has placed
    // first.
    mainLayout()->insertWidget(1, m_tree);
    addVersionRules({{tr("The latest version"), QStringLiteral("lv")},
                     {tr("The latest publish"), QStringLiteral("lrv")}});
}

ViewEditDocPage::~ViewEditDocPage() = default;

QVector<JsonRes> ViewEditDocPage::columnFields()
{
    return {treeColumn("code", tr("code"), 200, 39), treeColumn("name", tr("name"), 100, 39),
            treeColumn("revision", tr("revision"), 100, 64),
            treeColumn("lctemplate_attribute_id_name", tr("status"), 100, 39),
            treeColumn("doc_classfiy_id_name", tr("class_name"), 100, 39)};
}

void ViewEditDocPage::slot_proxyChange(int index)
{
    // An index without a rule sends nothing, and the tree on show stays.
    const QString rule = ruleAt(index);
    if (!rule.isEmpty())
        requestDbomTrees(rule);
}

void ViewEditDocPage::requestDbomTrees(const QString& rule)
{
    // The id goes only with a document the server knows by code, revision
    // and id; the request is sent either way.
    QJsonObject top;
    CJsonParse::buildDbomTreesRequest(record(), top);
    // These go in after the builder has filled the object, since insert() replaces a value already
    // held under the same key.
    top.insert(QStringLiteral("depth"), kTreeDepth);
    top.insert(QStringLiteral("file"), kWithFiles);
    top.insert(QStringLiteral("loadVer"), rule);
    // Connected anew for each request, because take() stops this page hearing the transport.
    // Without it the second rule change would get no answer here.
    connect(transport(), &CFuncQHttps::sig_RequesResult, this, &ViewEditDocPage::slot_GetDBomTree);
    transport()->postJob(server_call::url(QStringLiteral("/gds-be/inter/getDbomTrees")),
                         QJsonObject{{QStringLiteral("topdocs"), QJsonArray{top}}}, server_call::kTimeoutMs,
                         server_call::url(QStringLiteral("/gds-be/inter/getDataBySessionId")));
    replyStep().await();
}

void ViewEditDocPage::slot_GetDBomTree(int code, QString text)
{
    if (replyStep().take(this,
                         {*m_processer, &CFuncHttpsDataProcesser::analyzeDbomTrees, m_processer->dbomTreesCode,
                          m_processer->dbomTreesMessage},
                         code, text)
        != reply_check::Verdict::Usable)
        return;
    // Reached only with a usable reply, so a failed reload leaves the earlier tree and its ticks
    // in place.
    m_tree->clear();
    m_tree->loadTree(m_processer->dbomTree);
}

void ViewEditDocPage::on_pushButton_ok_clicked()
{
    if (mayDownload() && downloadCheckedFiles())
        DlgEditPage::on_pushButton_ok_clicked();
}

bool ViewEditDocPage::downloadCheckedFiles()
{
    BOMInfoNode tree;
    m_tree->getTreeData(tree, true);
    DocFileList files;
    collectCheckedFiles(tree, files);
    if (files.isEmpty()) {
        DlgMessageBox::information(QString(), tr("No node checked, or no downloadable file exists!"));
        return false;
    }
    // The main file is that of the tree's top document, whether or not it is ticked itself.
    return downloadServerFiles(files, tree.record.document().mainFile());
}

void ViewEditDocPage::collectCheckedFiles(const BOMInfoNode& node, DocFileList& files)
{
    // The record's type carries the tick. Each node counts for itself: a ticked parent with an
    // unticked child gives only the parent's files, and an unticked parent does not hide a ticked
    // child.
    if (node.record.type() == Qt::Checked)
        files += node.record.document().getCloudFiles();
    for (const BOMInfoNode* child : node.children())
        collectCheckedFiles(*child, files);
}
