#pragma once
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"

#include <string>
#include <vector>

namespace kelto::testing {

// The test FTP server (ftpserver.py) on loopback, serving one account on a
// home folder of its own, with its command log. Started by the constructor;
// `port()` is 0 when it did not start. Ended with the object.
class FtpServerProcess {
public:
    static constexpr const char* kUser = "updater";
    static constexpr const char* kPassword = "Pa ss:w@rd#1";

    // `stalled`: file names whose downloads begin and then send nothing.
    explicit FtpServerProcess(const std::vector<std::string>& stalled = {});

    int port() const { return m_port; }
    // The account's home folder, to fill and to look into.
    std::string home(const std::string& relative = {}) const;
    // Puts a file into the home folder (with its folders); its path.
    std::string put(const std::string& relative, const std::string& content) const;
    // The commands the server received so far, one per line.
    std::string commandLog() const;
    // Ends the server (a later connection is refused).
    void stop();

private:
    TempDir m_dir;
    HelperProcess m_process;
    int m_port = 0;
};

} // namespace kelto::testing
