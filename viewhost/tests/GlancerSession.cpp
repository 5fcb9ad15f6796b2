#include "GlancerSession.h"

#include "platform/viewerctl/ViewerControlFactory.h"
#include "testing/WaitUntil.h"
#include "viewhost/CGlancerDlg.h"

GlancerSession::GlancerSession()
    : m_registry({{"KELTO_REGISTRY_DIR", m_folder.file("registry")}})
    , m_script(std::make_shared<kelto::viewerctl::ControlScript>())
    , m_answers([this](const QString& text) { m_boxes.append(text); })
    , m_app(std::make_unique<CGlancerApp>())
{
    kelto::viewerctl::RecordingControl::registerUnder(kelto::viewerctl::kLookwellClassId, m_script);
}

GlancerSession::~GlancerSession()
{
    m_app.reset();
    kelto::viewerctl::ViewerControlFactory::unregisterClass(kelto::viewerctl::kLookwellClassId);
}

bool GlancerSession::start(const QStringList& options)
{
    m_script->calls.clear();
    const QStringList arguments =
        QStringList{"/opt/Glancer", "-PAPER", QString::fromStdString(drawing())} + options;
    if (!m_app->InitInstance(arguments))
        return false;
    // The options go in at once, in one pass of the timer.
    return kelto::testing::waitUntil([this] { return !m_script->calls.isEmpty(); });
}

void GlancerSession::restart()
{
    m_app = std::make_unique<CGlancerApp>();
}

bool GlancerSession::close()
{
    // The close request is handled at once, like the window's own close message.
    return m_app->dialog()->close();
}
