#pragma once
#include <QObject>

class QSocketNotifier;

// Turns the system's request to end (SIGTERM) into a signal on the
// user-interface thread: the handler only writes one byte into a pipe, whose
// other end the event loop watches. One per program; the handler that was
// there before comes back when it is destroyed.
class TerminationNotifier : public QObject {
    Q_OBJECT
public:
    explicit TerminationNotifier(QObject* parent = nullptr);
    ~TerminationNotifier() override;

    // False when the pipe or the handler could not be set up (logged).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested();

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
