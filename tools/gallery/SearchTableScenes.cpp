/*
 * Fills the search result table with one made-up page of materials, the third of seven, and takes
 * its picture. The columns go in first, then the page settings, then the records together with the
 * page numbers, and last a row is selected. The record kind given to the headers, the properties
 * and the table data is one constant, as is the page size used for both the row count and the
 * numbering, so these stay in step.
 */
#include "SearchTableScenes.h"

#include "Gallery.h"
#include "SceneColumn.h"

#include "foundation/BOMInfo.h"
#include "widgets/View_TableView_SearchList.h"

#include <QComboBox>
#include <QTableWidget>

namespace {

constexpr int kMaterials = 4;
constexpr int kRowsPerPage = 20;
// The pager's entry of 20 rows per page (after 5 and 10), whatever the language.
constexpr int kRowsPerPageEntry = 2;
constexpr int kPage = 3;

QVector<JsonRes> columns()
{
    JsonRes source = sceneColumn(QStringLiteral("source"), QStringLiteral("Source"), 80);
    // The records hold only the keys "0" and "1" for this column; the map gives their captions,
    // Make and Buy.
    source.bEnum = true;
    source.enumMap = {{QStringLiteral("0"), QStringLiteral("Make")}, {QStringLiteral("1"), QStringLiteral("Buy")}};
    return {sceneColumn(QStringLiteral("code"), QStringLiteral("Code")),
            sceneColumn(QStringLiteral("name"), QStringLiteral("Name")),
            sceneColumn(QStringLiteral("revision"), QStringLiteral("Revision")), source,
            sceneColumn(QStringLiteral("lifecyclestate_name"), QStringLiteral("State"))};
}

// The materials of the page, numbered as the server counts them.
QVector<BOMInfo> pageRecords()
{
    const QStringList names{QStringLiteral("支架"), QStringLiteral("Bracket"), QStringLiteral("轴承座"),
                            QStringLiteral("Cover plate"), QStringLiteral("Drive shaft")};
    const QStringList states{QStringLiteral("Draft"), QStringLiteral("Released"), QStringLiteral("In review")};
    QVector<BOMInfo> records;
    for (int i = 0; i < kRowsPerPage; ++i) {
        // Continues the count of the pages before: on page 3 with 20 rows, i = 0 gives 2 * 20 + 0
        // + 1 = 41 and i = 19 gives 60, so the codes run from WL-2024-0041 to WL-2024-0060.
        const int number = (kPage - 1) * kRowsPerPage + i + 1;
        BOMInfo record;
        record.setProperty(kMaterials, QStringLiteral("code"),
                           CBasePropertyUnit(QStringLiteral("WL-2024-%1").arg(number, 4, 10, QLatin1Char('0'))));
        // Names repeat after 5 rows, states after 3 and sources after 2. A full combination comes
        // back only after 30 rows, so no two of the 20 rows have the same mix.
        record.setProperty(kMaterials, QStringLiteral("name"), CBasePropertyUnit(names.at(i % names.size())));
        record.setProperty(kMaterials, QStringLiteral("revision"), CBasePropertyUnit(QStringLiteral("A")));
        record.setProperty(kMaterials, QStringLiteral("source"), CBasePropertyUnit(QString::number(i % 2)));
        record.setProperty(kMaterials, QStringLiteral("lifecyclestate_name"),
                           CBasePropertyUnit(states.at(i % states.size())));
        records.append(record);
    }
    return records;
}

} // namespace

void shootSearchTableScenes(Gallery& gallery)
{
    View_TableView_SearchList table;
    table.resize(760, 560);
    table.setTitle(QStringLiteral("Materials"));
    table.setKeepRowIndex(false);
    table.setHeaders(columns(), {{QStringLiteral("cFilterId"), QStringLiteral("flt-mat-001")}}, kMaterials);
    QMap<QString, QString> pageInfo;
    table.resetPageInfo(pageInfo);
    // The pager's box is a child of the table, reached by its object name. If no such child is
    // found the step is skipped, and the box keeps the entry it had.
    if (auto* rows = table.findChild<QComboBox*>(QStringLiteral("mPageCount")))
        rows->setCurrentIndex(kRowsPerPageEntry);
    table.setTableData(pageRecords(),
                       {{QStringLiteral("curPageNum"), QString::number(kPage)},
                        {QStringLiteral("pageRecordNum"), QString::number(kRowsPerPage)},
                        {QStringLiteral("totalPageNum"), QStringLiteral("7")}},
                       kMaterials);
    // Rows count from 0, so this is the fifth record: WL-2024-0045, "Drive shaft", state
    // "Released". It needs the rows to be there, hence after setTableData.
    if (auto* grid = table.findChild<QTableWidget*>(QStringLiteral("m_table")))
        grid->selectRow(4);
    gallery.shoot(table, QStringLiteral("search_table_page_3_of_7"));
}
