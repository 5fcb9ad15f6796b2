/*
 * Checks a caller's configuration record, copies it into an owned StowSettings, shares that across
 * the process and derives object paths and URLs from it. install() replaces the shared value under
 * a mutex and installed() returns a copy, so a batch under way keeps the settings it took.
 */
#include "platform/fstow/StowSettings.h"

#include "platform/fstow/ObjectName.h"
#include "platform/fstow/ServiceAddress.h"

#include <cstdlib>
#include <mutex>

namespace kelto::fstow {
namespace {

constexpr const char* kCaFileVariable = "KELTO_FSTOW_CA_FILE";

bool readText(const FstowText& text, std::string& out)
{
    // Null data is accepted only with length zero and reads as empty. A negative length is refused
    // here because the cast to size_t would turn it into a huge one.
    if (text.length < 0 || (text.length > 0 && !text.data))
        return false;
    out.assign(text.data ? text.data : "", static_cast<size_t>(text.length));
    return true;
}

std::mutex& installedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<StowSettings>& installedSettings()
{
    static std::optional<StowSettings> settings;
    return settings;
}

} // namespace

bool StowSettings::fromRecord(const StowServerConfig& record, StowSettings& settings, std::string& reason)
{
    // One range test is enough because the storage codes run from 1 to 4 without gaps.
    if (record.storageCode < Ceph || record.storageCode > FastDfs) {
        reason = "unknown storage code";
        return false;
    }
    if (record.dkeyLength > FSTOW_DKEY_CAPACITY) {
        reason = "the data key is longer than its field";
        return false;
    }
    std::string address;
    // Members are filled as the checks go on, so a false return can leave `settings` partly
    // written.
    if (!readText(record.surl, address) || !readText(record.saccount, settings.m_account)
        || !readText(record.spwd, settings.m_password) || !readText(record.sbuck, settings.m_bucket)
        || !readText(record.tenantId, settings.m_tenantId)) {
        reason = "a text of the configuration is malformed";
        return false;
    }
    if (address.empty()) {
        reason = "no service address";
        return false;
    }
    if (!ServiceAddress::baseUrl(address, settings.m_baseUrl, reason))
        return false;
    settings.m_storageCode = record.storageCode;
    // Copied by length, so the key needs no terminator and may contain zero bytes; the capacity
    // check above bounds the read.
    settings.m_dataKey.assign(record.dkey, record.dkeyLength);
    const char* caFile = std::getenv(kCaFileVariable);
    settings.m_caFile = caFile ? caFile : "";
    return true;
}

void StowSettings::install(std::optional<StowSettings> settings)
{
    std::lock_guard lock(installedMutex());
    installedSettings() = std::move(settings);
}

std::optional<StowSettings> StowSettings::installed()
{
    std::lock_guard lock(installedMutex());
    return installedSettings();
}

std::string StowSettings::objectPath(const std::string& name) const
{
    // For bucket "b", name "x/y.dwg" gives "/b/x/y.dwg"; under FastDfs the name alone is the path,
    // "/x/y.dwg".
    return namesItsObjects() ? "/" + name : "/" + m_bucket + "/" + name;
}

std::string StowSettings::uploadPath(const std::string& name) const
{
    return namesItsObjects() ? "/fastdfs/upload/" + ObjectName::fileName(name) : objectPath(name);
}

std::string StowSettings::url(const std::string& path) const
{
    return m_baseUrl + ObjectName::encodePath(path);
}

} // namespace kelto::fstow
