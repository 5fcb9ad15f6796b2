#pragma once
#include <QObject>
#include <QString>

// Where the workers report their status line and weighted progress. Workers
// call it from their own threads; it only emits signals, which reach the
// installing page (an object of the GUI thread) queued, so no worker ever
// touches a widget.
class InstallProgressSink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setStatus(const QString& text) { emit signalSetStatus(text); }
    void setRange(int minimum, int maximum) { emit signalSetRange(minimum, maximum); }
    void setPos(int position) { emit signalSetPos(position); }
    void stepIt(int step) { emit signalStepIt(step); }

signals:
    void signalSetStatus(const QString& text);
    void signalSetRange(int minimum, int maximum);
    void signalSetPos(int nCUR_POS);
    void signalStepIt(int nSTEP);
};
