/*
 * Runs the viewer from its command line to its exit code. InitInstance() parses the arguments,
 * starts the kit, creates the frame and hands it to the proxy, through which the modes then do
 * their work. The back and write-back modes finish inside that call; the front mode goes on in the
 * event loop until the frame's close handler calls ShutdownAndExit().
 */
#include "viewer/app/CLookwellApp.h"
#include "viewer/app/FrontOptionsRun.h"

#include "pdfconvert/resultfile/ResultFile.h"
#include "shared/modal/ModalBox.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/app/TerminationSignal.h"
#include "viewer/view/CLookwellDoc.h"

#include <QCoreApplication>

CLookwellApp::CLookwellApp() : m_proxy(m_state) {}

CLookwellApp::~CLookwellApp() = default;

bool CLookwellApp::InitInstance(const QStringList& arguments)
{
    // The status starts at -1, for which no result file is written, until a later step sets
    // another.
    m_state.setResultStatus(-1);
    if (!m_commandMgr.Dispatch(arguments)) {
        m_exitCode = InvalidArguments;
        return false;
    }
    m_state.startKit();
    m_frame = std::make_unique<CLookwellFrame>(m_state);
    m_proxy.setFrame(m_frame.get());
    if (!m_frame->document().OnNewDocument()) {
        m_exitCode = InvalidArguments;
        return false;
    }
    switch (m_commandMgr.mode()) {
    case DWGCommandMgr::WriteData:
        m_exitCode = RunWriteDataMode();
        return false;
    case DWGCommandMgr::Back:
        RunBackMode();
        m_exitCode = Written;
        return false;
    default:
        m_termination = std::make_unique<TerminationSignal>();
        QObject::connect(m_termination.get(), &TerminationSignal::requested, m_frame.get(),
                         &CLookwellFrame::closeUnattended);
        // Set before the options are applied, so that a close during that step already ends the
        // run properly.
        m_frame->setCloseHandler([this] { ShutdownAndExit(); });
        m_frame->show();
        ApplyFrontOptions();
        m_exitCode = Written;
        return true;
    }
}

bool CLookwellApp::ApplyFrontOptions()
{
    FrontViewerOf<DWGCtrlProxy> viewer(m_proxy);
    const std::optional<std::int32_t> status = runFrontOptions(
        m_commandMgr.viewerOptions(), viewer, [](const QString& text) { ModalBox::show(nullptr, QString(), text); });
    if (status) {
        m_state.setResultStatus(*status);
        return false;
    }
    // Reached only when the options ran through; a refused run keeps the former reviewer and sets
    // its status instead.
    m_state.setReviewer(m_commandMgr.NODE);
    return true;
}

void CLookwellApp::ShutdownAndExit()
{
    m_state.removeTemporaryDrawing();
    if (m_proxy.CancelCommand())
        m_proxy.ResetView();
    writeResultFile(m_state.resultStatus(), m_commandMgr.PAPER);
    // QCoreApplication::exit() has no effect before the event loop runs, so this flag tells the
    // caller that the run is already over.
    m_ended = true;
    m_exitCode = Written;
    QCoreApplication::exit(0);
}

void CLookwellApp::RunBackMode()
{
    if (!m_commandMgr.SIGNCFG.isEmpty())
        m_proxy.SetSignConfig(m_commandMgr.SIGNCFG);
    const std::int32_t code =
        m_proxy.SetSignDate(m_commandMgr.PAPER, m_commandMgr.NODE, m_commandMgr.PERSON, m_commandMgr.DATE);
    writeBackResultFile(code, m_commandMgr.PAPER);
}

int CLookwellApp::RunWriteDataMode()
{
    switch (m_proxy.WriteDrawingData(m_commandMgr.writeDrawing, m_commandMgr.writeIni)) {
    case DWGCtrlProxy::Done:
        return Written;
    case DWGCtrlProxy::SaveFailed:
        return SaveFailed;
    case DWGCtrlProxy::NotOpened:
        return NotOpened;
    // Outcomes other than the three above share the exit code of a refused command line.
    default:
        return InvalidArguments;
    }
}

void CLookwellApp::writeResultFile(std::int32_t status, const QString& paper)
{
    writeStatusResultFile(status, paper);
}

// Codes other than Done and NodeNotFound give the word False, except -1, which writes nothing. The
// leading "::" on the last call picks the free function; without it the name would find the static
// member of this class.
void CLookwellApp::writeBackResultFile(std::int32_t code, const QString& paper)
{
    if (code == -1)
        return;
    ResultWord word = ResultWord::False;
    if (code == DWGCtrlProxy::Done)
        word = ResultWord::True;
    else if (code == DWGCtrlProxy::NodeNotFound)
        word = ResultWord::NotFoundNode;
    ::writeResultFile(word, paper);
}
