// vellumhub_demo: the client's end-to-end run against plmsim, every part a
// process of its own.
//   vellumhub_demo PICTURE_FOLDER
//       runs the demo: plmsim, and acadhost loading Draftlink from an
//       installation made from a copy of the staged tree (KELTO_STAGE_DIR
//       names another installed tree), which starts this program as the
//       client; prints the transcript, writes a picture of each dialog into
//       PICTURE_FOLDER and ends with 1 when a step failed.
//   vellumhub_demo  (no arguments, KELTO_DEMO_SCENARIO naming a scenario file)
//       is that client: Vellumhub's own start-up with the demo user at the
//       keyboard, as the plug-in starts it.
#include "shell/harness/demo/DemoClient.h"
#include "shell/harness/demo/DemoScenario.h"
#include "shell/harness/demo/DemoSettings.h"

#include <QApplication>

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
    DemoScenario demo({DemoSettings::kAutoCad, QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[1]), {}},
                      [](const QString& line) { std::cout << "demo: " << line.toStdString() << std::endl; });
    return demo.run() ? 0 : 1;
}
