#pragma once
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kelto::win {

// One running process as the process list shows it.
struct ProcessEntry {
    pid_t pid = 0;
    std::string imageName;  // the program's file name without folder, as the system reports it
};

// Every running process, in process-id order; nothing when /proc cannot be read.
std::optional<std::vector<ProcessEntry>> listProcesses(std::string* error = nullptr);

// Whether a process's image name is the program `wanted`, compared without
// regard to case. Programs here carry no ".exe", so a name that the Windows
// system spells "acad.exe" matches the program "acad" as well.
bool imageNameMatches(const std::string& imageName, const std::string& wanted);

// The running processes whose image name matches `wanted`.
std::optional<std::vector<ProcessEntry>> findProcessesByName(const std::string& wanted,
                                                              std::string* error = nullptr);

} // namespace kelto::win
