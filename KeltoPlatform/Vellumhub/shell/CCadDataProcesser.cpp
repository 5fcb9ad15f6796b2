/*
 * Shares one pipe between a reader thread and the GUI thread by handing the right to read back and
 * forth through m_reading. createPlantPipe resets the link's state and comes before the thread
 * starts; run then reads a command, pauses itself if the command needs an answer and emits it. The
 * GUI thread replies through slot_PlantCommond, whose requests pass through requestReply and
 * awaitAnswer until a finish frame resumes the reader. awaitAnswer runs a nested event loop, so
 * these methods can be entered again during a request; m_awaitingAnswer and m_waitingWriteBacks
 * keep such calls off the busy pipe. Failed requests end in loseLink, whose reason stays set until
 * the next createPlantPipe.
 */
#include "shell/CCadDataProcesser.h"

#include "shared/pipe/PipeCmdEnum.h"
#include "shared/pipe/PipeFrame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <glog/logging.h>

#include <thread>

namespace {

// Enough for the largest 32-bit id, 4294967295, which has ten digits.
constexpr int kMaxProcessIdDigits = 10;

std::string toPipeText(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString fromPipeText(const std::string& text)
{
    // The size is passed explicitly, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Compares with '0' to '9' rather than using QChar::isDigit, which also accepts the digits of
// other scripts. "4321" passes; an empty text, "43a1" and anything over ten characters do not.
bool isDecimalProcessId(const QString& pid)
{
    if (pid.isEmpty() || pid.size() > kMaxProcessIdDigits)
        return false;
    for (const QChar c : pid) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

CCadDataProcesser::CCadDataProcesser(QObject* parent) : QThread(parent)
{
}

// run pauses by this list and slot_PlantCommond resumes by it, so both must use the same one. A
// code added here leaves the reader paused until the GUI thread relays that code back.
bool CCadDataProcesser::isAnsweredCommand(int code)
{
    switch (code) {
    case PipeCmd_Login:
    case PipeCmd_SaveToCloud:
    case PipeCmd_OpenFromCloud:
    case PipeCmd_Logout:
    case PipeCmd_EditMatAndDoc:
    case PipeCmd_About:
        return true;
    default:
        return false;
    }
}

// The thread has to end before the members it uses go away, and Qt aborts when a QThread object is
// destroyed while still running.
CCadDataProcesser::~CCadDataProcesser()
{
    stopReader();
}

bool CCadDataProcesser::createPlantPipe()
{
    const std::string name = "\\\\.\\pipe\\pipeplant_" + std::to_string(QCoreApplication::applicationPid());
    LOG(INFO) << "plant pipe " << name;
    // A new link: the reader starts reading and no stop is pending.
    m_stopRequested = false;
    m_requestFailure = RequestFailure::None;
    setReading(true);
    m_plantPipe.setPipeName(name);
    std::string error;
    if (!m_plantPipe.createServer(&error, m_plantPipeWaitLimit)) {
        LOG(ERROR) << "no plug-in opened the plant pipe " << name << ": error " << error;
        return false;
    }
    return true;
}

bool CCadDataProcesser::slot_ConnectInfoPipe(const QString& Pid)
{
    if (!isDecimalProcessId(Pid)) {
        LOG(ERROR) << "refused a CAD process id that is not 1 to " << kMaxProcessIdDigits << " decimal digits ("
                   << Pid.size() << " characters)";
        return false;
    }
    const std::string name = "\\\\.\\pipe\\pipecad_" + toPipeText(Pid);
    m_cadPipe.setPipeName(name);
    std::string error;
    if (!m_cadPipe.createServer(&error, m_cadPipeWaitLimit)) {
        LOG(WARNING) << "the plug-in did not open the cad pipe " << name << ": error " << error;
        return false;
    }
    return true;
}

// May be called from an event while awaitAnswer is waiting. That call only wakes the read and sets
// m_closeWhenAnswered; awaitAnswer or loseLink then calls again with m_awaitingAnswer false, which
// clears the flag and closes the pipe.
bool CCadDataProcesser::closePipes()
{
    // The answer's reader may still use the plant pipe: it is woken now and
    // the pipe closed once it has let go.
    m_closeWhenAnswered = m_awaitingAnswer;
    if (m_awaitingAnswer)
        m_plantPipe.shutdownPipe();
    else
        m_plantPipe.closePipe();
    // Nothing in this class reads the cad pipe, so it can close without waiting for a reader.
    m_cadPipe.closePipe();
    return true;
}

void CCadDataProcesser::run()
{
    while (waitWhilePaused()) {
        int code = 0;
        int flag = 0;
        int length = 0;
        std::string text;
        std::string error;
        if (!m_plantPipe.readMessage(code, flag, length, text, error)) {
            // stopReader sets the flag before it shuts the pipe down, so a read that fails because
            // of the stop is told apart here from a broken link.
            if (m_stopRequested)
                return;
            LOG(WARNING) << "the CAD link ended: error " << error;
            emit signal_CadCommond(PipeCmd_CadClose, QStringLiteral("null"));
            return;
        }
        LOG(INFO) << "CAD command " << code << ", frame of " << length << " bytes";
        // Paused before the hand-over, so that no read is pending while the
        // GUI thread works on the command and talks on the pipe.
        if (isAnsweredCommand(code))
            setReading(false);
        // Emitted on the reader thread, so with Qt's default connection a receiver in the GUI
        // thread gets it queued. The loop does not wait for it: after a command that needs no
        // answer it reads on at once.
        emit signal_CadCommond(code, fromPipeText(text));
    }
}

void CCadDataProcesser::slot_PlantCommond(int iCmd, const QString& str)
{
    // Write-backs still waiting go out before the finish frame, because after it the reader owns
    // the pipe and requestReply would refuse them.
    if (isAnsweredCommand(iCmd) || iCmd == PipeCmd_CadClose) {
        // Once the finish frame is out, the pipe is the reader's again.
        sendWaitingWriteBacks();
        sendOneWay(PipeCmd_Finish, 0, str);
        setReading(true);
        return;
    }
    if (iCmd == PipeCmd_ConnectInfo) {
        // Registration gets no answer.
    } else if (iCmd >= 100 && iCmd <= PipeCmd_ReadDrawing) {
        m_replyText = requestReply(iCmd, 1, str);
    } else if (iCmd >= PipeCmd_ReadActiveModel && iCmd <= PipeCmd_ReadAssembly) {
        // These reads take no argument, so `str` is dropped and an empty text is sent.
        m_replyText = requestReply(iCmd, 1, QString());
    } else if (iCmd >= PipeCmd_WriteMaterial && iCmd <= PipeCmd_WriteEbomAlt) {
        // A write-back's answer is awaited but not kept; clearing stops replyText from returning
        // the answer of an earlier request.
        m_replyText.clear();
        if (m_awaitingAnswer)
            m_waitingWriteBacks.append({iCmd, str});
        else
            requestReply(iCmd, 0, str);
    } else if (iCmd == PipeCmd_OpenFile) {
        m_replyText = requestReply(iCmd, 1, str);
    } else {
        // A code outside the ranges above still gets a finish frame, marked with flag 1 instead of
        // 0.
        sendOneWay(PipeCmd_Finish, 1, QString());
    }
    // Sends what was queued during the request just made. In a nested call m_awaitingAnswer is
    // still true, so nothing is sent here and the outer call does it later.
    sendWaitingWriteBacks();
}

void CCadDataProcesser::sendWaitingWriteBacks()
{
    // The conditions are tested anew each round because requestReply runs events that may append
    // further entries. On a lost link requestReply returns at once, so the list still empties and
    // the loop ends.
    while (!m_awaitingAnswer && !m_waitingWriteBacks.isEmpty()) {
        const QPair<int, QString> writeBack = m_waitingWriteBacks.takeFirst();
        requestReply(writeBack.first, 0, writeBack.second);
    }
}

// Each failure gives an empty string, and so does an empty answer; requestFailure tells whether
// the link was lost, while a refusal or an encoding error leaves it unchanged.
QString CCadDataProcesser::requestReply(int code, int flag, const QString& text)
{
    if (m_requestFailure != RequestFailure::None) {
        LOG(WARNING) << "request " << code << " not sent: the link to the plug-in is lost";
        return QString();
    }
    // Two threads reading the same pipe would take each other's frames, and the answer could end
    // up in run as a command.
    if (readerIsReading()) {
        LOG(ERROR) << "request " << code << " refused: the reader is reading the plant pipe";
        return QString();
    }
    if (m_awaitingAnswer) {
        LOG(ERROR) << "request " << code << " refused: another request is waiting for its answer";
        return QString();
    }
    std::string frame;
    std::string error;
    // Encoding comes before any byte is written, so a text that cannot be framed fails this
    // request alone and the link stays usable.
    if (!PipeFrame::encode(code, flag, toPipeText(text), frame, error)) {
        LOG(ERROR) << "request " << code << " not sent: " << error;
        return QString();
    }
    // A failed write may have sent part of a frame, after which the other side could no longer
    // find the frame borders; hence the link is given up.
    if (!m_plantPipe.writeBytes(frame, error)) {
        LOG(WARNING) << "request " << code << " not sent: error " << error;
        loseLink(RequestFailure::LinkBroken);
        return QString();
    }
    const std::optional<std::string> answer = awaitAnswer(code);
    return answer ? fromPipeText(*answer) : QString();
}

std::optional<std::string> CCadDataProcesser::awaitAnswer(int code)
{
    // Needs no lock: the worker writes it and this thread looks at it only after join.
    AnswerRead read;
    std::atomic<bool> readerDone{false};
    QEventLoop loop;
    m_awaitingAnswer = true;
    std::thread reader([&] {
        read = readAnswer(code);
        readerDone = true;
        // Queued, so that an answer arriving before loop.exec starts is not missed: the quit waits
        // in the event queue, whereas a direct quit on a loop not yet running would have no
        // effect.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(m_answerWaitLimit);
    loop.exec();
    // The limit passed, or the application is ending: the read is woken.
    const bool waitCut = !readerDone;
    if (waitCut)
        m_plantPipe.shutdownPipe();
    // The shutdown above has to come first, or join could block on a read that never returns. The
    // join itself is needed because the worker refers to locals of this call.
    reader.join();
    m_awaitingAnswer = false;
    // Tested first because stopReader also shuts the pipe down, and the failed read would
    // otherwise count as a broken link.
    if (m_stopRequested) {
        loseLink(RequestFailure::Stopped);
    } else if (waitCut && !limit.isActive()) {
        // A single-shot timer is inactive once it has fired, so a cut wait with the timer still
        // running means the loop ended for another reason and falls to the next branch.
        LOG(WARNING) << "request " << code << " got no answer within " << m_answerWaitLimit.count() << " ms";
        loseLink(RequestFailure::NoAnswerInTime);
    } else if (waitCut || !read.text) {
        LOG(WARNING) << "no answer to request " << code << ": error " << read.error;
        loseLink(RequestFailure::LinkBroken);
    } else if (m_closeWhenAnswered) {
        // The failure branches close through loseLink; this covers a close asked for while a good
        // answer was on its way.
        closePipes();
    }
    return read.text;
}

// Runs on the worker thread and touches only the plant pipe and its own locals; text and error go
// back in the result. A failed read leaves `text` without a value, which differs from an empty
// answer.
CCadDataProcesser::AnswerRead CCadDataProcesser::readAnswer(int code)
{
    for (;;) {
        int answerCode = 0;
        int answerFlag = 0;
        int length = 0;
        AnswerRead read;
        std::string text;
        if (!m_plantPipe.readMessage(answerCode, answerFlag, length, text, read.error))
            return read;
        if (answerCode == code) {
            read.text = std::move(text);
            return read;
        }
        // CAD messages are one-way and may come at any time; any other frame
        // is out of step and is not the answer either.
        if (answerCode == PipeCmd_CadMessage)
            LOG(INFO) << "skipped a CAD message that came while request " << code << " waited for its answer";
        else
            LOG(WARNING) << "skipped a frame of code " << answerCode << " that came while request " << code
                         << " waited for its answer";
    }
}

void CCadDataProcesser::loseLink(RequestFailure failure)
{
    m_requestFailure = failure;
    m_plantPipe.shutdownPipe();
    // No answer is awaited at either place that calls loseLink, so closePipes really closes here
    // instead of postponing again.
    if (m_closeWhenAnswered)
        closePipes();
}

// A failed write is logged and returned but does not mark the link as lost, unlike in
// requestReply.
bool CCadDataProcesser::sendOneWay(int code, int flag, const QString& text)
{
    std::string error;
    if (m_plantPipe.writeMessage(code, flag, toPipeText(text), error))
        return true;
    LOG(WARNING) << "frame " << code << " not sent: error " << error;
    return false;
}

void CCadDataProcesser::stopReader()
{
    {
        // Setting the flag under the mutex keeps it from changing between the test in
        // waitWhilePaused and the start of its wait, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_stopRequested = true;
    }
    m_pauseChanged.notify_all();
    // The notification reaches a paused reader, the shutdown one that is blocked in a read; both
    // are needed before wait, since either state is possible.
    m_plantPipe.shutdownPipe();
    wait();
}

void CCadDataProcesser::setPauseCheckInterval(std::chrono::milliseconds interval)
{
    // The reader thread uses the interval under the same mutex.
    std::lock_guard<std::mutex> lock(m_pauseMutex);
    m_pauseCheckInterval = interval;
}

void CCadDataProcesser::setPipeWaitLimits(std::chrono::milliseconds plantPipe, std::chrono::milliseconds cadPipe)
{
    m_plantPipeWaitLimit = plantPipe;
    m_cadPipeWaitLimit = cadPipe;
}

bool CCadDataProcesser::waitWhilePaused()
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    // The flags are tested again after each wake-up, so a timeout or a spurious wake-up does not
    // end the pause.
    while (!m_reading && !m_stopRequested)
        m_pauseChanged.wait_for(lock, m_pauseCheckInterval);
    return !m_stopRequested;
}

void CCadDataProcesser::setReading(bool reading)
{
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_reading = reading;
    }
    m_pauseChanged.notify_all();
}

// m_reading alone is not enough: it is true from the start, so before the thread runs it would
// block requests although nobody reads the pipe.
bool CCadDataProcesser::readerIsReading() const
{
    return isRunning() && m_reading;
}
