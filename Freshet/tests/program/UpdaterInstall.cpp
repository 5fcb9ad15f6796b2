/*
 * Lays out a throwaway installation and runs the updater in it as a real process. The constructor
 * copies the program and its texts into the tree, and the path methods build on the current folder
 * name, so they stay right after a move. A run talks to the test build through two files beside
 * the tree: answers are written to one, and boxes are read back from the other. Both files are
 * removed after a run, so one object can serve several runs in turn.
 */
#include "UpdaterInstall.h"

#include "testing/TestPaths.h"

#include <QFile>

#include <filesystem>

namespace {

// A run that takes longer keeps the exit code -1.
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

// With UpdateFolder the program stands at "X/common/Update/Updater", with ProgramInRoot at
// "X/Updater". copy_file throws when a source is missing, so a test does not go on with half an
// installation.
UpdaterInstall::UpdaterInstall(const std::string& program, Layout layout)
    : m_programFolder(layout == Layout::UpdateFolder ? "common/Update" : "")
{
    namespace fs = std::filesystem;
    fs::create_directories(updateFolder());
    fs::copy_file(program, updateFolder("Updater"));
    fs::copy_file(kelto::testing::sourceDir() + "/Freshet/resources/Updater_res.ini", updateFolder("Updater_res.ini"));
}

std::string UpdaterInstall::root(const std::string& relative) const
{
    return m_dir.file(relative.empty() ? m_folder : m_folder + "/" + relative);
}

void UpdaterInstall::moveTo(const std::string& folderName)
{
    std::filesystem::create_directories(std::filesystem::path(m_dir.file(folderName)).parent_path());
    // root() still gives the old place here; m_folder changes only after the rename has succeeded,
    // as a failed one throws.
    std::filesystem::rename(root(), m_dir.file(folderName));
    m_folder = folderName;
}

std::string UpdaterInstall::updateFolder(const std::string& relative) const
{
    if (m_programFolder.empty())
        return root(relative);
    return root(relative.empty() ? m_programFolder : m_programFolder + "/" + relative);
}

std::string UpdaterInstall::write(const std::string& relative, const std::string& content) const
{
    return m_dir.write(m_folder + "/" + relative, content);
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
    // Written before the start, so the first box finds its answer waiting.
    for (const QString& button : answers)
        answer(button);
    Run result;
    // A crash and a run over the limit both give -1, which no normal exit can be mistaken for.
    if (start(arguments, environment).waitForExit(kRunLimit))
        result.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    result.errorOutput = m_process.errorOutput();
    result.boxes = boxes();
    // A new process counts its answers from the first line again, so answers left here would be
    // taken a second time by the next run.
    QFile::remove(QString::fromStdString(m_dir.file("answers.txt")));
    QFile::remove(QString::fromStdString(m_dir.file("boxes.txt")));
    return result;
}

void UpdaterInstall::answer(const QString& button) const
{
    QFile file(QString::fromStdString(m_dir.file("answers.txt")));
    // The line end completes the answer: the test build passes over a last line without one.
    if (file.open(QIODevice::Append))
        file.write((button + QLatin1Char('\n')).toUtf8());
}

QString UpdaterInstall::boxes() const
{
    QFile file(QString::fromStdString(m_dir.file("boxes.txt")));
    // No file means that no box has been recorded yet, which gives an empty text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
