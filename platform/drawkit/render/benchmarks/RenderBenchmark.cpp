// Draws the drawing kit's 200 000-entity benchmark drawing at 1920 x 1080:
// the first draw (building the display cache, zooming to the extents and
// drawing all of it) and a redraw after a 2x zoom, beside ezdxf's `draw`
// command making a PNG of the same file.
//   drawkit_render_benchmark [entity count]

#include "platform/drawkit/benchmarks/BenchmarkDrawing.h"
#include "platform/drawkit/render/DrawingDevice.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace kelto::drawkit;
using namespace kelto::drawkit::bench;

// Takes the best of three rounds for the kit, then times ezdxf once on the same file. The exit
// code is 0 when everything ran, 1 when the drawing could not be written or read, and 2 when ezdxf
// failed.
int main(int argc, char** argv)
{
    // This has to come before the application object, which loads its platform plugin when it is
    // built. The offscreen plugin needs no display; a platform already set in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    const std::string path = writeDrawing(count, "drawkit-render-bench");
    if (path.empty())
        return 1;
    // The PNGs and ezdxf's text output go beside the drawing, and the whole folder is removed at
    // the end.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();

    // These start far above a plausible time, so the first round replaces them.
    double readSeconds = 1e9;
    double firstSeconds = 1e9;
    double redrawSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        double seconds = 0.0;
        const auto drawing = timedRead(path, seconds);
        if (!drawing)
            return 1;
        readSeconds = std::min(readSeconds, seconds);
        QImage image(1920, 1080, QImage::Format_RGB32);
        // A new drawing and device in each round keep the first draw from finding a display cache
        // built earlier.
        DrawingDevice device(*drawing);
        device.setLayout(drawing->findLayout("Model"));
        device.setDeviceRect(image.rect());
        auto start = std::chrono::steady_clock::now();
        device.zoomExtents();
        device.draw(image);
        firstSeconds = std::min(firstSeconds, secondsSince(start));
        // The zoom about the image's middle stays outside the timing, so the second figure is
        // drawing alone.
        device.zoomBy(2.0, {960, 540});
        start = std::chrono::steady_clock::now();
        device.draw(image);
        redrawSeconds = std::min(redrawSeconds, secondsSince(start));
        // Saving comes after both measurements, so PNG encoding is not part of them.
        image.save(QString::fromStdString((folder / "drawkit.png").string()));
    }

    std::printf("drawing: %d entities, %.1f MB, image 1920 x 1080\n", count, std::filesystem::file_size(path) / 1e6);
    std::printf("%-34s %10s\n", "", "seconds");
    std::printf("%-34s %10.3f\n", "drawkit read", readSeconds);
    std::printf("%-34s %10.3f\n", "drawkit first draw", firstSeconds);
    std::printf("%-34s %10.3f\n", "drawkit redraw after 2x zoom", redrawSeconds);
    // The two minima may come from different rounds; their sum is the figure to set beside
    // ezdxf's, which includes reading.
    std::printf("%-34s %10.3f\n", "drawkit read + first draw", readSeconds + firstSeconds);
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    const bool ezdxfDrew = runPython({"-m", "ezdxf", "draw", "--dpi", "100", "-o", (folder / "ezdxf.png").string(), path},
                                     (folder / "ezdxf.txt").string())
                               .has_value();
    const double ezdxfSeconds = secondsSince(start);

    if (ezdxfDrew)
        std::printf("%-34s %10.3f\n", "ezdxf draw to PNG (read included)", ezdxfSeconds);
    else
        std::printf("ezdxf draw failed (is python3-matplotlib installed?)\n");
    std::filesystem::remove_all(folder);
    return ezdxfDrew ? 0 : 2;
}
