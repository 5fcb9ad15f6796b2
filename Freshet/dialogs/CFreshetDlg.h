#pragma once
#include "Freshet/engine/UpdateRequest.h"
#include "Freshet/engine/UpdaterFiles.h"
#include "Freshet/transfer/UploadSession.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

// The administrator's window: generates the local manifest, pulls the FTP
// update tree's files onto this workstation ("服务器 --> 本地") and publishes
// this workstation's files to it ("本地 --> 服务器", created hidden and
// reachable by its object name "1004"). Controls carry their ids as object
// names. Its boxes run through the program's dialog seam.
class CFreshetDlg : public QDialog {
public:
    // `programPath`: the running updater, below the install root's "common/Update".
    CFreshetDlg(UpdaterFiles files, QString programPath, QWidget* parent = nullptr);

    // The server fields as typed; false after the port's message when it is
    // no whole number from 0 to 65535.
    bool takeValues();
    // The address, account and password checks with their messages, then the
    // connection test with the taken values (a failed test ends silently).
    bool CheckServerInputs();
    // The texts alone: each check's message, the server not asked.
    bool checkInputTexts();

    void OnBtnServerToLocal();
    void OnBtnLocalToServer();
    void OnBtnGenerate();
    void showAbout();

private:
    void buildGenerateGroup();
    void buildServerGroup();
    QLineEdit* addField(const char* id, const QString& label, int y);
    QPushButton* addButton(const char* id, const QString& text, const QRect& dialogUnits);
    bool refuse(const QString& text);
    void inform(const QString& text);
    bool askToGoOn();
    void transfer(const std::function<bool()>& prepare, const std::function<bool()>& decide,
                  const std::function<bool()>& run);

    UpdaterFiles m_files;
    QString m_programPath;
    UpdateRequest m_request;
    UploadSession m_upload;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    int m_portValue = 21;
};
