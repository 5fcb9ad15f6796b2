// vellumhub_demo: the client's end-to-end run against plmsim, every part a
// process of its own.
//   vellumhub_demo PICTURE_FOLDER
//       runs the demo: plmsim and an installation made from a copy of the
//       staged tree (KELTO_STAGE_DIR names another installed tree), then
//       acadhost loading Draftlink and swhost loading Solidbridge from it,
//       each starting this program as the client; prints the transcript,
//       writes a picture of each dialog into PICTURE_FOLDER's "autocad" and
//       "solidworks" and ends with 1 when a step failed.
//   vellumhub_demo  (no arguments, KELTO_DEMO_SCENARIO naming a scenario file)
//       is that client: Vellumhub's own start-up with the demo user at the
//       keyboard, as the plug-in starts it.
#include "demo/DemoClient.h"
#include "demo/DemoRunner.h"
#include "demo/DemoSettings.h"
#include "testing/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <glog/logging.h>

#include <iostream>

namespace {

int runClient(QApplication& app)
{
    QString error;
    const std::optional<DemoSettings> settings = DemoSettings::read(qEnvironmentVariable(DemoSettings::kVariable), error);
    if (!settings) {
        std::cerr << "vellumhub_demo: " << error.toStdString() << std::endl;
        return 2;
    }
    DemoClient client(*settings);
    return client.run(app);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 1 && !qEnvironmentVariableIsEmpty(DemoSettings::kVariable))
        return runClient(app);
    if (argc != 2) {
        std::cerr << "usage: vellumhub_demo PICTURE_FOLDER" << std::endl;
        return 2;
    }
    bool allPassed = true;
    // A tree installed without the SolidWorks integration (the installer's
    // test runs the demo on one) has no SolidWorks run.
    QStringList scenarios = {DemoSettings::kAutoCad};
    if (QFileInfo::exists(QString::fromStdString(kelto::testing::stageDir()) + QStringLiteral("/plugin/solidworks")))
        scenarios.append(DemoSettings::kSolidWorks);
    else
        std::cout << "demo: the installed tree holds no SolidWorks integration; its run is left out" << std::endl;
    for (const QString& scenario : scenarios) {
        const QString pictures = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + scenario;
        QDir().mkpath(pictures);
        const auto demo = DemoRunner::forScenario(
            {scenario, QCoreApplication::applicationFilePath(), pictures, {}}, [&scenario](const QString& line) {
                std::cout << "demo: " << scenario.toStdString() << ": " << line.toStdString() << std::endl;
            });
        allPassed = demo->run() && allPassed;
    }
    return allPassed ? 0 : 1;
}
