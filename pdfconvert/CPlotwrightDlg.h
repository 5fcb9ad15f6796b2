#pragma once
#include <QDialog>

class QAction;
class QLineEdit;

// Plotwright's password dialog: "请输入图纸密码:" over a masked edit, OK
// and Cancel, run through the dialog seam. It shows the application's icon,
// and its window menu holds "关于 Plotwright(&A)...", which opens the About
// box.
class CPlotwrightDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPlotwrightDlg(const QString& drawingName, QWidget* parent = nullptr);

    // The typed password on OK, empty on Cancel.
    QString ask();
    QAction* aboutAction() const { return m_about; }

private:
    void showAbout();

    QLineEdit* m_password;
    QAction* m_about;
};
