#pragma once
#include "platform/fstow/fstow.h"

#include <optional>
#include <string>

namespace kelto::fstow {

// The storage configuration the library works with: its own copy of what
// ConfigStowServer was given, and where objects live under it. Holds the
// account's secrets: never log it.
class StowSettings {
public:
    // The storage codes of PRV_CEPH, PUB_HUA_WEI_OBS, any other type, PRV_FAST_DFS.
    enum StorageCode { Ceph = 1, HuaweiObs = 2, OtherObjectStore = 3, FastDfs = 4 };

    // Reads the record; false with a reason when it cannot serve.
    static bool fromRecord(const StowServerConfig& record, StowSettings& settings, std::string& reason);

    // The process-wide configuration that batches start from.
    static void install(std::optional<StowSettings> settings);
    static std::optional<StowSettings> installed();

    int storageCode() const { return m_storageCode; }
    bool namesItsObjects() const { return m_storageCode == FastDfs; }
    // The service path of a stored object, as signed (not percent-encoded).
    std::string objectPath(const std::string& name) const;
    // The service path an upload of `name` is sent to.
    std::string uploadPath(const std::string& name) const;
    // The full URL of a service path.
    std::string url(const std::string& path) const;
    const std::string& account() const { return m_account; }
    // PRV_FAST_DFS signs with the data key, the bucket stores with the password.
    const std::string& secret() const { return m_storageCode == FastDfs ? m_dataKey : m_password; }
    const std::string& tenantId() const { return m_tenantId; }
    // The CA file to verify the service against; empty for the system's.
    const std::string& caFile() const { return m_caFile; }

private:
    int m_storageCode = 0;
    std::string m_baseUrl;
    std::string m_account;
    std::string m_password;
    std::string m_bucket;
    std::string m_dataKey;
    std::string m_tenantId;
    std::string m_caFile;
};

} // namespace kelto::fstow
