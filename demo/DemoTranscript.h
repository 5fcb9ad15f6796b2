#pragma once
#include <QString>

#include <fstream>

// The lines a demo process reports, appended to a file and flushed one by
// one, so that whoever collects them later has every line written up to a
// sudden end. Each step is "[ok] STEP: DETAIL" or "[FAILED] STEP: DETAIL".
class DemoTranscript {
public:
    explicit DemoTranscript(const QString& path);

    void line(const QString& text);
    void report(bool ok, const QString& step, const QString& detail);
    bool failed() const { return m_failed; }

    static QString reportLine(bool ok, const QString& step, const QString& detail);

private:
    std::ofstream m_file;
    bool m_failed = false;
};
