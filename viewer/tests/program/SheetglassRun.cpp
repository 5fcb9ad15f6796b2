/*
 * Copies fixtures into the test's folder, runs the staged program there as a child process and
 * keeps its error output. Both ways of running go through one start function, which turns a
 * timeout or a crash into -1 and otherwise passes on the exit code. The free functions at the end
 * hand drawings to the ezdxf checker, so results are judged by another reader than the program's
 * own.
 */
#include "SheetglassRun.h"

#include "platform/drawkit/tests/EzdxfCheck.h"
#include "testing/HelperProcess.h"
#include "testing/TestPaths.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

SheetglassRun::SheetglassRun() = default;

std::string SheetglassRun::program()
{
    return kelto::testing::stageDir() + "/plugin/acad/common/writedwg/Sheetglass";
}

std::string SheetglassRun::fixture(const std::string& name)
{
    return kelto::testing::sourceDir() + "/viewer/tests/fixtures/" + name;
}

std::string SheetglassRun::copyFixture(const std::string& fixtureName, const std::string& name) const
{
    // The name may include a subfolder, which must exist before the copy.
    fs::create_directories(fs::path(file(name)).parent_path());
    fs::copy_file(fixture(fixtureName), file(name), fs::copy_options::overwrite_existing);
    return file(name);
}

std::string SheetglassRun::write(const std::string& name, const std::string& content) const
{
    return m_folder.write(name, content);
}

int SheetglassRun::start(const QString& programPath, const QStringList& arguments)
{
    kelto::testing::HelperProcess process;
    process.keepErrorOutputApart();
    if (!process.start(programPath, arguments))
        return -1;
    const bool ended = process.waitForExit(std::chrono::seconds(120));
    // Taken before the checks below, so a test can still print what the program said when the run
    // failed.
    m_errorOutput = process.errorOutput().toStdString();
    // A crash counts like a timeout, since its exit code would mean nothing.
    if (!ended || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

int SheetglassRun::run(const QStringList& arguments)
{
    return start(QString::fromStdString(program()), arguments);
}

int SheetglassRun::runUnprivileged(const QStringList& arguments)
{
    // Without root the run already lacks the privileges, and it could not change its user anyway.
    if (::geteuid() != 0)
        return run(arguments);
    // Adds read and search rights to those the folder has; without them the other user could not
    // reach the drawings in it.
    fs::permissions(folder(), fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                                  | fs::perms::others_exec, fs::perm_options::add);
    // setpriv replaces itself with the program, so the exit code received is the program's own.
    return start(QStringLiteral("/usr/bin/setpriv"),
                 QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QString::fromStdString(program())}
                     + arguments);
}

std::string insertsOf(const std::string& path)
{
    return kelto::drawkit::test::ezdxfCheck({"inserts", path});
}

std::string otherChanges(const std::string& before, const std::string& after)
{
    return kelto::drawkit::test::changesBesideAttributeTexts("changes", before, after);
}
