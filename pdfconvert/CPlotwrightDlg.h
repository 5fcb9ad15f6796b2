#pragma once
#include <QDialog>

class QLineEdit;

// Plotwright's password dialog: "请输入图纸密码:" over a masked edit, OK
// and Cancel, run through the dialog seam.
class CPlotwrightDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPlotwrightDlg(const QString& drawingName, QWidget* parent = nullptr);

    // The typed password on OK, empty on Cancel.
    QString ask();

private:
    QLineEdit* m_password;
};
