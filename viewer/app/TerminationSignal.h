#pragma once
#include <QObject>

class QSocketNotifier;

// The request to end the program (SIGTERM, which the platform's process
// ending sends before it kills after a grace period), delivered as a Qt
// signal on the thread that made this object. The signal handler only
// writes a byte into a pipe that the event loop watches. One object at a
// time; while it lives, the program takes SIGTERM instead of dying of it.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

    // False when the pipe or the handler could not be set up (logged); the
    // program then keeps the default action.
    bool installed() const { return m_notifier != nullptr; }

signals:
    void requested();

private:
    void takeRequests();

    QSocketNotifier* m_notifier = nullptr;
};
