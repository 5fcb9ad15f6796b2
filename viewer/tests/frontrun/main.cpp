// The viewer's front mode for tests: the viewer's own run on the command
// line given, whose window closes as soon as the options are applied (as
// when its user closes it at once); nobody answers its boxes.
#include "shared/modal/UnattendedAnswerer.h"
#include "viewer/app/CLookwellApp.h"
#include "viewer/app/CLookwellFrame.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const UnattendedAnswerer unattended(
        [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); });
    CLookwellApp viewer;
    if (!viewer.InitInstance(arguments))
        return viewer.exitCode();
    QTimer::singleShot(0, viewer.frame(), &QWidget::close);
    return QApplication::exec();
}
