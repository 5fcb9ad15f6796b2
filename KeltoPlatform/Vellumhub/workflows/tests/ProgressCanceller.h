#pragma once
#include "widgets/DlgProgressBar.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace workflows_tests {

// Plays the user who stops a transfer: once a progress window shows and
// `ready` says so, clicks its Cancel through the window system, as a mouse
// does, so that a window a modal dialog blocks does not take the click; or
// closes the window as the window system does (Alt+F4, the frame's button).
class ProgressCanceller {
public:
    using Ready = std::function<bool(const DlgProgressBar&)>;
    enum class Gesture { ClickCancel, CloseWindow };

    explicit ProgressCanceller(Ready ready, Gesture gesture = Gesture::ClickCancel)
        : m_ready(std::move(ready))
        , m_gesture(gesture)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }

    // The status line reads neither of the texts the window starts with: a
    // file of the batch is through, so the batch runs.
    static bool aFileIsThrough(const DlgProgressBar& progress)
    {
        const QString status = progress.findChild<QLabel*>(QStringLiteral("label"))->text();
        return status.startsWith(QLatin1Char('/'));
    }

    bool clicked() const { return m_clicked; }

private:
    void look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<DlgProgressBar*>(window);
            if (!progress || !progress->isVisible() || !progress->windowHandle() || !m_ready(*progress))
                continue;
            auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("pushButton"));
            m_timer.stop();
            m_clicked = true;
            if (m_gesture == Gesture::CloseWindow) {
                progress->windowHandle()->close();
                return;
            }
            QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              cancel->mapTo(progress, cancel->rect().center()));
            return;
        }
    }

    Ready m_ready;
    Gesture m_gesture;
    QTimer m_timer;
    bool m_clicked = false;
};

} // namespace workflows_tests
