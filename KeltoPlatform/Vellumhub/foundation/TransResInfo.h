#pragma once
#include <QMetaType>
#include <QString>

// The outcome of one file of a transfer batch, as the progress windows and
// the submission see it.
struct TransResInfo {
    int FileIndex = 0;  // the file's place in its queue
    QString Info;       // the stored object's name after an upload, else the reason
    QString Spare;      // always empty
    QString LocalPath;  // the queued file's local path; empty when no queued file has the index
};

Q_DECLARE_METATYPE(TransResInfo)
