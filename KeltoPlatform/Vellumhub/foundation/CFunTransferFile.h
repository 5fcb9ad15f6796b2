#pragma once
#include "foundation/TransResInfo.h"
#include "foundation/TransferItem.h"

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class TransferBatchRecorder;

// Moves document files between the workstation and the file-storage service
// through the transfer library. Uploads and downloads are queued and sent as
// one parallel batch each; every file's result is emitted as
// `sig_TransferEvent` from the library's thread (connect queued) and the batch
// call returns once all files are done, keeping the GUI thread's events
// flowing meanwhile. A batch succeeds only when every queued file was moved.
class CFunTransferFile : public QObject {
    Q_OBJECT
public:
    // Storage codes the transfer library knows, by the "type" of the
    // configuration: PRV_CEPH, PUB_HUA_WEI_OBS, any other type, PRV_FAST_DFS.
    enum StorageCode { Storage_Ceph = 1, Storage_HuaweiObs = 2, Storage_Other = 3, Storage_FastDfs = 4 };

    explicit CFunTransferFile(QObject* parent);
    // Waits for a batch that is still running.
    ~CFunTransferFile() override;

    // Configures the library from the file-server configuration ("surl",
    // "saccount", "spwd", "sbuck", "dkey", "type", "tenantId"). False when a
    // value the storage type needs is empty, "dkey" is empty or longer than
    // the library takes, or the library refuses the configuration.
    bool configServer(QMap<QString, QString> config);
    void addUpload(const QString& localPath, const QString& remoteName);
    void addDownload(const QString& remoteName, const QString& localPath, bool cover);
    int uploadCount() const { return m_uploads.size(); }
    int downloadCount() const { return m_downloads.size(); }
    bool isFastDfs() const { return m_storageCode == Storage_FastDfs; }
    bool isConfigured() const { return m_configured; }

    // Runs the queued batch and empties its queue. True when every file was
    // moved (uploads: `results` gets one record per file); false with the
    // failure records in `results` and the reason in `error`. An empty queue
    // gives false and leaves both untouched. While a batch runs (from the
    // events it keeps flowing) another is refused and its queue emptied.
    bool uploadFiles(const QString& batchId, QString& error, QVector<TransResInfo>& results);
    // As uploadFiles; on success `results` is left as it was.
    bool downloadFiles(const QString& batchId, QString& error, QVector<TransResInfo>& results);
    // Stops the running batch (called from the events a batch keeps
    // flowing): it ends as failed with "The transfer was cancelled" and a
    // record for each file not moved, whatever became of the files. Nothing
    // happens while no batch runs.
    void cancel();

signals:
    void sig_TransferEvent(TransResInfo info);

private:
    enum class Kind { Upload, Download };
    bool runBatch(Kind kind, const QString& batchId, QString& error, QVector<TransResInfo>& results);
    // The JSON list the library reads.
    static QByteArray listJson(const QVector<TransferItem>& queue, Kind kind);
    // Judges the library's summary; false with the reason when it reports
    // failures or cannot be read.
    static bool summaryClean(const QByteArray& summary, QString& error);

    bool m_configured = false;
    int m_storageCode = Storage_HuaweiObs;
    QVector<TransferItem> m_uploads;
    QVector<TransferItem> m_downloads;
    QFuture<QByteArray> m_running;
    QByteArray m_runningId;
    bool m_cancelled = false;
};
