// The PLM server's replies: the envelope check every reply passes, then
// analyzers of each kind (login, trees of materials and of classes, a form
// description, a document with its files). Each must answer with a result,
// whatever the reply holds.
#include "serverapi/CFuncHttpsDataProcesser.h"

#include <QCoreApplication>
#include <QString>

#include <glog/logging.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FLAGS_minloglevel = google::GLOG_FATAL;
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CFuncHttpsDataProcesser processer;
    processer.analyzeCommonResult(reply);
    processer.analyzeLoginRes(reply);
    processer.analyzeEBomTree(reply);
    processer.analyzeClassifyTree(reply);
    processer.analyzeRefTreeData(reply);
    processer.analyzeBillMeta(reply);
    processer.analyzeDocDetail(reply);
    return 0;
}
