#pragma once
#include <QDialog>

// Plotwright's About box: its icon, "Plotwright，1.0 版" and "确定".
class CPlotwrightAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPlotwrightAboutDlg(QWidget* parent = nullptr);
};
