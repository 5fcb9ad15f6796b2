#pragma once
#include "viewer/app/DWGCommandMgr.h"
#include "viewer/app/DWGCtrlProxy.h"
#include "viewer/app/LookwellAppState.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CLookwellFrame;
class TerminationSignal;

// The viewer's run: the command line chooses the mode; the back and
// write-back modes run at once in a hidden frame and end the program; the
// front mode shows the frame with the options applied and ends when the
// frame closes (ShutdownAndExit), writing its result file. In the front
// mode a termination request (SIGTERM) closes the frame unattended: a
// running command is cancelled and the save question answered No, so the
// run still ends with its result file.
//
// Exit codes: the back mode 0 (its result file tells); the write-back mode
// 0 written and saved, 1 invalid arguments or a failed start-up, 2 the
// drawing was not opened, 3 the save failed; 1 for a refused command line.
class CLookwellApp {
public:
    enum ExitCode : int { Written = 0, InvalidArguments = 1, NotOpened = 2, SaveFailed = 3 };

    CLookwellApp();
    ~CLookwellApp();
    CLookwellApp(const CLookwellApp&) = delete;
    CLookwellApp& operator=(const CLookwellApp&) = delete;

    // Start-up and the run of modes 2 and 3 for the program's argument
    // vector (program path first); true only when the front mode runs on
    // in the event loop, else exitCode() says how the run ended.
    bool InitInstance(const QStringList& arguments);
    int exitCode() const { return m_exitCode; }
    // Whether ShutdownAndExit ran, possibly before the event loop started.
    bool ended() const { return m_ended; }

    // The front mode's options through the proxy; false (the window stays)
    // for an automatic print with an orientation other than "V" or "H".
    bool ApplyFrontOptions();
    // The end of the front mode: a temporary drawing ("_del") deleted with
    // its ".db" file, the view emptied, the result file, the event loop ended.
    void ShutdownAndExit();
    void RunBackMode();
    int RunWriteDataMode();

    // "<paper>.txt" with the front mode's word for `status`; nothing for -1.
    static void writeResultFile(std::int32_t status, const QString& paper);
    // "<paper>.txt" with the back mode's word for `code`; nothing for -1.
    static void writeBackResultFile(std::int32_t code, const QString& paper);

    DWGCommandMgr& commandMgr() { return m_commandMgr; }
    LookwellAppState& state() { return m_state; }
    DWGCtrlProxy& proxy() { return m_proxy; }
    CLookwellFrame* frame() const { return m_frame.get(); }

private:
    DWGCommandMgr m_commandMgr;
    LookwellAppState m_state;
    DWGCtrlProxy m_proxy;
    std::unique_ptr<CLookwellFrame> m_frame;
    std::unique_ptr<TerminationSignal> m_termination;
    int m_exitCode = InvalidArguments;
    bool m_ended = false;
};
