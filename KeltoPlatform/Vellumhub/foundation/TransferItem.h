#pragma once
#include <QString>

// One file queued for a transfer batch.
struct TransferItem {
    QString localPath;
    QString remoteName;
    QString spare;
    bool cover = false;  // downloads: replace an existing local file
    int index = 0;       // the place in its queue: 0, 1, 2 ... in the order queued
};
