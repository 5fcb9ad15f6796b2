/*
 * Marks the worker as running, then does its work in run().
 */
#include "installer/setup/MyThread.h"

#include "installer/setup/CommonThread.h"

void MyThread::run()
{
    m_pWorker->markRunning();
    m_pWorker->doWork();
}
