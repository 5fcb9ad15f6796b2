/*
 * Lays out a picker's frame and routes its buttons to two slots that the derived picker
 * implements. The constructor places the title bar and the button bar; the derived class then
 * calls setContent to fill the gap between them.
 */
#include "editing/DlgReferenceBase.h"

#include "widgets/CMyBottomButView.h"
#include "widgets/CMyOnlyLableTitleBar.h"

#include <QVBoxLayout>

DlgReferenceBase::DlgReferenceBase(QWidget* parent)
    : QWidget(parent)
    , m_titleBar(new CMyOnlyLableTitleBar(this))
    , m_layout(new QVBoxLayout(this))
    , m_buttons(new CMyBottomButView(this))
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The skin paints the picker's background.
    setAttribute(Qt::WA_StyledBackground);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 10);
    m_layout->setSpacing(0);
    m_titleBar->setDoubleClickMax(false);
    m_layout->insertWidget(0, m_titleBar);
    m_layout->addWidget(m_buttons);

    connect(m_titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgReferenceBase::slot_clickCancel);
    connect(m_buttons, &CMyBottomButView::sig_clickOK, this, &DlgReferenceBase::slot_clickOK);
    connect(m_buttons, &CMyBottomButView::sig_clickCancel, this, &DlgReferenceBase::slot_clickCancel);
}

void DlgReferenceBase::setContent(const QString& title, QWidget* content)
{
    // Index 1 is the place right below the title bar; null content changes only the title.
    if (content)
        m_layout->insertWidget(1, content);
    m_titleBar->setTitle(title, QString());
}
