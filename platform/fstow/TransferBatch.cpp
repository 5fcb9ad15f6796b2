/*
 * Runs one batch: parses the list, starts threads that claim items through a shared atomic index,
 * and returns a JSON summary after all have joined. Every claimed item ends in report(), whether
 * it was moved, failed or cancelled. An object serves a single run(), since the items, counters
 * and index are not reset.
 */
#include "platform/fstow/TransferBatch.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <thread>

namespace kelto::fstow {
namespace {

constexpr const char* kNotConfigured = "the file storage is not configured";

void writeText(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

} // namespace

TransferBatch::TransferBatch(Kind kind, FstowResultCallback callback, void* context)
    : m_kind(kind), m_callback(callback), m_context(context)
{
}

std::string TransferBatch::run(const std::string& listJson)
{
    if (!TransferList::parse(listJson, m_kind == Download, m_items, m_unresolved)) {
        // An unreadable list counts as one unresolved entry; no thread starts and the callback is
        // not called.
        m_unresolved = 1;
        return summary("the transfer list cannot be read");
    }
    const std::optional<StowSettings> settings = StowSettings::installed();
    // Three items start three threads, and an empty list starts none.
    const size_t workers = std::min<size_t>(kParallelTransfers, m_items.size());
    std::vector<std::thread> threads;
    threads.reserve(workers);
    // The threads share a pointer to the local `settings`, which stays valid because run() joins
    // them all before it returns.
    for (size_t i = 0; i < workers; ++i)
        threads.emplace_back(&TransferBatch::work, this, settings ? &*settings : nullptr);
    for (std::thread& thread : threads)
        thread.join();
    return summary(m_firstFailure);
}

void TransferBatch::work(const StowSettings* settings)
{
    std::optional<ObjectTransfer> transfer;
    if (settings)
        transfer.emplace(*settings, m_cancelled);
    // Each index goes to one thread. With 3 items the counter hands out 0, 1 and 2, and any claim
    // of 3 or more ends that thread's loop.
    for (size_t i = m_next++; i < m_items.size(); i = m_next++)
        report(m_items[i].fileIndex, move(transfer ? &*transfer : nullptr, m_items[i]));
}

TransferOutcome TransferBatch::move(ObjectTransfer* transfer, const TransferItem& item)
{
    // Tested first, so a cancelled batch gives the cancel reason even when no storage is
    // configured.
    if (m_cancelled)
        return {false, kCancelledReason};
    if (!transfer)
        return {false, kNotConfigured};
    return m_kind == Download ? transfer->download(item) : transfer->upload(item);
}

void TransferBatch::report(int fileIndex, const TransferOutcome& outcome)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("Objs");
    writer.StartArray();
    writer.StartObject();
    writer.Key("State");
    writer.Int(outcome.moved ? 1 : 0);
    writer.Key("Info");
    writeText(writer, outcome.info);
    writer.Key("FileIndex");
    writer.Int(fileIndex);
    writer.EndObject();
    writer.EndArray();
    writer.EndObject();

    // The text is built before locking, so workers wait for each other only while counting and in
    // the callback; a slow callback holds up the other reports.
    std::lock_guard lock(m_reportMutex);
    if (!outcome.moved) {
        ++m_failed;
        // Keeps the first failure reported, which need not be the first in list order.
        if (m_firstFailure.empty())
            m_firstFailure = outcome.info;
    }
    if (m_callback)
        m_callback(m_context, m_kind, buffer.GetString());
}

std::string TransferBatch::summary(const std::string& error) const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("FailedNumbers");
    writer.Int(m_failed);
    writer.Key("UnresolveNumbers");
    writer.Int(m_unresolved);
    writer.Key("ErrInfo");
    writeText(writer, error);
    writer.EndObject();
    return buffer.GetString();
}

} // namespace kelto::fstow
