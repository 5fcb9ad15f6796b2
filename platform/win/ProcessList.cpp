/*
 * Reads the running processes from the numbered folders of /proc and can narrow them to the ones
 * with a given program name. For each folder whose process is still alive, the name comes from the
 * target of its "exe" link or, when that gives nothing, from "cmdline" and then "comm". The search
 * by name filters a full listing, so it fails with the same reason and keeps the same order.
 * Nothing is kept between calls.
 */
#include "platform/win/ProcessList.h"

#include "platform/win/CaseInsensitive.h"
#include "platform/win/Failure.h"
#include "platform/win/Process.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace kelto::win {
namespace {

namespace fs = std::filesystem;

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutExeSuffix(const std::string& name)
{
    // Only a name longer than the suffix is cut: "ACAD.EXE" gives "ACAD", while a name that is
    // just ".exe" stays whole.
    constexpr std::string_view suffix = ".exe";
    if (name.size() > suffix.size()
        && equalsIgnoringCase(std::string_view(name).substr(name.size() - suffix.size()), suffix))
        return name.substr(0, name.size() - suffix.size());
    return name;
}

std::string executableName(const fs::path& processFolder)
{
    std::error_code failure;
    std::string target = fs::read_symlink(processFolder / "exe", failure).string();
    if (failure || target.empty())
        return {};
    // Linux adds this to the link's target once the file of a running program was removed or
    // replaced: "/opt/acad (deleted)" must still give "acad".
    constexpr std::string_view deleted = " (deleted)";
    if (target.size() > deleted.size()
        && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
        target.resize(target.size() - deleted.size());
    return fileNameOf(target);
}

// The name the program was started under, for processes whose executable
// link cannot be read (those of other users).
std::string commandName(const fs::path& processFolder)
{
    std::ifstream cmdline(processFolder / "cmdline", std::ios::binary);
    std::string first;
    // Zero bytes separate the arguments, so the first piece is argv[0]. It is empty for kernel
    // threads, which leaves "comm", a name that Linux cuts to 15 characters.
    if (std::getline(cmdline, first, '\0') && !first.empty())
        return fileNameOf(first);
    std::ifstream comm(processFolder / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::optional<pid_t> processIdOf(const std::string& folderName)
{
    // /proc also holds entries such as "self" and "sys", so only names made of digits count.
    if (folderName.empty()
        || !std::all_of(folderName.begin(), folderName.end(),
                        [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return static_cast<pid_t>(std::stol(folderName));
}

} // namespace

std::optional<std::vector<ProcessEntry>> listProcesses(std::string* error)
{
    std::error_code failure;
    fs::directory_iterator folder("/proc", failure);
    if (failure) {
        fail(error, "cannot read the process list: " + failure.message());
        return std::nullopt;
    }
    std::vector<ProcessEntry> processes;
    for (const fs::directory_entry& entry : folder) {
        const auto pid = processIdOf(entry.path().filename().string());
        // An ended process that its parent has not yet collected is not running.
        if (!pid || !isProcessAlive(*pid))
            continue;
        std::string name = executableName(entry.path());
        if (name.empty())
            name = commandName(entry.path());
        // A process that ended while the list was read leaves no name.
        if (!name.empty())
            processes.push_back({*pid, name});
    }
    // A folder is read in no guaranteed order.
    std::sort(processes.begin(), processes.end(),
              [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return processes;
}

bool imageNameMatches(const std::string& imageName, const std::string& wanted)
{
    // Both sides lose the suffix, so "acad.exe" as the wanted name also finds "acad".
    return equalsIgnoringCase(withoutExeSuffix(imageName), withoutExeSuffix(wanted));
}

std::optional<std::vector<ProcessEntry>> findProcessesByName(const std::string& wanted,
                                                              std::string* error)
{
    auto processes = listProcesses(error);
    if (!processes)
        return std::nullopt;
    processes->erase(std::remove_if(processes->begin(), processes->end(),
                                    [&](const ProcessEntry& p) { return !imageNameMatches(p.imageName, wanted); }),
                     processes->end());
    return processes;
}

} // namespace kelto::win
