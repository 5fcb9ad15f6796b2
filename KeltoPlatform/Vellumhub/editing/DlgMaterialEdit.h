#pragma once
#include "foundation/BOMInfo.h"
#include "widgets/CMyRoundShadowBGDlg.h"

class ViewMaterialEdit;

// "Material Edit": edits the material of one record in a material view
// (without reference loading). OK has the view submit; a successful
// submission accepts. Cancel, the title bar's close and Escape release the
// lock the view took; a first show that could not load or lock the material
// rejects at once.
//
// Use: setMaterial(record), exec(); after an accepted run getMaterial()
// gives the record with the saved material.
class DlgMaterialEdit : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    explicit DlgMaterialEdit(QWidget* parent = nullptr);

    void setMaterial(const BOMInfo& record);
    void getMaterial(BOMInfo& out);

public slots:
    void slot_SubmitRes(QString text);
    void slot_Cancel();
    void slot_clickOK();
    void slot_clickCancel();
    // Releases the view's lock, then rejects.
    void reject() override;

private:
    BOMInfo m_record;
    ViewMaterialEdit* m_view;
};
