/*
 * Runs the Python FTP script as a child process and learns its port from the first line it prints.
 * Home folder and command log lie in one temporary folder, which tests read and fill directly.
 */
#include "testing/ftpserver/FtpServerProcess.h"

#include "testing/TestPaths.h"

#include <QDir>
#include <QRegularExpression>

#include <fstream>
#include <sstream>

namespace kelto::testing {

FtpServerProcess::FtpServerProcess(const std::vector<std::string>& stalled)
{
    QDir().mkpath(QString::fromStdString(home()));
    QStringList arguments{QString::fromStdString(sourceDir() + "/testing/ftpserver/ftpserver.py"),
                          "--home",
                          QString::fromStdString(home()),
                          "--user",
                          kUser,
                          "--password",
                          kPassword,
                          "--log",
                          QString::fromStdString(m_dir.file("commands.log"))};
    for (const std::string& name : stalled)
        arguments << "--stall" << QString::fromStdString(name);
    if (!m_process.start("/usr/bin/python3", arguments) || !m_process.waitForOutput("\n"))
        return;
    // The pattern matches only at the very start of the output: "port 40123" and a newline give
    // 40123, while any text before them leaves the port 0.
    const auto match = QRegularExpression("^port (\\d+)\n").match(m_process.output());
    if (match.hasMatch())
        m_port = match.captured(1).toInt();
}

std::string FtpServerProcess::home(const std::string& relative) const
{
    return m_dir.file("home" + (relative.empty() ? std::string() : "/" + relative));
}

std::string FtpServerProcess::put(const std::string& relative, const std::string& content) const
{
    return m_dir.write("home/" + relative, content);
}

std::string FtpServerProcess::commandLog() const
{
    // Read afresh on each call; a log that does not exist yet gives an empty text.
    std::ifstream log(m_dir.file("commands.log"));
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

void FtpServerProcess::stop()
{
    // The temporary folder stays, so the log can still be read afterwards.
    m_process.stop();
}

} // namespace kelto::testing
