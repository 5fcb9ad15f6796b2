#include "widgets/SaveTreeWidget.h"

#include "foundation/CDocPropertyEnum.h"

#include <QStringList>

namespace {

QString bracketed(const QString& text)
{
    return QLatin1Char('(') + text + QLatin1Char(')');
}

} // namespace

SaveTreeWidget::SaveTreeWidget(QWidget* parent, const Identity& identity)
    : View_TreeWidget_Gen(parent), m_identity(identity)
{
}

void SaveTreeWidget::setItemValue(QTreeWidgetItem* item, JsonRes field, CBasePropertyUnit value)
{
    if (!item)
        return;
    const ItemsWatch watch(this);
    for (int column = 0; column < columnCount(); ++column) {
        const JsonRes shown = columnField(column);
        if (shown.cItemName != field.cItemName)
            continue;
        value.setAliases(shown.extraMap);
        BOMInfo record = itemRecord(item);
        record.setProperty(m_identity.kind, shown.cItemName, value, 1);
        if (m_identity.editsCountAsChanges)
            record.setProperty(m_identity.kind, shown.cItemName, value, 2);
        storeItemRecord(item, record);
        setItemColumn(item, column, shown, record);
        if (!watch.intact())
            return;
    }
}

void SaveTreeWidget::setItemData(QTreeWidgetItem* item, const BOMInfo& record)
{
    if (!item)
        return;
    const ItemsWatch watch(this);
    View_TreeWidget_Gen::setItemData(item, record);
    if (!watch.intact())
        return;
    const BOMInfo written = itemRecord(item);
    const QString url = mainFileUrlOf(written);
    if (url.isEmpty())
        return;
    for (QTreeWidgetItem* twin : itemsWithMainFile(url)) {
        if (twin == item)
            continue;
        // The part and its drawing are one; each occurrence keeps its own
        // bill line (amount, line id, action), check and CAD-local values.
        BOMInfo shared = itemRecord(twin);
        shared.setEnum(PropKind_Mat, *written.enumOf(PropKind_Mat));
        shared.setEnum(PropKind_Doc, *written.enumOf(PropKind_Doc));
        // The base writer: a twin's write must not start another round.
        View_TreeWidget_Gen::setItemData(twin, shared);
        if (!watch.intact())
            return;
    }
}

void SaveTreeWidget::verifyItem(QTreeWidgetItem* item)
{
    const BOMInfo record = itemRecord(item);
    QStringList parts{lengthFindings(item), checkCodeRevision(item)};
    if (!record.enumFlagBit1(m_identity.kind))
        parts.append(bracketed(words().notOnServer));
    QString message;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            message += part + QLatin1Char(';');
    }
    // The findings belong to the item, not to the record: the editors and
    // the submissions send every current value of a record to the server.
    for (int column = 0; column < columnCount(); ++column) {
        if (columnField(column).cItemName == m_identity.verifyColumn)
            item->setText(column, message);
    }
}

QString SaveTreeWidget::existenceText(const BOMInfo& record, int kind) const
{
    return record.enumFlagBit1(kind) ? words().exists : words().notExists;
}

QString SaveTreeWidget::lengthFindings(QTreeWidgetItem* item) const
{
    const QString outOfRange = words().lengthOutOfRange;
    QString findings;
    for (int column = 0; column < columnCount(); ++column) {
        const JsonRes field = columnField(column);
        // The column's own earlier message is no finding about the item, and
        // counting it would make the message grow with every write.
        if (field.cItemName == m_identity.verifyColumn)
            continue;
        if (item->text(column).length() > field.iMaxLength)
            findings += bracketed(outOfRange.arg(field.cShowCaption));
    }
    return findings;
}

QString SaveTreeWidget::checkCodeRevision(QTreeWidgetItem* item) const
{
    const BOMInfo record = itemRecord(item);
    const QString isNull = words().isNull;
    QString findings;
    for (int column = 0; column < columnCount(); ++column) {
        const JsonRes field = columnField(column);
        if (field.cItemName != QLatin1String("code") && field.cItemName != QLatin1String("revision"))
            continue;
        CBasePropertyUnit unit;
        if (!record.getProperty(m_identity.kind, field.cItemName, unit, 1) || unit.isEmpty())
            findings += bracketed(field.cShowCaption + isNull);
    }
    return findings;
}

QString SaveTreeWidget::mainFileUrlOf(const BOMInfo& record)
{
    return static_cast<const CDocPropertyEnum*>(record.enumOf(PropKind_Doc))->mainFileUrl();
}

QList<QTreeWidgetItem*> SaveTreeWidget::itemsWithMainFile(const QString& url) const
{
    QList<QTreeWidgetItem*> items;
    if (QTreeWidgetItem* root = findItemByKey(QStringLiteral("0")))
        appendWithMainFile(root, url, items);
    return items;
}

void SaveTreeWidget::appendWithMainFile(QTreeWidgetItem* item, const QString& url, QList<QTreeWidgetItem*>& out)
{
    if (mainFileUrlOf(itemRecord(item)) == url)
        out.append(item);
    for (int row = 0; row < item->childCount(); ++row)
        appendWithMainFile(item->child(row), url, out);
}

QTreeWidgetItem* SaveTreeWidget::findItemByMainFile(const QString& url) const
{
    const QList<QTreeWidgetItem*> items = itemsWithMainFile(url);
    return items.isEmpty() ? nullptr : items.first();
}
