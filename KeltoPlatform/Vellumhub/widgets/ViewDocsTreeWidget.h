#pragma once
#include "widgets/SaveTreeWidget.h"

// The documents of the drawing or model on the save wizard's document step:
// no check boxes, one item selected at a time. Edits go into the document.
class ViewDocsTreeWidget : public SaveTreeWidget {
    Q_OBJECT

public:
    explicit ViewDocsTreeWidget(QWidget* parent = nullptr);

    // Merges the record's set of that kind into the item that holds the same
    // main file (record's values win, its flags are added) and rewrites it;
    // nothing when the record has no main file or no item holds it.
    void updateDocItem(const BOMInfo& record, int kind);

protected:
    // "Cad_DocExistStatus" shows whether the server holds the document.
    void setItemColumn(QTreeWidgetItem* item, const int& column, const JsonRes& field,
                       const BOMInfo& record) override;
    Words words() const override;
};
