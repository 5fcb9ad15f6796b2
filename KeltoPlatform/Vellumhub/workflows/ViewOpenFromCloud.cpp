/*
 * Shows a class tree beside a paged table and fills the table by one of two queries: by the chosen
 * class alone, or by search conditions within that class. Selecting a class, searching and turning
 * a page all lead to postJob(), which binds the reply to the slot for that query. The shared state
 * is m_chosenClass and m_conditions: the first goes into both queries, and whether the second is
 * empty decides which query a page turn repeats. initView() must be called after construction to
 * load the tree and set the table's columns.
 */
#include "workflows/ViewOpenFromCloud.h"

#include "editing/DlgSearchConditionList.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/View_TableView_SearchList.h"
#include "widgets/View_TreeView_SearchList.h"

#include <QFrame>
#include <QJsonArray>
#include <QSplitter>
#include <QStandardItem>
#include <QVBoxLayout>

namespace {

constexpr int kViewOpenFromCloudSkinId = 14;
constexpr int kTreeStretch = 3;
constexpr int kTableStretch = 7;

QString subValue(const CBasePropertyUnit& unit, const char* name)
{
    return unit.subValue(QString::fromLatin1(name));
}

// A page figure of the pager's map as the JSON number the server reads; a
// text that is no number gives 0.
int pageNumber(const QMap<QString, QString>& pageInfo, const char* key)
{
    return pageInfo.value(QString::fromLatin1(key)).toInt();
}

} // namespace

ViewOpenFromCloud::ViewOpenFromCloud(ServerSide side, QWidget* parent)
    : QWidget(parent)
    , m_side(std::move(side))
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_replyStep(*m_https, this, *DlgLoading_Gen::getInstance())
    , m_table(new View_TableView_SearchList)
    , m_tree(new View_TreeView_SearchList)
    , m_treeProcesser(std::make_unique<CFuncHttpsDataProcesser>())
    , m_classPageProcesser(std::make_unique<CFuncHttpsDataProcesser>())
    , m_conditionProcesser(std::make_unique<CFuncHttpsDataProcesser>())
{
    // Table and tree were created without a parent; adding them to the layout here gives them
    // their owners.
    buildLayout();
    m_table->setKeepRowIndex(false);
    m_table->setConditionDialog(&DlgSearchConditionList::make);
    connect(m_tree, &View_TreeView_SearchList::sig_SelectChanged, this, &ViewOpenFromCloud::slot_SelectChanged);
    connect(m_table, &View_TableView_SearchList::sig_PageInfoChanged, this, &ViewOpenFromCloud::slot_PageInfoChanged);
    connect(m_table, &View_TableView_SearchList::sig_SearchCondition, this, &ViewOpenFromCloud::slot_SearchCondition);
}

ViewOpenFromCloud::~ViewOpenFromCloud() = default;

void ViewOpenFromCloud::buildLayout()
{
    SessionStore::loadQss(this, getSkinQssPath(kViewOpenFromCloudSkinId));
    resize(1056, 792);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOpaqueResize(true);
    auto* tablePane = new QFrame(splitter);
    auto* tableLayout = new QVBoxLayout(tablePane);
    tableLayout->addWidget(m_table);
    // The table pane joined the splitter when it was created with it as parent. addWidget() moves
    // a widget that is already inside, so the order of these two calls makes the tree index 0 and
    // the pane index 1, as the stretch factors and sizes below expect.
    splitter->addWidget(m_tree);
    splitter->addWidget(tablePane);
    splitter->setStretchFactor(0, kTreeStretch);
    splitter->setStretchFactor(1, kTableStretch);
    // The first split follows the same shares; the splitter scales them.
    splitter->setSizes({kTreeStretch * 100, kTableStretch * 100});
    layout->addWidget(splitter);
}

// Kept out of the constructor because recordKind() is virtual: while the base class is being
// constructed, a derived page's override is not yet in effect.
void ViewOpenFromCloud::initView()
{
    loadClassifyTree();
    m_table->setHeaders(m_side.listFields, m_side.listCondition, recordKind());
}

bool ViewOpenFromCloud::getCurrentInfo(BOMInfo& record) const
{
    return m_table->getCurrentInfo(record);
}

QJsonObject ViewOpenFromCloud::classifyTreeBody()
{
    return {{QStringLiteral("parentClsId"), QStringLiteral("root")},
            {QStringLiteral("parentClsPath"), QString()},
            {QStringLiteral("loadLevel"), QStringLiteral("-1")}};
}

// Records are sorted by name, and those with equal names by code in descending order. With no
// class chosen, the id and path are sent as empty texts. The page figures come as text and leave
// as numbers: "20" and "3" become 20 and 3.
QJsonObject ViewOpenFromCloud::classPageBody(const CBasePropertyUnit& chosenClass,
                                             const QMap<QString, QString>& pageInfo)
{
    const QJsonArray sortMeta{
        QJsonObject{{QStringLiteral("field"), QStringLiteral("name")}, {QStringLiteral("order"), QStringLiteral("asc")}},
        QJsonObject{{QStringLiteral("field"), QStringLiteral("code")}, {QStringLiteral("order"), QStringLiteral("desc")}}};
    return {{QStringLiteral("classifyTopId"), subValue(chosenClass, "id")},
            {QStringLiteral("classifyTopPath"), subValue(chosenClass, "path")},
            {QStringLiteral("sortMeta"), sortMeta},
            {QStringLiteral("pageRecordNum"), pageNumber(pageInfo, "pageRecordNum")},
            {QStringLiteral("curPageNum"), pageNumber(pageInfo, "curPageNum")}};
}

QJsonObject ViewOpenFromCloud::conditionBody(const QMap<QString, CBasePropertyUnit>& conditions,
                                             const CBasePropertyUnit& chosenClass,
                                             const QMap<QString, QString>& pageInfo)
{
    QJsonArray commonVOs;
    for (auto condition = conditions.cbegin(); condition != conditions.cend(); ++condition) {
        // A condition without sub-values has nothing to compare, so it is left out of the query.
        if (condition.value().subKeys().isEmpty())
            continue;
        // The map's key is the field's name: "code" with Value "A1" and Condition "like" becomes
        // itemName "code", value1 "A1" and compareLogic "like".
        commonVOs.append(QJsonObject{{QStringLiteral("value1"), condition.value().subValue(QStringLiteral("Value"))},
                                     {QStringLiteral("itemName"), condition.key()},
                                     {QStringLiteral("compareLogic"),
                                      condition.value().subValue(QStringLiteral("Condition"))}});
    }
    // This service names the page figures differently from the class query: pageRecordNum goes out
    // as pageSize and curPageNum as pageIndex. The path keeps the search within the chosen class.
    const QJsonObject query{
        {QStringLiteral("condition"), QJsonObject{{QStringLiteral("commonVOs"), commonVOs}}},
        {QStringLiteral("page"), QJsonObject{{QStringLiteral("pageSize"), pageNumber(pageInfo, "pageRecordNum")},
                                             {QStringLiteral("pageIndex"), pageNumber(pageInfo, "curPageNum")}}},
        {QStringLiteral("path"), subValue(chosenClass, "path")}};
    return {{QStringLiteral("baseReqDto"), query}};
}

// The way back from conditionBody()'s names to the pager's: a reply with pageSize 20, pageIndex 3
// and pageCount 7 gives pageRecordNum 20, curPageNum 3 and totalPageNum 7. A figure missing from
// the reply becomes an empty text.
QMap<QString, QString> ViewOpenFromCloud::pagerInfoFromReply(const QMap<QString, QString>& replyPage)
{
    return {{QStringLiteral("pageRecordNum"), replyPage.value(QStringLiteral("pageSize"))},
            {QStringLiteral("curPageNum"), replyPage.value(QStringLiteral("pageIndex"))},
            {QStringLiteral("totalPageNum"), replyPage.value(QStringLiteral("pageCount"))}};
}

void ViewOpenFromCloud::loadClassifyTree()
{
    postJob(m_side.treePath, classifyTreeBody(), &ViewOpenFromCloud::slot_ClassifyTreeRes);
}

void ViewOpenFromCloud::slot_ClassifyTreeRes(int code, QString text)
{
    CFuncHttpsDataProcesser& processer = *m_treeProcesser;
    if (m_replyStep.take(this,
                         {processer, &CFuncHttpsDataProcesser::analyzeClassifyTree, processer.classifyTreeCode,
                          processer.classifyTreeMessage},
                         code, text)
        != reply_check::Verdict::Usable)
        return;
    // The tree is touched only after a usable reply; a failed load leaves it as it was.
    m_tree->setTreeData(processer.classifyTree);
    m_tree->setRootText(m_side.rootText, true);
}

void ViewOpenFromCloud::slot_SelectChanged(QStandardItem* item)
{
    const QVariant data = item ? item->data(Qt::UserRole) : QVariant();
    // With no item, or one that carries no class, an empty unit replaces the earlier choice, so a
    // later query cannot use a class that is no longer selected.
    m_chosenClass = data.canConvert<CBasePropertyUnit>() ? data.value<CBasePropertyUnit>() : CBasePropertyUnit();
    // Cleared before the query so that page turns after it follow the class and not the previous
    // search.
    m_conditions.clear();
    queryByClassify({});
}

void ViewOpenFromCloud::queryByClassify(QMap<QString, QString> pageInfo)
{
    // An empty map stands for a new query rather than a page turn. The parameter is taken by value
    // so that resetPageInfo() can work on this copy, and it has to run before the body is built
    // from it.
    if (pageInfo.isEmpty())
        m_table->resetPageInfo(pageInfo);
    postJob(m_side.classPagePath, classPageBody(m_chosenClass, pageInfo), &ViewOpenFromCloud::slot_GetPageByClassifyRes);
    m_table->setTitle(subValue(m_chosenClass, "name"));
}

void ViewOpenFromCloud::slot_GetPageByClassifyRes(int code, QString text)
{
    CFuncHttpsDataProcesser& processer = *m_classPageProcesser;
    const int kind = recordKind();
    if (m_replyStep.take(
            this,
            {processer, [&processer, kind](const QString& reply) { return processer.analyzePageRecords(reply, kind); },
             processer.pageRecordsCode, processer.pageRecordsMessage},
            code, text)
        != reply_check::Verdict::Usable)
        return;
    m_table->setTableData(processer.pageRecords, processer.pageInfo, kind);
}

void ViewOpenFromCloud::slot_SearchCondition(QMap<QString, CBasePropertyUnit> conditions)
{
    // Stored before the query, which reads the member, and kept afterwards so that page turns
    // repeat the same search. The chosen class stays as it is.
    m_conditions = std::move(conditions);
    queryByConditions({});
}

void ViewOpenFromCloud::queryByConditions(QMap<QString, QString> pageInfo)
{
    // As in queryByClassify(), a new search resets the paging before the body is built, while a
    // page turn brings its own figures.
    if (pageInfo.isEmpty())
        m_table->resetPageInfo(pageInfo);
    postJob(m_side.conditionPath, conditionBody(m_conditions, m_chosenClass, pageInfo),
            &ViewOpenFromCloud::slot_QueryByCondsRes);
}

void ViewOpenFromCloud::slot_QueryByCondsRes(int code, QString text)
{
    CFuncHttpsDataProcesser& processer = *m_conditionProcesser;
    const int kind = recordKind();
    if (m_replyStep.take(this,
                         {processer,
                          [&processer, kind](const QString& reply) { return processer.analyzeRecordList(reply, kind); },
                          processer.recordListCode, processer.recordListMessage},
                         code, text)
        != reply_check::Verdict::Usable)
        return;
    // The condition reply uses other names for its page figures than the table's pager, so they
    // are translated here; the class reply's page figures are passed on unchanged.
    m_table->setTableData(processer.recordList, pagerInfoFromReply(processer.pageInfo), kind);
}

void ViewOpenFromCloud::slot_PageInfoChanged(QMap<QString, QString>& pageInfo)
{
    // After a search for "code", turning to page 2 sends the conditions again with curPageNum 2.
    // Once another class is selected the conditions are gone, and the same turn asks for that
    // class's page 2.
    if (m_conditions.isEmpty())
        queryByClassify(pageInfo);
    else
        queryByConditions(pageInfo);
}

// Every request of this page goes through here. The slot is connected per request because take()
// disconnects it again, which keeps a reply from reaching the slots of the other queries. The poll
// path is the page's own, handed to the transport along with the job.
void ViewOpenFromCloud::postJob(const QString& path, const QJsonObject& body,
                                void (ViewOpenFromCloud::*replySlot)(int, QString))
{
    m_https->postJob(server_call::url(path), body, server_call::kTimeoutMs, server_call::url(m_side.pollPath));
    connect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, replySlot);
    m_replyStep.await();
}
