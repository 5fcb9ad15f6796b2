// Vellumhub: the tray client that CAD plug-ins start with no arguments. It
// waits for its plug-in on the plant pipe and lives until its exit sequence.
#include "shell/ClientStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return ClientStartup::run(app);
}
