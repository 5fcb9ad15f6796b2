/*
 * Passes the storage settings to the transfer library and moves queued files in batches. A batch
 * runs on a worker thread while the calling thread spins a local event loop, so the call blocks
 * its caller yet events are still handled. The file list goes to the library as JSON; results come
 * back one by one through the recorder and once more as a summary, and a batch succeeds only when
 * both agree. Each queue is emptied when its batch starts or is refused because another one is
 * running.
 */
#include "foundation/CFunTransferFile.h"

#include "foundation/TransferBatchRecorder.h"
#include "platform/fstow/fstow.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtConcurrent>

#include <cstring>

namespace {

// A text as the library takes it; the bytes stay owned by the caller.
FstowText fstowText(const QByteArray& utf8)
{
    // The result points into the byte array, which must therefore stay alive and unchanged until
    // the library call returns. An empty text becomes a null pointer with length 0.
    return utf8.isEmpty() ? FstowText{nullptr, 0} : FstowText{utf8.constData(), utf8.size()};
}

int storageCodeOf(const QString& type)
{
    if (type == QLatin1String("PUB_HUA_WEI_OBS"))
        return CFunTransferFile::Storage_HuaweiObs;
    if (type == QLatin1String("PRV_CEPH"))
        return CFunTransferFile::Storage_Ceph;
    if (type == QLatin1String("PRV_FAST_DFS"))
        return CFunTransferFile::Storage_FastDfs;
    // An unknown or missing type is accepted here and ends up needing nothing but the data key.
    return CFunTransferFile::Storage_Other;
}

// The values each storage type cannot do without.
QStringList requiredKeys(int storageCode)
{
    switch (storageCode) {
    case CFunTransferFile::Storage_HuaweiObs:
        return {"surl", "saccount", "spwd", "sbuck", "dkey", "type"};
    case CFunTransferFile::Storage_FastDfs:
        return {"surl", "dkey", "type"};
    default:
        return {"dkey"};
    }
}

void wipe(QByteArray& secret)
{
    // The bytes are overwritten first, since clear() by itself gives the buffer back with its
    // contents in place.
    secret.fill('\0');
    secret.clear();
}

} // namespace

CFunTransferFile::CFunTransferFile(QObject* parent) : QObject(parent)
{
    // Queued connections can carry the signal's argument only once its type is registered.
    qRegisterMetaType<TransResInfo>("TransResInfo");
}

CFunTransferFile::~CFunTransferFile()
{
    // The worker's callbacks emit through this object, so it must not go away before the worker
    // has returned.
    m_running.waitForFinished();
}

bool CFunTransferFile::configServer(QMap<QString, QString> config)
{
    m_storageCode = storageCodeOf(config.value(QStringLiteral("type")));
    for (const QString& key : requiredKeys(m_storageCode)) {
        if (config.value(key).isEmpty())
            return false;
    }
    QByteArray dataKey = config.value(QStringLiteral("dkey")).toUtf8();
    // The limit counts UTF-8 bytes. A key of exactly the capacity fits, because its length is
    // passed separately and no terminator is needed.
    if (dataKey.size() > FSTOW_DKEY_CAPACITY) {
        wipe(dataKey);
        return false;
    }
    // These arrays need names: the record stores pointers into them, and temporaries would be gone
    // before ConfigStowServer reads them.
    const QByteArray address = config.value(QStringLiteral("surl")).toUtf8();
    const QByteArray account = config.value(QStringLiteral("saccount")).toUtf8();
    QByteArray password = config.value(QStringLiteral("spwd")).toUtf8();
    const QByteArray bucket = config.value(QStringLiteral("sbuck")).toUtf8();
    const QByteArray tenantId = config.value(QStringLiteral("tenantId")).toUtf8();

    StowServerConfig record;
    // Fields that are not set below reach the library as zero.
    std::memset(&record, 0, sizeof record);
    record.storageCode = static_cast<uint8_t>(m_storageCode);
    record.surl = fstowText(address);
    record.saccount = fstowText(account);
    record.spwd = fstowText(password);
    record.sbuck = fstowText(bucket);
    record.flag = 1;
    std::memcpy(record.dkey, dataKey.constData(), static_cast<size_t>(dataKey.size()));
    record.dkeyLength = static_cast<uint16_t>(dataKey.size());
    record.tenantId = fstowText(tenantId);
    const bool taken = ConfigStowServer(&record) == 0;

    // A plain memset could be optimised away here, since the record is not read again. The secrets
    // are wiped whether or not the library took the settings.
    explicit_bzero(record.dkey, sizeof record.dkey);
    record.dkeyLength = 0;
    wipe(dataKey);
    wipe(password);
    m_configured = taken;
    return taken;
}

void CFunTransferFile::addUpload(const QString& localPath, const QString& remoteName)
{
    // The index is the queue size before the append, so files count 0, 1, 2 and start again at 0
    // once a batch has emptied the queue.
    m_uploads.append({localPath, remoteName, QString(), false, m_uploads.size()});
}

void CFunTransferFile::addDownload(const QString& remoteName, const QString& localPath, bool cover)
{
    m_downloads.append({localPath, remoteName, QString(), cover, m_downloads.size()});
}

bool CFunTransferFile::uploadFiles(const QString& batchId, QString& error, QVector<TransResInfo>& results)
{
    return runBatch(Kind::Upload, batchId, error, results);
}

bool CFunTransferFile::downloadFiles(const QString& batchId, QString& error, QVector<TransResInfo>& results)
{
    return runBatch(Kind::Download, batchId, error, results);
}

QByteArray CFunTransferFile::listJson(const QVector<TransferItem>& queue, Kind kind)
{
    QJsonArray objects;
    for (const TransferItem& item : queue) {
        QJsonObject object{{"fileIndex", item.index},
                           {"localFilePath", item.localPath},
                           {"remoteFileName", item.remoteName}};
        // The choice is sent as 1 for true and 2 for false, not as 1 and 0.
        if (kind == Kind::Download)
            object.insert(QStringLiteral("cover"), item.cover ? 1 : 2);
        objects.append(object);
    }
    return QJsonDocument(QJsonObject{{"objs", objects}}).toJson(QJsonDocument::Compact);
}

bool CFunTransferFile::summaryClean(const QByteArray& summary, QString& error)
{
    QJsonParseError parseError;
    const QJsonObject object = QJsonDocument::fromJson(summary, &parseError).object();
    // The type tests matter because toInt() gives 0 for a missing number, which would pass for a
    // batch without failures. An empty summary fails the parse and is refused here too.
    const bool readable = parseError.error == QJsonParseError::NoError
        && object.value(QStringLiteral("FailedNumbers")).isDouble()
        && object.value(QStringLiteral("UnresolveNumbers")).isDouble();
    if (!readable) {
        error = tr("Pares Result Error");
        return false;
    }
    if (object.value(QStringLiteral("FailedNumbers")).toInt() != 0
        || object.value(QStringLiteral("UnresolveNumbers")).toInt() != 0) {
        error = object.value(QStringLiteral("ErrInfo")).toString();
        return false;
    }
    return true;
}

void CFunTransferFile::cancel()
{
    if (!m_running.isRunning())
        return;
    // runBatch reads this mark once the worker has ended and then reports a cancel, whatever the
    // summary says.
    m_cancelled = true;
    const FstowText id = fstowText(m_runningId);
    CancelStowBatch(&id);
}

bool CFunTransferFile::runBatch(Kind kind, const QString& batchId, QString& error, QVector<TransResInfo>& results)
{
    QVector<TransferItem>& queue = kind == Kind::Upload ? m_uploads : m_downloads;
    // An empty queue gives false with `error` and `results` untouched.
    if (queue.isEmpty())
        return false;
    if (m_running.isRunning()) {
        // The files queued for this refused batch would otherwise go with
        // the next one, which did not ask for them.
        queue.clear();
        error = tr("A file transfer is already running");
        return false;
    }
    // The queue is emptied before the event loop runs, so files added meanwhile belong to the next
    // batch.
    const QVector<TransferItem> batch = queue;
    queue.clear();

    // The recorder lives on this frame until the library has returned, which
    // it does only after its last callback.
    TransferBatchRecorder recorder(batch, [this](const TransResInfo& info) { emit sig_TransferEvent(info); });
    const QByteArray id = batchId.toUtf8();
    const QByteArray list = listJson(batch, kind);
    // The id is stored before the worker starts, so that cancel() can name the batch from the
    // first moment it runs.
    m_runningId = id;
    m_cancelled = false;
    // The worker holds its own copies of the id and the list, and the library's texts point into
    // those; the recorder is shared by reference.
    m_running = QtConcurrent::run([&recorder, id, list, kind]() {
        const FstowText batchText = fstowText(id);
        const FstowText listText = fstowText(list);
        const uint8_t flag = 1;
        const char* summary = kind == Kind::Upload
            ? ParallelUploadFiles(&batchText, &listText, &TransferBatchRecorder::onResult, &recorder)
            : ParallelDownloadFiles(&batchText, &listText, &flag, &TransferBatchRecorder::onResult, &recorder);
        // The summary is copied into a byte array; a null one becomes empty, which summaryClean
        // reports as unreadable.
        return summary ? QByteArray(summary) : QByteArray();
    });

    // A handler run by the event loop may delete this object. The destructor then waits for the
    // worker, and this pointer turns null.
    QPointer<CFunTransferFile> self(this);
    QFutureWatcher<QByteArray> watcher;
    QEventLoop loop;
    // Connected before the future is set, so that the finish cannot be missed.
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(m_running);
    if (!watcher.isFinished())
        loop.exec();
    // The loop can also end early, for instance when the application quits. The worker still uses
    // the recorder on this frame, so the function must not go on before the worker is done.
    watcher.waitForFinished();
    // From here on the members are used, so a deleted object has to return at once; `error` stays
    // as it was.
    if (!self)
        return false;

    if (m_cancelled) {
        // Also when the cancel came before the library had taken the batch
        // and every file was moved: the caller was told the transfer stops.
        error = tr("The transfer was cancelled");
        results = recorder.failures();
        return false;
    }
    const bool clean = summaryClean(watcher.result(), error);
    if (clean && recorder.allMoved()) {
        // A successful download leaves `results` untouched; only uploads report their successes.
        if (kind == Kind::Upload)
            results = recorder.successes();
        return true;
    }
    // When the summary is not clean, summaryClean has already set the error, and it must not be
    // overwritten.
    if (clean)
        error = tr("Not every file was transferred");
    results = recorder.failures();
    return false;
}
