/*
 * Runs a parsed script in order and stops at the first step that fails. runStep handles the steps
 * common to both roles and passes the rest to the derived class. Frames come from the plant pipe
 * through readFrame, which records them before a step judges them, so a refused frame still shows
 * in the record. A failure travels up as false with a reason, to which run adds the line number
 * and keyword.
 */
#include "testing/pipepeer/PipePeerEnd.h"

#include "shared/pipe/PipeCmdEnum.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using Kind = PipePeerStep::Kind;

constexpr std::chrono::seconds kFileLimit{120};
constexpr std::chrono::milliseconds kFilePoll{20};

} // namespace

PipePeerEnd::PipePeerEnd(const char* role, std::ostream& log, std::ostream* record)
    : m_log(log), m_role(role), m_record(record)
{
}

bool PipePeerEnd::run(const PipePeerScript& script, std::string& error)
{
    for (const PipePeerStep& step : script.steps()) {
        if (!plays(step.kind)) {
            error = "line " + std::to_string(step.line) + " (" + step.keyword + "): not a step of the " + m_role
                + " role";
            return false;
        }
    }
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

bool PipePeerEnd::runStep(const PipePeerStep& step, std::string& reason)
{
    switch (step.kind) {
    case Kind::Send:
        return m_plantPipe.writeMessage(step.code, 0, step.text, reason);
    case Kind::Expect:
    case Kind::Await:
        return expect(step, reason);
    case Kind::Raw:
        return m_plantPipe.writeBytes(step.text, reason);
    case Kind::WaitClosed:
        return waitClosed();
    case Kind::WaitFile:
        return waitForFile(step.text, reason);
    case Kind::Close:
        closePipes();
        return true;
    default:
        return runRoleStep(step, reason);
    }
}

bool PipePeerEnd::expect(const PipePeerStep& step, std::string& reason)
{
    int code = 0;
    std::string text;
    // The -1 accepts whichever code comes, so a wrong one is reported below instead of being read
    // past. An await step that meets the codes 10, 10 and 8 skips two frames and judges the 8.
    if (!readUntil(-1, step.kind == Kind::Await, code, text, reason))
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

bool PipePeerEnd::waitClosed()
{
    int code = 0;
    std::string text;
    std::string reason;
    // Any read failure counts as the end of the link, so this step cannot fail; the reason only
    // goes to the log.
    while (readFrame(code, text, reason)) {
    }
    m_log << "link closed: " << reason << std::endl;
    return true;
}

bool PipePeerEnd::readUntil(int code, bool skipMessages, int& read, std::string& text, std::string& reason)
{
    for (;;) {
        if (!readFrame(read, text, reason))
            return false;
        if (skipMessages && read == PipeCmd_CadMessage && code != PipeCmd_CadMessage)
            continue;
        // A negative code takes the first frame that was not skipped. Otherwise frames with other
        // codes are dropped, with no limit on their number.
        if (code < 0 || read == code)
            return true;
    }
}

bool PipePeerEnd::readFrame(int& code, std::string& text, std::string& reason)
{
    int flag = 0;
    int length = 0;
    if (!m_plantPipe.readMessage(code, flag, length, text, reason))
        return false;
    if (m_record)
        *m_record << code << ' ' << flag << ' ' << length << ' ' << PipePeerScript::escape(text) << std::endl;
    return true;
}

void PipePeerEnd::closePipes()
{
    m_plantPipe.closePipe();
    m_cadPipe.closePipe();
}

bool PipePeerEnd::waitForFile(const std::string& path, std::string& reason)
{
    const auto deadline = std::chrono::steady_clock::now() + kFileLimit;
    std::error_code error;
    // This overload of exists does not throw: a lookup that fails counts as an absent file and is
    // repeated until the deadline. The file is looked for before the clock is checked, so one that
    // is already there passes at once.
    while (!std::filesystem::exists(path, error)) {
        if (std::chrono::steady_clock::now() > deadline) {
            reason = path + " did not appear in time";
            return false;
        }
        std::this_thread::sleep_for(kFilePoll);
    }
    return true;
}
