/*
 * A title bar that lays out a single label and forwards setTitle to it; the object names set here
 * are what style sheets and lookups can select.
 */
#include "widgets/BaseCtrlOnlyLableTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>

BaseCtrlOnlyLableTitleBar::BaseCtrlOnlyLableTitleBar(QWidget* parent)
    : ViewBlankTitleBar(parent)
    , mLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("mTitle"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    mLabel->setObjectName(QStringLiteral("mLabel"));
    // Markup in a title is shown literally instead of being rendered.
    mLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(mLabel);
    setMaximumHeight(50);
}

void BaseCtrlOnlyLableTitleBar::setTitle(const QString& title)
{
    mLabel->setText(title);
}
