/*
 * Hands title-block values to an external viewer process through a temporary ini file and turns
 * the outcome into a yes or no. A run reserves the ini's name, fills the ini, checks that the
 * viewer exists, runs it to its end or the time-out, and deletes the ini. Helpers return the cause
 * of a failure as text, empty for success, which is then reported against the user's drawing
 * rather than the working copy.
 */
#include "KeltoPlatform/Draftlink/SheetglassWriteBack.h"

#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"
#include "KeltoPlatform/Draftlink/DrawingPath.h"
#include "platform/acad/Application.h"
#include "platform/acad/NoticeBoxes.h"
#include "platform/win/IniProfile.h"
#include "platform/win/ModulePath.h"
#include "platform/win/Process.h"
#include "platform/win/UniqueFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr char kViewerBelowInstallation[] = "common/writedwg/Sheetglass";
constexpr char kIniCreateFailed[] = "Could not open file.";

bool createEmptyFile(const std::string& path)
{
    std::error_code ignored;
    // A missing file is no error here; whether the stream opens decides the result.
    std::filesystem::remove(path, ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file);
}

// Runs the viewer to its end, or ends it at the time-out; empty when it
// wrote the drawing, else why not.
std::string runViewer(const std::string& program, const std::string& workingCopy, const std::string& iniPath)
{
    kelto::win::SpawnOptions options;
    // Its output must not mix with the host's.
    options.quietStreams = true;
    std::string error;
    // The order of the arguments is the viewer's calling convention: mode word, drawing, ini.
    const auto pid = kelto::win::spawnProcess({program, SheetglassWriteBack::kModeWord, workingCopy, iniPath},
                                              options, &error);
    if (!pid)
        return "the viewer " + program + " could not be started: " + error;
    const auto timeout = SheetglassWriteBack::timeout();
    const kelto::win::ProcessEnd end = kelto::win::waitForProcess(*pid, timeout);
    // Checked first, because signal and exit code mean something only for a process that has
    // ended. The viewer is stopped so that it does not go on writing a copy the caller has given
    // up.
    if (!end.ended) {
        kelto::win::terminateProcess(*pid);
        return "the viewer did not end within " + std::to_string(timeout.count()) + " ms";
    }
    // A process killed by a signal has no exit code of its own, so the signal is looked at before
    // the code.
    if (end.signal != 0)
        return "the viewer ended on signal " + std::to_string(end.signal);
    if (end.exitCode != 0)
        return "the viewer ended with exit code " + std::to_string(end.exitCode);
    return {};
}

void reportFailure(const std::string& drawingPath, const std::string& cause)
{
    DraftlinkMessages::print(Message_TitleWriteBackFailed);
    DraftlinkMessages::print(Message_DrawingWriteFailed, {drawingPath, cause});
}

} // namespace

std::chrono::milliseconds SheetglassWriteBack::timeout()
{
    const char* value = std::getenv(kTimeoutVariable);
    char* end = nullptr;
    const long long milliseconds = value ? std::strtoll(value, &end, 10) : 0;
    // The null test comes first, since the end pointer is set only when there was text to parse.
    // Trailing characters, zero and negative numbers all give the default: "5000" is taken as 5
    // seconds, "5s" is not.
    if (!value || *end != '\0' || milliseconds <= 0)
        return kDefaultTimeout;
    return std::chrono::milliseconds(milliseconds);
}

std::string SheetglassWriteBack::viewerProgram()
{
    // The address of a function in this module identifies the plug-in's own file, not the host
    // program's.
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&SheetglassWriteBack::viewerProgram));
    const auto moduleParts = DrawingPath::split(module);
    if (!moduleParts)
        return {};
    // For a folder written "/k/bin/" the first step drops only the trailing slash and the second
    // gives "/k".
    const std::filesystem::path installation = std::filesystem::path(moduleParts->folder).parent_path().parent_path();
    return (installation / kViewerBelowInstallation).string();
}

std::string SheetglassWriteBack::iniValue(const std::string& value)
{
    std::string line;
    for (const char c : value) {
        if (c == '=')
            line += "\\u003d";
        else if (c == '\r' || c == '\n')
            line += ' ';
        else
            line += c;
    }
    return line;
}

SheetglassWriteBack::IniOutcome SheetglassWriteBack::writeWriteBackIni(const std::vector<WriteBackRecord>& records,
                                                                      const std::string& title,
                                                                      const std::string& iniPath, std::string* error)
{
    // Starting from an empty file keeps entries of an earlier write from reaching the viewer as if
    // they belonged to this one.
    if (!createEmptyFile(iniPath)) {
        if (error)
            *error = "cannot create " + iniPath;
        return IniOutcome::NotCreated;
    }
    return fillWriteBackIni(records, title, iniPath, error) ? IniOutcome::Written : IniOutcome::Refused;
}

bool SheetglassWriteBack::fillWriteBackIni(const std::vector<WriteBackRecord>& records, const std::string& title,
                                           const std::string& iniPath, std::string* error)
{
    kelto::win::IniProfile ini(iniPath, kelto::win::TextCodec::Utf8);
    for (const WriteBackRecord& record : records) {
        // An empty tag is skipped without counting as a refusal; the first refused record stops
        // the loop, leaving the ini partly filled for the caller to remove.
        if (!record.tag.empty() && !ini.writeString(kDataSection, record.tag, iniValue(record.value), error))
            return false;
    }
    // Written last and escaped like the values, so a title containing "=" also arrives as one
    // entry.
    return ini.writeString(kBlockSection, kTitleKey, iniValue(title), error);
}

bool SheetglassWriteBack::runSheetglassWriteBack(const std::vector<WriteBackRecord>& records, const std::string& title,
                                                 const std::string& drawingPath, const std::string& workingCopy)
{
    const std::string program = viewerProgram();
    if (program.empty())
        return false;
    // Named after the working copy, a name no file had before: the viewer
    // never reads an ini of anyone else's, and no file of the user's goes.
    const std::string iniPath = workingCopy + ".ini";
    std::error_code error;
    std::string refusal;
    // Creating the file claims the name before anything is written; if that fails, the file there
    // is not this run's and is left in place.
    if (!kelto::win::createNewFile(iniPath, std::string(), &refusal)) {
        reportFailure(drawingPath, refusal);
        return false;
    }
    switch (writeWriteBackIni(records, title, iniPath, &refusal)) {
    case IniOutcome::Written:
        break;
    case IniOutcome::NotCreated:
        kelto::acad::Application::instance().notices().show(
            kelto::acad::Notice{kIniCreateFailed, "", kelto::acad::NoticeButtons::Ok, kelto::acad::NoticeIcon::Error});
        break;
    case IniOutcome::Refused:
        // A value left out would pass for written: nothing is written then.
        std::filesystem::remove(iniPath, error);
        reportFailure(drawingPath, refusal);
        return false;
    }
    // The error code overload reports an unreadable path as false instead of throwing, so it ends
    // here like a missing viewer.
    if (!std::filesystem::is_regular_file(program, error)) {
        std::filesystem::remove(iniPath, error);
        reportFailure(drawingPath, "there is no viewer program " + program);
        return false;
    }
    const std::string failure = runViewer(program, workingCopy, iniPath);
    // Removed before the result is looked at, so success, failure and time-out all clean up. The
    // error code only keeps the call from throwing; a failed removal does not change the result.
    std::filesystem::remove(iniPath, error);
    if (!failure.empty())
        reportFailure(drawingPath, failure);
    return failure.empty();
}
