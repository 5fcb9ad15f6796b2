/*
 * Runs a worker on its own thread, marking it running before its work begins; the worker is not
 * owned and must outlive the run.
 */
#include "installer/setup/work/MyThread.h"

#include "installer/setup/work/CommonThread.h"

void MyThread::run()
{
    m_pWorker->markRunning();
    m_pWorker->doWork();
}
