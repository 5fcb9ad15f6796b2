// The C entry points of the library; everything behind them is C++ that never
// lets an exception cross this boundary.
#include "platform/fstow/fstow.h"

#include "platform/fstow/RunningBatches.h"
#include "platform/fstow/StowSettings.h"
#include "platform/fstow/TransferBatch.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

using kelto::fstow::RunningBatches;
using kelto::fstow::StowSettings;
using kelto::fstow::TransferBatch;

// The layout is fixed, so a changed field or different padding must stop the build here; otherwise
// a record filled at the old offsets would be misread.
static_assert(sizeof(FstowText) == 16, "FstowText is 16 bytes");
static_assert(offsetof(StowServerConfig, surl) == 8, "layout of StowServerConfig");
static_assert(offsetof(StowServerConfig, saccount) == 24, "layout of StowServerConfig");
static_assert(offsetof(StowServerConfig, spwd) == 40, "layout of StowServerConfig");
static_assert(offsetof(StowServerConfig, sbuck) == 56, "layout of StowServerConfig");
static_assert(offsetof(StowServerConfig, flag) == 72, "layout of StowServerConfig");
static_assert(offsetof(StowServerConfig, dkey) == 73, "layout of StowServerConfig");
// The key starts at 73 and takes 1025 bytes, so it ends at 1098, an even offset where the 16-bit
// length needs no padding. Two bytes of length and four reserved ones lead to 1104, a multiple of
// 8 for the next pointer.
static_assert(offsetof(StowServerConfig, dkeyLength) == 1098, "layout of StowServerConfig");
static_assert(offsetof(StowServerConfig, tenantId) == 1104, "layout of StowServerConfig");
static_assert(sizeof(StowServerConfig) == 1120, "StowServerConfig is 1120 bytes");

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    // When batches start on several threads at once, the later ones wait here until the first has
    // finished the initialisation.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string textOf(const FstowText* text)
{
    // Refusing a negative length before the cast matters, because as a size_t it would turn into a
    // huge count.
    if (!text || !text->data || text->length <= 0)
        return {};
    return std::string(text->data, static_cast<size_t>(text->length));
}

// The summary stays readable after the call, until the same thread's next batch.
const char* keepSummary(std::string summary)
{
    // One string per thread keeps batches on different threads from overwriting each other's
    // summary; the pointer dies with its thread.
    thread_local std::string kept;
    kept = std::move(summary);
    return kept.c_str();
}

const char* runBatch(TransferBatch::Kind kind, const FstowText* batchId, const FstowText* list,
                     FstowResultCallback callback, void* context)
{
    try {
        initialiseCurlOnce();
        TransferBatch batch(kind, callback, context);
        // Declared after the batch and so destroyed before it: the entry spans the whole run and
        // cannot outlive the batch it was given.
        const RunningBatches::Entry running(textOf(batchId), batch);
        return keepSummary(batch.run(textOf(list)));
    } catch (...) {
        return keepSummary(R"({"FailedNumbers":0,"UnresolveNumbers":1,"ErrInfo":"the transfer could not run"})");
    }
}

} // namespace

extern "C" int ConfigStowServer(const StowServerConfig* config)
{
    try {
        initialiseCurlOnce();
        StowSettings settings;
        std::string reason;
        // The null check comes first, so a null record is refused without being read.
        const bool usable = config && StowSettings::fromRecord(*config, settings, reason);
        StowSettings::install(usable ? std::optional<StowSettings>(std::move(settings)) : std::nullopt);
        return usable ? 0 : -1;
    } catch (...) {
        // An exception can arrive before the install above has run, which would leave the previous
        // settings active although -1 is returned.
        StowSettings::install(std::nullopt);
        return -1;
    }
}

extern "C" const char* ParallelUploadFiles(const FstowText* batchId, const FstowText* uploadList,
                                           FstowResultCallback callback, void* context)
{
    return runBatch(TransferBatch::Upload, batchId, uploadList, callback, context);
}

extern "C" const char* ParallelDownloadFiles(const FstowText* batchId, const FstowText* downloadList,
                                             const uint8_t* flag, FstowResultCallback callback, void* context)
{
    return runBatch(TransferBatch::Download, batchId, downloadList, callback, context);
}

extern "C" int CancelStowBatch(const FstowText* batchId)
{
    try {
        // A null id becomes the empty text and is looked up like any other id.
        return RunningBatches::cancel(textOf(batchId)) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}
