// The demo's runs as a user's machine has them: plmsim, the demo client as
// the installed Vellumhub, and acadhost with Draftlink, swhost with
// Solidbridge or pipepeer playing a plug-in, each a process of its own.
#include "demo/DemoRunner.h"
#include "demo/DemoSettings.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// What one run left behind: run()'s verdict and the lines in the order they were reported.
struct Outcome {
    bool ok = false;
    QStringList transcript;
};

Outcome runDemo(const QString& scenario, const QStringList& faults = {})
{
    // Declared before the runner, as is the outcome its callback appends to, so both are destroyed
    // after it.
    kelto::testing::TempDir pictures;
    Outcome outcome;
    const auto demo = DemoRunner::forScenario(
        {scenario, QStringLiteral(KELTO_DEMO_PROGRAM), QString::fromStdString(pictures.path()), faults},
        [&outcome](const QString& line) { outcome.transcript.append(line); });
    outcome.ok = demo->run();
    return outcome;
}

QStringList failedLines(const Outcome& outcome)
{
    // filter() finds the text anywhere in a line, and a run without failed lines gives an empty
    // list.
    return outcome.transcript.filter(QStringLiteral("[FAILED]"));
}

} // namespace

using kelto::testing::operator<<;

struct RunRow {
    std::string name;
    QString scenario;
};

class DemoRun : public ::testing::TestWithParam<RunRow> {};

TEST_P(DemoRun, PassesEveryCheck)
{
    const Outcome outcome = runDemo(GetParam().scenario);
    EXPECT_TRUE(outcome.ok) << outcome.transcript.join('\n').toStdString();
    // Checked besides the verdict, so that a failed line is noticed even if run() returned true.
    EXPECT_TRUE(failedLines(outcome).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DemoRun,
    ::testing::Values(RunRow{"AutoCadSavesTheDrawingWritesTheServersValuesBackAndOpensItAgain", DemoSettings::kAutoCad},
                      RunRow{"SolidWorksSavesTheAssemblyAndInsertsAPartFromTheServer", DemoSettings::kSolidWorks},
                      RunRow{"PipepeerSavesTheDrawingRestartsTheServerAndOpensTheDrawingAgain",
                             DemoSettings::kSaveAndOpen},
                      RunRow{"PipepeerEditsTheModelsMaterialAndDocumentInTheCombinedEditor", DemoSettings::kEdit}),
    kelto::testing::CaseName());

struct FaultRow {
    std::string name;
    QString fault;
    // What the transcript's failed lines name.
    QStringList named;
};

class DemoFault : public ::testing::TestWithParam<FaultRow> {};

TEST_P(DemoFault, NamesTheFailedStepAndFails)
{
    // The faults go into the save-and-open scenario, which DemoRun above expects to pass without
    // them.
    const Outcome outcome = runDemo(DemoSettings::kSaveAndOpen, {GetParam().fault});
    EXPECT_FALSE(outcome.ok);
    // The failed lines are joined first, so the named texts may stand in different lines, but one
    // that occurs only in an "[ok]" line does not count.
    const QString failed = failedLines(outcome).join('\n');
    for (const QString& named : GetParam().named)
        EXPECT_TRUE(failed.contains(named)) << named.toStdString() << " not in:\n" << outcome.transcript.join('\n').toStdString();
}

// Each row names two texts: the message from its own fault body, and a check of what plmsim holds.
// For the first row "EBOM refused by the demo" alone is not enough; the line about the EBOM links
// has to fail too.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DemoFault,
    ::testing::Values(
        FaultRow{"EbomSubmission",
                 QStringLiteral(R"({"path":"/psdm-be/inter/submitEBom","body":"{\"code\":500,\"message\":\"EBOM refused by the demo\"}"})"),
                 {QStringLiteral("EBOM refused by the demo"), QStringLiteral("save: plmsim holds the EBOM links")}},
        FaultRow{"DocumentAdd",
                 QStringLiteral(R"({"path":"/gds-be/inter/submitDocs","body":"{\"code\":500,\"message\":\"document refused by the demo\"}"})"),
                 {QStringLiteral("document refused by the demo"), QStringLiteral("save: plmsim holds no document")}}),
    kelto::testing::CaseName());
