/*
 * Makes a uniquely named folder, builds paths and files beneath it, and deletes the tree on
 * destruction. The free functions read back content and mode for checks.
 */
#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace kelto::testing {

TempDir::TempDir(const std::string& base)
{
    std::string pattern = ((base.empty() ? fs::temp_directory_path() : fs::path(base)) / "kelto-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = buffer.data();
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failures there instead of throwing from the
    // destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string& relative) const
{
    // An absolute `relative` would replace the folder instead of extending it.
    return (fs::path(m_path) / relative).string();
}

std::string TempDir::write(const std::string& relative, const std::string& content) const
{
    const fs::path target = fs::path(m_path) / relative;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
    return target.string();
}

unsigned fileMode(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot examine " + path);
    // Drops the file type bits: 0100644 becomes 0644.
    return info.st_mode & 07777;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    // An empty file sets the fail bit on `content`, but the result is still an empty string.
    content << in.rdbuf();
    return content.str();
}

} // namespace kelto::testing
