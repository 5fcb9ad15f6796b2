/*
 * Plays script steps from the side that creates the pipes. The base class passes on the steps it
 * does not handle itself, and runRoleStep hands each to a method here. The listen step has to come
 * before steps that use the plant pipe, because it creates that pipe. The registration read there
 * then supplies the process id that names the cad pipe.
 */
#include "testing/pipepeer/PipeClientPeer.h"

#include "shared/pipe/PipeCmdEnum.h"

#include <cctype>
#include <thread>

namespace {

using Kind = PipePeerStep::Kind;

// The client flags the requests whose answer it reads as data.
int requestFlag(int code)
{
    switch (code) {
    case PipeCmd_ReadDrawing:
    case PipeCmd_ReadActiveModel:
    case PipeCmd_ReadAssembly:
    case PipeCmd_OpenFile:
        return 1;
    default:
        return 0;
    }
}

bool isProcessId(const std::string& text)
{
    // Ten digits are enough for the largest 32-bit id, 4294967295; the value itself is not
    // compared with a limit.
    if (text.empty() || text.size() > 10)
        return false;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

PipeClientPeer::PipeClientPeer(std::string plantPid, std::ostream& log, std::ostream* record)
    : PipePeerEnd("client", log, record), m_plantPid(std::move(plantPid))
{
}

bool PipeClientPeer::plays(Kind kind) const
{
    // A kind added to the enum counts as played until it is listed here, and then fails in
    // runRoleStep unless a case handles it.
    switch (kind) {
    case Kind::Retries:
    case Kind::Connect:
    case Kind::Register:
    case Kind::Answer:
    case Kind::Serve:
        return false;
    default:
        return true;
    }
}

bool PipeClientPeer::runRoleStep(const PipePeerStep& step, std::string& reason)
{
    switch (step.kind) {
    case Kind::Pause:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.intervalMs));
        return true;
    case Kind::Listen:
        return listen(reason);
    case Kind::AcceptRegister:
        return acceptRegistration(step, reason);
    case Kind::Request:
        return request(step, reason);
    default:
        reason = "not a step of the client role";
        return false;
    }
}

bool PipeClientPeer::listen(std::string& reason)
{
    m_plantPipe.setPipeName("\\\\.\\pipe\\pipeplant_" + m_plantPid);
    if (m_plantPipe.createServer(&reason, kPlantPipeWait))
        return true;
    reason = "no plug-in opened the plant pipe: " + reason;
    return false;
}

bool PipeClientPeer::acceptRegistration(const PipePeerStep& step, std::string& reason)
{
    int code = 0;
    std::string text;
    if (!readFrame(code, text, reason))
        return false;
    // "CAD;4711" gives the name "CAD" and the id "4711". Without a semicolon the id stays empty,
    // and with a second one it holds a non-digit; isProcessId refuses both.
    const std::size_t separator = text.find(';');
    const std::string cadName = text.substr(0, separator);
    const std::string cadPid = separator == std::string::npos ? std::string() : text.substr(separator + 1);
    if (code != PipeCmd_ConnectInfo || !isProcessId(cadPid)) {
        reason = "expected a registration, read code " + std::to_string(code) + " \"" + PipePeerScript::escape(text)
            + "\"";
        return false;
    }
    if (!step.cadName.empty() && cadName != step.cadName) {
        reason = "expected the CAD name " + step.cadName + ", read " + cadName;
        return false;
    }
    m_cadPipe.setPipeName("\\\\.\\pipe\\pipecad_" + cadPid);
    std::string cadError;
    // A failure here is only logged, since the steps that follow exchange their frames over the
    // plant pipe.
    if (!m_cadPipe.createServer(&cadError, kCadPipeWait))
        m_log << "cad pipe not opened: " << cadError << std::endl;
    return true;
}

bool PipeClientPeer::request(const PipePeerStep& step, std::string& reason)
{
    if (!m_plantPipe.writeMessage(step.code, requestFlag(step.code), step.text, reason))
        return false;
    int code = 0;
    std::string answer;
    // Frames with other codes that arrive before the answer are read and dropped; the text of the
    // answer is not checked.
    return readUntil(step.code, false, code, answer, reason);
}
