// The installer program itself, as Bootpad starts it.
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <csignal>

namespace {

// Whether the process has its own handler for `signal` ("SigCgt" of its status).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
    }
    return false;
}

// A request to end (SIGTERM) leaves the program its own way, here from the
// prompt it shows on a workstation with nothing to install, instead of
// cutting it off where it stands.
TEST(SetwiseProgram, EndsItsOwnWayOnSigterm)
{
    kelto::testing::TempDir dir;
    kelto::testing::HelperProcess setwise;
    ASSERT_TRUE(setwise.start(QString::fromStdString(kelto::testing::stageDir() + "/common/platform/bin/Setwise"), {},
                              {"QT_QPA_PLATFORM=offscreen",
                               QString::fromStdString("KELTO_REGISTRY_DIR=" + dir.file("registry"))}));
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return catches(setwise.pid(), SIGTERM); }))
        << setwise.output().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(setwise.pid()), SIGTERM), 0);
    ASSERT_TRUE(setwise.waitForExit());
    EXPECT_EQ(setwise.exitStatus(), QProcess::NormalExit);
}

} // namespace
