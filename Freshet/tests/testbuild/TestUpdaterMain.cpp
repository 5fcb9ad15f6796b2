// The updater as its process tests run it: the program's own code with the
// boxes answered from files the test names (KELTO_UPDATER_ANSWERS,
// KELTO_UPDATER_BOXES).
#include "FileAnswerer.h"

#include "Freshet/CFreshetApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FileAnswerer answerer(qEnvironmentVariable("KELTO_UPDATER_ANSWERS"), qEnvironmentVariable("KELTO_UPDATER_BOXES"));
    ModalAnswerer::install(&answerer);
    const int exitCode = CFreshetApp::runProgram(argc, argv);
    ModalAnswerer::install(nullptr);
    return exitCode;
}
