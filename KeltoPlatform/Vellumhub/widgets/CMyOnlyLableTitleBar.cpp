/*
 * Builds a caption row of two labels and a close button, and leaves it to the owner to act on the
 * close signal. setTitle() may be called repeatedly; each call decides anew whether the second
 * label is visible.
 */
#include "widgets/CMyOnlyLableTitleBar.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {
constexpr int kCMyOnlyLableTitleBarSkinId = 2;
}

CMyOnlyLableTitleBar::CMyOnlyLableTitleBar(QWidget* parent)
    : ViewBlankTitleBar(parent)
    , mLabel(new QLabel(this))
    , mSubLabel(new QLabel(this))
    , mBut(new QPushButton(this))
{
    setObjectName(QStringLiteral("mTitle"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    mLabel->setObjectName(QStringLiteral("mLabel"));
    // Plain text keeps markup characters in a title visible as typed instead of being interpreted.
    mLabel->setTextFormat(Qt::PlainText);
    mSubLabel->setObjectName(QStringLiteral("mSubLabel"));
    mSubLabel->setTextFormat(Qt::PlainText);
    mBut->setObjectName(QStringLiteral("mBut"));
    mBut->setFixedSize(24, 24);
    layout->addWidget(mLabel);
    layout->addWidget(mSubLabel);
    // Takes up the spare width, which keeps the labels at the left and the button at the right.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(mBut);
    setMaximumHeight(50);

    connect(mBut, &QPushButton::clicked, this, &CMyOnlyLableTitleBar::slot_clicked);
    SessionStore::loadQss(this, getSkinQssPath(kCMyOnlyLableTitleBarSkinId));
}

void CMyOnlyLableTitleBar::setTitle(const QString& title, const QString& subTitle)
{
    mLabel->setText(title);
    if (subTitle.isEmpty()) {
        mSubLabel->hide();
        return;
    }
    mSubLabel->setText(subTitle);
    // An earlier call with an empty sub-title may have hidden the label.
    mSubLabel->show();
}

void CMyOnlyLableTitleBar::slot_clicked()
{
    emit sig_close();
}
