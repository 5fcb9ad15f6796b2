/*
 * Hands a record's material set to the material view before the dialog runs and writes the view's
 * set back into a kept copy of the record.
 */
#include "editing/DlgMaterialEdit.h"

#include "editing/ViewMaterialEdit.h"

DlgMaterialEdit::DlgMaterialEdit(QWidget* parent) : DlgMaterialEdit(new ViewMaterialEdit(false), parent)
{
}

DlgMaterialEdit::DlgMaterialEdit(ViewMaterialEdit* view, QWidget* parent)
    : DlgPropertyEdit(view, tr("Material Edit"), tr("Submit Material Fail! "), parent), m_materialView(view)
{
    setObjectName(QStringLiteral("DlgMaterialEdit"));
}

void DlgMaterialEdit::setMaterial(const BOMInfo& record)
{
    m_record = record;
    // The record must have a PropKind_Mat set, since the pointer is dereferenced here.
    m_materialView->setEnum(*m_record.enumOf(PropKind_Mat));
}

void DlgMaterialEdit::getMaterial(BOMInfo& out)
{
    CBasePropertyEnum material;
    m_materialView->getEnum(material);
    m_record.setEnum(PropKind_Mat, material);
    out = m_record;
}
