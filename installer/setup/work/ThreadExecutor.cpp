/*
 * Runs a worker's loop: plans are popped from the shared queue one at a time and handed to the
 * subclass's executeWork() through m_apWork.
 */
#include "installer/setup/work/ThreadExecutor.h"

#include "installer/setup/work/InstallProgressSink.h"
#include "installer/setup/work/InstallWorkContentQueue.h"

ThreadExecutor::ThreadExecutor(InstallProgressSink* page, InstallWorkContentQueue* input)
    : CommonThread(page), m_pInput(input)
{
}

bool ThreadExecutor::doWork()
{
    for (;;) {
        std::shared_ptr<InstallWorkContent> item = m_pInput->pop(kQueuePoll);
        if (!item) {
            // The stop request is looked at only after a pop that brought nothing, so a plan
            // already queued is still carried out first.
            if (m_nThreadState == StopRequested)
                return false;
            continue;
        }
        if (item->isEndOfWork())
            return true;
        m_apWork = std::move(item);
        if (!executeWork())
            return false;
    }
}

void ThreadExecutor::beginPlan(const QString& text)
{
    m_szFailureDetail.clear();
    m_lstStayed.clear();
    showStatus(text);
    m_pPage->setRange(0, m_apWork->totalWeight());
    m_pPage->setPos(0);
}
