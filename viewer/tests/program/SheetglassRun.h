#pragma once
#include "testing/TempDir.h"

#include <QStringList>

#include <string>

// The staged Sheetglass run as a process in a folder of the test's own,
// where the test's drawings and ini files lie. As root, a run can be made
// as an unprivileged user (for files the program must not be able to write).
class SheetglassRun {
public:
    SheetglassRun();

    std::string file(const std::string& name) const { return m_folder.file(name); }
    const std::string& folder() const { return m_folder.path(); }
    // Copies a fixture of the viewer's tests into the folder as `name`.
    std::string copyFixture(const std::string& fixture, const std::string& name) const;
    std::string write(const std::string& name, const std::string& content) const;

    // Runs the program with `arguments` after its path; its exit code, or
    // -1 when it did not end in time (it is then ended).
    int run(const QStringList& arguments);
    // The same as a user without privileges (uid 65534) when the test runs as
    // root; the folder is then opened to others for reading.
    int runUnprivileged(const QStringList& arguments);
    const std::string& errorOutput() const { return m_errorOutput; }

    static std::string program();
    static std::string fixture(const std::string& name);

private:
    int start(const QString& program, const QStringList& arguments);

    kelto::testing::TempDir m_folder;
    std::string m_errorOutput;
};

// The ezdxf checker's "inserts" lines of a drawing.
std::string insertsOf(const std::string& path);
// What ezdxf sees changed between two drawings (header included), apart
// from attribute texts and their width factors.
std::string otherChanges(const std::string& before, const std::string& after);
