/*
 * Puts the viewer's frame and proxy together over one application state, starts the kit and opens
 * a new document. Fixtures are copied into the test's own folder, where a second copy under the
 * same name replaces the first.
 */
#include "ViewerWindow.h"

#include "SheetglassRun.h"
#include "viewer/view/CLookwellDoc.h"

#include <filesystem>

ViewerWindow::ViewerWindow() : m_frame(m_state), m_proxy(m_state)
{
    m_state.startKit();
    m_proxy.setFrame(&m_frame);
    m_frame.document().OnNewDocument();
}

CLookwellView& ViewerWindow::view() const
{
    return *m_frame.activeView();
}

CLookwellDoc& ViewerWindow::document() const
{
    return m_frame.document();
}

std::string ViewerWindow::copy(const std::string& fixture, const std::string& name) const
{
    const std::string path = m_folder.file(name);
    std::filesystem::copy_file(SheetglassRun::fixture(fixture), path, std::filesystem::copy_options::overwrite_existing);
    return path;
}
