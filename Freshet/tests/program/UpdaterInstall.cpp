#include "UpdaterInstall.h"

#include "testing/TestPaths.h"

#include <QFile>

#include <filesystem>

namespace {

constexpr auto kRunLimit = std::chrono::seconds(60);

} // namespace

std::string UpdaterInstall::testBuild()
{
    return KELTO_TEST_UPDATER;
}

std::string UpdaterInstall::staged()
{
    return kelto::testing::stageDir() + "/common/Update/Updater";
}

UpdaterInstall::UpdaterInstall(const std::string& program)
{
    namespace fs = std::filesystem;
    fs::create_directories(updateFolder());
    fs::copy_file(program, updateFolder("Updater"));
    fs::copy_file(kelto::testing::sourceDir() + "/Freshet/resources/Updater_res.ini", updateFolder("Updater_res.ini"));
}

std::string UpdaterInstall::root(const std::string& relative) const
{
    return m_dir.file(relative.empty() ? std::string("X") : "X/" + relative);
}

std::string UpdaterInstall::updateFolder(const std::string& relative) const
{
    return root(relative.empty() ? std::string("common/Update") : "common/Update/" + relative);
}

std::string UpdaterInstall::write(const std::string& relative, const std::string& content) const
{
    return m_dir.write("X/" + relative, content);
}

kelto::testing::HelperProcess& UpdaterInstall::start(const QStringList& arguments, const QStringList& environment)
{
    m_process.keepErrorOutputApart();
    m_process.start(QString::fromStdString(updateFolder("Updater")), arguments,
                    QStringList{"KELTO_UPDATER_ANSWERS=" + QString::fromStdString(m_dir.file("answers.txt")),
                                "KELTO_UPDATER_BOXES=" + QString::fromStdString(m_dir.file("boxes.txt"))}
                        + environment);
    return m_process;
}

UpdaterInstall::Run UpdaterInstall::run(const QStringList& arguments, const QStringList& answers,
                                        const QStringList& environment)
{
    for (const QString& button : answers)
        answer(button);
    Run result;
    if (start(arguments, environment).waitForExit(kRunLimit))
        result.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    result.errorOutput = m_process.errorOutput();
    result.boxes = boxes();
    QFile::remove(QString::fromStdString(m_dir.file("answers.txt")));
    QFile::remove(QString::fromStdString(m_dir.file("boxes.txt")));
    return result;
}

void UpdaterInstall::answer(const QString& button) const
{
    QFile file(QString::fromStdString(m_dir.file("answers.txt")));
    if (file.open(QIODevice::Append))
        file.write((button + QLatin1Char('\n')).toUtf8());
}

QString UpdaterInstall::boxes() const
{
    QFile file(QString::fromStdString(m_dir.file("boxes.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
