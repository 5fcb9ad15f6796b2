/*
 * Stores each object as two files, a JSON record and a content file whose name includes the MD5 in
 * that record. Every lookup starts from the record: its MD5 leads to the content, and reading
 * checks the bytes against it again. Storing writes the content before the record, and deletes
 * superseded content last.
 */
#include "tools/plmsim/ObjectStore.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/ReadFile.h"
#include "tools/plmsim/Digest.h"
#include "tools/plmsim/Json.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace kelto::plmsim {
namespace {

// A file that does not exist and one that cannot be read both give false.
bool readWhole(const std::string& path, std::string& content)
{
    const std::optional<kelto::win::FileContent> file = kelto::win::readWholeFile(path);
    if (!file || !file->exists)
        return false;
    content = file->bytes;
    return true;
}

} // namespace

ObjectStore::ObjectStore(std::string folder) : m_folder(std::move(folder))
{
}

bool ObjectStore::open(std::string& error)
{
    std::error_code failure;
    fs::create_directories(m_folder, failure);
    // The error code decides, not the return value, because create_directories also returns false
    // when the folder already exists.
    if (failure)
        error = "the storage folder " + m_folder + " cannot be made: " + failure.message();
    return !failure;
}

std::string ObjectStore::recordPath(const std::string& name) const
{
    return m_folder + "/" + sha256Hex(name) + ".json";
}

// The MD5 in the name gives different contents of one object different files, so new content does
// not overwrite what the current record points at.
std::string ObjectStore::contentPath(const std::string& name, const std::string& md5Hex) const
{
    return m_folder + "/" + sha256Hex(name) + "." + md5Hex + ".obj";
}

std::string ObjectStore::recordedMd5(const std::string& name) const
{
    std::string recordText;
    rapidjson::Document record;
    // A record that is unreadable, malformed or made for another name counts as no record at all.
    if (!readWhole(recordPath(name), recordText) || !parseJson(recordText, record) || textMember(record, "name") != name)
        return {};
    return textMember(record, "md5");
}

bool ObjectStore::put(const std::string& name, const std::string& content, const std::string& md5Hex,
                      std::string& error)
{
    rapidjson::Document record(rapidjson::kObjectType);
    auto& allocator = record.GetAllocator();
    record.AddMember("name", rapidjson::Value(name.c_str(), allocator), allocator);
    record.AddMember("size", static_cast<uint64_t>(content.size()), allocator);
    record.AddMember("md5", rapidjson::Value(md5Hex.c_str(), allocator), allocator);
    // The content goes first under a name of its own and the record then
    // points at it, so a reader meets the old object or the whole new one.
    const std::string previousMd5 = recordedMd5(name);
    // If the record cannot be written, the old one stays in force and still leads to the old
    // content.
    if (!kelto::win::writeFileAtomically(contentPath(name, md5Hex), content, &error)
        || !kelto::win::writeFileAtomically(recordPath(name), compactJson(record), &error))
        return false;
    // With an unchanged MD5 both paths are the same, and deleting would remove the content just
    // written. A failed deletion is ignored, as no record points at that file any more.
    if (!previousMd5.empty() && previousMd5 != md5Hex) {
        std::error_code ignored;
        fs::remove(contentPath(name, previousMd5), ignored);
    }
    return true;
}

ObjectStore::ReadResult ObjectStore::get(const std::string& name, Object& object) const
{
    object.md5Hex = recordedMd5(name);
    if (object.md5Hex.empty())
        return ReadResult::Missing;
    // A record whose content file is gone counts as Missing, not Damaged.
    if (!readWhole(contentPath(name, object.md5Hex), object.content))
        return ReadResult::Missing;
    return md5Hex(object.content) == object.md5Hex ? ReadResult::Found : ReadResult::Damaged;
}

bool ObjectStore::remove(const std::string& name)
{
    // The MD5 must be read before the record goes, because the content file's name is built from
    // it.
    const std::string md5 = recordedMd5(name);
    std::error_code ignored;
    const bool existed = fs::remove(recordPath(name), ignored);
    if (!md5.empty())
        fs::remove(contentPath(name, md5), ignored);
    return existed;
}

} // namespace kelto::plmsim
