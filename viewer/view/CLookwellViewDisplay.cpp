// How the view draws and navigates: the device and the editor on the
// drawing, the deferred redraw, viewport borders, the wheel, and switching
// between the drawing's layouts.
#include "viewer/view/CLookwellView.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/plot/PlotStyleFile.h"
#include "platform/drawkit/plot/PlotStyleTable.h"
#include "platform/drawkit/render/ColorPalette.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"
#include "platform/win/RegistryStore.h"
#include "shared/acadprofile/AcadProfile.h"
#include "shared/modal/ModalBox.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/view/CLookwellDoc.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <glog/logging.h>

using kelto::drawkit::ColorPalette;
using kelto::drawkit::Database;
using kelto::drawkit::DrawingDevice;
using kelto::drawkit::Editor;
using kelto::drawkit::ObjectId;
using kelto::drawkit::RenderView;

namespace {

// The view draws on black: the dark palette, whose entry 7 is white. A
// layout that shows its plot styles on screen and names a colour-dependent
// table that the host services find is drawn with it; the renderer draws no
// named tables.
kelto::drawkit::PaintStyle screenStyle(Database& database, ObjectId layout, ViewerHostServices& host)
{
    using kelto::drawkit::Layout;
    using kelto::drawkit::PlotStyleTable;
    // This plain style is the answer whenever a test below fails; plot styles are only added to
    // it.
    kelto::drawkit::PaintStyle style(ColorPalette::forBackground(Qt::black), kelto::drawkit::ColorPolicy::AsIs, 0.0);
    const Layout settings(database, layout);
    // A drawing without the variable counts as colour-dependent: the missing value reads as "1",
    // and only "0" means named styles.
    const bool colorDependent = database.headerValue("$PSTYLEMODE", 290).value_or("1") != "0";
    if (!settings.isValid() || !settings.option(Layout::PlotOption::DisplayPlotStyles) || !colorDependent
        || settings.styleSheet().empty())
        return style;
    // Asked with a hint that is no font's: a missing table is not answered with a substitute font.
    const std::string path = host.findFile(settings.styleSheet(), kelto::drawkit::FontFileHint::FontMap);
    kelto::drawkit::DrawingError error;
    // An empty path skips the read and leaves `error` untouched, which is why the warning tests
    // the path first. A table that cannot be used costs only the plot styles; the drawing still
    // shows.
    auto table = path.empty() ? std::nullopt : kelto::drawkit::PlotStyleFile::readFile(path, &error);
    if (table && table->kind() == PlotStyleTable::Kind::ColorDependent)
        style.setPlotStyles(std::make_shared<const PlotStyleTable>(std::move(*table)));
    else
        LOG(WARNING) << "Plot styles " << settings.styleSheet() << " not used: "
                     << (path.empty() ? "not found" : table ? "not a colour-dependent table" : error.message);
    return style;
}

// The drawing's layouts by tab order; a tab no layout has stays null.
std::vector<ObjectId> layoutsByTab(Database& database)
{
    // Tabs 0, 1 and 3 give four entries with the third null. Of two layouts with the same tab, the
    // later one in the list stays. A negative tab is skipped before the cast, which would turn it
    // into a huge size.
    std::vector<ObjectId> byTab;
    for (const ObjectId layout : database.layouts()) {
        const int tab = kelto::drawkit::Layout(database, layout).tabOrder();
        if (tab < 0)
            continue;
        if (byTab.size() <= std::size_t(tab))
            byTab.resize(std::size_t(tab) + 1);
        byTab[std::size_t(tab)] = layout;
    }
    return byTab;
}

} // namespace

int CLookwellView::redrawEventType()
{
    // Registered at the first call and then shared by every view in the process.
    static const int type = QEvent::registerEventType();
    return type;
}

void CLookwellView::releaseGraphics()
{
    // The editor was built on the device, so it goes first.
    m_editor.reset();
    m_device.reset();
    requestRedraw();
}

// Builds everything anew for the current layout, so it is called after each change of drawing or
// layout. False without a box means there is no database; false with a box means the build failed
// and neither device nor editor is left.
bool CLookwellView::initGraphics()
{
    releaseGraphics();
    Database* database = m_document.database();
    if (!database)
        return false;
    try {
        auto device = std::make_unique<DrawingDevice>(*database);
        device->setTextMetrics(m_state.metrics());
        device->setDrawingFolder(QFileInfo(m_drawingPath).absolutePath().toStdString());
        device->setPaintStyle(screenStyle(*database, database->currentLayout(), m_state.hostServices()));
        device->setLayout(database->currentLayout());
        // Resizes that came while there was no device are caught up here; later ones arrive
        // through resizeEvent().
        device->setDeviceRect(rect());
        m_device = std::move(device);
        m_editor = std::make_unique<Editor>(*database, *m_device);
        // The callbacks capture this view, which owns the editor, so they cannot outlive it.
        m_editor->setViewChangedCallback([this] { requestRedraw(); });
        // What the user picks is what the commands and a drag work on.
        m_editor->setSelectionSet(m_document.workingSelectionSet());
        m_editor->setDragStartCallback([this](const kelto::drawkit::Point3& from) { dragOut(from); });
    } catch (const std::exception& error) {
        // The device is already in place if making the editor throws, so both are dropped: the
        // rest of the view never meets a device without its editor.
        m_editor.reset();
        m_device.reset();
        ModalBox::show(
            nullptr, QString(),
            QStringLiteral("Failed to initiate the graphic system.\n%1").arg(QString::fromUtf8(error.what())),
            QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    setViewportBorders();
    requestRedraw();
    return true;
}

void CLookwellView::OnInitialUpdate()
{
    redrawEventType();
    // No database is not a failure: the view stays black and keeps running. The close is queued
    // because this runs inside the show event, and the window should not close in the middle of
    // being shown.
    if (!initGraphics() && m_document.database()) {
        if (QWidget* frame = window(); frame != this)
            QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    setCursor(Qt::ArrowCursor);
}

void CLookwellView::showEvent(QShowEvent*)
{
    if (m_initialized)
        return;
    // Set before the call, so a show event arriving while an error box is up does not start a
    // second build.
    m_initialized = true;
    OnInitialUpdate();
}

void CLookwellView::refreshDisplay()
{
    if (m_device)
        m_device->invalidate();
    requestRedraw();
}

// Starts the redraw cycle: update() brings paintEvent(), which shows the old frame and posts the
// redraw event; OnRedraw() renders and calls update() again, and that paint finds the frame
// current and posts nothing.
void CLookwellView::requestRedraw()
{
    m_frameCurrent = false;
    update();
}

void CLookwellView::setViewportBorders()
{
    if (!m_device)
        return;
    const std::size_t count = m_device->viewCount();
    const bool paper = m_device->isPaperLayout();
    for (std::size_t index = 0; index < count; ++index) {
        RenderView& view = m_device->view(index);
        // The flag is written both ways, so a view that is no longer active loses its border. A
        // single view gets none, and three model views get one each. On a paper layout with the
        // sheet as view 0 and view 2 active, only view 2 has a border.
        view.border.visible = count > 1 && view.kind != RenderView::Kind::Paper
                              && (!paper || index == m_device->activeView());
        view.border.paletteEntry = 7;
        view.border.width = 2.0;
    }
}

void CLookwellView::zoomExtentsIfViews()
{
    if (m_device && m_device->viewCount() > 0)
        m_document.ExecuteCommand(QStringLiteral("zoom e "), true);
}

// Our device keeps no regeneration coefficient: a written view is only
// drawn anew, never regenerated.
void CLookwellView::syncActiveViewport()
{
    if (m_device)
        m_device->writeActiveView();
}

// A view with no frame of its size yet (first shown, resized) draws the
// drawing at once; a paint of a stale frame shows it and queues the redraw.
void CLookwellView::paintEvent(QPaintEvent*)
{
    // While a redraw is running, a paint such as one behind its error box only shows the last
    // frame and does not render inside the render.
    if (!m_frameCurrent && !m_redrawRunning && m_frame.size() != size())
        renderFrame();
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
    if (!m_frameCurrent)
        queueRedraw();
}

// Every paint asks for one redraw: one already queued gives way to the new one.
void CLookwellView::queueRedraw()
{
    m_redrawRequested = true;
    QCoreApplication::removePostedEvents(nullptr, redrawEventType());
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(redrawEventType())));
}

void CLookwellView::customEvent(QEvent* event)
{
    if (event->type() == redrawEventType())
        OnRedraw();
}

void CLookwellView::OnRedraw()
{
    // An error box below runs an event loop, and a redraw event delivered there must not start a
    // second render.
    if (m_redrawRunning)
        return;
    m_redrawRunning = true;
    m_redrawRequested = false;
    try {
        // The active view may have changed since the last frame, so the borders are set before
        // drawing.
        setViewportBorders();
        renderFrame();
    } catch (const kelto::drawkit::KitError& error) {
        ModalBox::show(nullptr, QStringLiteral("Graphics rendering aborted"),
                       QString::fromStdString(error.description()), QMessageBox::Ok, QMessageBox::Critical);
        // Queued, so that this method finishes and resets its flags before the window closes.
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
    } catch (const std::exception&) {
        ModalBox::show(nullptr, QStringLiteral("Rendering aborted"), QStringLiteral("Unknown exception is caught..."),
                       QMessageBox::Ok, QMessageBox::Critical);
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
    }
    m_redrawRunning = false;
    m_redrawRequested = false;
    update();
}

void CLookwellView::renderFrame()
{
    // Drawn into a local image and kept only when the draw returns: if it throws, the old frame
    // stays and still counts as stale. Without a device the frame is plain black, and an empty
    // view gives a null image that the device is not asked to draw.
    QImage frame(size(), QImage::Format_RGB32);
    frame.fill(Qt::black);
    if (m_device && !frame.isNull())
        m_device->draw(frame);
    m_frame = frame;
    m_frameCurrent = true;
}

void CLookwellView::resizeEvent(QResizeEvent* event)
{
    // An empty size is passed over, so the device keeps its last usable rectangle.
    if (event->size().width() <= 0 || event->size().height() <= 0 || !m_device)
        return;
    m_device->setDeviceRect(QRect(QPoint(0, 0), event->size()));
    requestRedraw();
}

void CLookwellView::wheelEvent(QWheelEvent* event)
{
    if (!m_document.database() || !m_editor) {
        // An ignored wheel event goes on to the parent widget.
        event->ignore();
        return;
    }
    // The editor answers whether the view changed; one notch of a common wheel is 120. The new
    // view is then written back, so the drawing holds it as well as the screen.
    if (m_editor->wheel(event->position(), event->angleDelta().y())) {
        requestRedraw();
        syncActiveViewport();
    }
}

void CLookwellView::OnSwitchSpace()
{
    if (inputRequested()) {
        warnCommandRunning();
        return;
    }
    Database* database = m_document.database();
    if (!database)
        return;
    const std::vector<ObjectId> byTab = layoutsByTab(*database);
    const auto current = std::find(byTab.begin(), byTab.end(), database->currentLayout());
    const std::size_t at = current == byTab.end() ? byTab.size() : std::size_t(current - byTab.begin());
    // With three tabs, 0 goes to 1 and 2 goes back to 0. A current layout missing from the list
    // counts as position 3, which also leads to 0.
    const std::size_t next = at + 1 < byTab.size() ? at + 1 : 0;
    // Opened before the layout changes, so that the undo below has the change to take back.
    database->startUndoRecord();
    try {
        // The empty test comes first because byTab[next] would read past the end of an empty list.
        if (byTab.empty() || !database->setCurrentLayout(byTab[next]))
            throw kelto::drawkit::KitError(kelto::drawkit::KitErrorCode::InvalidInput,
                                           "No layout has tab " + std::to_string(next) + ".");
        if (!initGraphics())
            throw kelto::drawkit::KitError(kelto::drawkit::KitErrorCode::InvalidInput, "The layout cannot be shown.");
        m_document.ExecuteCommand(QStringLiteral("zoom e "), true);
    } catch (const std::exception& error) {
        ModalBox::show(nullptr, QStringLiteral("Error Setting Layout..."), QString::fromUtf8(error.what()),
                       QMessageBox::Ok, QMessageBox::Critical);
        // Recording is off during the undo, so that the undo itself is not recorded, and on again
        // afterwards. The graphics are then rebuilt on the restored layout, since the failed
        // attempt may have released them.
        database->setUndoRecording(false);
        database->undo();
        database->setUndoRecording(true);
        initGraphics();
    }
    emit commandStatesChanged();
}

ContextualColors CLookwellView::fillContextualColors(ContextualColors::Context context) const
{
    // The profile is read anew at each call and nothing is cached, so a change of the current
    // profile counts from the next call on.
    const kelto::win::RegistryStore registry;
    return ContextualColors::read(registry, AcadProfile(registry).acadProfileKey(), context);
}
