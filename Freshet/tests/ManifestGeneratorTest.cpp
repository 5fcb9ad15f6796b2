/*
 * Generates manifests from small installed trees in temporary folders and compares the result with
 * a fixture or searches it for single entries. The generator reads UpdateConfig.xml from the
 * updater's folder, collects the files its groups name and writes settings.ini beside it. Where an
 * old manifest exists the generator asks through modal dialogs, so those tests queue their answers
 * in a ScriptedAnswerer before the call. A failed or declined run must return false and leave the
 * old manifest as it was.
 */
#include "Freshet/manifest/ManifestGenerator.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QMessageBox>

using kelto::testing::readFile;
using kelto::testing::TempDir;

namespace {

// The second group names Draftlink\a.dll twice, once through its folder and once by itself, and
// also a file that the tree does not hold. This exercises both the removal of duplicates and a
// path without a file.
const char* const configuration =
    "<root><groups>"
    "<group name=\"GlobalCommon\"><path>$(%InstallDir%)common\\Update\\Updater</path></group>"
    "<group name=\"AutoCAD_2018\"><path>$(%InstallDir%)Draftlink\\</path><path>$(%InstallDir%)Draftlink\\a.dll</path>"
    "<path>$(%InstallDir%)missing.dll</path></group>"
    "</groups><ftp><rootfolder>/update</rootfolder></ftp></root>";

// An installed tree: the updater's folder with its configuration, and
// plug-in files with known modification times.
class InstalledTree {
public:
    InstalledTree()
    {
        // The names are chosen for the sorting: in ordinal order B.dll comes before a.dll, because
        // 'B' is 0x42 and 'a' is 0x61, while an order that ignores case would swap them.
        m_dir.write("common/Update/UpdateConfig.xml", configuration);
        for (const char* file : {"common/Update/Updater", "Draftlink/B.dll", "Draftlink/a.dll", "Draftlink/.hidden.dll",
                                 "Draftlink/.cache/c.dll", "Draftlink/sub/d.lsp"})
            put(file);
    }
    ManifestGenerator generator() const
    {
        return ManifestGenerator(UpdaterFiles(QString::fromStdString(m_dir.file("common/Update"))),
                                 QString::fromStdString(m_dir.path()));
    }
    std::string manifest() const { return m_dir.file("common/Update/settings.ini"); }
    const TempDir& dir() const { return m_dir; }

private:
    // Writes a file whose content is its own relative path. It is a separate void function because
    // the ASSERT macros return from the function and cannot be used in a constructor.
    void put(const char* relative)
    {
        QFile file(QString::fromStdString(m_dir.write(relative, relative)));
        // The time can only be set on an open file, and ReadWrite keeps the content just written.
        // The fixed time makes the output comparable with a stored fixture.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2018, 3, 7), QTime(14, 5)), QFileDevice::FileModificationTime));
    }
    TempDir m_dir;
};

std::string expected()
{
    return readFile(kelto::testing::sourceDir() + "/Freshet/tests/fixtures/generated_settings.ini");
}

TEST(ManifestGenerator, ListsTheGroupsFilesOnceInOrdinalOrder)
{
    InstalledTree tree;
    ASSERT_TRUE(tree.generator().GenerateManifest());
    EXPECT_EQ(readFile(tree.manifest()), expected());
}

// Every workstation refuses the updater's own files but its program, and one
// refused item fails a whole update: they are not listed.
TEST(ManifestGenerator, LeavesOutTheUpdatersOwnFiles)
{
    // The first group path names the updater's whole folder, so the generator itself has to drop
    // the files there that must not be listed.
    TempDir dir;
    dir.write("common/Update/UpdateConfig.xml",
              "<root><groups><group name=\"GlobalCommon\"><path>$(%InstallDir%)common\\Update\\</path>"
              "<path>$(%InstallDir%)plugin\\</path></group></groups>"
              "<ftp><rootfolder>/update</rootfolder></ftp></root>");
    for (const char* file : {"common/Update/Updater", "common/Update/Signers/release.pem", "common/Update/Updater_res.ini",
                             "common/Update/TempUpdate/Staged/x.lsp", "plugin/a.lsp"})
        dir.write(file, file);
    ManifestGenerator generator(UpdaterFiles(QString::fromStdString(dir.file("common/Update"))),
                                QString::fromStdString(dir.path()));
    ASSERT_TRUE(generator.GenerateManifest());
    const std::string manifest = readFile(dir.file("common/Update/settings.ini"));
    // The line break belongs to the search text: without it, an entry for Updater_res.ini would
    // match as well.
    EXPECT_NE(manifest.find("=\\common\\Update\\Updater\n"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("=\\plugin\\a.lsp\n"), std::string::npos) << manifest;
    for (const char* left : {"Signers", "Updater_res.ini", "TempUpdate", "UpdateConfig.xml"})
        EXPECT_EQ(manifest.find(left), std::string::npos) << left << " in " << manifest;
}

TEST(ManifestGenerator, ReplacesAnExistingManifestOnlyWhenTheUserAgrees)
{
    InstalledTree tree;
    tree.dir().write("common/Update/settings.ini", "old");
    ScriptedAnswerer answers;
    // The answers are used in order: No to the question, then Ok to the notice that nothing was
    // done. The two records confirm that both dialogs appeared.
    answers.push([](QDialog&) { return int(QMessageBox::No); });
    answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    EXPECT_FALSE(tree.generator().GenerateManifest());
    EXPECT_EQ(readFile(tree.manifest()), "old");
    ASSERT_EQ(answers.records().size(), 2);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("更新配置文件已经存在，是否替换？")));
    EXPECT_TRUE(answers.records().at(1).texts.contains(QStringLiteral("生成操作未执行！")));

    answers.push([](QDialog&) { return int(QMessageBox::Yes); });
    EXPECT_TRUE(tree.generator().GenerateManifest());
    EXPECT_EQ(readFile(tree.manifest()), expected());
}

TEST(ManifestGenerator, ConfigurationThatDoesNotLoadKeepsTheManifest)
{
    InstalledTree tree;
    tree.dir().write("common/Update/settings.ini", "old");
    // The XML breaks off inside a group. The user agrees to the replacement, yet the old manifest
    // must survive, so agreement alone must not remove or empty it.
    tree.dir().write("common/Update/UpdateConfig.xml", "<root><groups><group>");
    ScriptedAnswerer answers;
    answers.push([](QDialog&) { return int(QMessageBox::Yes); });
    answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    EXPECT_FALSE(tree.generator().GenerateManifest());
    EXPECT_EQ(readFile(tree.manifest()), "old");
}

TEST(ManifestGenerator, NoInstallRootGeneratesNothing)
{
    // The tree and its configuration are good, so only the empty install root can make the run
    // fail.
    InstalledTree tree;
    EXPECT_FALSE(ManifestGenerator(UpdaterFiles(QString::fromStdString(tree.dir().file("common/Update"))), QString())
                     .GenerateManifest());
}

} // namespace
