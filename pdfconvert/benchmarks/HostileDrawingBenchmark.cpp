// What hostile drawings cost: the array file (a block of 1 000 arrays of
// 100 x 100 copies, referenced once) converted by the staged Plotwright,
// 2 000 dimensions with their anonymous blocks copied as a block copy
// copies them, and a drawing of many lines (200 MB by default) converted,
// with the converter's peak memory against the file's size. Goals: the
// array file and the copy under a second each, the peak at most six times
// the file. Run it with QT_QPA_PLATFORM=offscreen where there is no display.
//   hostile_drawing_benchmark [OUTPUT_FOLDER [MEGABYTES [PLOTWRIGHT]]]
#include "../tests/HostileDrawings.h"

#include "platform/drawkit/db/BlockCopy.h"

#include "TimedRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The largest resident memory of any child waited for so far, in MB.
double childrenPeakMb()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024.0;
}

bool written(const Hostile& hostile, const QString& path)
{
    kelto::drawkit::DrawingError error;
    if (hostile.drawing->writeFile(path.toStdString(), &error))
        return true;
    std::fprintf(stderr, "benchmark: %s not written: %s\n", qPrintable(path), error.message.c_str());
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath() + QStringLiteral("/hostile-benchmark");
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 200;
    const QString plotwright = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(KELTO_PLOTWRIGHT_PROGRAM);
    QDir().mkpath(folder);
    const QStringList a3 = {QStringLiteral("TRUE"), QStringLiteral("420"), QStringLiteral("297")};

    // The large drawing first, so that the children's peak is its conversion's.
    const QString large = folder + QStringLiteral("/many-lines.dxf");
    if (!written(manyLines(megabytes), large))
        return 1;
    const double fileMb = QFileInfo(large).size() / (1024.0 * 1024.0);
    const double largeSeconds = timedRun(plotwright, QStringList{large, folder + QStringLiteral("/many-lines.pdf")} + a3);
    const double peakMb = childrenPeakMb();
    std::printf("many lines  %8.1f MB file   Plotwright %8.3f s   peak %8.1f MB = %5.1f x the file (goal 6)\n", fileMb,
                largeSeconds, peakMb, peakMb / fileMb);

    const QString arrays = folder + QStringLiteral("/arrays.dxf");
    if (!written(::arrays(), arrays))
        return 1;
    std::printf("array file  Plotwright %8.3f s (goal 1)\n",
                timedRun(plotwright, QStringList{arrays, folder + QStringLiteral("/arrays.pdf")} + a3));

    const Hostile dimensioned = dimensions();
    const kelto::drawkit::Database& source = *dimensioned.drawing;
    QElapsedTimer timer;
    timer.start();
    kelto::drawkit::DrawingError error;
    const auto copy = kelto::drawkit::copyBlock(source, source.entities(source.modelSpace()), {0, 0, 0}, &error);
    std::printf("2 000 dimensions copied %8.3f s (goal 1)%s\n", timer.elapsed() / 1000.0,
                copy ? "" : (" FAILED: " + error.message).c_str());
    return copy && largeSeconds >= 0 ? 0 : 1;
}
