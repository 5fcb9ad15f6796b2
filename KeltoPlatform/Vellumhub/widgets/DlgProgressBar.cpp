/*
 * Shows progress for a caller that keeps the event loop waiting: updates to the range, value and
 * status process pending events themselves. The buttons, Escape and a close by the user lead to
 * sig_Cancel() and leave the window open, while a close from code goes to the base class. Since
 * clicks are delivered by the same processing, sig_Cancel() can be emitted while an update call is
 * still running, and callers must expect that.
 */
#include "widgets/DlgProgressBar.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyOnlyLableTitleBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDlgProgressBarSkinId = 33;
}

DlgProgressBar::DlgProgressBar(const QString& title, QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
{
    setObjectName(QStringLiteral("DlgProgressBar"));
    setWindowTitle(QStringLiteral("DlgProgressBar"));
    resize(478, 221);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(10, 10, 10, 10);

    // Placed below the title bar that the dialog inserts above them, so that
    // all of them fit in its height.
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    m_cancel = new QPushButton(tr("cancel"), body);
    m_cancel->setObjectName(QStringLiteral("pushButton"));
    m_cancel->setGeometry(338, 96, 93, 28);
    m_bar = new QProgressBar(body);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setGeometry(30, 28, 401, 23);
    m_bar->setValue(24);
    m_status = new QLabel(tr("TextLabel"), body);
    m_status->setObjectName(QStringLiteral("label"));
    m_status->setGeometry(30, 58, 361, 16);
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(body);

    // A window of its own also when it has a parent (the dialog it reports for).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* titleBar = new CMyOnlyLableTitleBar(this);
    titleBar->setTitle(title, QString());
    layout->insertWidget(0, titleBar);
    // Looked up by object name, so it is null if the title bar has no button called mBut;
    // setCancellable() checks for that.
    m_close = titleBar->findChild<QPushButton*>(QStringLiteral("mBut"));
    connect(titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgProgressBar::slot_cancelclicked);
    connect(m_cancel, &QPushButton::clicked, this, &DlgProgressBar::slot_cancelclicked);
    SessionStore::loadQss(this, getSkinQssPath(kDlgProgressBarSkinId));
}

void DlgProgressBar::setMaximum(int max)
{
    // With a maximum of 0 both ends coincide and Qt shows a busy indicator instead of a share.
    m_bar->setRange(0, max);
    QCoreApplication::processEvents();
}

void DlgProgressBar::setValue(int value, const QString& text)
{
    showStatus(text);
    m_bar->setValue(value);
    QCoreApplication::processEvents();
}

void DlgProgressBar::setCancellable(bool cancellable)
{
    m_cancel->setVisible(cancellable);
    if (m_close)
        m_close->setVisible(cancellable);
}

void DlgProgressBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        CMyRoundShadowBGDlg::keyPressEvent(event);
        return;
    }
    askToCancel();
}

void DlgProgressBar::closeEvent(QCloseEvent* event)
{
    // A close() from code is not spontaneous, which is how the transfer can still get rid of the
    // window.
    if (!event->spontaneous()) {
        CMyRoundShadowBGDlg::closeEvent(event);
        return;
    }
    event->ignore();
    askToCancel();
}

void DlgProgressBar::askToCancel()
{
    // The button's visibility doubles as the state set by setCancellable(), so Escape does nothing
    // while it is hidden.
    if (m_cancel->isVisible())
        emit sig_Cancel();
}

void DlgProgressBar::slot_IncreaseValue(QString str)
{
    showStatus(str);
    // QProgressBar ignores a value beyond its maximum, so at 10 of 10 a further step leaves it at
    // 10.
    m_bar->setValue(m_bar->value() + 1);
    QCoreApplication::processEvents();
}

void DlgProgressBar::slot_cancelclicked()
{
    emit sig_Cancel();
}

void DlgProgressBar::showStatus(const QString& text)
{
    if (!text.isEmpty())
        m_status->setText(text);
}
