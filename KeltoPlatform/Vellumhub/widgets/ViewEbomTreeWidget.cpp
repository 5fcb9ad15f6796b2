/*
 * Sets up the save tree for EBOM lines with their materials and fills the columns whose text is
 * not a plain property. `setItemColumn` picks these by field name and leaves the rest to the base
 * class.
 */
#include "widgets/ViewEbomTreeWidget.h"

ViewEbomTreeWidget::ViewEbomTreeWidget(QWidget* parent)
    : SaveTreeWidget(parent, Identity{PropKind_Mat, true, QStringLiteral("Cad_MatVerify")})
{
    setPropertyKindMask(PropKind_Ebom | PropKind_Mat);
    setCheckable(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void ViewEbomTreeWidget::setItemColumn(QTreeWidgetItem* item, const int& column, const JsonRes& field,
                                       const BOMInfo& record)
{
    // The key comes from the item, not from the record.
    if (field.cItemName == QLatin1String("Cad_Index"))
        item->setText(column, itemKey(item));
    else if (field.cItemName == QLatin1String("Cad_MatExistStatus"))
        item->setText(column, existenceText(record, PropKind_Mat));
    else if (field.cItemName == QLatin1String("Cad_NodeExistStatus"))
        item->setText(column, existenceText(record, PropKind_Ebom));
    else
        SaveTreeWidget::setItemColumn(item, column, field, record);
}

SaveTreeWidget::Words ViewEbomTreeWidget::words() const
{
    return {tr("Exist"), tr("Not Exist"), tr("%1:length out off Range"), tr(" is NULL"),
            tr("Material not Exit in Cloud!")};
}
