#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "serverapi/ReplyStep.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QStandardItem;
class View_TableView_SearchList;
class View_TreeView_SearchList;

// One page of the open dialog: the server's classification tree beside a
// paged result table. A click on a class lists the records filed under it
// and below it; the table's "Search" lists the records that meet the chosen
// conditions instead, within the class chosen last. Paging repeats the query
// of the mode the view is in: conditions once searched, the class otherwise;
// a new class click returns to the class mode. The row clicked last is the
// record "Download" opens.
//
// Every request is a server job polled until its result is there; the view
// waits for it under the blocking loading overlay, and a failed reply is
// reported while table and tree keep what they showed. The material and
// document pages differ only in their paths, record kind, root text and
// columns (ServerSide).
class ViewOpenFromCloud : public QWidget {
    Q_OBJECT

public:
    ~ViewOpenFromCloud() override;

    // Loads the classification tree (waiting for it) and sets the columns.
    virtual void initView();
    // The kind of the rows' records: 4 materials, 2 documents.
    virtual int recordKind() const = 0;

    // The record of the row clicked last; false when none since the last fill.
    bool getCurrentInfo(BOMInfo& record) const;

    // The request bodies, without the keys the job transport adds.
    static QJsonObject classifyTreeBody();
    static QJsonObject classPageBody(const CBasePropertyUnit& chosenClass, const QMap<QString, QString>& pageInfo);
    static QJsonObject conditionBody(const QMap<QString, CBasePropertyUnit>& conditions,
                                     const CBasePropertyUnit& chosenClass, const QMap<QString, QString>& pageInfo);
    // The pager's map from a condition reply's page values; an absent value
    // gives an empty text.
    static QMap<QString, QString> pagerInfoFromReply(const QMap<QString, QString>& replyPage);

public slots:
    virtual void slot_SelectChanged(QStandardItem* item);
    virtual void slot_PageInfoChanged(QMap<QString, QString>& pageInfo);
    virtual void slot_SearchCondition(QMap<QString, CBasePropertyUnit> conditions);
    void slot_GetPageByClassifyRes(int code, QString text);
    void slot_QueryByCondsRes(int code, QString text);
    void slot_ClassifyTreeRes(int code, QString text);

protected:
    // What tells the two pages apart; paths below the server address.
    struct ServerSide {
        QString treePath;
        QString classPagePath;
        QString conditionPath;
        QString pollPath;
        QString rootText;
        QVector<JsonRes> listFields;
        QMap<QString, QString> listCondition;
    };

    ViewOpenFromCloud(ServerSide side, QWidget* parent);

private:
    void buildLayout();
    void loadClassifyTree();
    void queryByClassify(QMap<QString, QString> pageInfo);
    void queryByConditions(QMap<QString, QString> pageInfo);
    // Posts the job with its reply slot connected, then waits for the reply.
    void postJob(const QString& path, const QJsonObject& body, void (ViewOpenFromCloud::*replySlot)(int, QString));

    ServerSide m_side;
    std::unique_ptr<CFuncQHttps> m_https;
    ReplyStep m_replyStep;
    View_TableView_SearchList* m_table;
    View_TreeView_SearchList* m_tree;
    CBasePropertyUnit m_chosenClass;
    QMap<QString, CBasePropertyUnit> m_conditions;
    std::unique_ptr<CFuncHttpsDataProcesser> m_treeProcesser;
    std::unique_ptr<CFuncHttpsDataProcesser> m_classPageProcesser;
    std::unique_ptr<CFuncHttpsDataProcesser> m_conditionProcesser;
};
