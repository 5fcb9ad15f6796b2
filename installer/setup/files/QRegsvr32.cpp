/*
 * Runs an external registration program and turns the way it ended into true or a reason. A module
 * is thus loaded in a process of its own, where its crash or hang cannot take the installer down.
 * The error stream goes to a scratch file, which is read back only after a failure. The time limit
 * belongs to the object, so changing it on the shared instance affects later runs.
 */
#include "installer/setup/files/QRegsvr32.h"

#include "platform/win/Process.h"
#include "platform/win/UserFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <glog/logging.h>

namespace {

// The texts are marked where they stand, for the translation tools.
QString text(const char* source)
{
    return QCoreApplication::translate("QRegsvr32", source);
}

} // namespace

QRegsvr32& QRegsvr32::instance()
{
    static QRegsvr32 regsvr32;
    return regsvr32;
}

QString QRegsvr32::program()
{
    const std::string beside = (QCoreApplication::applicationDirPath() + QStringLiteral("/regsvr32")).toStdString();
    return QString::fromStdString(kelto::win::environmentOr("KELTO_REGSVR32", beside));
}

bool QRegsvr32::run(const QStringList& arguments, QString* error) const
{
    // The qualified name is needed because the local variable hides the method.
    const QString program = QRegsvr32::program();
    // Deletes its folder when run returns, so the messages must be read before that.
    QTemporaryDir scratch;
    std::string reason;
    // Failures are logged here even when the caller passes no error.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        LOG(WARNING) << why.toStdString();
        return false;
    };
    if (!QFileInfo(program).isExecutable())
        return fail(text(QT_TRANSLATE_NOOP("QRegsvr32", "regsvr32 not found: %1")).arg(program));
    if (!scratch.isValid())
        return fail(text(QT_TRANSLATE_NOOP("QRegsvr32", "no temporary folder for regsvr32's messages")));

    std::vector<std::string> argv{program.toStdString()};
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    kelto::win::SpawnOptions options;
    options.quietStreams = true;
    options.standardErrorFile = scratch.filePath(QStringLiteral("stderr")).toStdString();
    const std::optional<pid_t> pid = kelto::win::spawnProcess(argv, options, &reason);
    if (!pid)
        return fail(text(QT_TRANSLATE_NOOP("QRegsvr32", "regsvr32 did not start: %1")).arg(QString::fromStdString(reason)));
    const kelto::win::ProcessEnd end = kelto::win::waitForProcess(*pid, m_limit);
    if (!end.ended) {
        kelto::win::terminateProcess(*pid);
        return fail(text(QT_TRANSLATE_NOOP("QRegsvr32", "regsvr32 did not end within %1 s: %2"))
                        .arg(static_cast<double>(m_limit.count()) / 1000.0)
                        .arg(arguments.join(QLatin1Char(' '))));
    }
    // The signal is tested too, since a killed process has no meaningful exit code.
    if (end.signal == 0 && end.exitCode == 0)
        return true;
    QFile messages(QString::fromStdString(options.standardErrorFile));
    messages.open(QIODevice::ReadOnly);
    const QString written = QString::fromUtf8(messages.readAll()).trimmed();
    if (end.signal != 0)
        return fail(text(QT_TRANSLATE_NOOP("QRegsvr32", "regsvr32 was ended by signal %1")).arg(end.signal));
    // The program's own words win; with an empty stream and code 3 the reason is "regsvr32 failed
    // with code 3".
    return fail(written.isEmpty() ? text(QT_TRANSLATE_NOOP("QRegsvr32", "regsvr32 failed with code %1")).arg(end.exitCode) : written);
}
