#pragma once
#include <QDialog>
#include <QMap>
#include <QString>

class QLabel;
class QTextEdit;

// The about box: the client's name and version, the name and version of the
// CAD plug-in that asked for it ("SOFT_Name", "SOFT_Version" of its about
// map) and the agreement text of the current language. A frameless window
// moved by its title bar; exec() runs through the process's ModalAnswerer.
class DlgAbout : public QDialog {
    Q_OBJECT

public:
    explicit DlgAbout(const QMap<QString, QString>& info, QWidget* parent = nullptr);

    int exec() override;

private slots:
    void on_pushButton_cancel_clicked();

private:
    void buildForm();
    void fillTexts();

    QMap<QString, QString> m_info;
    QWidget* TittieBar = nullptr;
    QLabel* Lab_PlatformName = nullptr;
    QLabel* Lab_PlatformVersion = nullptr;
    QLabel* Lab_PluginName = nullptr;
    QLabel* Lab_PluginVersion = nullptr;
    QTextEdit* Text_Description = nullptr;
};
