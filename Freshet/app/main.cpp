// Updater: brings a workstation's installed CAD plug-in files up to the state
// of an FTP update tree; its callers read only the exit code.
#include "Freshet/engine/CFreshetApp.h"
#include "shared/modal/UnattendedAnswerer.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Outside callers and the demo run it where nobody can answer a box.
    const auto unattended = UnattendedAnswerer::forPlatform(
        [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); });
    return CFreshetApp::runProgram(argc, argv);
}
