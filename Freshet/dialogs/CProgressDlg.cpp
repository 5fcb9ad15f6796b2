/*
 * Shows an update's progress as one bar that moves a step at a time. begin opens the window, sets
 * the text and range and rewinds the bar; each advance then adds one to the bar's own position,
 * the only count kept. Both handle pending events themselves, so painting and clicks get through
 * between steps.
 */
#include "Freshet/dialogs/CProgressDlg.h"

#include "Freshet/dialogs/CTextProgressCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// The window's layout in pixels (its dialog units at the system font).
constexpr QSize kWindowSize{348, 46};
constexpr QRect kBarRect{10, 11, 327, 23};
constexpr QRect kCancelRect{315, 11, 23, 23};

} // namespace

CProgressDlg::CProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      m_bar(new CTextProgressCtrl(this)), m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setFixedSize(kWindowSize);
    m_bar->setObjectName(QStringLiteral("201"));
    m_bar->setGeometry(kBarRect);
    m_bar->SetColours(QColor(64, 99, 122), Qt::white, QColor(64, 99, 122), Qt::white);
    m_cancel->setObjectName(QStringLiteral("4000"));
    m_cancel->setGeometry(kCancelRect);
    m_cancel->setAutoDefault(false);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
}

void CProgressDlg::begin(const QString& text, int steps)
{
    show();
    m_bar->SetWindowText(text);
    m_bar->repaint();
    // With 0 steps the range would be 0..0, for which the bar paints nothing, not even its text.
    m_bar->SetRange(0, std::max(steps, 1));
    m_bar->SetPos(0);
    QApplication::processEvents();
}

void CProgressDlg::advance()
{
    m_bar->SetPos(m_bar->GetPos() + 1);
    QApplication::processEvents();
}

// Left to QDialog, Escape would reject and hide the window, and Enter could press a default
// button.
void CProgressDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
