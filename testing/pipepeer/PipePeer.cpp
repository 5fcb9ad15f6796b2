#include "testing/pipepeer/PipePeer.h"

#include "shared/pipe/PipeCmdEnum.h"

#include <thread>

namespace {

using Kind = PipePeerStep::Kind;

bool isRequest(int code)
{
    return code >= PipeCmd_ReadDrawing && code <= PipeCmd_OpenFile;
}

} // namespace

PipePeer::PipePeer(std::string clientPid, std::string ownPid, std::ostream& log, std::ostream* record)
    : m_clientPid(std::move(clientPid)), m_ownPid(std::move(ownPid)), m_log(log), m_record(record)
{
}

bool PipePeer::run(const PipePeerScript& script, std::string& error)
{
    for (const PipePeerStep& step : script.steps()) {
        std::string reason;
        if (!runStep(step, reason)) {
            error = "line " + std::to_string(step.line) + " (" + step.keyword + "): " + reason;
            return false;
        }
        m_log << "done line " << step.line << ' ' << step.keyword << std::endl;
    }
    return true;
}

bool PipePeer::runStep(const PipePeerStep& step, std::string& reason)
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
    case Kind::Send:
        return m_plantPipe.writeMessage(step.code, 0, step.text, reason);
    case Kind::Answer:
        m_answers[step.code] = step.text;
        return true;
    case Kind::Serve:
        return serve(reason);
    case Kind::Expect:
        return expect(step, reason);
    case Kind::Raw:
        return m_plantPipe.writeBytes(step.text, reason);
    case Kind::WaitClosed:
        return waitClosed();
    case Kind::Close:
        m_linked = false;
        m_plantPipe.closePipe();
        m_cadPipe.closePipe();
        return true;
    }
    return false;
}

bool PipePeer::openWithRetries(CDraxelPipe& pipe, const std::string& name, int tries,
                               std::chrono::milliseconds interval, std::string& error)
{
    pipe.setPipeName(name);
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
    m_linked = true;
    return true;
}

bool PipePeer::registerWithClient(const PipePeerStep& step, std::string& reason)
{
    const std::string cadPid = step.cadPid.empty() ? m_ownPid : step.cadPid;
    // A plug-in that registers again does so on the link it holds.
    if (!m_linked && !connectToClient(reason))
        return false;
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
        if (isRequest(code) && !m_plantPipe.writeMessage(code, 0, m_answers[code], reason))
            return false;
    }
}

bool PipePeer::expect(const PipePeerStep& step, std::string& reason)
{
    int code = 0;
    std::string text;
    if (!readFrame(code, text, reason))
        return false;
    if (code != step.code) {
        reason = "expected code " + std::to_string(step.code) + ", read " + std::to_string(code);
        return false;
    }
    if (step.hasText && text != step.text) {
        reason = "expected the text \"" + PipePeerScript::escape(step.text) + "\", read \""
            + PipePeerScript::escape(text) + "\"";
        return false;
    }
    return true;
}

bool PipePeer::waitClosed()
{
    int code = 0;
    std::string text;
    std::string reason;
    while (readFrame(code, text, reason)) {
    }
    m_log << "link closed: " << reason << std::endl;
    return true;
}

bool PipePeer::readFrame(int& code, std::string& text, std::string& reason)
{
    int flag = 0;
    int length = 0;
    if (!m_plantPipe.readMessage(code, flag, length, text, reason))
        return false;
    if (m_record) {
        *m_record << code << ' ' << flag << ' ' << length << ' ' << PipePeerScript::escape(text) << std::endl;
    }
    return true;
}
