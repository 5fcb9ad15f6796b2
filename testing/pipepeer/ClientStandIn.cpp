/*
 * Puts a shell script where the client program belongs; when started, it appends its process id to
 * a log and runs the pipe peer in the client role. The peer gets its script and its record path as
 * arguments. Everything is kept in files beside the program, so what a started process did is
 * learned by reading them back. Installing comes first, as it creates the directory and both the
 * script and the program.
 */
#include "testing/pipepeer/ClientStandIn.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// A path in single quotes for the shell; a quote inside ends and reopens them.
std::string quoted(const std::string& path)
{
    std::string text = "'";
    // For example, a'b becomes 'a'\''b'.
    for (const char c : path)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string readAll(const std::string& path)
{
    // A file that is missing reads as empty text, so before the first start the count is 0 and the
    // pid list is empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool writeFile(const std::string& path, const std::string& content, std::string* error)
{
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing flushes, so the test below also catches a write that fails late; a directory that
    // could not be made shows up there too, as a failed open.
    out.close();
    if (out)
        return true;
    if (error)
        *error = "cannot write " + path;
    return false;
}

} // namespace

ClientStandIn::ClientStandIn(std::string installDir) : m_installDir(std::move(installDir)) {}

bool ClientStandIn::install(const std::string& script, std::string* error)
{
    return write(script, true, error);
}

bool ClientStandIn::installImpostor(const std::string& script, std::string* error)
{
    return write(script, false, error);
}

std::string ClientStandIn::programPath() const
{
    return m_installDir + "/bin/Vellumhub";
}

int ClientStandIn::starts() const
{
    const std::string lines = readAll(file("starts.txt"));
    return static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
}

std::vector<int> ClientStandIn::startedPids() const
{
    std::vector<int> pids;
    std::istringstream lines(readAll(file("starts.txt")));
    std::string word;
    // Each log line is a word and a number, such as "started 4242".
    for (int pid = 0; lines >> word >> pid;)
        pids.push_back(pid);
    return pids;
}

std::string ClientStandIn::record() const
{
    return readAll(file("record.txt"));
}

bool ClientStandIn::write(const std::string& script, bool exec, std::string* error)
{
    const std::string peer = quoted(KELTO_PIPEPEER_PROGRAM) + " --role client --script " + quoted(file("script.txt"))
        + " --record " + quoted(file("record.txt"));
    // With exec the peer replaces the shell and keeps the logged pid. Without it the peer is a
    // child with a pid of its own and is handed the shell's through --plant-pid. The log is
    // appended to, so starts add up across installs.
    const std::string program = "#!/bin/sh\necho started $$ >> " + quoted(file("starts.txt")) + "\n"
        + (exec ? "exec " + peer : peer + " --plant-pid $$") + "\n";
    if (!writeFile(file("script.txt"), script, error) || !writeFile(programPath(), program, error))
        return false;
    // A newly created stream file has no execute permission.
    if (::chmod(programPath().c_str(), 0755) == 0)
        return true;
    if (error)
        *error = "cannot make " + programPath() + " executable";
    return false;
}

std::string ClientStandIn::file(const char* name) const
{
    return m_installDir + "/bin/Vellumhub." + name;
}
