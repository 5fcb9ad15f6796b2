#pragma once
#include <QDialog>
#include <QString>

class CTextProgressCtrl;
class QPushButton;

// The small frameless window an update run shows on top of everything while
// files are transferred: one text progress bar. Enter and Escape do not close
// it; the hidden "取消" only records that a cancel was asked for.
class CProgressDlg : public QDialog {
public:
    explicit CProgressDlg(QWidget* parent = nullptr);

    // Shows the window with `text` on the bar and the range 0..steps (at least 1).
    void begin(const QString& text, int steps);
    // One more file done; pending window messages are handled so it repaints.
    void advance();
    CTextProgressCtrl& bar() const { return *m_bar; }
    bool cancelRequested() const { return m_cancelRequested; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CTextProgressCtrl* m_bar;
    QPushButton* m_cancel;
    bool m_cancelRequested = false;
};
