#pragma once
/*
 * fstow: moves files between the workstation and a file-storage service.
 *
 * The client configures the storage once (ConfigStowServer) and then hands
 * whole batches to the library: a JSON list of files goes in, every file is
 * moved on the library's own worker threads, each file's outcome is reported
 * to the caller's result callback as it finishes, and the call returns a
 * summary once every file has been reported.
 *
 * Storage codes, by the storage type the server names: 1 PRV_CEPH, 2
 * PUB_HUA_WEI_OBS, 3 any other type, 4 PRV_FAST_DFS. Codes 1 to 3 keep objects
 * under the bucket "sbuck" and sign requests with "saccount" and "spwd";
 * PRV_FAST_DFS names the objects itself (the "url" form "group1/M00/...") and
 * signs with "dkey".
 *
 * The service is reached over HTTPS; plain "http://" only on a loopback
 * address. HTTPS peers are verified against the system's trusted authorities,
 * or against the CA file named by the environment variable
 * KELTO_FSTOW_CA_FILE when it is set at configuration time.
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A text handed to the library: UTF-8 bytes and their count without the
 * terminating NUL. An empty text is a null pointer with length 0. The library
 * only reads the bytes, during the call. */
typedef struct FstowText {
    const char* data;
    int64_t length;
} FstowText;

enum { FSTOW_DKEY_CAPACITY = 1025 };

/* The storage configuration, a record of fixed layout (1120 bytes). */
typedef struct StowServerConfig {
    uint8_t storageCode;  /* 1, 2, 3 or 4 */
    uint8_t reserved0[7];
    FstowText surl;       /* host[:port] of the service, or a URL with its scheme */
    FstowText saccount;
    FstowText spwd;
    FstowText sbuck;
    uint8_t flag;         /* always 1 */
    char dkey[FSTOW_DKEY_CAPACITY];
    uint16_t dkeyLength;  /* bytes of dkey in use */
    uint8_t reserved1[4];
    FstowText tenantId;
} StowServerConfig;

/* Called once per file on a worker thread of the library, never for two files
 * at the same time. `context` is the pointer the caller passed with the batch;
 * `kind` is 1 for a download batch and 0 for an upload batch; `resultJson` is
 * {"Objs": [{"State": 1 when the file was moved, else 0, "Info": text,
 * "FileIndex": int}]}, valid during the call only. Uploads report the stored
 * object's name in "Info", failures their reason. The return value is ignored. */
typedef int (*FstowResultCallback)(void* context, int kind, const char* resultJson);

/* Replaces the configuration for the batches that start afterwards. Returns 0
 * when it was taken, -1 when it is refused (unknown storage code, dkey longer
 * than its field, a text with a negative length or a null pointer with a
 * length, no service address, an address that is neither https:// nor
 * http:// on a loopback host); a refused configuration leaves the library
 * unconfigured, so that later transfers fail instead of reaching an old
 * service. The library keeps its own copies. */
int ConfigStowServer(const StowServerConfig* config);

/* Uploads every file of `uploadList`, {"objs": [{"fileIndex": int,
 * "localFilePath": text, "remoteFileName": text}, ...]}, under `batchId`.
 * Returns once every listed file has been reported to `callback`: the summary
 * {"FailedNumbers": int, "UnresolveNumbers": int, "ErrInfo": text}, valid on
 * the calling thread until its next batch call. Elements that cannot be read
 * are counted as unresolved and not reported. A remote name that is empty,
 * starts with "/" or has a ".." component is refused for its file. */
const char* ParallelUploadFiles(const FstowText* batchId, const FstowText* uploadList,
                                FstowResultCallback callback, void* context);

/* Downloads every file of `downloadList`: the upload list's members plus
 * "cover", 1 to replace an existing local file, 2 to keep it (the file then
 * counts as moved). `flag` is reserved and 1. A download is written beside its
 * local path under a new temporary file of a short name of its own, checked
 * against the service's MD5 and only then renamed to the local path; a failed
 * download leaves nothing behind. Reporting and summary as for uploads. */
const char* ParallelDownloadFiles(const FstowText* batchId, const FstowText* downloadList,
                                  const uint8_t* flag, FstowResultCallback callback, void* context);

/* Asks the batches running under `batchId` (from any thread) to stop: the
 * files on their way end within about a second and the files not yet started
 * are not moved; each is reported with State 0 and the Info "the transfer was
 * cancelled", and the batch call returns once every file has been reported,
 * as always. Files moved before the cancel stay moved. Returns 0 when such a
 * batch was running, -1 when none was (not yet started, or ended). */
int CancelStowBatch(const FstowText* batchId);

#ifdef __cplusplus
}
#endif
