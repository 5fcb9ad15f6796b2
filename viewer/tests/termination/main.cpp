// The viewer's front mode for the termination tests: the viewer's own run on
// the command line given; once the options are applied it signs the title
// block's node "设计" (so the drawing holds unsaved changes and the run has a
// result), starts a command that waits for a point and then prints "waiting
// for a point". Boxes are answered as the program answers them.
#include "shared/modal/UnattendedAnswerer.h"
#include "viewer/CLookwellApp.h"
#include "viewer/CLookwellDoc.h"
#include "viewer/CLookwellFrame.h"
#include "viewer/CLookwellView.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    QApplication application(argc, argv);
    const auto unattended = UnattendedAnswerer::forPlatform(
        [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); });
    CLookwellApp viewer;
    if (!viewer.InitInstance(arguments))
        return viewer.exitCode();
    CLookwellFrame& frame = *viewer.frame();
    if (!frame.activeView()->signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"), QStringLiteral("2024.03.15")))
        return 2;
    // What the signature command reports for a signed drawing.
    viewer.state().setResultStatus(0);
    frame.document().SetModifiedFlag(true);
    QTimer::singleShot(0, &frame, [&frame] {
        QTimer::singleShot(0, [] {
            std::printf("waiting for a point\n");
            std::fflush(stdout);
        });
        frame.document().ExecuteCommand(QStringLiteral("zoom w "), true);
    });
    return QApplication::exec();
}
