#pragma once
#include "editing/DlgPropertyEdit.h"

class ViewMaterialEdit;

// "Material Edit": edits the material of one record in a material view
// (without reference loading); see DlgPropertyEdit.
//
// Use: setMaterial(record), exec(); after an accepted run getMaterial()
// gives the record with the saved material.
class DlgMaterialEdit : public DlgPropertyEdit {
    Q_OBJECT

public:
    explicit DlgMaterialEdit(QWidget* parent = nullptr);

    void setMaterial(const BOMInfo& record);
    void getMaterial(BOMInfo& out);

private:
    DlgMaterialEdit(ViewMaterialEdit* view, QWidget* parent);

    ViewMaterialEdit* m_materialView;
};
