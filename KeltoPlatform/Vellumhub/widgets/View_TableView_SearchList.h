#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"

#include <QMap>
#include <QPersistentModelIndex>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class CMyMultiPageBottom2;
class QDialog;
class QLabel;
class QTableWidget;

// The result list of a server search: a title row with a "Search" button, a
// table of records (one page of the server's results, with a leading index
// column) and a pager. Paging happens on the server: page and page-size
// changes are reported with the table's page map ("curPageNum",
// "pageRecordNum"); the owner queries the server and hands the page back with
// setTableData. "Search" runs the conditions dialog the owner hands over and
// reports the conditions chosen; without one it does nothing.
//
// The row the user clicked last stands for the record getCurrentInfo gives,
// until the table is refilled: a refill forgets it.
class View_TableView_SearchList : public QWidget {
    Q_OBJECT

public:
    // The most pages the pager offers; it makes one button per page.
    static constexpr int kMaxPages = 10000;

    // Makes the conditions dialog over `parent` for the search's filter id,
    // columns and kinds of property; the conditions accepted go to `chosen`.
    using ConditionDialogMaker
        = std::function<std::unique_ptr<QDialog>(const QString& filterId, const QVector<JsonRes>& fields, int kindMask,
                                                 QMap<QString, CBasePropertyUnit>* chosen, QWidget* parent)>;

    explicit View_TableView_SearchList(QWidget* parent = nullptr);

    void setConditionDialog(ConditionDialogMaker make);

    void setTitle(const QString& title);
    // True (the default) keeps each row's number through sorts; false
    // renumbers the rows from the pager after every fill and sort.
    void setKeepRowIndex(bool keep);
    // The columns, the search's filter id (the condition map's "cFilterId")
    // and the kinds of property the cells read (2 documents, 4 materials).
    void setHeaders(const QVector<JsonRes>& fields, const QMap<QString, QString>& condition, int kindMask);
    // Pager back to page 1 with 50 rows per page; `pageInfo` and the table's
    // own map are told so. Emits nothing.
    void resetPageInfo(QMap<QString, QString>& pageInfo);
    // One page of records with the server's page map ("curPageNum",
    // "pageRecordNum", "totalPageNum").
    void setTableData(const QVector<BOMInfo>& records, const QMap<QString, QString>& pageInfo, int kindMask);
    // The record of the row clicked since the last fill; false when none.
    bool getCurrentInfo(BOMInfo& record) const;

signals:
    void sig_PageInfoChanged(QMap<QString, QString>& mPageInfo);
    void sig_SearchCondition(QMap<QString, CBasePropertyUnit> mCondition);

public slots:
    void slot_SearchClicked();
    void slot_cellClicked(int row, int column);
    void slot_CurPageChange(int nPage);
    void slot_PerPageCountChange(int iCount);
    void slot_sortByColumn(int column);

private:
    QWidget* buildTitle();
    static int pageCount(const QMap<QString, QString>& pageInfo, bool hasRecords);
    // False when the table lacks a column's header.
    bool fillRow(int row, int number, const BOMInfo& record, int kindMask);
    QString cellText(const JsonRes& field, const BOMInfo& record, int kindMask) const;
    void renumberRows();

    ConditionDialogMaker m_makeConditionDialog;
    bool m_keepRowIndex = true;
    QVector<JsonRes> m_fields;
    int m_kindMask = 0;
    QString m_filterId;
    QMap<QString, QString> m_pageInfo;
    // The index cell of the row clicked last; forgotten on every fill.
    QPersistentModelIndex m_currentRow;
    QLabel* m_title = nullptr;
    QTableWidget* m_table;
    CMyMultiPageBottom2* m_pager;
};
