#pragma once
#include "shared/pipe/CDraxelPipe.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

// The client's side of the CAD link. It owns the two pipes to the plug-in:
// the plant pipe, named after this process, which carries every frame in both
// directions, and the cad pipe, named after the CAD program's process, which
// is only connected.
//
// The thread (run) reads the plug-in's commands and hands each one to the GUI
// thread through signal_CadCommond. After a command that the GUI thread
// answers on the pipe (2, 3, 4, 5, 7, 9) the reader pauses, so that the GUI
// thread alone uses the pipe for its requests (slot_PlantCommond) until it
// ends the command with PipeCmd_Finish, which lets the reader go on.
// A lost or broken link is reported once, as PipeCmd_CadClose with the text
// "null"; a stop that the owner asks for (stopReader) reports nothing.
//
// A request waits for its answer with a limit, and only a frame with the
// request's own code is the answer (others are logged and skipped). While it
// waits, the GUI thread's events go on (tray, CAD watch): a worker thread
// reads the answer. A request that gets no answer (the link breaks, or the
// limit passes) shuts the plant pipe down: the frames are out of step from
// then on, so the link counts as lost. Later requests are refused, and once
// the command ends the reader reports the lost link as PipeCmd_CadClose.
//
// A write-back (108 to 111) asked for while a request waits for its answer,
// from the events that wait keeps flowing, is sent once the pipe is free, in
// the order asked; only a lost link keeps it from the plug-in.
//
// Texts cross the pipe as UTF-8, the local 8-bit encoding here. Everything but
// run and the answer reads belongs to the GUI thread.
class CCadDataProcesser : public QThread {
    Q_OBJECT
public:
    // How often a paused reader looks at its flag; a resume or stop also wakes it at once.
    static constexpr std::chrono::milliseconds kPauseCheckInterval{500};
    // A plug-in gives up opening a pipe after 30 tries 300 ms apart; waiting
    // much longer than that would only keep a client that nobody reaches.
    static constexpr std::chrono::milliseconds kPlantPipeWaitLimit{30000};
    static constexpr std::chrono::milliseconds kCadPipeWaitLimit{10000};
    // A plug-in reads a large drawing or assembly for minutes; one that has
    // not answered by then never will.
    static constexpr std::chrono::milliseconds kAnswerWaitLimit{600000};

    // Why the link's requests end without an answer.
    enum class RequestFailure {
        None,
        Stopped,        // the owner stopped the reader (stopReader)
        LinkBroken,     // the write or the read failed
        NoAnswerInTime, // the answer did not come within the limit
    };

    explicit CCadDataProcesser(QObject* parent = nullptr);
    ~CCadDataProcesser() override;

    // Whether the plug-in waits for PipeCmd_Finish after this command of its
    // own (2, 3, 4, 5, 7, 9), so that the reader pauses until then.
    static bool isAnsweredCommand(int code);

    // Creates the plant pipe and blocks until the plug-in has opened it.
    bool createPlantPipe();
    bool closePipes();
    // One request and its answer on the plant pipe; empty when either fails
    // or the answer does not come within the limit.
    QString requestReply(int code, int flag, const QString& text);
    // None while the link's requests get their answers; after the first that
    // got none, why (until the next plant pipe).
    RequestFailure requestFailure() const { return m_requestFailure; }
    bool sendOneWay(int code, int flag, const QString& text);
    // The answer text of the last request that the relay carried.
    QString replyText() const { return m_replyText; }
    // Ends the reader thread without a report and waits for it: the plant
    // pipe is shut down, so a pending read returns, and the plug-in's next
    // read fails.
    void stopReader();

    void setPauseCheckInterval(std::chrono::milliseconds interval);
    void setPipeWaitLimits(std::chrono::milliseconds plantPipe, std::chrono::milliseconds cadPipe);
    void setAnswerWaitLimit(std::chrono::milliseconds limit) { m_answerWaitLimit = limit; }

signals:
    void signal_CadCommond(int iCmd, const QString& str);

public slots:
    // The relay of the GUI thread's traffic to the plug-in.
    void slot_PlantCommond(int iCmd, const QString& str);
    // Creates the cad pipe for the CAD process `Pid` (decimal digits only,
    // since it becomes part of a socket name) and waits until the plug-in has
    // opened it; false when refused or not opened in time.
    bool slot_ConnectInfoPipe(const QString& Pid);

protected:
    void run() override;

private:
    struct AnswerRead {
        std::optional<std::string> text;
        std::string error;
    };

    // Waits for the answer to request `code`, running the GUI thread's events.
    std::optional<std::string> awaitAnswer(int code);
    // The worker's read: frames until one of `code` (or a failure).
    AnswerRead readAnswer(int code);
    // Sends the write-backs that came while a request waited, oldest first.
    void sendWaitingWriteBacks();
    // Ends the link after a request that got no answer.
    void loseLink(RequestFailure failure);
    bool waitWhilePaused();
    void setReading(bool reading);
    bool readerIsReading() const;

    CDraxelPipe m_plantPipe;
    CDraxelPipe m_cadPipe;
    QString m_replyText;
    std::atomic<bool> m_reading{true};
    std::atomic<bool> m_stopRequested{false};
    RequestFailure m_requestFailure = RequestFailure::None;
    bool m_awaitingAnswer = false;
    // Write-backs (code, text) asked for while a request waited.
    QVector<QPair<int, QString>> m_waitingWriteBacks;
    bool m_closeWhenAnswered = false;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseChanged;
    std::chrono::milliseconds m_pauseCheckInterval = kPauseCheckInterval;
    std::chrono::milliseconds m_plantPipeWaitLimit = kPlantPipeWaitLimit;
    std::chrono::milliseconds m_cadPipeWaitLimit = kCadPipeWaitLimit;
    std::chrono::milliseconds m_answerWaitLimit = kAnswerWaitLimit;
};
