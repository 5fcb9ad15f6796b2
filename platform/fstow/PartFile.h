#pragma once
#include <cstdio>
#include <string>

namespace kelto::fstow {

// A download's file while it arrives: written under a short temporary name in
// the folder of its final path and renamed into place only once complete, so
// the final path holds the old file or the whole new one. The temporary file
// is made new (never an existing file or a planted link) and is not inherited
// by programs started meanwhile. An unfinished one is removed with the object.
class PartFile {
public:
    PartFile() = default;
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Creates the temporary file beside `finalPath`; false with the reason.
    bool create(const std::string& finalPath, std::string& reason);
    std::FILE* stream() const { return m_stream; }
    // Flushes the bytes to disk and renames the file to its final path; false
    // with the reason, the temporary file then removed.
    bool commit(std::string& reason);

    // Opens `path` for writing only when no file or link of that name exists
    // (mode 0666 less the umask, closed on exec); -1 with errno otherwise.
    static int openNew(const std::string& path);

private:
    void discard();

    std::string m_finalPath;
    std::string m_temporaryPath;
    std::FILE* m_stream = nullptr;
};

} // namespace kelto::fstow
