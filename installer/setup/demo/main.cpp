// setwise_demo: the demo's installer step. Drives the Setwise wizard on a
// laid-out installation package, runs the installed client once with pipepeer
// playing AutoCAD, and uninstalls. Prints a transcript, writes a picture of
// each page into PICTURE_FOLDER and ends with 1 when a step failed.
//   setwise_demo PACKAGE_DIR WORK_DIR PICTURE_FOLDER
#include "installer/setup/demo/SetwiseDemo.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: setwise_demo PACKAGE_DIR WORK_DIR PICTURE_FOLDER" << std::endl;
        return 2;
    }
    SetwiseDemo demo(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     [](const QString& line) { std::cout << "demo: installer: " << line.toStdString() << std::endl; });
    return demo.run() ? 0 : 1;
}
