#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace kelto::testing {

// A program that a test starts and that is always ended when the test ends.
// Output is kept so that a failing test can show what the program said.
class HelperProcess {
public:
    HelperProcess() = default;
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Keeps standard error apart from standard output (`errorOutput`) for the
    // next start; by default the two are merged into `output`.
    void keepErrorOutputApart() { m_errorApart = true; }

    bool start(const QString& program, const QStringList& arguments,
               const QStringList& extraEnvironment = {}, const QString& workingFolder = {});
    // Writes to the program's standard input; `closeInput` ends it.
    bool writeInput(const QByteArray& bytes);
    void closeInput();
    // Waits until the program's standard output holds `text`.
    bool waitForOutput(const QString& text, std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // SIGTERM, then SIGKILL when it does not end within the grace period.
    void stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

    bool running() const;
    qint64 pid() const;
    int exitCode() const;
    QProcess::ExitStatus exitStatus() const;
    QString output();
    QString errorOutput();

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    QByteArray m_errorOutput;
    bool m_errorApart = false;
};

} // namespace kelto::testing
