// Times one run of the staged Sheetglass's write-back mode, from the
// process's start to its end, on a sheet and on the drawing kit's 200 000
// entity benchmark drawing, beside an ezdxf script doing the same, and
// prints them beside the time Draftlink gives the viewer by default.
#include "KeltoPlatform/Draftlink/SheetglassWriteBack.h"
#include "platform/drawkit/benchmarks/BenchmarkDrawing.h"

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using kelto::drawkit::bench::secondsSince;

// Seconds from start to end of the program, or -1 when it failed.
double timedRun(const QString& program, const QStringList& arguments)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return secondsSince(start);
}

void compare(const std::string& name, const std::string& drawing, const std::string& tag)
{
    const std::string ini = drawing + ".ini";
    std::ofstream(ini) << "[CADWriteDwgData]\n" << tag << "=BENCH-001\n";
    const std::string ours = drawing + ".ours.dxf";
    const std::string theirs = drawing + ".ezdxf.dxf";
    fs::copy_file(drawing, ours, fs::copy_options::overwrite_existing);
    fs::copy_file(drawing, theirs, fs::copy_options::overwrite_existing);
    const double sheetglass = timedRun(KELTO_SHEETGLASS_PROGRAM, {"flag_writedata", QString::fromStdString(ours),
                                                                  QString::fromStdString(ini)});
    const double ezdxf = timedRun("/usr/bin/python3", {KELTO_BENCHMARK_DIR "/writeback_ezdxf.py",
                                                       QString::fromStdString(theirs), QString::fromStdString(ini)});
    std::printf("%-28s Sheetglass %8.2f s   ezdxf %8.2f s\n", name.c_str(), sheetglass, ezdxf);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const std::string large = kelto::drawkit::bench::writeDrawing(200000, "sheetglass_writeback");
    if (large.empty())
        return 1;
    const std::string sheet = fs::path(large).parent_path() / "sheet.dwg";
    fs::copy_file(KELTO_SHEET_DRAWING, sheet, fs::copy_options::overwrite_existing);
    std::printf("one write-back run, process start to end:\n");
    compare("sheet (writeback.dxf)", sheet, "图号");
    compare("200 000 entities", large, "编号");
    std::printf("Draftlink's default viewer time-out: %lld s\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                           SheetglassWriteBack::kDefaultTimeout).count()));
    fs::remove_all(fs::path(large).parent_path());
    return 0;
}
