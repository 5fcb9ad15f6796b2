#pragma once
#include <QDialog>

class QRadioButton;

// Asked when the main window is closed: minimise to the tray or exit. OK
// emits sig_Cancel(false) and accepts for "Direct exit", rejects for
// "Minimize to tray"; Cancel emits sig_Cancel(true) and rejects; Escape and
// the window's close button reject without a signal. exec() runs through the
// process's ModalAnswerer.
class DlgExitConfirm : public QDialog {
    Q_OBJECT

public:
    explicit DlgExitConfirm(QWidget* parent = nullptr);

    int exec() override;

signals:
    void sig_Cancel(bool cancelled);

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    QRadioButton* m_tray;
    QRadioButton* m_exit;
};
