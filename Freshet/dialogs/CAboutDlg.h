#pragma once
#include <QDialog>

// The updater's about box: its icon, name and version, and "确定".
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
