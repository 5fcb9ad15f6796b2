#pragma once
#include "foundation/BOMInfo.h"
#include "widgets/CMyRoundShadowBGDlg.h"

class ViewPropertyForm;

// The edit dialog of one record's material or document: a title bar, the
// property view and an OK/Cancel row. OK has the view submit; a successful
// submission accepts, a refused one shows the failure and keeps the dialog
// open. Cancel, the title bar's close and Escape release the lock the view
// took; a first show that could not load or lock the record rejects at once.
class DlgPropertyEdit : public CMyRoundShadowBGDlg {
    Q_OBJECT

public slots:
    void slot_SubmitRes(QString text);
    void slot_Cancel();
    void slot_clickOK();
    void slot_clickCancel();
    // Releases the view's lock, then rejects.
    void reject() override;

protected:
    // Takes `view` as its child; `failurePrefix` goes before a refused
    // submission's reason.
    DlgPropertyEdit(ViewPropertyForm* view, const QString& title, const QString& failurePrefix, QWidget* parent);

    BOMInfo m_record;

private:
    ViewPropertyForm* m_view;
    const QString m_failurePrefix;
};
