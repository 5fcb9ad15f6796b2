#include "viewhost/GlancerMain.h"

#include "shared/modal/UnattendedAnswerer.h"
#include "viewer/app/TerminationSignal.h"
#include "viewhost/CGlancerApp.h"

#include <QApplication>

#include <cstdio>

int runGlancer(int argc, char* argv[])
{
    // The arguments as given, before Qt takes its own options out of them.
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glancer"));
    const auto unattended = UnattendedAnswerer::forPlatform(
        [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); });
    TerminationSignal termination;
    CGlancerApp glancer;
    QObject::connect(&termination, &TerminationSignal::requested, &glancer,
                     &CGlancerApp::OnTerminationRequest);
    if (glancer.InitInstance(arguments))
        QApplication::exec();
    // Callers read the result file; the exit code tells nothing.
    return 0;
}
