#pragma once
#include "installer/setup/work/InstallWorkContentQueue.h"
#include "installer/setup/work/ThreadInstallParser.h"
#include "installer/setup/work/ThreadInstaller.h"
#include "installer/setup/work/ThreadUninstallParser.h"
#include "installer/setup/work/ThreadUninstaller.h"

class ComManager;
class InstallProgressSink;

// One install or uninstall operation: a collecting and an executing worker
// on two threads, meeting at the operation's work queue.
class Operater {
public:
    virtual ~Operater() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Whether one of its workers still runs.
    virtual bool isRunning() const = 0;
};

// The queue is declared first so that it goes last: both workers wait for
// their threads when they go, and the executor may still be waiting on it.
template <typename Parser, typename Executor>
class WorkerOperater : public Operater {
public:
    WorkerOperater(InstallProgressSink* page, ComManager* manager)
        : m_parser(page, manager, &m_queue), m_executor(page, &m_queue)
    {
    }

    // Starts the collecting worker, then the executing one.
    void start() override
    {
        m_parser.start();
        m_executor.start();
    }
    // Marks the executing worker stop-requested.
    void stop() override { m_executor.stop(); }
    bool isRunning() const override { return m_parser.isRunning() || m_executor.isRunning(); }

    Parser& parser() { return m_parser; }
    Executor& executor() { return m_executor; }

private:
    InstallWorkContentQueue m_queue;
    Parser m_parser;
    Executor m_executor;
};

class InstallerOperater : public WorkerOperater<ThreadInstallParser, ThreadInstaller> {
public:
    using WorkerOperater::WorkerOperater;
};

class UninstallerOperater : public WorkerOperater<ThreadUninstallParser, ThreadUninstaller> {
public:
    using WorkerOperater::WorkerOperater;
};
