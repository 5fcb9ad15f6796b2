/*
 * Places a label and a push button inside a line edit through a layout, and relays the button's
 * click as the widget's own signal. setSubText() must run for the text margins to match the two
 * captions.
 */
#include "widgets/CMyLineEditWithBut2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CMyLineEditWithBut2::CMyLineEditWithBut2(QWidget* parent)
    : QLineEdit(parent)
    , m_label(new QLabel(this))
    , m_button(new QPushButton(this))
{
    m_label->setObjectName(QStringLiteral("mSublabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_button->setObjectName(QStringLiteral("mSubBut"));
    m_button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &CMyLineEditWithBut2::slot_clicked);
}

void CMyLineEditWithBut2::setSubText(const QString& labelText, const QString& buttonText)
{
    m_label->setText(labelText);
    m_button->setText(buttonText);
    // Keep the typed text clear of the label and the button.
    constexpr int kGap = 6;
    // The layout does not affect where the edit draws its text, so the margins do: hints of 40 and
    // 60 pixels give 46 on the left and 66 on the right.
    setTextMargins(m_label->sizeHint().width() + kGap, 0, m_button->sizeHint().width() + kGap, 0);
}

void CMyLineEditWithBut2::slot_clicked()
{
    emit clicked();
}
