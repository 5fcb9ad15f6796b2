#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>

#include "testing/TempDir.h"

namespace kelto::drawkit {
class Database;
}

// The staged converter in a folder of a test's own: a link to the staged
// program, so that its log ("<program>_log.txt") lies beside the link.
class PlotwrightRun {
public:
    PlotwrightRun();

    std::string program() const { return m_folder.file("program/Plotwright"); }
    std::string log() const { return program() + "_log.txt"; }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    // Copies the plot fixture (a model and three paper layouts) as `name`.
    std::string copyPlotFixture(const std::string& name) const;
    // Runs the program offscreen; its exit code, or -1 when it did not end in time.
    int run(const QStringList& arguments);
    // Writes `drawing` as NAME.dwg and converts it to NAME.pdf, an A3 page
    // in black and white; true when the program ended with 0, wrote "true"
    // and a PDF that reads, else false with `failure` saying what went wrong.
    bool convertsToA3(const kelto::drawkit::Database& drawing, const std::string& name, std::string& failure);
    const std::string& output() const { return m_output; }

    static std::string plotFixture();

private:
    kelto::testing::TempDir m_folder;
    std::string m_output;
};

// A file's bytes as Latin-1 text; empty when it cannot be read.
QString fileText(const std::string& path);
// The log as text (UTF-16LE after its byte-order mark).
QString logText(const std::string& path);
bool onlyGreys(const QImage& image);
