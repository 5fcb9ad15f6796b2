/*
 * Builds a row with an OK and a Cancel button and relays their clicks as signals. The two name
 * constants tie the code together: they are set at creation and used for each later lookup, so
 * renaming a button from outside cuts it off from the setters.
 */
#include "widgets/CMyBottomButView.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
constexpr int kCMyBottomButViewSkinId = 3;
const char* const kOkName = "pushButton_ok";
const char* const kCancelName = "pushButton_cancel";
} // namespace

CMyBottomButView::CMyBottomButView(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(60);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 0, 20, 0);
    layout->setSpacing(10);
    // The stretch takes up the spare width and pushes both buttons to the right edge.
    layout->addStretch(1);

    auto* ok = new QPushButton(tr("Ok"), this);
    ok->setObjectName(QLatin1String(kOkName));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QLatin1String(kCancelName));
    layout->addWidget(ok);
    layout->addWidget(cancel);

    connect(ok, &QPushButton::clicked, this, &CMyBottomButView::slot_clickOK);
    connect(cancel, &QPushButton::clicked, this, &CMyBottomButView::slot_clickCancel);
    // Loaded once the buttons exist and carry the names that the style sheet selects.
    SessionStore::loadQss(this, getSkinQssPath(kCMyBottomButViewSkinId));
}

void CMyBottomButView::setButtonEnabled(int which, bool enabled)
{
    const char* name = which == 0 ? kOkName : kCancelName;
    // If no button has that name, the call does nothing.
    if (auto* button = findChild<QPushButton*>(QLatin1String(name)))
        button->setEnabled(enabled);
}

// Changes the caption only; the object name stays, so lookups and styling still work.
void CMyBottomButView::setOkText(const QString& text)
{
    if (auto* ok = findChild<QPushButton*>(QLatin1String(kOkName)))
        ok->setText(text);
}

void CMyBottomButView::slot_clickOK()
{
    emit sig_clickOK();
}

void CMyBottomButView::slot_clickCancel()
{
    emit sig_clickCancel();
}
