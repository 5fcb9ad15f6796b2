#include "viewer/LookwellAppState.h"

#include "platform/drawkit/TextMetrics.h"
#include "platform/drawkit/render/StandardFonts.h"

LookwellAppState::LookwellAppState()
    : m_metrics(&kelto::drawkit::StandardFonts::metrics())
    , m_hostServices(std::make_unique<ViewerHostServices>(m_registry, m_metrics->resolver()))
{
}

LookwellAppState::~LookwellAppState() = default;

void LookwellAppState::startKit()
{
    m_hostServices->attachTo(m_metrics->resolver());
    m_hostServices->setPlotStylePathVariable();
    m_markupColor = QColor(255, 0, 0);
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
