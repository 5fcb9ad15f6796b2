#pragma once
#include "widgets/SaveTreeWidget.h"

// The EBOM of the save wizard: one item per EBOM line with its material, each
// with a check box. Edits go into the material and count as changes.
class ViewEbomTreeWidget : public SaveTreeWidget {
    Q_OBJECT

public:
    explicit ViewEbomTreeWidget(QWidget* parent = nullptr);

protected:
    // "Cad_Index" shows the item's key, "Cad_MatExistStatus" and
    // "Cad_NodeExistStatus" whether the server holds the material and the
    // EBOM line.
    void setItemColumn(QTreeWidgetItem* item, const int& column, const JsonRes& field,
                       const BOMInfo& record) override;
    Words words() const override;
};
