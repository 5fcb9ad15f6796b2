#pragma once
#include <QString>

// The result of one request of a batch: the URL it answers (callers find
// their result by it), the transport's result code and the reply text.
struct HttpBatchResult {
    bool done = false;
    QString url;
    int code = 0;
    QString body;
};
