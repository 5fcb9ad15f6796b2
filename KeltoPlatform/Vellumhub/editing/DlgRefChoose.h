#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/JsonRes.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyStep.h"
#include "widgets/CMyRoundShadowBGDlg.h"

class DlgReferenceBase;
class QHBoxLayout;

// Picks the value of one reference field. On its first showing it asks the
// server how the reference is presented and hosts the matching picker (a
// grid or a tree); the picker's OK accepts with the chosen unit, its Cancel
// or close button rejects. A failed request or an unknown presentation
// rejects after telling the user.
//
// Run it modally with the caller as parent and read selectedRef() after an
// accepted run; the caller gives the unit the field's reference return map
// as aliases before storing it.
class DlgRefChoose : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    // The services `refModule` names: kDocumentService asks the document
    // service, any other the material service.
    static constexpr int kMaterialService = 1;
    static constexpr int kDocumentService = 2;

    DlgRefChoose(const JsonRes& field, int refModule, QWidget* parent = nullptr);

    void selectedRef(CBasePropertyUnit& out) const;

signals:
    void sig_SelectRef(CBasePropertyUnit unit);
    void signal_FirstShow();

public slots:
    void slot_RequesRes(int status, QString reply);
    void slot_OK(CBasePropertyUnit unit);
    void slot_Cancel();
    void slot_FirstShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The picker of a presentation code; null for a code without one.
    DlgReferenceBase* createPicker(int uiType);

    int refModule;
    JsonRes m_field;
    CBasePropertyUnit m_chosen;
    CFuncQHttps m_https;
    ReplyStep m_replyStep;
    CFuncHttpsDataProcesser m_processer;
    DlgReferenceBase* m_picker = nullptr;
    QHBoxLayout* m_layout;
};
