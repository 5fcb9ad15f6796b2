#pragma once
#include "widgets/CMyRoundShadowBGDlg.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of file transfers: a title bar, a progress bar and a
// status line that the transfer code advances step by step. Each change
// processes pending events so the window repaints during the caller's work.
// Its cancel button and its title bar's close button emit sig_Cancel(); the
// transfer decides what a cancel means, and hides both while there is nothing
// it can stop.
class DlgProgressBar : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    explicit DlgProgressBar(const QString& title, QWidget* parent = nullptr);

    void setMaximum(int max);
    // An empty text leaves the status line as it was.
    void setValue(int value, const QString& text);
    // Shows or hides the cancel and close buttons; shown at first.
    void setCancellable(bool cancellable);

signals:
    void sig_Cancel();

protected:
    // Escape and a close from the window system (Alt+F4, the frame's
    // button) are the user's cancel, not a close: a window closed while its
    // transfer goes on would leave nothing to stop it with. The transfer
    // closes the window itself once it has stopped.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void slot_cancelclicked();
    // One step further; an empty text leaves the status line as it was.
    void slot_IncreaseValue(QString str);

private:
    void showStatus(const QString& text);
    // Emits sig_Cancel() while there is something to stop.
    void askToCancel();

    QProgressBar* m_bar;
    QLabel* m_status;
    QPushButton* m_cancel;
    QPushButton* m_close;  // the title bar's
};
