/*
 * Picks the dump folder and hands it with the name pattern to the platform's dump writer. A failed
 * installation is logged and reported as false, which the caller may ignore: the client then runs
 * without dumps.
 */
#include "shell/CrashFilter.h"

#include "foundation/AppLogging.h"
#include "platform/win/CrashDumpWriter.h"

#include <QDir>

#include <glog/logging.h>

QString CrashFilter::dumpFolder(const QString& programDir)
{
    const QString logDir = AppLogging::findLogDir(programDir);
    return logDir.isEmpty() ? QDir(programDir).filePath(QStringLiteral("log")) : logDir;
}

bool CrashFilter::install(const QString& programDir)
{
    std::string error;
    if (kelto::win::CrashDumpWriter::install(dumpFolder(programDir).toStdString(), kDumpNamePattern, &error))
        return true;
    LOG(ERROR) << "crash filter not installed: " << error;
    return false;
}
