/*
 * Keeps run-wide viewer state and ties the lifetime of two commands to the drawing kit's global
 * command stack. startKit() registers them by reference and the destructor takes them off again,
 * guided by m_kitCommandsAdded.
 */
#include "viewer/app/LookwellAppState.h"

#include "platform/drawkit/command/CommandStack.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "viewer/markup/MarkupCommandSet.h"
#include "viewer/print/PageSetupCommand.h"
#include "viewer/view/NamedViewsCommand.h"

#include <QFile>

// The host services are built from the registry and the metrics, so m_registry and m_metrics must
// stay declared before m_hostServices.
LookwellAppState::LookwellAppState()
    : m_metrics(&kelto::drawkit::StandardFonts::metrics())
    , m_hostServices(std::make_unique<ViewerHostServices>(m_registry, m_metrics->resolver()))
    , m_pageSetup(std::make_unique<PageSetupCommand>(*this))
    , m_namedViews(std::make_unique<NamedViewsCommand>())
{
}

LookwellAppState::~LookwellAppState()
{
    if (!m_kitCommandsAdded)
        return;
    // Removal happens in the destructor body, while the command objects still exist to give their
    // names; the members are destroyed afterwards.
    kelto::drawkit::CommandStack& commands = kelto::drawkit::CommandStack::global();
    commands.remove(m_pageSetup->groupName(), m_pageSetup->globalName());
    commands.remove(m_namedViews->groupName(), m_namedViews->globalName());
}

void LookwellAppState::startKit()
{
    m_hostServices->attachTo(m_metrics->resolver());
    m_hostServices->setPlotStylePathVariable();
    m_markupColor = QColor(255, 0, 0);
    // A repeated call resets the colour to red but does not add the commands twice.
    if (!m_kitCommandsAdded) {
        kelto::drawkit::CommandStack& commands = kelto::drawkit::CommandStack::global();
        commands.add(*m_pageSetup);
        commands.add(*m_namedViews);
        m_kitCommandsAdded = true;
    }
    if (!m_markupCommands)
        m_markupCommands = std::make_unique<MarkupCommandSet>(*this);
}

void LookwellAppState::setCurrentDrawing(const QString& path, bool temporary)
{
    m_currentDrawing = path;
    m_temporaryDrawing = temporary;
}

void LookwellAppState::removeTemporaryDrawing() const
{
    if (!m_temporaryDrawing)
        return;
    // A result of false from either removal is ignored, so a missing ".db" file does no harm.
    QFile::remove(m_currentDrawing);
    QFile::remove(m_currentDrawing + QStringLiteral(".db"));
}

void LookwellAppState::setAutoPrint(const QString& page, const QString& orientation)
{
    m_autoPrintPage = page;
    m_autoPrintOrientation = orientation;
}
