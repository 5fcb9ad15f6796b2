#pragma once
#include <string>
#include <vector>

// The client of a temporary installation, played by pipepeer in the client
// role: "bin/Vellumhub" below the installation folder is a shell script that
// execs pipepeer with a script (PipePeerScript), so that the process a plug-in
// starts is the very one that creates the plant pipe, as the plug-ins demand.
// Every start is counted, and the frames the stand-in reads are recorded.
class ClientStandIn {
public:
    explicit ClientStandIn(std::string installDir);

    // Writes the script and the program; false with the reason.
    bool install(const std::string& script, std::string* error = nullptr);
    // The same, but the started process does not exec: a child of it creates
    // the plant pipe under its id, which the plug-ins must refuse.
    bool installImpostor(const std::string& script, std::string* error = nullptr);

    const std::string& installDir() const { return m_installDir; }
    std::string programPath() const;
    // How often the program was started.
    int starts() const;
    // The process id of each start, in order (with exec, that of the peer).
    std::vector<int> startedPids() const;
    // The frames read, one line each (the record format of PipePeerScript).
    std::string record() const;

private:
    bool write(const std::string& script, bool exec, std::string* error);
    std::string file(const char* name) const;

    std::string m_installDir;
};
