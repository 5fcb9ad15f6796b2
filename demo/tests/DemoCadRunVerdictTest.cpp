// The demo's verdict on a CAD host's step, from how the host ended and its
// transcript: a command that threw fails the step although the host quit
// with code 0.
#include "demo/DemoCadRunVerdict.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::HostRun;
using kelto::testing::operator<<;

const QString kRegistered = QStringLiteral(R"({"event":"command","group":"QOXPDM","global":"_qoxuploadtocloud"})");
const QString kFault = QStringLiteral(R"({"event":"fault","module":"Draftlink2018.arx","call":"command _qoxuploadtocloud",)"
                                      R"("reason":"std::out_of_range: map::at"})");
const QString kQuit = QStringLiteral(R"({"event":"ack","line":9,"ok":true})");

struct VerdictRow {
    std::string name;
    int exitCode;
    bool crashed;
    QStringList transcript;
    QString named; // a part of the failure; empty: the step passed
};

HostRun runOf(const VerdictRow& row)
{
    HostRun run;
    run.exitCode = row.exitCode;
    run.crashed = row.crashed;
    run.output = row.transcript.join('\n') + '\n';
    run.events = HostRun::eventsOf(run.output);
    return run;
}

class DemoCadRunVerdictTest : public ::testing::TestWithParam<VerdictRow> {};

TEST_P(DemoCadRunVerdictTest, FailsTheStepOnWhatWentWrong)
{
    const QString failure = DemoCadRunVerdict::failure(runOf(GetParam()));
    if (GetParam().named.isEmpty())
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    else
        EXPECT_TRUE(failure.contains(GetParam().named)) << failure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Steps, DemoCadRunVerdictTest, ::testing::Values(
    VerdictRow{"QuitAfterEveryLine", 0, false, {kRegistered, kQuit}, {}},
    VerdictRow{"AThrowingCommand", 0, false, {kRegistered, kFault, kQuit}, QStringLiteral("map::at")},
    VerdictRow{"ExitCode1", 1, false, {kRegistered}, QStringLiteral("exit code 1")},
    VerdictRow{"EndedBySignal", 0, true, {kRegistered}, QStringLiteral("did not run its script to its end")}),
    kelto::testing::CaseName());

} // namespace
