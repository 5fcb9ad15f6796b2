#pragma once
#include <QDialog>

// "About Lookwell": the icon, the version line and OK ("okButton").
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
