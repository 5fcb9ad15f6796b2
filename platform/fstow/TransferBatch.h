#pragma once
#include "platform/fstow/ObjectTransfer.h"
#include "platform/fstow/fstow.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelto::fstow {

// One batch call: the listed files are moved by a few worker threads, each
// with its own connection, and every outcome is reported to the caller's
// callback, one at a time, as soon as it is known. A cancel, from any thread,
// stops the files on their way and fails those not yet started; they are
// reported all the same.
class TransferBatch {
public:
    enum Kind { Upload = 0, Download = 1 };
    // Files moved at the same time.
    static constexpr int kParallelTransfers = 8;

    TransferBatch(Kind kind, FstowResultCallback callback, void* context);

    // Moves the files of the list and returns the summary text
    // {"FailedNumbers", "UnresolveNumbers", "ErrInfo"}.
    std::string run(const std::string& listJson);
    void cancel() { m_cancelled = true; }

private:
    void work(const StowSettings* settings);
    TransferOutcome move(ObjectTransfer* transfer, const TransferItem& item);
    void report(int fileIndex, const TransferOutcome& outcome);
    std::string summary(const std::string& error) const;

    const Kind m_kind;
    const FstowResultCallback m_callback;
    void* const m_context;
    std::vector<TransferItem> m_items;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_cancelled{false};
    std::mutex m_reportMutex;
    int m_failed = 0;
    int m_unresolved = 0;
    std::string m_firstFailure;
};

} // namespace kelto::fstow
