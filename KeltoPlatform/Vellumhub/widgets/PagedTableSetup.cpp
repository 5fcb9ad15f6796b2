/*
 * Applies one fixed set of view options to a table the caller owns.
 */
#include "widgets/PagedTableSetup.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {
constexpr int kRowHeight = 20;
}

void setUpPagedTable(QTableWidget& table)
{
    // Enabling sorting sorts at once by the indicated column, so the indicator is cleared first;
    // in the other order the rows could be rearranged.
    table.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table.setSortingEnabled(true);
    table.setAlternatingRowColors(true);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.horizontalHeader()->setStretchLastSection(true);
    table.horizontalHeader()->setHighlightSections(false);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table.verticalHeader()->setVisible(false);
    table.verticalHeader()->setDefaultSectionSize(kRowHeight);
}
