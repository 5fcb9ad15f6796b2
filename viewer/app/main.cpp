// Sheetglass: shows, signs and writes drawings for callers that start it
// with a mode and its arguments (see CLookwellApp).
#include "shared/modal/UnattendedAnswerer.h"
#include "viewer/app/CLookwellApp.h"

#include <QApplication>

#include <cstdio>

namespace {

// The back and write-back modes run without a window and without a user.
bool runsWithoutWindow(const char* flag)
{
    const QString mode = QString::fromLocal8Bit(flag).remove(QLatin1Char('"')).toLower();
    return mode == QLatin1String("flag_back") || mode == QLatin1String("flag_writedata");
}

} // namespace

int main(int argc, char* argv[])
{
    // The arguments as given, before Qt takes its own options out of them.
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    if (argc > 1 && runsWithoutWindow(argv[1]))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sheetglass"));
    // Where nobody can answer, a box's text goes to the error stream and it takes its default answer.
    const auto unattended = UnattendedAnswerer::forPlatform(
        [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); });
    CLookwellApp viewer;
    // A close before the event loop (a termination during start-up) has ended the run already.
    if (viewer.InitInstance(arguments) && !viewer.ended())
        return QApplication::exec();
    return viewer.exitCode();
}
