// The viewer's front mode for the termination tests: the viewer's own run on
// the command line given; once the options are applied it signs the title
// block's node "设计" (so the drawing holds unsaved changes and the run has a
// result), starts a command that waits for a point and then prints "waiting
// for a point" — or, with $KELTO_TEST_PDF_PREVIEW set, starts the PDF
// preview and prints "converting to PDF". Boxes are answered as the program
// answers them.
#include "shared/modal/UnattendedAnswerer.h"
#include "viewer/app/CLookwellApp.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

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
    const bool preview = qEnvironmentVariableIsSet("KELTO_TEST_PDF_PREVIEW");
    QTimer::singleShot(0, &frame, [&frame, preview] {
        QTimer::singleShot(0, [preview] {
            std::printf(preview ? "converting to PDF\n" : "waiting for a point\n");
            std::fflush(stdout);
        });
        if (preview)
            frame.activeView()->OnPdfPreview();
        else
            frame.document().ExecuteCommand(QStringLiteral("zoom w "), true);
    });
    return QApplication::exec();
}
