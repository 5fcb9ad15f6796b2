// What a failed install takes back, against the real registry store and real
// files: everything noted goes back to how it was, byte for byte.
#include "installer/setup/tests/drive/TreeHashes.h"
#include "installer/setup/work/InstallRollback.h"
#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using kelto::win::RegistryRoot;
using kelto::win::RegistryStore;

namespace {

// The members build on one another from top to bottom. The environment takes its value from dir,
// and the store is made while the variable already points to the temporary registry, so the real
// one is not touched. They are destroyed in reverse, which keeps the folder in place until the
// store is gone.
class InstallRollbackTest : public ::testing::Test {
protected:
    QString path(const std::string& relative) const { return QString::fromStdString(dir.file(relative)); }

    kelto::testing::TempDir dir;
    kelto::testing::ScopedEnvironment environment{{{"KELTO_REGISTRY_DIR", dir.file("registry")}}};
    RegistryStore store;
};

TEST_F(InstallRollbackTest, RegistryValuesGetTheirEarlierStateAndMadeKeysGo)
{
    // One text and one 32-bit number: the loop below overwrites both with text, so for Count the
    // take-back has to restore the type as well as the data.
    store.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor", "Kept", std::string("earlier"));
    store.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor", "Count", std::uint32_t(3));
    const auto before = hashTree(path("registry"));

    InstallRollback rollback;
    const std::pair<const char*, const char*> writes[] = {
        {"SOFTWARE\\Vendor", "Kept"},               // overwritten
        {"SOFTWARE\\Vendor", "Added"},              // new in a key that was there
        {"SOFTWARE\\Vendor\\New\\Deeper", "Value"}, // two new levels
        {"SOFTWARE\\Vendor\\New\\Deeper", "Other"}, // the key made just before
        {"SOFTWARE\\Vendor", "Count"}};
    // keepValue has to come before setValue, since the earlier state can no longer be read once
    // the value is overwritten. The fourth write finds Deeper already made by the third, yet both
    // New and Deeper must go in the end.
    for (const auto& [key, name] : writes) {
        rollback.keepValue(key, name);
        ASSERT_EQ(store.setValue(RegistryRoot::LocalMachine, key, name, std::string("new")),
                  kelto::win::RegistryStatus::Ok);
    }
    // Without this check, writes that changed nothing would let the equality after the take-back
    // pass.
    ASSERT_NE(hashTree(path("registry")), before);
    // takeBack returns the names of what it could not put back, so an empty list means full
    // success.
    EXPECT_EQ(rollback.takeBack(), QStringList());
    EXPECT_EQ(hashTree(path("registry")), before);
    EXPECT_TRUE(rollback.isEmpty());
}

TEST_F(InstallRollbackTest, FilesAndFoldersComeBackAsTheyWere)
{
    dir.write("tree/replaced.txt", "earlier bytes");
    dir.write("tree/deleted.txt", "deleted bytes");
    // Writing a file and removing it again is how the test gets an empty folder.
    dir.write("tree/empty/.keep", "");
    QFile::remove(path("tree/empty/.keep"));
    // The restored file must be read-only again. Permissions are therefore remembered and compared
    // apart from the hashes.
    QFile::setPermissions(path("tree/replaced.txt"), QFile::ReadOwner | QFile::ReadOther);
    const auto before = hashTree(path("tree"));
    const auto permissions = QFile::permissions(path("tree/replaced.txt"));

    InstallRollback rollback;
    QString error;
    // Noted before mkpath, while it can still be seen which levels are missing: here both made and
    // deeper, which must both go.
    rollback.noteFolder(path("tree/made/deeper/"));
    QDir().mkpath(path("tree/made/deeper"));
    // Nothing stands at this path yet, and keepFile still succeeds. Taking back then means
    // removing what was placed, and that has to happen before the folders around it can go.
    ASSERT_TRUE(rollback.keepFile(path("tree/made/deeper/placed.txt"), &error)) << error.toStdString();
    dir.write("tree/made/deeper/placed.txt", "placed");
    ASSERT_TRUE(rollback.keepFile(path("tree/replaced.txt"), &error)) << error.toStdString();
    QFile::setPermissions(path("tree/replaced.txt"), QFile::ReadOwner | QFile::WriteOwner);
    dir.write("tree/replaced.txt", "new bytes");
    ASSERT_TRUE(rollback.keepFile(path("tree/deleted.txt"), &error)) << error.toStdString();
    QFile::remove(path("tree/deleted.txt"));
    QDir().rmdir(path("tree/empty"));
    // A removed folder is noted after its removal, the other way round from noteFolder, which
    // comes before the folder is made.
    rollback.noteRemovedFolder(path("tree/empty"));

    EXPECT_EQ(rollback.takeBack(), QStringList());
    EXPECT_EQ(hashTree(path("tree")), before);
    EXPECT_EQ(QFile::permissions(path("tree/replaced.txt")), permissions);
}

// A replaced file is kept by moving it aside in its own folder: keeping it
// needs no temporary space, however large the tree being replaced.
TEST_F(InstallRollbackTest, KeepingAFileNeedsNoTemporaryFolder)
{
    // With a plain file called blocked, the path blocked/tmp cannot be created, so anything that
    // asks for a folder below TMPDIR fails. The fixture's own folder was made earlier and is not
    // affected.
    dir.write("blocked", "a file where the temporary folder must be");
    const kelto::testing::ScopedEnvironment noTemporary{{{"TMPDIR", dir.file("blocked/tmp")}}};
    dir.write("tree/replaced.txt", "earlier bytes");
    const auto before = hashTree(path("tree"));
    InstallRollback rollback;
    QString error;
    ASSERT_TRUE(rollback.keepFile(path("tree/replaced.txt"), &error)) << error.toStdString();
    dir.write("tree/replaced.txt", "new bytes");
    EXPECT_EQ(rollback.takeBack(), QStringList());
    EXPECT_EQ(hashTree(path("tree")), before);
}

TEST_F(InstallRollbackTest, ASucceededRunLeavesNothingAside)
{
    dir.write("tree/replaced.txt", "earlier bytes");
    InstallRollback rollback;
    QString error;
    ASSERT_TRUE(rollback.keepFile(path("tree/replaced.txt"), &error)) << error.toStdString();
    dir.write("tree/replaced.txt", "new bytes");
    // clear is the end of a successful run: it gives up the earlier bytes and leaves the new ones
    // standing.
    rollback.clear();
    // QDir::Hidden makes the listing include dot files, so a kept copy under a hidden name would
    // show up here too.
    EXPECT_EQ(QDir(path("tree")).entryList(QDir::Files | QDir::Hidden), QStringList{"replaced.txt"});
    EXPECT_EQ(kelto::testing::readFile(dir.file("tree/replaced.txt")), "new bytes");
}

TEST_F(InstallRollbackTest, WhatCouldNotBePutBackIsNamed)
{
    InstallRollback rollback;
    QString error;
    ASSERT_TRUE(rollback.keepFile(path("placed/file.txt"), &error));
    // The path was noted as empty, so taking back means removing a file. A folder with something
    // in it stands there now, which cannot be removed as a file, and the path has to come back in
    // the list.
    dir.write("placed/file.txt/inside", "a folder now stands where the file was placed");
    EXPECT_EQ(rollback.takeBack(), QStringList{path("placed/file.txt")});
}

} // namespace
