#pragma once
#include "installer/setup/work/InstallProgressSink.h"

#include <QWidget>

#include <memory>

class ComManager;
class Operater;
class QLabel;
class QProgressBar;

// Starts the operation and shows its status line and weighted progress. The
// workers report through the page's progress sink, whose signals reach the
// page's slots queued on the GUI thread.
class QPageInstalling : public QWidget {
    Q_OBJECT
public:
    explicit QPageInstalling(QWidget* parent = nullptr);
    ~QPageInstalling() override;

    // Replaces the current operation with a new one of mode `nFlag` and starts it.
    void startOperation(int nFlag, ComManager* manager);
    bool isRunning() const;
    InstallProgressSink* progressSink() { return &m_sink; }

public slots:
    void setStatus(const QString& text);
    void setRange(int minimum, int maximum);
    void setPos(int position);
    void stepIt(int step);

signals:
    void signalSetPos(int nCUR_POS);
    void signalStepIt(int nSTEP);

private:
    void setupUi();

    QLabel* label_Title;
    QProgressBar* progressBar;
    QLabel* label_Content;
    int m_nPos = 0;
    InstallProgressSink m_sink;
    std::unique_ptr<Operater> m_pOperater;
};
