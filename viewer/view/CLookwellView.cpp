/*
 * Opens, saves, closes and signs a drawing for the view and switches the reviewer's markup layer
 * on and off. Both opens take the former drawing down, read the new one through loadDrawing(),
 * merge the markup and end in finishOpen(), which builds the graphics only once the database is
 * complete. Saving goes the other way round: the marks are stripped, the file is written, and
 * active markup is merged back. The document owns the database, so whatever the view built on it
 * has to go before the document releases it.
 */
#include "viewer/view/CLookwellView.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"
#include "shared/modal/ModalBox.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/markup/MarkupLayers.h"
#include "viewer/titleblock/TitleBlockEditor.h"
#include "viewer/view/CLookwellDoc.h"

#include <QFileInfo>

#include <glog/logging.h>

using kelto::drawkit::Database;

namespace {

// The last four characters of a path, lower-cased: the kinds the viewer opens.
QString kindOf(const QString& path)
{
    // A path shorter than four characters comes back whole, so an empty path gives an empty kind,
    // which matches nothing. "C:/tmp/A1.DWG_DEL" gives "_del", not ".dwg".
    return path.right(4).toLower();
}

bool isDrawingKind(const QString& kind)
{
    for (const char* known : {".dwg", ".dws", ".dwt", ".dxf", "_del"}) {
        if (kind == QLatin1String(known))
            return true;
    }
    return false;
}

bool fileExists(const QString& path)
{
    // isFile() is false for a folder as well, so a path that names one is reported as not found.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void showFileNotFound(const QString& text, const QString& path)
{
    ModalBox::show(nullptr, QString(), text.arg(path));
}

const QString interactiveNotFound = QStringLiteral("File not found, This file may been deleted or moved.\nPath:%1");
const QString batchNotFound = QStringLiteral("File not found, This file may have been deleted or moved.\nPath:%1");

} // namespace

CLookwellView::CLookwellView(CLookwellDoc& document, LookwellAppState& state, QWidget* parent)
    : QWidget(parent), m_document(document), m_state(state)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The document keeps this pointer until the destructor clears it. The document is held by
    // reference and used in the destructor, so it must outlive the view.
    m_document.setView(this);
    setUpInput();
    registerCommands();
}

// A view going while a kit command waits for input cancels the request: a
// box here would run an event loop inside the window's destruction.
CLookwellView::~CLookwellView()
{
    if (inputRequested()) {
        LOG(WARNING) << "The view closes while a command waits for input; the command is cancelled";
        m_input.cancel();
    }
    // Only the editor and the device go here; the document keeps its database.
    releaseGraphics();
    m_document.setView(nullptr);
}

// The order counts: the editor and the device refer to the database, so they go first, then the
// record of merged marks, and the database last. The path and the open flag are left alone, for
// the callers to set.
void CLookwellView::takeDrawingDown()
{
    releaseGraphics();
    m_merged.clear();
    m_document.releaseDatabase();
}

// Expects the former drawing to be down and the kind to be checked. m_drawingPath is set before
// the read and stays set when the read fails; the open flag tells the two cases apart.
CLookwellView::Loaded CLookwellView::loadDrawing(const QString& path)
{
    m_drawingPath = path;
    if (!m_document.OnOpenDocument(path, m_state.hostServices().progressMeter())) {
        setDrawingOpen(false);
        return Loaded::LoadFailed;
    }
    m_merged.begin(*m_document.database());
    setDrawingOpen(true);
    return Loaded::Yes;
}

// Dereferences the database, so a drawing must be loaded. An empty answer means success.
QString CLookwellView::mergeMarkup(const QString& markupPath, bool* unreadable)
{
    return m_merged.merge(*m_document.database(), markupPath, unreadable);
}

// The zoom needs the device that initGraphics() makes, so it comes last. markupPath may name a
// file that was not found; SaveDrawing() tests for the file again before it merges.
void CLookwellView::finishOpen(const QString& markupPath, bool zoomAfterOpen)
{
    initGraphics();
    m_markupSavePath.clear();
    m_markupFilePath = markupPath;
    setCursor(Qt::ArrowCursor);
    if (zoomAfterOpen)
        zoomExtentsIfViews();
}

// The kind is tested before the file's existence, the reverse of the batch open: a missing "x.txt"
// is an unsupported format here and FileNotFound there. Trouble with the markup is told in a box
// but still answers true, since the drawing itself is open.
bool CLookwellView::OpenDrawing(const QString& given, const QString& markupPath, bool zoomAfterOpen)
{
    const QString path = given.trimmed();
    const QString kind = kindOf(path);
    if (!isDrawingKind(kind)) {
        ModalBox::show(nullptr, QStringLiteral("Infomation..."),
                       QStringLiteral("Unsupported file format,please use another browser to open."), QMessageBox::Ok,
                       QMessageBox::Information);
        takeDrawingDown();
        setDrawingOpen(false);
        return false;
    }
    // A "_del" file is the caller's temporary copy, removed at the end, but
    // only once it proved to be a drawing: anything else stays where it is.
    m_state.setCurrentDrawing(path, false);
    takeDrawingDown();
    if (!fileExists(path)) {
        showFileNotFound(interactiveNotFound, path);
        setDrawingOpen(false);
        return false;
    }
    if (loadDrawing(path) != Loaded::Yes)
        return false;
    m_state.setCurrentDrawing(path, kind == QLatin1String("_del"));
    if (!markupPath.isEmpty()) {
        if (!fileExists(markupPath)) {
            showFileNotFound(interactiveNotFound, markupPath);
        } else {
            if (QFileInfo(markupPath).size() == 0)
                ModalBox::show(nullptr, QString(),
                               QStringLiteral("Path:%1\nFile size is 0KB.This is a wrong file.").arg(markupPath));
            bool unreadable = false;
            const QString failure = mergeMarkup(markupPath, &unreadable);
            if (!failure.isEmpty()) {
                // The drawing shows without the markup rather than not at all.
                ModalBox::show(nullptr, QString(),
                               failure + QStringLiteral("\nThe drawing is shown without the markup."));
                // With an empty path kept, SaveDrawing() does not try the failed markup file
                // again.
                finishOpen(QString(), zoomAfterOpen);
                return true;
            }
        }
    }
    finishOpen(markupPath, zoomAfterOpen);
    return true;
}

// Node and person are kept even when the open then fails.
bool CLookwellView::OpenDrawingWithMarkup(const QString& path, const QString& markupPath, const QString& node,
                                          const QString& person)
{
    m_markupNode = node;
    m_markupPerson = person;
    return OpenDrawing(path, markupPath, true);
}

int CLookwellView::OpenDrawingForBatch(const QString& given, const QString& markupPath, bool zoomAfterOpen)
{
    QString path = given;
    path.remove(QLatin1Char('"'));
    if (!fileExists(path)) {
        showFileNotFound(batchNotFound, path);
        setDrawingOpen(false);
        takeDrawingDown();
        return FileNotFound;
    }
    // The kind is told by the trimmed name, while the file opened is the one
    // that exists: a trimmed name could be another file.
    const QString kind = kindOf(path.trimmed());
    if (!isDrawingKind(kind)) {
        setDrawingOpen(false);
        takeDrawingDown();
        return UnsupportedKind;
    }
    m_state.setCurrentDrawing(path, false);
    takeDrawingDown();
    if (loadDrawing(path) != Loaded::Yes)
        return LoadFailed;
    m_state.setCurrentDrawing(path, kind == QLatin1String("_del"));
    if (!markupPath.isEmpty()) {
        if (!fileExists(markupPath)) {
            showFileNotFound(batchNotFound, markupPath);
        } else {
            // A failed merge returns before finishOpen(), with the drawing loaded and the reason
            // in the status.
            bool unreadable = false;
            if (!mergeMarkup(markupPath, &unreadable).isEmpty())
                return unreadable ? MarkupUnreadable : MarkupFailed;
        }
    }
    finishOpen(markupPath, zoomAfterOpen);
    return Opened;
}

// The answer tells only whether the file was written; a markup that fails to come back gets a box
// and leaves the answer as it is.
bool CLookwellView::SaveDrawing()
{
    Database* database = m_document.database();
    if (m_drawingPath.isEmpty() || !database)
        return false;
    m_merged.strip(*database, m_markupActive);
    const bool written = m_document.OnSaveDocument(m_drawingPath);
    // Only a known markup file comes back: nobody may be there to name one.
    if (m_markupActive && fileExists(m_markupFilePath)) {
        bool unreadable = false;
        const QString failure = mergeMarkup(m_markupFilePath, &unreadable);
        if (!failure.isEmpty())
            ModalBox::show(nullptr, QString(), failure);
        m_markupSavePath = m_markupFilePath;
    }
    refreshDisplay();
    cancelCommand();
    return written;
}

// The path is cleared before initGraphics(), which takes the device's drawing folder from it.
void CLookwellView::OnClose()
{
    takeDrawingDown();
    m_document.OnNewDocument();
    setDrawingOpen(false);
    m_drawingPath.clear();
    initGraphics();
}

bool CLookwellView::writeTitleBlockText(const QString& key, const QString& value, const QString& blockName)
{
    Database* database = m_document.database();
    if (!database)
        return false;
    TitleBlockEditor editor(*database, m_state.metrics(), m_uiConfig);
    return editor.writeTitleBlockText(key, value, blockName);
}

bool CLookwellView::signTitleBlock(const QString& node, const QString& signature, const QString& date)
{
    Database* database = m_document.database();
    if (!database)
        return false;
    TitleBlockEditor editor(*database, m_state.metrics(), m_uiConfig);
    // The editor lives for this call only. It starts from the present result status because its
    // own is copied back afterwards, changed or not. The reviewer copied back also names the layer
    // OnShowMarkup() works on.
    editor.setDrawingPath(m_drawingPath);
    editor.setResultStatus(m_state.resultStatus());
    const bool changed = editor.signTitleBlock(node, signature, date);
    m_state.setReviewer(editor.reviewer());
    m_state.setResultStatus(editor.resultStatus());
    return changed;
}

void CLookwellView::OnShowMarkup()
{
    Database* database = m_document.database();
    if (!database)
        return;
    const QString name = MarkupLayers::layerName(m_state.reviewer());
    const std::vector<kelto::drawkit::ObjectId> layers = MarkupLayers::layersNamed(*database, name);
    // View mode only turns layers on and leaves m_markupActive as it was, so repeated calls do not
    // toggle. With several layers of the name, the last one ends up current.
    if (m_viewMode) {
        for (const auto layer : layers) {
            MarkupLayers::setLayerOn(*database, layer, true);
            MarkupLayers::makeCurrent(*database, layer);
        }
    } else if (m_markupActive) {
        m_markupActive = false;
        if (!layers.empty())
            MarkupLayers::setLayerOn(*database, layers.front(), false);
    } else {
        if (database->findRecord("LAYER", name.toStdString())) {
            for (const auto layer : layers) {
                MarkupLayers::setLayerOn(*database, layer, true);
                MarkupLayers::makeCurrent(*database, layer);
            }
        } else {
            // The linetype is named as the drawing's own record spells it; "Continuous" stands in
            // when that name comes back empty.
            const std::string linetype = database->recordName(database->findRecord("LTYPE", "CONTINUOUS"));
            const auto layer = database->addLayer(name.toStdString(), 1, linetype.empty() ? "Continuous" : linetype);
            MarkupLayers::makeCurrent(*database, layer);
        }
        m_markupActive = true;
    }
    m_document.ExecuteCommand(QStringLiteral("zoom 1x "), true);
    emit commandStatesChanged();
}

// OnShowMarkup() toggles, so the flag is first set to the opposite of what is wanted: false makes
// it show the layer, true makes it hide it. The last assignment is needed because OnShowMarkup()
// leaves the flag true in view mode or without a database.
void CLookwellView::setMarkupVisible(bool show)
{
    m_markupAvailable = show;
    if (show) {
        m_markupActive = false;
        OnShowMarkup();
    } else {
        m_markupActive = true;
        OnShowMarkup();
        m_markupActive = false;
    }
}

void CLookwellView::resetMarkupFlags()
{
    m_markupAvailable = false;
    m_markupActive = false;
    m_markupSaved = false;
    emit commandStatesChanged();
}

void CLookwellView::setEditEnabled(bool on)
{
    // Without active markup the call is dropped whole, so switching editing off is ignored too.
    if (!m_markupActive)
        return;
    m_editEnabled = on;
    emit commandStatesChanged();
}

void CLookwellView::setMarkupSaved(bool saved)
{
    m_markupSaved = saved;
    emit commandStatesChanged();
}

void CLookwellView::setPrintEnabled(int on)
{
    m_printEnabled = on;
    emit commandStatesChanged();
}
