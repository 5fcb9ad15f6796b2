/*
 * Writes a single value into an item's record and redraws the matching columns. The kinds read
 * come from the mask, the set written from `m_writtenKind`.
 */
#include "widgets/ViewDownEditTreeWidget.h"

ViewDownEditTreeWidget::ViewDownEditTreeWidget(int readKindMask, int writtenKind, QWidget* parent)
    : View_TreeWidget_Gen(parent)
    , m_writtenKind(writtenKind)
{
    setPropertyKindMask(readKindMask);
    setCheckable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ViewDownEditTreeWidget::setItemValue(QTreeWidgetItem* item, JsonRes field, CBasePropertyUnit value)
{
    const ItemsWatch watch(this);
    for (int column = 0; column < columnCount(); ++column) {
        const JsonRes header = columnField(column);
        // The loop goes on after a match, because several columns may share a name.
        if (header.cItemName != field.cItemName)
            continue;
        value.setAliases(header.extraMap);
        BOMInfo record = itemRecord(item);
        record.setProperty(m_writtenKind, field.cItemName, value, 1);
        // The record is stored before the redraw, which can let events run.
        storeItemRecord(item, record);
        setItemColumn(item, column, header, record);
        // Redrawing lets events run; the item may be gone afterwards.
        if (!watch.intact())
            return;
    }
}
