#pragma once
#include <QThread>

class CommonThread;

// The thread of one worker: it marks the worker running and does its work.
class MyThread : public QThread {
public:
    explicit MyThread(CommonThread* worker) : m_pWorker(worker) {}

protected:
    void run() override;

private:
    CommonThread* m_pWorker;
};
