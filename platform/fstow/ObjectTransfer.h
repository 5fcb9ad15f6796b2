#pragma once
#include "platform/fstow/StowSettings.h"
#include "platform/fstow/TransferList.h"

#include <string>

typedef void CURL;
struct curl_slist;

namespace kelto::fstow {

// What became of one file.
struct TransferOutcome {
    bool moved = false;
    std::string info;  // the stored name or local path when moved, else the reason
};

// Moves single files over one connection to the storage service (kept open
// between files). One object per worker thread.
class ObjectTransfer {
public:
    explicit ObjectTransfer(const StowSettings& settings);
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

    const StowSettings& m_settings;
    CURL* m_curl = nullptr;
};

} // namespace kelto::fstow
