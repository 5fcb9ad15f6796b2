/*
 * Checks how CadProcessCheck finds running CAD programs and asks the user to close them, using
 * real processes that carry the programs' file names. The fixture supplies the prompt's texts from
 * a temporary ini file, and scripted answers take the user's place in the dialogs. A test starts
 * its programs, queues its answers and then runs the check, because the check blocks on its
 * prompt.
 */
#include "Freshet/engine/CadProcessCheck.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include <filesystem>
#include <memory>
#include <vector>

using kelto::testing::HelperProcess;
using kelto::testing::readFile;
using kelto::testing::TempDir;

namespace {

// Programs under the names the check watches: copies of sleep, running
// until the test ends them.
class RunningPrograms {
public:
    // Returns once the check itself can see the new process. The ASSERTs end just this method, not
    // the test that called it.
    void start(const std::string& imageName)
    {
        // A folder per copy: a running program's file cannot be written.
        const std::string program =
            m_dir.write(std::to_string(m_processes.size()) + "/" + imageName, readFile("/bin/sleep"));
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        m_processes.push_back(std::make_unique<HelperProcess>());
        ASSERT_TRUE(m_processes.back()->start(QString::fromStdString(program), {"300"}));
        const QString name = QString::fromStdString(imageName);
        // Counts every program started so far while the search asks for `imageName` alone, so
        // programs started through one object need the same name; a second, different name would
        // wait for two and find one.
        const auto started = m_processes.size();
        ASSERT_TRUE(kelto::testing::waitUntil([&] {
            const auto running = CadProcessCheck::FindRunningProcesses({name});
            return running && running->size() >= static_cast<int>(started);
        }));
    }
    // Can run inside a scripted answer, while the prompt is still open.
    void stopAll()
    {
        for (auto& process : m_processes)
            process->stop();
    }

private:
    TempDir m_dir;
    std::vector<std::unique_ptr<HelperProcess>> m_processes;
};

class CadProcessCheckTest : public ::testing::Test {
protected:
    CadProcessCheckTest()
    {
        // The tests look for this message in the prompt, which shows that the text comes from the
        // file. The keys must stay spelled as they are here.
        m_dir.write("Updater_res.ini", "[IDS_STRING]\r\nIDS_STRIING_PROMPT=提示\r\nIDS_STRIING_MESSAGE_1=请先关闭：\r\n");
    }
    CadProcessCheck check(const char* cadName, bool globalCommon)
    {
        CadProcessCheck made(UpdaterFiles(QString::fromStdString(m_dir.path())), QString::fromUtf8(cadName),
                             globalCommon);
        // A short wait keeps the test that answers Retry quick.
        made.setRetryWait(std::chrono::milliseconds(20));
        return made;
    }
    // value(0) gives an empty record when nothing was asked, so a missing prompt shows up as a
    // failed comparison and not as an access out of range.
    QString promptShown() const { return m_answers.records().value(0).texts.join(QLatin1Char('\n')); }

    TempDir m_dir;
    RunningPrograms m_programs;
    ScriptedAnswerer m_answers;
};

TEST_F(CadProcessCheckTest, TwoCopiesAreListedAndRetryGoesOnOnceTheyEnded)
{
    m_programs.start("acad.exe");
    m_programs.start("acad.exe");
    // The programs end before Retry is returned, so the next look finds none and the check
    // succeeds with this one answer. Two processes of the same program get two numbered lines.
    m_answers.push([this](QDialog&) {
        m_programs.stopAll();
        return int(QMessageBox::Retry);
    });
    EXPECT_TRUE(check("AutoCAD", false).CloseRunningCadPrograms());
    EXPECT_TRUE(promptShown().contains(QStringLiteral("请先关闭：\n1.AUTOCAD。\n2.AUTOCAD。"))) << promptShown().toStdString();
}

TEST_F(CadProcessCheckTest, CancelGivesUp)
{
    m_programs.start("acad.exe");
    m_answers.push([](QDialog&) { return int(QMessageBox::Cancel); });
    EXPECT_FALSE(check("autocad", false).CloseRunningCadPrograms());
    // One record means that Cancel was final and no second prompt followed.
    EXPECT_EQ(m_answers.records().size(), 1);
}

// The check is made for AutoCAD, yet the running SolidWorks is reported, because the second
// argument widens the watch to the whole table. The prompt shows the table's key in capitals, not
// the file name.
TEST_F(CadProcessCheckTest, SharedFilesWatchEveryProgramByItsKey)
{
    m_programs.start("SLDWORKS.EXE");
    m_answers.push([](QDialog&) { return int(QMessageBox::Cancel); });
    EXPECT_FALSE(check("AutoCAD", true).CloseRunningCadPrograms());
    EXPECT_TRUE(promptShown().contains(QStringLiteral("1.SOLIDWORKS。"))) << promptShown().toStdString();
}

// "CAPP" has no entry in the table, so the running acad.exe does not matter. No answer is queued,
// as no prompt may appear.
TEST_F(CadProcessCheckTest, UnservedNameWatchesNothingAndAsksNothing)
{
    m_programs.start("acad.exe");
    EXPECT_TRUE(check("CAPP", false).CloseRunningCadPrograms());
    EXPECT_TRUE(m_answers.records().isEmpty());
}

TEST(CadProcessTable, LooksUpWithoutCase)
{
    EXPECT_EQ(CadProcessCheck::LookupCadProcess(QStringLiteral("OrCAD")), QStringLiteral("Capture.exe"));
    EXPECT_EQ(CadProcessCheck::LookupCadProcess(QStringLiteral("orcad")), QStringLiteral("Capture.exe"));
    EXPECT_EQ(CadProcessCheck::LookupCadProcess(QStringLiteral("PADSPLUGIN")), QStringLiteral("Wrenmoor.exe"));
    EXPECT_EQ(CadProcessCheck::LookupCadProcess(QStringLiteral("CAPP")), std::nullopt);
    EXPECT_EQ(CadProcessCheck::LookupCadKeyByProcess(QStringLiteral("WINWORD.EXE")), QStringLiteral("word"));
    EXPECT_EQ(CadProcessCheck::LookupCadKeyByProcess(QStringLiteral("ACAD.EXE")), QStringLiteral("autocad"));
    const QStringList all = CadProcessCheck::allProcesses();
    // Adding a program to the table changes this count, and perhaps the first or last entry as
    // well.
    EXPECT_EQ(all.size(), 17);
    EXPECT_EQ(all.first(), QStringLiteral("Capture.exe"));
    EXPECT_EQ(all.last(), QStringLiteral("zwcad.exe"));
}

} // namespace
