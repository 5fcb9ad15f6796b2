// The journaled commit's work files: backups that a journal still names stay
// until that journal is settled.
#include "Freshet/commit/StagedCommit.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>

using kelto::testing::readFile;
using kelto::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(StagedCommit, FailedRollbackKeepsTheBackupsUntilItIsSettled)
{
    TempDir dir;
    const QString root = QString::fromStdString(dir.file("X"));
    const QString work = root + QStringLiteral("/common/Update/TempUpdate");
    StagedCommit commit(root, work);
    const std::string target = dir.write("X/plugin/a.lsp", "old");
    const QString staged = commit.stagedFolder() + QStringLiteral("/tree/plugin/a.lsp");
    dir.write(fs::path(staged.toStdString()).lexically_relative(dir.path()).string(), "new");
    UpdateJournal journal;
    journal.entries.push_back({QString::fromStdString(target), staged, commit.backupFor(staged), true});
    QString reason;
    ASSERT_TRUE(commit.commit(journal, reason)) << reason.toStdString();

    // Something else now stands where the old file must go back.
    fs::remove(target);
    dir.write("X/plugin/a.lsp/in the way", "x");
    ASSERT_FALSE(commit.rollBack());
    commit.clearWorkFiles();
    EXPECT_EQ(readFile(commit.backupFor(staged).toStdString()), "old");

    fs::remove_all(target);
    EXPECT_TRUE(commit.settle());
    EXPECT_EQ(readFile(target), "old");
    EXPECT_FALSE(commit.hasJournal());
}

} // namespace
