/*
 * Builds the state that the viewer's commands share and connects it to the drawing kit. The
 * constructor only creates the host services and the page setup command; startKit() attaches and
 * registers them and creates the markup commands.
 */
#include "viewer/LookwellAppState.h"

#include "platform/drawkit/CommandStack.h"
#include "platform/drawkit/TextMetrics.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "viewer/PageSetupCommand.h"
#include "viewer/MarkupCommandSet.h"

// Members are initialised in the order of their declaration, not of this list: m_registry and
// m_metrics must be declared before m_hostServices, which is built from both.
LookwellAppState::LookwellAppState()
    : m_metrics(&kelto::drawkit::StandardFonts::metrics())
    , m_hostServices(std::make_unique<ViewerHostServices>(m_registry, m_metrics->resolver()))
    , m_pageSetup(std::make_unique<PageSetupCommand>(*this))
{
}

LookwellAppState::~LookwellAppState()
{
    // The global command stack was given a command that this object owns, so the command is taken
    // off before the members are destroyed.
    if (m_pageSetupAdded)
        kelto::drawkit::CommandStack::global().remove(m_pageSetup->groupName(), m_pageSetup->globalName());
}

void LookwellAppState::startKit()
{
    m_hostServices->attachTo(m_metrics->resolver());
    m_hostServices->setPlotStylePathVariable();
    m_markupColor = QColor(255, 0, 0);
    if (!m_pageSetupAdded)
        m_pageSetupAdded = kelto::drawkit::CommandStack::global().add(*m_pageSetup);
    if (!m_markupCommands)
        m_markupCommands = std::make_unique<MarkupCommandSet>(*this);
}

void LookwellAppState::setCurrentDrawing(const QString& path, bool temporary)
{
    m_currentDrawing = path;
    m_temporaryDrawing = temporary;
}

void LookwellAppState::setAutoPrint(const QString& page, const QString& orientation)
{
    m_autoPrintPage = page;
    m_autoPrintOrientation = orientation;
}
