#pragma once

class QTableWidget;

// Sets up a table of records shown page by page: whole-row single selection,
// alternating row colours, rows of 20 pixels without a row header, the last
// column stretched, sorting by a column header enabled but no column sorted
// yet, so that a page appears in the order of its records.
void setUpPagedTable(QTableWidget& table);
