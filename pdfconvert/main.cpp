// Plotwright: converts one drawing to a PDF and ends (exit code 0 when the
// PDF exists, else 1).
#include "pdfconvert/CPlotwrightApp.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    // The arguments as given, before Qt takes its own options out of them.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    // The program's path as it was started (a link is not followed), which
    // names its log.
    const QString started = QString::fromLocal8Bit(argv[0]);
    QApplication application(argc, argv);
    const QString program = started.contains(QLatin1Char('/')) ? QFileInfo(started).absoluteFilePath()
                                                               : QApplication::applicationFilePath();
    return CPlotwrightApp(program).InitInstance(arguments) ? 0 : 1;
}
