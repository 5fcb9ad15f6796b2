/*
 * Photographs the pager bar alone in three states and then a table filled with 57 generated
 * records and turned to its second page. Page size and page are chosen through the combo boxes
 * inside the widgets, found by object name, as a user would choose them.
 */
#include "PagerScenes.h"

#include "Gallery.h"
#include "SceneColumn.h"

#include "widgets/CMyMultiPageBottom2.h"
#include "widgets/ViewBaseMulPagTable.h"

#include <QComboBox>
#include <QTableWidget>

namespace {

void shootBars(Gallery& gallery)
{
    CMyMultiPageBottom2 fresh;
    fresh.resize(620, 50);
    gallery.shoot(fresh, QStringLiteral("pager_empty"));

    CMyMultiPageBottom2 few;
    few.resize(620, 50);
    // The total is set before the current page, so that page 3 already lies in range when it is
    // asked for.
    few.setTotalPages(6);
    few.setCurrentPage(3);
    gallery.shoot(few, QStringLiteral("pager_page_3_of_6"));

    CMyMultiPageBottom2 many;
    many.resize(620, 50);
    many.setTotalPages(48);
    if (auto* rows = many.findChild<QComboBox*>(QStringLiteral("mPageCount")))
        rows->setCurrentIndex(1);
    // Unlike the two bars above, this one is visible before its page is set, so the move to page
    // 31 happens in a bar that is already laid out.
    many.show();
    many.setCurrentPage(31);
    gallery.shoot(many, QStringLiteral("pager_page_31_of_48_scrolled"));
}

void shootTable(Gallery& gallery)
{
    ViewBaseMulPagTable table;
    table.resize(640, 420);
    table.setHeaders({sceneColumn(QStringLiteral("code"), QStringLiteral("Code")),
                      sceneColumn(QStringLiteral("name"), QStringLiteral("Name")),
                      sceneColumn(QStringLiteral("spec"), QStringLiteral("Specification"))});
    const QStringList names{QStringLiteral("支架"), QStringLiteral("Bracket"), QStringLiteral("轴承座"),
                            QStringLiteral("Cover plate")};
    for (int i = 0; i < 57; ++i) {
        QMap<QString, CBasePropertyUnit> row;
        // Padded to four digits: the first row is WL-2024-0001 and the last WL-2024-0057.
        row.insert(QStringLiteral("code"), CBasePropertyUnit(QStringLiteral("WL-2024-%1").arg(i + 1, 4, 10, QLatin1Char('0'))));
        row.insert(QStringLiteral("name"), CBasePropertyUnit(names.at(i % names.size())));
        // Every fifth row, from the fourth on (i = 3, 8, ... 53), has no specification, so the
        // picture also shows empty cells. The first row reads "Q235 20x40".
        if (i % 5 != 3)
            row.insert(QStringLiteral("spec"), CBasePropertyUnit(QStringLiteral("Q235 %1x%2").arg(20 + i).arg(40 + i)));
        table.setTableData(row);
    }
    // The page size comes first because it decides how many pages there are to choose from.
    if (auto* rows = table.findChild<QComboBox*>(QStringLiteral("mPageCount")))
        rows->setCurrentIndex(1);
    if (auto* pages = table.findChild<QComboBox*>(QStringLiteral("mPageIndex")))
        pages->setCurrentIndex(1);
    // Selected after the paging, so the mark falls on the third row of the page in the picture.
    if (auto* grid = table.findChild<QTableWidget*>(QStringLiteral("m_table")))
        grid->selectRow(2);
    gallery.shoot(table, QStringLiteral("paged_table_page_2"));
}

} // namespace

void shootPagerScenes(Gallery& gallery)
{
    shootBars(gallery);
    shootTable(gallery);
}
