// Generating and loading the update manifest of a large installed tree
// (10 000 files in 200 folders), beside `find` listing the same tree with
// modification times, which is about the least any generator must do.
#include "Freshet/manifest/FileManifest.h"
#include "Freshet/manifest/ManifestGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 200 folders of 50 files give the 10 000 entries that main expects back from the manifest.
constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 50;

// Stops at the first folder or file that cannot be written, so a timing never covers a partial
// tree. Folder numbers are padded to three digits, as in "folder007".
bool makeTree(const QString& root)
{
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString path = QStringLiteral("%1/plugins/folder%2").arg(root).arg(folder, 3, 10, QLatin1Char('0'));
        if (!QDir().mkpath(path))
            return false;
        for (int file = 0; file < kFilesPerFolder; ++file) {
            QFile out(QStringLiteral("%1/module%2.dll").arg(path).arg(file));
            if (!out.open(QIODevice::WriteOnly) || out.write("module") != 6)
                return false;
        }
    }
    // The result goes unchecked because opening the file below fails when its folder is missing.
    QDir().mkpath(root + QStringLiteral("/common/Update"));
    QFile config(root + QStringLiteral("/common/Update/UpdateConfig.xml"));
    // The one group defined here must be called "Plugins" and cover the plugins folder, since main
    // counts that group's items.
    return config.open(QIODevice::WriteOnly)
           && config.write("<root><groups><group name=\"Plugins\"><path>$(%InstallDir%)plugins\\</path></group>"
                           "</groups></root>")
                  > 0;
}

double seconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path();
    if (!dir.isValid() || !makeTree(root)) {
        std::fprintf(stderr, "cannot make the tree\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // Has to come before loading: it writes the settings.ini that LoadManifest reads. The time is
    // taken before the timer restarts for the next measurement.
    const bool generated =
        ManifestGenerator(UpdaterFiles(root + QStringLiteral("/common/Update")), root).GenerateManifest();
    const double generate = seconds(timer);
    timer.restart();
    FileManifest manifest;
    const bool loaded = manifest.LoadManifest(root + QStringLiteral("/common/Update/settings.ini"));
    const double load = seconds(timer);
    timer.restart();
    QProcess find;
    find.start(QStringLiteral("find"), {root, "-type", "f", "-printf", "%T@ %p\n"});
    // -1 waits without a limit, where the default would give up after 30 seconds. Reading the
    // output belongs to the measured time.
    find.waitForFinished(-1);
    const QByteArray listing = find.readAllStandardOutput();
    const double listed = seconds(timer);
    // Checked after all three timings and before any is printed: a manifest with fewer than 10 000
    // items would make the figures meaningless.
    if (!generated || !loaded || manifest.groupItems(QStringLiteral("Plugins")).size() != kFolders * kFilesPerFolder) {
        std::fprintf(stderr, "generation or loading failed\n");
        return 1;
    }
    std::printf("files: %d in %d folders\n", kFolders * kFilesPerFolder, kFolders);
    std::printf("GenerateManifest: %.3f s\nLoadManifest: %.3f s\nfind -printf: %.3f s (%d lines)\n", generate, load,
                listed, listing.count('\n'));
    // Ratios compare better between machines than seconds do: 0.30 s against 0.10 s prints 3.0.
    std::printf("generate / find: %.1f\nload / find: %.1f\n", generate / listed, load / listed);
    return 0;
}
