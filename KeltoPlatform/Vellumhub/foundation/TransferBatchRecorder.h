#pragma once
#include "foundation/TransResInfo.h"
#include "foundation/TransferItem.h"

#include <QMutex>
#include <QSet>
#include <QVector>

#include <functional>

// Collects the file results of one transfer batch. The transfer library calls
// `onResult` on its own threads with the recorder it was handed as context,
// so every batch hears only of its own files; each record also goes to
// `announce` on that thread.
class TransferBatchRecorder {
public:
    using Announce = std::function<void(const TransResInfo&)>;

    TransferBatchRecorder(const QVector<TransferItem>& queue, Announce announce);

    // The library's result callback: {"Objs": [{"State", "Info", "FileIndex"}]}.
    static int onResult(void* recorder, int kind, const char* resultJson);

    // Read after the batch call has returned.
    QVector<TransResInfo> successes() const;
    // The failure records, followed by one record for each queued file that
    // no record mentions.
    QVector<TransResInfo> failures() const;
    // Every queued file has a success record and nothing failed.
    bool allMoved() const;

private:
    void record(const QByteArray& resultJson);
    void add(const TransResInfo& info, bool moved);
    QString localPathOf(int index) const;

    const QVector<TransferItem> m_queue;
    const Announce m_announce;
    mutable QMutex m_mutex;
    QVector<TransResInfo> m_successes;
    QVector<TransResInfo> m_failures;
    QSet<int> m_reported;
};
