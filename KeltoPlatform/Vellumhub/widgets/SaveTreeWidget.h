#pragma once
#include "widgets/MainFileIndex.h"
#include "widgets/View_TreeWidget_Gen.h"

#include <QList>
#include <QVector>
#include <QString>

// What the two trees of the save wizard share: edited values go into the set
// of the object the tree stands for, every written item is checked and the
// findings shown in the tree's verification column (kept in the cell, never
// in the record), and items that stand for the same main file always hold
// the same material and document.
class SaveTreeWidget : public View_TreeWidget_Gen {
    Q_OBJECT

public:
    // Stores the value in every column of that field and redraws it; a field
    // the tree does not show changes nothing.
    void setItemValue(QTreeWidgetItem* item, JsonRes field, CBasePropertyUnit value) override;
    // Writes the item, then gives every other item of the first tree with the
    // same main file the material and document the item now holds.
    void setItemData(QTreeWidgetItem* item, const BOMInfo& record) override;

protected:
    struct Identity {
        // The property set that edits go into and the checks read.
        int kind;
        // Edits also land in group 2, so that they count as changes.
        bool editsCountAsChanges;
        QString verifyColumn;
    };
    // The words the tree shows, in its own translation.
    struct Words {
        QString exists;
        QString notExists;
        QString lengthOutOfRange;  // "%1" is the column's caption
        QString isNull;
        QString notOnServer;
    };

    SaveTreeWidget(QWidget* parent, const Identity& identity);

    virtual Words words() const = 0;
    // Whether the server holds the record's set of that kind, in words.
    QString existenceText(const BOMInfo& record, int kind) const;
    void verifyItem(QTreeWidgetItem* item) override;
    // "(<caption> is NULL)" for each "code" or "revision" column whose
    // property is missing or empty in the tree's own set.
    QString checkCodeRevision(QTreeWidgetItem* item) const;

    // The first item of the first tree, root first and then depth first,
    // whose record has that main file; null when none.
    QTreeWidgetItem* findItemByMainFile(const QString& url) const;
    static QString mainFileUrlOf(const BOMInfo& record);

private:
    QString lengthFindings(QTreeWidgetItem* item) const;
    // The items of the first tree with that main file, in pre-order.
    QList<QTreeWidgetItem*> itemsWithMainFile(const QString& url) const;
    void noteSubtree(QTreeWidgetItem* item);
    void noteInsertedRows(const QModelIndex& parent, int first, int last);
    void noteChangedRecords(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void forgetRemovedRows(const QModelIndex& parent, int first, int last);

    const Identity m_identity;
    MainFileIndex m_mainFiles;
};
