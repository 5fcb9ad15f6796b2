/*
 * Reads the updater's XML configuration and, through UpdaterFiles, the FTP root folder and the
 * message texts found in the update folder. Each test writes its own files into a fresh temporary
 * folder and compares what the readers return. Some tests rewrite or add a file between two calls
 * on the same object, which shows what is remembered and what is read again. A file that is not
 * well-formed XML opens a message box, so its answer has to be queued before the parse.
 */
#include "Freshet/engine/UpdaterFiles.h"
#include "Freshet/manifest/XmlConfigParser.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QMessageBox>

using kelto::testing::TempDir;
using kelto::testing::operator<<;

namespace {

struct ConfigRow {
    const char* name;
    const char* xml;
    // When false, the test stops after the two result checks and the columns below are not
    // compared.
    bool parses;
    QStringList groups;
    QStringList acadPaths;   // the paths of group "Acad"
    const char* rootFolder;
};

class ConfigParse : public ::testing::TestWithParam<ConfigRow> {};

TEST_P(ConfigParse, ReadsGroupsPathsAndTheRootFolder)
{
    const ConfigRow& row = GetParam();
    TempDir dir;
    XmlConfigParser parser;
    EXPECT_EQ(parser.Parse(QString::fromStdString(dir.write("UpdateConfig.xml", row.xml))), row.parses);
    EXPECT_EQ(parser.loaded(), row.parses);
    if (!row.parses)
        return;
    EXPECT_EQ(parser.groupNames(), row.groups);
    EXPECT_EQ(parser.groupPaths(QStringLiteral("Acad")), row.acadPaths);
    EXPECT_EQ(parser.rootFolder(), QString::fromUtf8(row.rootFolder));
}

// The ftp element may be missing altogether, but once present it needs a root folder that is not
// empty. One group without a name fails the whole file. Paths come back in document order, "z.dll"
// before "a.dll", with the comment between them skipped, and a group named twice is listed twice.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigParse,
    ::testing::Values(
        ConfigRow{"GroupsAndFolder",
                  "<root><groups><group name=\"Acad\"><path>$(%InstallDir%)Draftlink\\</path><path>a.dll</path>"
                  "</group><group name=\"Acad_2018\"><path>b.dll</path></group></groups>"
                  "<ftp><rootfolder>/plm/update</rootfolder></ftp></root>",
                  true, {"Acad", "Acad_2018"}, {"$(%InstallDir%)Draftlink\\", "a.dll"}, "/plm/update"},
        ConfigRow{"GroupWithoutName",
                  "<root><groups><group><path>a</path></group></groups><ftp><rootfolder>/u</rootfolder></ftp></root>",
                  false, {}, {}, ""},
        ConfigRow{"FtpWithoutRootFolder", "<root><ftp/></root>", false, {}, {}, ""},
        ConfigRow{"EmptyRootFolder", "<root><ftp><rootfolder></rootfolder></ftp></root>", false, {}, {}, ""},
        ConfigRow{"NoFtpElement", "<root><groups><group name=\"Acad\"/></groups></root>", true, {"Acad"}, {}, ""},
        ConfigRow{"CommentShiftsTheNumbers",
                  "<root><groups><group name=\"Acad\"><!-- first --><path>z.dll</path><path>a.dll</path></group>"
                  "</groups></root>",
                  true, {"Acad"}, {"z.dll", "a.dll"}, ""},
        ConfigRow{"DuplicateGroupsKept",
                  "<root><groups><group name=\"Acad\"/></groups><groups><group name=\"Acad\"/></groups></root>", true,
                  {"Acad", "Acad"}, {}, ""},
        ConfigRow{"OtherDocumentElement", "<config><ftp><rootfolder>/u</rootfolder></ftp></config>", false, {}, {},
                  ""}),
    kelto::testing::CaseName());

TEST(ConfigParse, AFileThatDoesNotLoadIsReported)
{
    TempDir dir;
    ScriptedAnswerer answers;
    // Queued first, because the box opens and waits for its answer inside Parse.
    answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    XmlConfigParser parser;
    const QString path = QString::fromStdString(dir.write("UpdateConfig.xml", "<root><groups>"));
    EXPECT_FALSE(parser.Parse(path));
    ASSERT_EQ(answers.records().size(), 1);
    // The texts are joined, so the path may stand in whichever of the box's texts carries it.
    EXPECT_TRUE(answers.records().at(0).texts.join('\n').contains(path));
}

TEST(UpdaterFiles, RootFolderGetsClientForCappOnlyAndIsKept)
{
    TempDir dir;
    dir.write("UpdateConfig.xml", "<root><ftp><rootfolder>/plm/update</rootfolder></ftp></root>");
    const UpdaterFiles files(QString::fromStdString(dir.path()));
    UpdateRequest capp;
    capp.cadName = QStringLiteral("CAPP");
    // The name is compared with its case: "CAPP" gets "/client" appended, "capp" does not.
    EXPECT_EQ(files.GetFtpRootFolder(capp), QStringLiteral("/plm/update/client"));
    UpdateRequest lower;
    lower.cadName = QStringLiteral("capp");
    EXPECT_EQ(files.GetFtpRootFolder(lower), QStringLiteral("/plm/update"));
    // The new content must not show, as the folder was kept from the first call. What is kept is
    // the bare folder: the call for "capp" came after the one for "CAPP" and still got no
    // "/client".
    dir.write("UpdateConfig.xml", "<root><ftp><rootfolder>/changed</rootfolder></ftp></root>");
    EXPECT_EQ(files.GetFtpRootFolder(lower), QStringLiteral("/plm/update"));
}

TEST(UpdaterFiles, BrokenConfigurationGivesNoRootFolder)
{
    TempDir dir;
    dir.write("UpdateConfig.xml", "<root><groups><group><path>a</path></group></groups></root>");
    UpdateRequest request;
    EXPECT_EQ(UpdaterFiles(QString::fromStdString(dir.path())).GetFtpRootFolder(request), QString());
    // The failed read must not leave a folder in the request either.
    EXPECT_EQ(request.ftpRootFolder, QString());
}

TEST(UpdaterFiles, TextsComeFromTheirSection)
{
    TempDir dir;
    const UpdaterFiles files(QString::fromStdString(dir.path()));
    // The file does not exist yet, which gives an empty text. The same object finds the text once
    // the file is written, so the failure is not remembered.
    EXPECT_EQ(files.LoadResText(QStringLiteral("IDS_STRIING_PROMPT")), QString());
    dir.write("Updater_res.ini", "[IDS_STRING]\r\nIDS_STRIING_PROMPT=提示\r\nIDS_STRIING_MESSAGE_2=" +
                                     std::string(2000, 'x') + "\r\n");
    EXPECT_EQ(files.LoadResText(QStringLiteral("IDS_STRIING_PROMPT")), QStringLiteral("提示"));
    // A value of 2000 characters is cut to 1023.
    EXPECT_EQ(files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_2")).size(), 1023);
    EXPECT_EQ(files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_5")), QString());
}

} // namespace
