#pragma once
#include <string>

namespace kelto::testing {

// A folder that exists for the lifetime of the object and is removed with
// everything in it afterwards.
class TempDir {
public:
    // A new folder in `base`, or in the system's temporary folder when it is empty.
    explicit TempDir(const std::string& base = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // The path of `relative` inside the folder (not created).
    std::string file(const std::string& relative) const;
    // Writes `content` to `relative`, creating parent folders.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
// The permission bits of a file (with the set-id and sticky bits); throws
// when the file cannot be examined.
unsigned fileMode(const std::string& path);

} // namespace kelto::testing
