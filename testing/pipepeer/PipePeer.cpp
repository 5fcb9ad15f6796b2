/*
 * Plays script steps from the side that opens pipes created by the client. The retries and answer
 * steps only store settings, so they affect just the steps that come after them. Registering opens
 * the plant pipe if needed, announces a process id and then opens the cad pipe named after it.
 * Serving answers requests over the plant pipe until the finishing code arrives.
 */
#include "testing/pipepeer/PipePeer.h"

#include "shared/pipe/PipeCmdEnum.h"

#include <thread>

namespace {

using Kind = PipePeerStep::Kind;

bool isRequest(int code)
{
    // Relies on the request codes forming one unbroken range; serve sends no answer to a code
    // outside it.
    return code >= PipeCmd_ReadDrawing && code <= PipeCmd_OpenFile;
}

} // namespace

PipePeer::PipePeer(std::string clientPid, std::string ownPid, std::ostream& log, std::ostream* record)
    : PipePeerEnd("plug-in", log, record), m_clientPid(std::move(clientPid)), m_ownPid(std::move(ownPid))
{
}

bool PipePeer::plays(Kind kind) const
{
    switch (kind) {
    case Kind::Listen:
    case Kind::Pause:
    case Kind::AcceptRegister:
    case Kind::Await:
    case Kind::Request:
        return false;
    default:
        return true;
    }
}

bool PipePeer::runRoleStep(const PipePeerStep& step, std::string& reason)
{
    switch (step.kind) {
    case Kind::Retries:
        m_tries = step.tries;
        m_interval = std::chrono::milliseconds(step.intervalMs);
        return true;
    case Kind::Connect:
        return connectToClient(reason);
    case Kind::Register:
        return registerWithClient(step, reason);
    case Kind::Answer:
        m_answers[step.code] = step.text;
        return true;
    case Kind::Serve:
        return serve(reason);
    default:
        reason = "not a step of the plug-in role";
        return false;
    }
}

bool PipePeer::openWithRetries(CDraxelPipe& pipe, const std::string& name, int tries,
                               std::chrono::milliseconds interval, std::string& error)
{
    pipe.setPipeName(name);
    // The wait comes before each try but the first, so 30 tries at 300 ms sleep 29 times, 8.7 s in
    // all.
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(interval);
        if (pipe.openClient(error))
            return true;
    }
    return false;
}

bool PipePeer::connectToClient(std::string& reason)
{
    if (!openWithRetries(m_plantPipe, "\\\\.\\pipe\\pipeplant_" + m_clientPid, m_tries, m_interval, reason)) {
        reason = "the plant pipe did not open: " + reason;
        return false;
    }
    return true;
}

bool PipePeer::registerWithClient(const PipePeerStep& step, std::string& reason)
{
    const std::string cadPid = step.cadPid.empty() ? m_ownPid : step.cadPid;
    // A plug-in that registers again does so on the link it holds.
    if (!m_plantPipe.isOpen() && !connectToClient(reason))
        return false;
    // The message goes first because the client learns from its id which cad pipe to create; the
    // retries below cover the time until that pipe exists.
    if (!m_plantPipe.writeMessage(PipeCmd_ConnectInfo, 0, step.cadName + ";" + cadPid, reason))
        return false;
    std::string cadError;
    if (!openWithRetries(m_cadPipe, "\\\\.\\pipe\\pipecad_" + cadPid, m_tries, m_interval, cadError))
        m_log << "cad pipe not opened: " << cadError << std::endl;
    return true;
}

bool PipePeer::serve(std::string& reason)
{
    for (;;) {
        int code = 0;
        std::string text;
        if (!readFrame(code, text, reason))
            return false;
        if (code == PipeCmd_Finish)
            return true;
        // Codes that are neither a request nor the finish get no reply. For a request with no
        // stored answer, operator[] adds an empty text to the map, and that is sent.
        if (isRequest(code) && !m_plantPipe.writeMessage(code, 0, m_answers[code], reason))
            return false;
    }
}
