/*
 * Sorts the results of a transfer batch into successes and failures and measures them against the
 * queue. Each callback is parsed into records, which are stored under a mutex and then announced.
 * The queries take the same mutex and also look for queued files that no record covered.
 */
#include "foundation/TransferBatchRecorder.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TransferBatchRecorder::TransferBatchRecorder(const QVector<TransferItem>& queue, Announce announce)
    : m_queue(queue), m_announce(std::move(announce))
{
}

int TransferBatchRecorder::onResult(void* recorder, int kind, const char* resultJson)
{
    if (recorder && resultJson)
        static_cast<TransferBatchRecorder*>(recorder)->record(QByteArray(resultJson));
    return 0;
}

void TransferBatchRecorder::record(const QByteArray& resultJson)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(resultJson, &error);
    // An unreadable result cannot be tied to a file, so it is stored as a failure with index 0 and
    // an empty path. The empty path keeps queued file 0 from counting as reported.
    if (error.error != QJsonParseError::NoError) {
        add({0, QCoreApplication::translate("CFunTransferFile", "Pares Result Error"), QString(), QString()}, false);
        return;
    }
    for (const QJsonValue& element : document.object().value(QStringLiteral("Objs")).toArray()) {
        const QJsonObject object = element.toObject();
        const int index = object.value(QStringLiteral("FileIndex")).toInt();
        const TransResInfo info{index, object.value(QStringLiteral("Info")).toString(), QString(), localPathOf(index)};
        add(info, object.value(QStringLiteral("State")).toInt() == 1);
    }
}

void TransferBatchRecorder::add(const TransResInfo& info, bool moved)
{
    {
        // The lock ends before the announcement: QMutex is not recursive by default, so a listener
        // that calls successes() or failures() would otherwise block itself.
        QMutexLocker lock(&m_mutex);
        (moved ? m_successes : m_failures).append(info);
        if (!info.LocalPath.isEmpty())
            m_reported.insert(info.FileIndex);
    }
    if (m_announce)
        m_announce(info);
}

QString TransferBatchRecorder::localPathOf(int index) const
{
    for (const TransferItem& item : m_queue) {
        if (item.index == index)
            return item.localPath;
    }
    return QString();
}

QVector<TransResInfo> TransferBatchRecorder::successes() const
{
    QMutexLocker lock(&m_mutex);
    return m_successes;
}

QVector<TransResInfo> TransferBatchRecorder::failures() const
{
    QMutexLocker lock(&m_mutex);
    // The missing files are added to a copy, so asking twice does not list them twice.
    QVector<TransResInfo> failures = m_failures;
    for (const TransferItem& item : m_queue) {
        if (!m_reported.contains(item.index)) {
            failures.append({item.index, QCoreApplication::translate("CFunTransferFile", "No result for the file"),
                             QString(), item.localPath});
        }
    }
    return failures;
}

bool TransferBatchRecorder::allMoved() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_failures.isEmpty())
        return false;
    // A set of indexes, so two success records for file 0 cannot stand in for a missing file 1.
    QSet<int> moved;
    for (const TransResInfo& info : m_successes)
        moved.insert(info.FileIndex);
    for (const TransferItem& item : m_queue) {
        if (!moved.contains(item.index))
            return false;
    }
    return true;
}
