#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ClientHarness;
class HarnessAnswerer;

// The first end-to-end run of the client: plmsim with its demo data on
// loopback, the client's main window in this process, and pipepeer playing
// AutoCAD with a drawing. The plug-in registers, logs the user in with the
// tenant choice, shows the about box, saves (the drawing is read into the CAD
// data store) and logs out. Each step is checked and written to the
// transcript; each dialog the user passes is pictured into the picture folder.
class DemoScenario {
public:
    DemoScenario(const QString& pictureFolder, std::function<void(const QString&)> transcript);

    // Whether every step worked.
    bool run();

private:
    // What the client held when it ended one plug-in command.
    struct CommandEnd {
        int code = 0;
        bool loggedIn = false;
        QString user;
        QString tenant;
    };

    void report(bool ok, const QString& step, const QString& detail);
    void expectDialogs(HarnessAnswerer& answerer, const QString& serverUrl) const;
    bool checkLogin(const CommandEnd& end);
    bool checkAbout(const HarnessAnswerer& answerer);
    bool checkSave(const ClientHarness& harness);
    bool checkLogout(const CommandEnd& end, const HarnessAnswerer& answerer);

    QString m_pictureFolder;
    std::function<void(const QString&)> m_transcript;
    QVector<CommandEnd> m_ends;
    bool m_ok = true;
};
