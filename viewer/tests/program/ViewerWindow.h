#pragma once
#include "testing/TempDir.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/app/DWGCtrlProxy.h"
#include "viewer/app/LookwellAppState.h"

#include <string>

class CLookwellDoc;
class CLookwellView;

// The viewer's frame, view, document and proxy in the test's process, as
// the program sets them up, with a folder for the test's drawings.
class ViewerWindow {
public:
    ViewerWindow();

    CLookwellView& view() const;
    CLookwellDoc& document() const;
    DWGCtrlProxy& proxy() { return m_proxy; }
    LookwellAppState& state() { return m_state; }
    CLookwellFrame& frame() { return m_frame; }
    const kelto::testing::TempDir& folder() const { return m_folder; }
    // Copies a fixture of the viewer's tests into the folder as `name`.
    std::string copy(const std::string& fixture, const std::string& name) const;

private:
    kelto::testing::TempDir m_folder;
    LookwellAppState m_state;
    CLookwellFrame m_frame;
    DWGCtrlProxy m_proxy;
};
