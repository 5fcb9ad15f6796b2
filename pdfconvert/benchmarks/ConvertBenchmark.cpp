// Converter benchmark: a title-block sheet and a dense drawing (20 000
// entities with texts and hatches), each converted to an A3 PDF by the staged
// Plotwright (one process each) and by ezdxf's drawing add-on
// (`python3 -m ezdxf draw -o out.pdf`). Prints the times and their ratio and
// puts both pages side by side as PNG files in the output folder. Run it
// with QT_QPA_PLATFORM=offscreen where there is no display.
//   plotwright_benchmark [OUTPUT_FOLDER]
#include "TimedRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QImage pageOf(const QString& pdf, const QString& prefix)
{
    if (timedRun(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, prefix}) < 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

void sideBySide(const QImage& left, const QImage& right, const QString& path)
{
    QImage both(left.width() + right.width() + 10, std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::gray);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + 10, 0, right);
    painter.end();
    both.save(path);
}

void convert(const QString& name, const QString& drawing, const QString& folder)
{
    const QString ours = folder + QLatin1Char('/') + name + QStringLiteral("-plotwright.pdf");
    const QString theirs = folder + QLatin1Char('/') + name + QStringLiteral("-ezdxf.pdf");
    const double plotwright = timedRun(QStringLiteral(KELTO_PLOTWRIGHT_PROGRAM),
                                       {drawing, ours, QStringLiteral("FALSE"), QStringLiteral("420"), QStringLiteral("297")});
    const double ezdxf = timedRun(QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral("-m"), QStringLiteral("ezdxf"), QStringLiteral("draw"),
                                   QStringLiteral("-o"), theirs, drawing});
    std::printf("%-8s Plotwright %8.3f s   ezdxf draw %8.3f s   ratio %6.1f\n", qPrintable(name), plotwright, ezdxf,
                plotwright > 0 && ezdxf > 0 ? ezdxf / plotwright : 0.0);
    sideBySide(pageOf(ours, folder + QLatin1Char('/') + name + QStringLiteral("-plotwright")),
               pageOf(theirs, folder + QLatin1Char('/') + name + QStringLiteral("-ezdxf")),
               folder + QLatin1Char('/') + name + QStringLiteral("-side-by-side.png"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath() + QStringLiteral("/plotwright-benchmark");
    QDir().mkpath(folder);
    const QString dense = folder + QStringLiteral("/dense.dxf");
    if (timedRun(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KELTO_BENCHMARK_DIR "/make_dense_drawing.py"), dense}) < 0) {
        std::fprintf(stderr, "benchmark: the dense drawing could not be written\n");
        return 1;
    }
    // The converter leaves its result file beside the drawing: a copy keeps
    // the repository's fixture folder clean.
    const QString sheet = folder + QStringLiteral("/sheet.dxf");
    QFile::remove(sheet);
    if (!QFile::copy(QStringLiteral(KELTO_SHEET_DRAWING), sheet)) {
        std::fprintf(stderr, "benchmark: the title-block sheet could not be copied\n");
        return 1;
    }
    convert(QStringLiteral("sheet"), sheet, folder);
    convert(QStringLiteral("dense"), dense, folder);
    std::printf("pictures: %s\n", qPrintable(folder));
    return 0;
}
