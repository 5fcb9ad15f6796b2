#pragma once
#include "shared/pipe/CDraxelPipe.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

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
// Texts cross the pipe as UTF-8, the local 8-bit encoding here. Everything but
// run belongs to the GUI thread.
class CCadDataProcesser : public QThread {
    Q_OBJECT
public:
    // How often a paused reader looks at its flag; a resume or stop also wakes it at once.
    static constexpr std::chrono::milliseconds kPauseCheckInterval{500};
    // A plug-in gives up opening a pipe after 30 tries 300 ms apart; waiting
    // much longer than that would only keep a client that nobody reaches.
    static constexpr std::chrono::milliseconds kPlantPipeWaitLimit{30000};
    static constexpr std::chrono::milliseconds kCadPipeWaitLimit{10000};

    explicit CCadDataProcesser(QObject* parent = nullptr);
    ~CCadDataProcesser() override;

    // Creates the plant pipe and blocks until the plug-in has opened it.
    bool createPlantPipe();
    bool closePipes();
    // One request and its answer on the plant pipe; empty when either fails.
    // CAD messages (code 10) that come before the answer are skipped.
    QString requestReply(int code, int flag, const QString& text);
    bool sendOneWay(int code, int flag, const QString& text);
    // The answer text of the last request that the relay carried.
    QString replyText() const { return m_replyText; }
    // Ends the reader thread without a report and waits for it: the plant
    // pipe is shut down, so a pending read returns, and the plug-in's next
    // read fails.
    void stopReader();

    void setPauseCheckInterval(std::chrono::milliseconds interval);
    void setPipeWaitLimits(std::chrono::milliseconds plantPipe, std::chrono::milliseconds cadPipe);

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
    bool waitWhilePaused();
    void setReading(bool reading);
    bool readerIsReading() const;

    CDraxelPipe m_plantPipe;
    CDraxelPipe m_cadPipe;
    QString m_replyText;
    std::atomic<bool> m_reading{true};
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseChanged;
    std::chrono::milliseconds m_pauseCheckInterval = kPauseCheckInterval;
    std::chrono::milliseconds m_plantPipeWaitLimit = kPlantPipeWaitLimit;
    std::chrono::milliseconds m_cadPipeWaitLimit = kCadPipeWaitLimit;
};
