#pragma once
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"

#include <QString>
#include <QStringList>

#include <string>

// A temporary install tree with the updater's test build at
// "<tree>/common/Update/Updater" beside the shipped texts, and runs of it.
// Each run's boxes are recorded into a file; the answers to boxes with a
// choice come from another one (see the test build's FileAnswerer).
class UpdaterInstall {
public:
    struct Run {
        int exitCode = -1;   // also when it was killed
        QString errorOutput;
        QString boxes;
    };

    // Where the updater stands: in "common/Update" below the root, or in the
    // root itself.
    enum class Layout { UpdateFolder, ProgramInRoot };

    // `program`: the updater to install, the test build by default.
    explicit UpdaterInstall(const std::string& program = testBuild(), Layout layout = Layout::UpdateFolder);

    static std::string testBuild();
    // The updater as the package ships it (the staged tree's).
    static std::string staged();

    std::string root(const std::string& relative = {}) const;
    // The updater's folder (below the root in the layout).
    std::string updateFolder(const std::string& relative = {}) const;
    // The same, relative to the root ("" when it is the root).
    const std::string& programFolder() const { return m_programFolder; }
    // Moves the whole installation to another folder of the same parent.
    void moveTo(const std::string& folderName);
    // Writes a file below the root, with its folders; its path.
    std::string write(const std::string& relative, const std::string& content) const;

    // Runs the updater to its end with `answers` ready for its boxes.
    Run run(const QStringList& arguments, const QStringList& answers = {}, const QStringList& environment = {});
    // Starts it for a test that acts while it runs; `answer` feeds it.
    kelto::testing::HelperProcess& start(const QStringList& arguments, const QStringList& environment = {});
    void answer(const QString& button) const;
    // The boxes recorded so far in this run.
    QString boxes() const;

private:
    kelto::testing::TempDir m_dir;
    std::string m_folder = "X";
    std::string m_programFolder;
    kelto::testing::HelperProcess m_process;
};
