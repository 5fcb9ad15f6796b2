#pragma once
#include <QString>

#include <functional>

class Gallery;
class SetwiseWorkstation;
class QtDlgSetwise;

// The installer's road as a user takes it, on a package laid out from the
// staged tree and a workstation made in a folder: the wizard installs the
// platform and AutoCAD 2018 through the licence and component pages, the
// installed client takes the AutoCAD plug-in's registration and ends on its
// command 6, and the wizard removes everything again, leaving nothing behind.
// Each page it passes is pictured; each step is checked and written to the
// transcript.
class SetwiseDemo {
public:
    using Transcript = std::function<void(const QString& line)>;

    SetwiseDemo(const QString& packageRoot, const QString& workFolder, const QString& pictureFolder,
                Transcript transcript);

    // Whether every step worked.
    bool run();

private:
    bool install(SetwiseWorkstation& workstation, Gallery& gallery);
    bool runInstalledClient();
    bool uninstall(SetwiseWorkstation& workstation, Gallery& gallery);
    bool report(bool ok, const QString& step, const QString& detail);
    bool picture(Gallery& gallery, QtDlgSetwise& dialog, const QString& name);

    QString m_packageRoot;
    QString m_workFolder;
    QString m_pictureFolder;
    Transcript m_transcript;
};
