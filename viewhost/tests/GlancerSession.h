#pragma once
#include "platform/viewerctl/testsupport/RecordingControl.h"
#include "shared/modal/UnattendedAnswerer.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"
#include "viewhost/CGlancerApp.h"

#include <QStringList>

#include <memory>
#include <string>

// Glancer's run in the test's process with a recording control registered
// under Lookwell's class id, its registry in a folder of the test's own, and
// its boxes answered unattended and recorded.
class GlancerSession {
public:
    GlancerSession();
    ~GlancerSession();

    kelto::viewerctl::ControlScript& script() { return *m_script; }
    CGlancerApp& app() { return *m_app; }
    const QStringList& boxes() const { return m_boxes; }
    std::string drawing() const { return m_folder.file("sheet.dwg"); }
    std::string resultFile() const { return drawing() + ".txt"; }
    const kelto::testing::TempDir& folder() const { return m_folder; }

    // Starts Glancer on the drawing with `options` after "-PAPER <drawing>";
    // true once the options were pushed into the control.
    bool start(const QStringList& options = {});
    // A new run in the same folder and registry (the next start of the program).
    void restart();
    // Asks the window to close; true when it has closed.
    bool close();

private:
    kelto::testing::TempDir m_folder;
    kelto::testing::ScopedEnvironment m_registry;
    std::shared_ptr<kelto::viewerctl::ControlScript> m_script;
    QStringList m_boxes;
    UnattendedAnswerer m_answers;
    std::unique_ptr<CGlancerApp> m_app;
};
