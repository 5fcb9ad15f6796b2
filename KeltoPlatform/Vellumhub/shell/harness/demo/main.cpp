// vellumhub_demo: the client's first end-to-end run against plmsim, with
// pipepeer playing AutoCAD. Prints a transcript, writes a picture of each
// dialog into PICTURE_FOLDER and ends with 1 when a step failed.
//   vellumhub_demo PICTURE_FOLDER
#include "shell/harness/demo/DemoScenario.h"

#include <QApplication>

#include <glog/logging.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The transcript is the demo's output; the client's log lines only its errors.
    FLAGS_minloglevel = google::GLOG_ERROR;
    // The client's windows name the program they belong to.
    QCoreApplication::setApplicationName(QStringLiteral("Vellumhub"));
    if (argc != 2) {
        std::cerr << "usage: vellumhub_demo PICTURE_FOLDER" << std::endl;
        return 2;
    }
    DemoScenario demo(QString::fromLocal8Bit(argv[1]),
                      [](const QString& line) { std::cout << "demo: " << line.toStdString() << std::endl; });
    return demo.run() ? 0 : 1;
}
