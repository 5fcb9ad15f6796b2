/*
 * Sets up glog to write into the log folder beside the program, after pruning that folder of
 * outdated files. Starting looks up the folder, deletes old files by the replaceable clock, then
 * initializes glog and sets its destinations; a process-wide flag pairs each start with one stop.
 * The flag has no lock, so starting and stopping belong on one thread.
 */
#include "foundation/AppLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

namespace {

constexpr char kProgramName[] = "DedoviVadoDore";
constexpr char kLogFolderName[] = "Log";
constexpr int kKeepDays = 3;

AppLogging::Clock& nowSource()
{
    // Allocated once and never freed, so the clock stays usable even while other static objects
    // are being destroyed.
    static AppLogging::Clock* current = new AppLogging::Clock;
    return *current;
}

bool& running()
{
    static bool started = false;
    return started;
}

QDateTime now()
{
    return nowSource() ? nowSource()() : QDateTime::currentDateTime();
}

} // namespace

void AppLogging::setClock(Clock source)
{
    nowSource() = std::move(source);
}

QString AppLogging::findLogDir(const QString& programDir)
{
    const QDir program(programDir);
    // The exact spelling wins. A plain file of that name does not count, and the search goes on
    // through the real folders, hidden ones included, ignoring case.
    if (program.exists(kLogFolderName) && QFileInfo(program.filePath(kLogFolderName)).isDir())
        return program.filePath(kLogFolderName);
    const QStringList folders = program.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& folder : folders) {
        if (folder.compare(kLogFolderName, Qt::CaseInsensitive) == 0)
            return program.filePath(folder);
    }
    return QString();
}

QDateTime AppLogging::createdTime(const QFileInfo& file)
{
    const QDateTime birth = file.birthTime();
    return birth.isValid() ? birth : file.lastModified();
}

void AppLogging::removeOldFiles(const QString& logDir, const QDateTime& current)
{
    const QFileInfoList files = QDir(logDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        // Whole dates count, not hours: a file created on the 10th at 23:59 stays through the 13th
        // (3 days) and goes on the 14th (4 days).
        if (createdTime(file).date().daysTo(current.date()) > kKeepDays)
            QFile::remove(file.absoluteFilePath());
    }
}

bool AppLogging::start(const QString& programDir)
{
    // A repeated start must end here, because glog aborts when initialized twice without a
    // shutdown between.
    if (running())
        return true;
    const QString logDir = findLogDir(programDir);
    if (logDir.isEmpty())
        return false;
    removeOldFiles(logDir, now());

    google::InitGoogleLogging(kProgramName);
    const auto destination = [&logDir](google::LogSeverity severity, const char* name) {
        // The temporary byte array lives until the call returns, which is enough because glog
        // copies the path. The path is a file name prefix to which glog adds its own suffix.
        google::SetLogDestination(severity, QDir(logDir).filePath(name).toUtf8().constData());
    };
    destination(google::GLOG_INFO, "info");
    destination(google::GLOG_WARNING, "warning");
    destination(google::GLOG_ERROR, "error");
    destination(google::GLOG_FATAL, "fatal");
    running() = true;
    return true;
}

void AppLogging::stop()
{
    if (!running())
        return;
    google::ShutdownGoogleLogging();
    running() = false;
}

bool AppLogging::isRunning()
{
    return running();
}
