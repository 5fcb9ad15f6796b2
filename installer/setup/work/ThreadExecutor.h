#pragma once
#include "installer/setup/work/CommonThread.h"

#include <chrono>

class InstallWorkContentQueue;

// An executing worker: takes plans from its queue and carries each out until
// the end item comes, a plan fails, or it is asked to stop while waiting.
class ThreadExecutor : public CommonThread {
    Q_OBJECT
public:
    ThreadExecutor(InstallProgressSink* page, InstallWorkContentQueue* input);

    bool doWork() override;

    // How long a wait for a plan lasts before the stop request is looked at.
    static constexpr std::chrono::milliseconds kQueuePoll{500};

protected:
    virtual bool executeWork() = 0;
    // Sets the status, the range 0..total weight and the position 0.
    void beginPlan(const QString& text);

    InstallWorkContentQueue* m_pInput;
};
