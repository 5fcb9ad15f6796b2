/*
 * Runs the updater with arguments that must not lead to an update and checks that it ends with
 * 100, says the expected text and leaves a bystander file alone. Each table row is one such set of
 * arguments, run in a fresh installation.
 */
#include "UpdaterInstall.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

using kelto::testing::readFile;

namespace {

using kelto::testing::operator<<;

// Runs without the plug-in elements: no server is asked, and the updater
// ends with 100. The administrator's window opens (the test build leaves it
// unanswered, which closes it).
struct ModeRow {
    const char* name;
    QStringList arguments;
    // A part of the text expected in the error output or in a recorded box.
    const char* said;
};

class UpdaterModeTest : public ::testing::TestWithParam<ModeRow> {};

TEST_P(UpdaterModeTest, EndsWithNothingDone)
{
    UpdaterInstall install;
    const std::string other = install.write("other.bin", "keep me");
    QStringList arguments = GetParam().arguments;
    // The table is built before the temporary folder exists, so a row writes OTHER where the real
    // path belongs.
    arguments.replaceInStrings("OTHER", QString::fromStdString(other));
    const UpdaterInstall::Run run = install.run(arguments);
    EXPECT_EQ(run.exitCode, 100);
    // The two outputs are joined because some rows speak through a window and others may only
    // write to standard error.
    EXPECT_TRUE((run.errorOutput + run.boxes).contains(QString::fromUtf8(GetParam().said)))
        << run.errorOutput.toStdString() << run.boxes.toStdString();
    EXPECT_EQ(readFile(other), "keep me");
}

// A full set of plug-in elements, wrong only in the case of its tags: the row shows that the
// updater does not take them for the real ones.
const QStringList lowerCaseTags{"<cmd_flag>1001</cmd_flag>", "<cad_name>AutoCAD</cad_name>",
                                "<ftp_server>127.0.0.1</ftp_server>", "<ftp_port>21</ftp_port>",
                                "<ftp_user>u</ftp_user>", "<ftp_pwd>p</ftp_pwd>"};

INSTANTIATE_TEST_SUITE_P(
    Modes, UpdaterModeTest,
    ::testing::Values(ModeRow{"NoArguments", {}, "PLM集成更新"},
                      ModeRow{"TagsInAnotherCase", lowerCaseTags, "PLM集成更新"},
                      ModeRow{"PluginElementsIncomplete", {"<Cmd_Flag>1002</Cmd_Flag>", "<CAD_Name>AutoCAD</CAD_Name>"},
                              "PLM集成更新"},
                      ModeRow{"ReplaceFromOutsideTempUpdate", {"<Replace_File>OTHER</Replace_File>"}, "not replacing"}),
    kelto::testing::CaseName());

} // namespace
