#pragma once
#include "platform/fstow/StowSettings.h"
#include "platform/fstow/TransferList.h"

#include <curl/system.h>

#include <atomic>
#include <string>

typedef void CURL;
struct curl_slist;

namespace kelto::fstow {

// The reason given for every file a cancel stopped.
inline constexpr const char* kCancelledReason = "the transfer was cancelled";

// What became of one file.
struct TransferOutcome {
    bool moved = false;
    std::string info;  // the stored name or local path when moved, else the reason
};

// Moves single files over one connection to the storage service (kept open
// between files). One object per worker thread. Once `cancelled` is set, the
// file on its way stops with kCancelledReason.
class ObjectTransfer {
public:
    ObjectTransfer(const StowSettings& settings, const std::atomic<bool>& cancelled);
    ~ObjectTransfer();
    ObjectTransfer(const ObjectTransfer&) = delete;
    ObjectTransfer& operator=(const ObjectTransfer&) = delete;

    // PUTs the local file with its MD5; the service must confirm the same MD5.
    TransferOutcome upload(const TransferItem& item);
    // GETs the object into a temporary file beside the local path and renames
    // it into place once its MD5 matches the service's.
    TransferOutcome download(const TransferItem& item);

private:
    struct Reply;
    // Prepares the handle for a signed request; the list holds its headers.
    curl_slist* prepare(const char* method, const std::string& path, const std::string& contentMd5);
    // Runs the request; false with the reason when it did not end in HTTP 200.
    bool perform(Reply& reply, std::string& reason);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    const StowSettings& m_settings;
    const std::atomic<bool>& m_cancelled;
    CURL* m_curl = nullptr;
};

} // namespace kelto::fstow
