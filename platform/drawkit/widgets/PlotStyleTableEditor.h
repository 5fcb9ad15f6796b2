#pragma once
#include "platform/drawkit/plot/PlotStyleTable.h"

#include <QDialog>

class QTableWidget;
class QTableWidgetItem;

namespace kelto::drawkit {

// Edits a plot style table in memory, one row per style: name, colour ("Use
// object color" or #RRGGBB), grey scale, screening (0-100) and line weight
// ("Use object lineweight" or millimetres). A cell that is given a value it
// cannot hold shows its old value again. The dialog works on a copy; edit()
// copies it back on OK. Nothing here writes the table's file.
class PlotStyleTableEditor : public QDialog {
    Q_OBJECT
public:
    enum Column { NameColumn, ColorColumn, GreyScaleColumn, ScreeningColumn, LineWeightColumn, ColumnCount };

    PlotStyleTableEditor(const QString& fileName, const PlotStyleTable& table, QWidget* parent = nullptr);

    const PlotStyleTable& table() const { return m_table; }

    // Runs the editor modally through the dialog seam; on OK the edited
    // table replaces `table` and the answer is true.
    static bool edit(const QString& fileName, PlotStyleTable& table, QWidget* parent = nullptr);

private:
    void fillRow(int row);
    void takeCell(QTableWidgetItem* item);
    bool takeValue(PlotStyle& style, int column, QTableWidgetItem& item) const;

    PlotStyleTable m_table;
    QTableWidget* m_styles;
    bool m_filling = false;
};

} // namespace kelto::drawkit
