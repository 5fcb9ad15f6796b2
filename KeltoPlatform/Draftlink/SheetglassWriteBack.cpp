#include "KeltoPlatform/Draftlink/SheetglassWriteBack.h"

#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"
#include "KeltoPlatform/Draftlink/DrawingPath.h"
#include "platform/acad/Application.h"
#include "platform/acad/NoticeBoxes.h"
#include "platform/win/IniProfile.h"
#include "platform/win/ModulePath.h"
#include "platform/win/Process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr char kViewerBelowInstallation[] = "common/writedwg/Sheetglass";
constexpr char kIniCreateFailed[] = "Could not open file.";

bool createEmptyFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file);
}

// Runs the viewer to its end, or ends it at the time-out; true for exit code 0.
bool runViewer(const std::string& program, const std::string& drawingPath, const std::string& iniPath)
{
    kelto::win::SpawnOptions options;
    // Its output must not mix with the host's.
    options.quietStreams = true;
    const auto pid = kelto::win::spawnProcess({program, SheetglassWriteBack::kModeWord, drawingPath, iniPath}, options);
    if (!pid)
        return false;
    const kelto::win::ProcessEnd end = kelto::win::waitForProcess(*pid, SheetglassWriteBack::timeout());
    if (!end.ended) {
        kelto::win::terminateProcess(*pid);
        return false;
    }
    return end.signal == 0 && end.exitCode == 0;
}

} // namespace

std::chrono::milliseconds SheetglassWriteBack::timeout()
{
    const char* value = std::getenv(kTimeoutVariable);
    char* end = nullptr;
    const long long milliseconds = value ? std::strtoll(value, &end, 10) : 0;
    if (!value || *end != '\0' || milliseconds <= 0)
        return kDefaultTimeout;
    return std::chrono::milliseconds(milliseconds);
}

std::string SheetglassWriteBack::viewerProgram()
{
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&SheetglassWriteBack::viewerProgram));
    const auto moduleParts = DrawingPath::split(module);
    if (!moduleParts)
        return {};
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

bool SheetglassWriteBack::writeWriteBackIni(const std::vector<WriteBackRecord>& records, const std::string& title,
                                            const std::string& iniPath)
{
    if (!createEmptyFile(iniPath))
        return false;
    kelto::win::IniProfile ini(iniPath, kelto::win::TextCodec::Utf8);
    for (const WriteBackRecord& record : records) {
        if (!record.tag.empty())
            ini.writeString(kDataSection, record.tag, iniValue(record.value));
    }
    return ini.writeString(kBlockSection, kTitleKey, iniValue(title));
}

bool SheetglassWriteBack::runSheetglassWriteBack(const std::vector<WriteBackRecord>& records, const std::string& title,
                                                 const std::string& drawingPath)
{
    const std::string program = viewerProgram();
    if (program.empty())
        return false;
    const std::string iniPath = drawingPath + ".ini";
    if (!writeWriteBackIni(records, title, iniPath)) {
        kelto::acad::Application::instance().notices().show(
            kelto::acad::Notice{kIniCreateFailed, "", kelto::acad::NoticeButtons::Ok, kelto::acad::NoticeIcon::Error});
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(program, error)) {
        DraftlinkMessages::print(Message_TitleWriteBackFailed);
        return false;
    }
    const bool written = runViewer(program, drawingPath, iniPath);
    std::filesystem::remove(iniPath, error);
    if (!written)
        DraftlinkMessages::print(Message_TitleWriteBackFailed);
    return written;
}
