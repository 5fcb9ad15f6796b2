/*
 * Registers itself as a glog sink for its lifetime and stores each message with its severity. One
 * mutex guards the list between logging threads and the reading test.
 */
#pragma once
#include <glog/logging.h>

#include <QPair>
#include <QString>
#include <QVector>

#include <mutex>

namespace kelto::testing {

// Collects the lines the program log receives while it exists, from any thread.
class LogLines : public google::LogSink {
public:
    LogLines() { google::AddLogSink(this); }
    ~LogLines() override { google::RemoveLogSink(this); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    void send(google::LogSeverity severity, const char*, const char*, int, const struct ::tm*, const char* message,
              size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The length is passed on because glog does not promise a terminated message.
        m_lines.append({severity, QString::fromUtf8(message, int(length))});
    }

    QVector<QPair<google::LogSeverity, QString>> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock, so callers can walk it while logging goes on.
        return m_lines;
    }

    // Whether a line of this severity holds `part`.
    bool contains(google::LogSeverity severity, const QString& part)
    {
        // lines() takes the lock itself; holding it here as well would deadlock.
        for (const auto& line : lines()) {
            if (line.first == severity && line.second.contains(part))
                return true;
        }
        return false;
    }

private:
    std::mutex m_mutex;
    QVector<QPair<google::LogSeverity, QString>> m_lines;
};

} // namespace kelto::testing
