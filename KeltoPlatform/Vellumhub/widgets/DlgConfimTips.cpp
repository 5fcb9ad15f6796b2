/*
 * Lays out a confirmation of a title bar, a centred text and a frame with two buttons, and turns
 * the user's choice into the dialog's result. The caller sets the wording with setTipText before
 * running the dialog; until then the text is empty. The title bar's close signal goes to the same
 * slot as Cancel, so closing never counts as consent.
 */
#include "widgets/DlgConfimTips.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyOnlyLableTitleBar.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDlgConfimTipsSkinId = 22;
}

DlgConfimTips::DlgConfimTips(QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_titleBar(new CMyOnlyLableTitleBar(this))
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("DlgConfimTips"));
    resize(454, 256);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(10, 10, 10, 10);

    m_titleBar->setDoubleClickMax(false);
    connect(m_titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgConfimTips::slot_cancel_clicked);

    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    // Markup in the message is shown literally instead of being rendered.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* ok = new QPushButton(tr("ok"), frame);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    // The buttons sit at fixed positions inside the frame, outside any layout, so they do not move
    // when the dialog is resized or a translated caption is longer.
    ok->setGeometry(80, 30, 101, 31);
    auto* cancel = new QPushButton(tr("Cancel"), frame);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    cancel->setGeometry(260, 30, 101, 31);

    layout->addWidget(m_titleBar);
    layout->addWidget(m_label);
    layout->addWidget(frame);

    connect(ok, &QPushButton::clicked, this, &DlgConfimTips::slot_ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &DlgConfimTips::slot_cancel_clicked);
    SessionStore::loadQss(this, getSkinQssPath(kDlgConfimTipsSkinId));
}

void DlgConfimTips::setTipText(const QString& title, const QString& text)
{
    m_titleBar->setTitle(title, QString());
    m_label->setText(text);
}

void DlgConfimTips::slot_ok_clicked()
{
    accept();
}

void DlgConfimTips::slot_cancel_clicked()
{
    reject();
}
