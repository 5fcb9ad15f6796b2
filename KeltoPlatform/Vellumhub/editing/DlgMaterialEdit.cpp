#include "editing/DlgMaterialEdit.h"

#include "editing/ViewMaterialEdit.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyBottomButView.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgMessageBox.h"

#include <QVBoxLayout>

namespace {
constexpr int kSkinId = 27;
} // namespace

DlgMaterialEdit::DlgMaterialEdit(QWidget* parent)
    : CMyRoundShadowBGDlg(parent), m_view(new ViewMaterialEdit(false, this))
{
    m_resizable = true;
    setObjectName(QStringLiteral("DlgMaterialEdit"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    auto* titleBar = new CMyOnlyLableTitleBar(this);
    titleBar->setTitle(tr("Material Edit"), QString());
    titleBar->setDoubleClickMax(false);
    auto* buttons = new CMyBottomButView(this);
    layout->addWidget(titleBar);
    layout->addWidget(m_view);
    layout->addWidget(buttons);
    setAutoFillBackground(true);
    resize(1055, 720);
    SessionStore::loadQss(this, getSkinQssPath(kSkinId));

    // The title bar's close leaves no lock behind, as Cancel does.
    connect(titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgMaterialEdit::slot_clickCancel);
    connect(m_view, &ViewMaterialEdit::signal_SubmitRes, this, &DlgMaterialEdit::slot_SubmitRes);
    connect(m_view, &ViewMaterialEdit::signal_NeedClose, this, &DlgMaterialEdit::slot_Cancel);
    connect(buttons, &CMyBottomButView::sig_clickOK, this, &DlgMaterialEdit::slot_clickOK);
    connect(buttons, &CMyBottomButView::sig_clickCancel, this, &DlgMaterialEdit::slot_clickCancel);
}

void DlgMaterialEdit::setMaterial(const BOMInfo& record)
{
    m_record = record;
    m_view->setEnum(*m_record.enumOf(PropKind_Mat));
}

void DlgMaterialEdit::getMaterial(BOMInfo& out)
{
    CBasePropertyEnum material;
    m_view->getEnum(material);
    m_record.setEnum(PropKind_Mat, material);
    out = m_record;
}

void DlgMaterialEdit::slot_SubmitRes(QString text)
{
    if (text.isEmpty())
        accept();
    else
        DlgMessageBox::information(QString(), tr("Submit Material Fail! ") + text);
}

void DlgMaterialEdit::slot_Cancel()
{
    reject();
}

void DlgMaterialEdit::slot_clickOK()
{
    m_view->slot_clickOK();
}

void DlgMaterialEdit::slot_clickCancel()
{
    reject();
}

void DlgMaterialEdit::reject()
{
    m_view->unlockOnClose();
    CMyRoundShadowBGDlg::reject();
}
