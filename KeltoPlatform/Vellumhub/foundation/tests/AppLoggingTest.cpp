/*
 * Checks the start, clean-up and end of logging through the session helpers, in a program folder
 * built for each test. The clean-up tests create a real file and then move the logging clock
 * forward, which makes the file old without altering it.
 */
#include "foundation/AppLogging.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include "ProgramFolder.h"

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// A program folder of its own and a clock the test moves; logging is ended
// and the clock restored afterwards.
class LogFolder : public ProgramFolder {
protected:
    // The base class comes last, so logging into its folder has ended by then.
    void TearDown() override
    {
        SessionStore::shutdownLog();
        AppLogging::setClock({});
        ProgramFolder::TearDown();
    }

    void setNow(const QDateTime& now) { AppLogging::setClock([now] { return now; }); }
};

struct AgeCase {
    const char* name;
    const char* folder; // as the installation spells it
    int daysLater;   // calendar days between the file's creation and "now"
    QTime timeOfDay; // of "now"
    bool kept;
};

class LogCleanUpTest : public LogFolder, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(LogCleanUpTest, KeepsThreeCalendarDays)
{
    const QString file = write(QString(GetParam().folder) + "/info20230101-000000.1");
    // The creation date, not the date in the file name, is the starting point. Age counts in
    // calendar days: for a file created on the 10th, 23:59:59 on the 13th still keeps it and
    // 00:00:01 on the 14th deletes it.
    const QDate created = AppLogging::createdTime(QFileInfo(file)).date();
    setNow(QDateTime(created.addDays(GetParam().daysLater), GetParam().timeOfDay));

    ASSERT_TRUE(SessionStore::initLog());
    EXPECT_EQ(QFileInfo::exists(file), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(AppLogging, LogCleanUpTest,
    ::testing::Values(AgeCase{"today", "Log", 0, QTime(12, 0), true},
                      AgeCase{"threeDaysLateEvening", "Log", 3, QTime(23, 59, 59), true},
                      AgeCase{"fourDaysJustAfterMidnight", "Log", 4, QTime(0, 0, 1), false},
                      AgeCase{"fiveDays", "Log", 5, QTime(12, 0), false},
                      AgeCase{"lowerCaseFolder", "log", 5, QTime(12, 0), false}),
    CaseName());

// Thirty days is well past the limit, so the file survives only because the clean-up does not
// descend into subfolders.
TEST_F(LogFolder, SubfoldersAreLeftAlone)
{
    const QString nested = write("Log/old/dump.dmp");
    setNow(QDateTime::currentDateTime().addDays(30));
    ASSERT_TRUE(SessionStore::initLog());
    EXPECT_TRUE(QFileInfo::exists(nested));
}

// A failed start must not create the folder, and ending logging that never started has to be
// harmless.
TEST_F(LogFolder, NoFolderNoLogging)
{
    EXPECT_FALSE(SessionStore::initLog());
    EXPECT_FALSE(AppLogging::isRunning());
    EXPECT_FALSE(QDir(dir()).exists("Log"));
    SessionStore::shutdownLog();
}

TEST_F(LogFolder, WritesEachSeverityBelowTheFolder)
{
    QDir(dir()).mkdir("Log");
    ASSERT_TRUE(SessionStore::initLog());
    // glog writes a message to the file of its own severity and to those of the lower ones, so
    // this one warning fills both an info and a warning file.
    LOG(WARNING) << "foundation log check";
    // glog buffers its output; the flush brings the lines to disk before the folder is listed.
    google::FlushLogFiles(google::GLOG_INFO);
    const QStringList files = QDir(dir() + "/Log").entryList({"info*", "warning*"}, QDir::Files);
    EXPECT_TRUE(files.filter(QRegularExpression("^info")).size() >= 1) << files.join(",").toStdString();
    EXPECT_TRUE(files.filter(QRegularExpression("^warning")).size() >= 1) << files.join(",").toStdString();
    SessionStore::shutdownLog();
    EXPECT_FALSE(AppLogging::isRunning());
}

} // namespace foundation_tests
