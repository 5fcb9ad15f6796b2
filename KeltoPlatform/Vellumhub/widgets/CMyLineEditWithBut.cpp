/*
 * Lays a push button over a line edit whose text the user cannot type into, and relays the
 * button's click as the widget's own signal, so owners need not reach the child.
 */
#include "widgets/CMyLineEditWithBut.h"

#include <QHBoxLayout>
#include <QPushButton>

CMyLineEditWithBut::CMyLineEditWithBut(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QPushButton(this))
{
    setReadOnly(true);
    m_button->setObjectName(QStringLiteral("mSubBut"));
    m_button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &CMyLineEditWithBut::slot_clicked);
}

void CMyLineEditWithBut::slot_clicked()
{
    emit clicked();
}
