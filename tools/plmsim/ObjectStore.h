#pragma once
#include <optional>
#include <string>

namespace kelto::plmsim {

// The objects of the file-storage service, on disk in one folder: each object
// is a small JSON record of its name, size and MD5 and a content file, under
// file names derived from the object name (so no object name can reach
// outside the folder). Writes are atomic: a reader sees the old object or the
// whole new one.
class ObjectStore {
public:
    struct Object {
        std::string content;
        std::string md5Hex;
    };
    enum class ReadResult { Found, Missing, Damaged };

    explicit ObjectStore(std::string folder);

    // Creates the folder; false with the reason when it cannot.
    bool open(std::string& error);
    bool put(const std::string& name, const std::string& content, const std::string& md5Hex, std::string& error);
    // Damaged: the content no longer has the MD5 recorded when it was stored.
    ReadResult get(const std::string& name, Object& object) const;
    bool remove(const std::string& name);

private:
    std::string recordPath(const std::string& name) const;
    std::string contentPath(const std::string& name, const std::string& md5Hex) const;
    // The MD5 the object's record holds; empty without a readable record.
    std::string recordedMd5(const std::string& name) const;

    std::string m_folder;
};

} // namespace kelto::plmsim
