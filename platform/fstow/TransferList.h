#pragma once
#include <string>
#include <vector>

namespace kelto::fstow {

// One file of a batch as the caller listed it.
struct TransferItem {
    int fileIndex = 0;
    std::string localPath;
    std::string remoteName;
    bool cover = false;  // downloads: replace an existing local file
};

// The JSON list of a batch: {"objs": [{"fileIndex", "localFilePath",
// "remoteFileName"[, "cover"]}, ...]}.
class TransferList {
public:
    // False when the text is no such list. Elements that are not objects with
    // an integer index and two texts are counted in `unresolved` and skipped.
    static bool parse(const std::string& json, bool withCover, std::vector<TransferItem>& items, int& unresolved);
};

} // namespace kelto::fstow
