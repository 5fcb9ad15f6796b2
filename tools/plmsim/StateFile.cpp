/*
 * Joins the state of four parts into one JSON document and puts it back. save() prepares the
 * file's permissions, builds the text with write() and replaces the file atomically; load() reads
 * the text and gives it to read(), which checks the format number and the presence of the four
 * sections before it changes any part. write() and read() work on text alone, without touching the
 * disk. The section names and kFormat must agree between the two.
 */
#include "tools/plmsim/StateFile.h"

#include "platform/win/AtomicFile.h"
#include "tools/plmsim/EbomLinks.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/RecordStore.h"
#include "tools/plmsim/RelationRoutes.h"
#include "tools/plmsim/SessionTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;

constexpr int kFormat = 1;

// A new state file is made readable by its owner before anything is written
// into it; the atomic write keeps the permissions of the file it replaces.
bool ensureOwnerOnly(const std::string& path, std::string& error)
{
    // The mode given to open() counts only when the file is created, so fchmod() sets it for a
    // file that already exists. There is no O_TRUNC, so the previous state stays intact until the
    // atomic write replaces it. O_NOFOLLOW makes the call fail if the path is a symbolic link.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0 || ::fchmod(descriptor, 0600) != 0) {
        error = path + ": cannot be written";
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    ::close(descriptor);
    return true;
}

} // namespace

std::string StateFile::pathIn(const std::string& dataFolder)
{
    return dataFolder + "/" + kFileName;
}

std::string StateFile::write(const Parts& parts)
{
    // The parts all build their values with this document's allocator, so AddMember can move them
    // in without copying.
    rapidjson::Document state(rapidjson::kObjectType);
    auto& allocator = state.GetAllocator();
    state.AddMember("format", kFormat, allocator);
    Value records(rapidjson::kObjectType);
    parts.records.saveState(records, allocator);
    state.AddMember("records", records, allocator);
    Value links(rapidjson::kObjectType);
    parts.links.saveState(links, allocator);
    state.AddMember("ebomLinks", links, allocator);
    state.AddMember("relations", parts.relations.savedState(allocator), allocator);
    state.AddMember("sessions", parts.sessions.savedState(allocator), allocator);
    return compactJson(state);
}

bool StateFile::read(const std::string& text, const Parts& parts, std::string& error)
{
    rapidjson::Document state;
    if (!parseJson(text, state) || !state.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    const Value* format = memberOf(state, "format");
    if (!format || !format->IsInt() || format->GetInt() != kFormat) {
        error = "\"format\" must be " + std::to_string(kFormat);
        return false;
    }
    const Value* records = memberOf(state, "records");
    const Value* links = memberOf(state, "ebomLinks");
    const Value* relations = memberOf(state, "relations");
    const Value* sessions = memberOf(state, "sessions");
    if (!records || !links || !relations || !sessions) {
        error = "\"records\", \"ebomLinks\", \"relations\" and \"sessions\" are required";
        return false;
    }
    // The parts are restored in this order and the first failure stops the chain: if the sessions
    // are refused, the records, links and relations have already been replaced.
    return parts.records.restoreState(*records, error) && parts.links.restoreState(*links, error)
        && parts.relations.restoreState(*relations, error) && parts.sessions.restoreState(*sessions, error);
}

bool StateFile::save(const std::string& dataFolder, const Parts& parts, std::string& error)
{
    const std::string path = pathIn(dataFolder);
    // The permissions come first: if they cannot be set, the state is neither built nor written.
    return ensureOwnerOnly(path, error) && kelto::win::writeFileAtomically(path, write(parts), &error);
}

bool StateFile::load(const std::string& dataFolder, const Parts& parts, std::string& error)
{
    const std::string path = pathIn(dataFolder);
    std::error_code missing;
    // No state file means a first start, which is a success that leaves the parts as they are.
    if (!std::filesystem::exists(path, missing))
        return true;
    // readJsonFile() fills a parsed document as well, but read() parses the text itself, so only
    // the text is used.
    rapidjson::Document ignored;
    std::string text;
    if (!readJsonFile(path, ignored, error, &text))
        return false;
    if (!read(text, parts, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace kelto::plmsim
