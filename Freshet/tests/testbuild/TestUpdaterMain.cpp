// The updater as its process tests run it: the program's own code with the
// boxes answered from files the test names (KELTO_UPDATER_ANSWERS,
// KELTO_UPDATER_BOXES), and a kill hook (KELTO_UPDATER_KILL_AT_STEP,
// KELTO_UPDATER_KILL_AFTER_BYTES, KELTO_UPDATER_STEPS) with its hold
// (KELTO_UPDATER_HOLD_AT_STEP, KELTO_UPDATER_HOLD_MARK), and a smaller limit
// of what a run may stage (KELTO_UPDATER_LARGEST_RUN).
#include "FileAnswerer.h"
#include "KillHook.h"

#include "Freshet/engine/CFreshetApp.h"
#include "Freshet/engine/UpdateEngine.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FileAnswerer answerer(qEnvironmentVariable("KELTO_UPDATER_ANSWERS"), qEnvironmentVariable("KELTO_UPDATER_BOXES"));
    ModalAnswerer::install(&answerer);
    KillHook killHook(qEnvironmentVariableIntValue("KELTO_UPDATER_KILL_AT_STEP"),
                      qEnvironmentVariableIntValue("KELTO_UPDATER_KILL_AFTER_BYTES"),
                      qEnvironmentVariable("KELTO_UPDATER_STEPS"),
                      {qEnvironmentVariableIntValue("KELTO_UPDATER_HOLD_AT_STEP"),
                       qEnvironmentVariable("KELTO_UPDATER_HOLD_MARK")});
    UpdateSteps::observe(&killHook);
    if (qEnvironmentVariableIsSet("KELTO_UPDATER_LARGEST_RUN"))
        UpdateEngine::setLargestRun(qEnvironmentVariable("KELTO_UPDATER_LARGEST_RUN").toLongLong());
    const int exitCode = CFreshetApp::runProgram(argc, argv);
    UpdateSteps::observe(nullptr);
    ModalAnswerer::install(nullptr);
    return exitCode;
}
