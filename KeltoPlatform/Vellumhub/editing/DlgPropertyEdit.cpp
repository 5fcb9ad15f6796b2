/*
 * Frames a property form as a dialog and turns the form's outcome into accept or reject. OK only
 * passes the click to the form; the dialog closes when the form reports a successful submission
 * through slot_SubmitRes. The cancel paths run through reject(), so the form's lock is released in
 * one place.
 */
#include "editing/DlgPropertyEdit.h"

#include "editing/ViewPropertyForm.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyBottomButView.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgMessageBox.h"

#include <QVBoxLayout>

namespace {
constexpr int kDlgPropertyEditSkinId = 27;
} // namespace

DlgPropertyEdit::DlgPropertyEdit(ViewPropertyForm* view, const QString& title, const QString& failurePrefix,
                                 QWidget* parent)
    : CMyRoundShadowBGDlg(parent), m_view(view), m_failurePrefix(failurePrefix)
{
    m_resizable = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    auto* titleBar = new CMyOnlyLableTitleBar(this);
    titleBar->setTitle(title, QString());
    titleBar->setDoubleClickMax(false);
    auto* buttons = new CMyBottomButView(this);
    layout->addWidget(titleBar);
    // Adding the form to this dialog's layout reparents it, so the dialog also destroys it.
    layout->addWidget(m_view);
    layout->addWidget(buttons);
    setAutoFillBackground(true);
    resize(1055, 720);
    SessionStore::loadQss(this, getSkinQssPath(kDlgPropertyEditSkinId));

    // The title bar's close leaves no lock behind, as Cancel does.
    connect(titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgPropertyEdit::slot_clickCancel);
    connect(m_view, &ViewPropertyForm::signal_SubmitRes, this, &DlgPropertyEdit::slot_SubmitRes);
    connect(m_view, &ViewPropertyForm::signal_NeedClose, this, &DlgPropertyEdit::slot_Cancel);
    connect(buttons, &CMyBottomButView::sig_clickOK, this, &DlgPropertyEdit::slot_clickOK);
    connect(buttons, &CMyBottomButView::sig_clickCancel, this, &DlgPropertyEdit::slot_clickCancel);
}

void DlgPropertyEdit::slot_SubmitRes(QString text)
{
    // An empty text means the submission succeeded; otherwise the dialog stays open so that the
    // input can be corrected and sent again.
    if (text.isEmpty())
        accept();
    else
        DlgMessageBox::information(QString(), m_failurePrefix + text);
}

void DlgPropertyEdit::slot_Cancel()
{
    reject();
}

void DlgPropertyEdit::slot_clickOK()
{
    m_view->slot_clickOK();
}

void DlgPropertyEdit::slot_clickCancel()
{
    reject();
}

void DlgPropertyEdit::reject()
{
    // The lock goes first, while the dialog is still up; accept() does not pass through here.
    m_view->unlockOnClose();
    CMyRoundShadowBGDlg::reject();
}
