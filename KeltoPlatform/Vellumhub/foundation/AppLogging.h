#pragma once
#include <QDateTime>
#include <QString>

#include <functional>

class QFileInfo;

// The client's glog set-up: one destination per severity in the "Log" folder
// beside the program, under the program name "DedoviVadoDore". Files of that
// folder older than three calendar days are deleted when logging starts.
// Started once before other threads exist and stopped at exit.
class AppLogging {
public:
    using Clock = std::function<QDateTime()>;

    // The source of "now" for the age of old files; an empty clock restores
    // the system clock.
    static void setClock(Clock clock);
    // Does nothing and returns false when the program folder has no "Log"
    // folder; logging is then off for the whole run.
    static bool start(const QString& programDir);
    static void stop();
    static bool isRunning();

    // The "Log" folder beside the program, whatever the case of its name;
    // empty when there is none.
    static QString findLogDir(const QString& programDir);
    // Deletes the files directly in `logDir` that were created more than
    // three calendar days before `now`; subfolders are left alone.
    static void removeOldFiles(const QString& logDir, const QDateTime& now);
    // When a file came into being: its birth time where the file system
    // records one, else its last modification.
    static QDateTime createdTime(const QFileInfo& file);
};
