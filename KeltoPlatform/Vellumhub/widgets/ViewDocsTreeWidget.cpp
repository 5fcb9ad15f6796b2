/*
 * Sets up the save tree for documents and merges updated records into its items. `updateDocItem`
 * finds the item through the record's main file URL, so that URL is what ties a record to its
 * item.
 */
#include "widgets/ViewDocsTreeWidget.h"

#include "foundation/MergeOptions.h"

namespace {

const MergeOptions kIncomingWins{true, false, false};

} // namespace

ViewDocsTreeWidget::ViewDocsTreeWidget(QWidget* parent)
    : SaveTreeWidget(parent, Identity{PropKind_Doc, false, QStringLiteral("Cad_DocVerify")})
{
    setPropertyKindMask(PropKind_Doc);
    setCheckable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ViewDocsTreeWidget::setItemColumn(QTreeWidgetItem* item, const int& column, const JsonRes& field,
                                       const BOMInfo& record)
{
    // This column's text is worked out from the record's document set; other columns are left to
    // the base class.
    if (field.cItemName == QLatin1String("Cad_DocExistStatus"))
        item->setText(column, existenceText(record, PropKind_Doc));
    else
        SaveTreeWidget::setItemColumn(item, column, field, record);
}

SaveTreeWidget::Words ViewDocsTreeWidget::words() const
{
    return {tr("Exist"), tr("Not Exist"), tr("%1:length out off Range"), tr(" is NULL"),
            tr("Document not Exit in Cloud!")};
}

void ViewDocsTreeWidget::updateDocItem(const BOMInfo& record, int kind)
{
    const QString url = mainFileUrlOf(record);
    // Without a URL there is nothing to look an item up by.
    if (url.isEmpty())
        return;
    QTreeWidgetItem* item = findItemByMainFile(url);
    if (!item)
        return;
    // The merge is built in a local record, and `setItemData` then puts the result into the item.
    BOMInfo merged = itemRecord(item);
    merged.visitEnum(kind, record, kIncomingWins);
    // A record the server now holds marks the item so: a later submit must
    // not create it again.
    merged.orFlags(kind, record.enumOf(kind)->flags());
    setItemData(item, merged);
}
