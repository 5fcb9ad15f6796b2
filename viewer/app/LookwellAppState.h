#pragma once
#include "platform/win/RegistryStore.h"
#include "viewer/host/ViewerHostServices.h"
#include "viewer/print/ViewerPrinting.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

namespace kelto::drawkit {
class TextMetrics;
}
class PageSetupCommand;
class MarkupCommandSet;
class NamedViewsCommand;

// What the viewer keeps for the whole run, apart from the drawing: the
// result status its modes report, the reviewer whose markup layer is drawn
// on, the markup colour, the current drawing and whether it is a temporary
// one, the automatic-print page and orientation, the view mode, and the
// drawing kit's start-up with the host services. The viewer program holds
// one; a program that embeds the view (the viewer control) makes its own.
// The view and the control-style operations read and change it here.
class LookwellAppState {
public:
    LookwellAppState();
    ~LookwellAppState();
    LookwellAppState(const LookwellAppState&) = delete;
    LookwellAppState& operator=(const LookwellAppState&) = delete;

    // The kit's start-up: the fonts answered through the host services,
    // the plot-style folder variable, the markup colour red, the page setup,
    // named views and markup commands (on the global command stack until
    // the state ends). The kit's other commands are added to the global
    // command stack as the view gains them.
    void startKit();
    kelto::drawkit::TextMetrics& metrics() const { return *m_metrics; }
    ViewerHostServices& hostServices() { return *m_hostServices; }

    // -1 until a run sets it; written to the front mode's result file.
    std::int32_t resultStatus() const { return m_resultStatus; }
    void setResultStatus(std::int32_t status) { m_resultStatus = status; }
    // The markup node: the reviewer whose layer "MACKUPFROMQOX_" + name holds markup.
    const QString& reviewer() const { return m_reviewer; }
    void setReviewer(const QString& reviewer) { m_reviewer = reviewer; }
    const QColor& markupColor() const { return m_markupColor; }
    void setMarkupColor(const QColor& color) { m_markupColor = color; }
    // The path of the last open, and whether it names a temporary drawing
    // ("_del"), which the front mode deletes at its end.
    const QString& currentDrawing() const { return m_currentDrawing; }
    bool temporaryDrawing() const { return m_temporaryDrawing; }
    void setCurrentDrawing(const QString& path, bool temporary);
    // Deletes the current drawing with its ".db" file when it is a temporary one.
    void removeTemporaryDrawing() const;
    const QString& autoPrintPage() const { return m_autoPrintPage; }
    const QString& autoPrintOrientation() const { return m_autoPrintOrientation; }
    void setAutoPrint(const QString& page, const QString& orientation);
    bool viewMode() const { return m_viewMode; }
    void setViewMode(bool on) { m_viewMode = on; }
    ViewerPrinting& printing() { return m_printing; }

private:
    kelto::win::RegistryStore m_registry;
    kelto::drawkit::TextMetrics* m_metrics;
    std::unique_ptr<ViewerHostServices> m_hostServices;
    std::unique_ptr<MarkupCommandSet> m_markupCommands;
    std::int32_t m_resultStatus = -1;
    QString m_reviewer;
    QColor m_markupColor;
    QString m_currentDrawing;
    bool m_temporaryDrawing = false;
    QString m_autoPrintPage;
    QString m_autoPrintOrientation;
    bool m_viewMode = false;
    ViewerPrinting m_printing;
    std::unique_ptr<PageSetupCommand> m_pageSetup;
    std::unique_ptr<NamedViewsCommand> m_namedViews;
    bool m_kitCommandsAdded = false;
};
