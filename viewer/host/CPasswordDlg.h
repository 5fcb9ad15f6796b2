#pragma once
#include <QDialog>

class QLineEdit;

// The viewer's password dialog: "Enter password for the drawing:", the
// drawing's file name, a masked edit that forces letters to upper case, OK
// and Cancel, run through the dialog seam.
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(const QString& drawingName, QWidget* parent = nullptr);

    // True on OK with the edit's whole text.
    bool ask(QString& password);

private:
    QLineEdit* m_password;
};
