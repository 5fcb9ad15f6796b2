#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"

#include <QMap>
#include <QVector>
#include <QWidget>

class QTableWidget;
class CMyMultiPageBottom2;

// A list of records held in memory, shown one page at a time above a pager
// bar. Columns come from field definitions; a record maps a field's item
// name to its value. The user may sort a page by a column: the selection
// still stands for the record shown in the selected row.
class ViewBaseMulPagTable : public QWidget {
    Q_OBJECT

public:
    explicit ViewBaseMulPagTable(QWidget* parent = nullptr);

    void setHeaders(const QVector<JsonRes>& fields);
    // Appends one record.
    void setTableData(const QMap<QString, CBasePropertyUnit>& row);
    // The record index of the selected row; the first record of the page
    // when nothing is selected.
    int getCurrentIndex() const;
    // False, leaving `row` alone, when there is no record at `index`.
    bool getRowData(int index, QMap<QString, CBasePropertyUnit>& row) const;

public slots:
    void slot_CurPageChange(int index);
    void slot_PerPageCountChange(int count);

private:
    int pageCount() const;
    void refreshPage();
    // False when column `column` has no header.
    bool fillCell(int tableRow, int column, int dataIndex);

    QVector<QMap<QString, CBasePropertyUnit>> m_rows;
    int m_rowsPerPage = 10;
    int m_currentPage = 1;
    QTableWidget* m_table;
    CMyMultiPageBottom2* m_pager;
};
