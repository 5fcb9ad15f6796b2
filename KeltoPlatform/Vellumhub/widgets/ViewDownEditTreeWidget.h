#pragma once
#include "widgets/View_TreeWidget_Gen.h"

// What the record trees of the download pages share: checkable, single
// selection, and a single value written into one property set of the item's
// record, group 1. The trees differ only in the kinds they read and the set
// they write.
class ViewDownEditTreeWidget : public View_TreeWidget_Gen {
    Q_OBJECT

public:
    // Writes the value under the field's name into every column of that name,
    // with the column's reference return map as the value's aliases; nothing
    // when no column has the name.
    void setItemValue(QTreeWidgetItem* item, JsonRes field, CBasePropertyUnit value) override;

protected:
    ViewDownEditTreeWidget(int readKindMask, int writtenKind, QWidget* parent);

private:
    int m_writtenKind;
};
