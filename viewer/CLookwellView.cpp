/*
 * Shows one drawing and turns toolbar ids, typed lines and mouse input into work on it. Toolbar
 * ids go through a command table whose enabled checks read the view's flags, and typed lines are
 * checked against the same table before the document executes them. Opening follows a fixed order:
 * the old display and database are taken down, the file is read, markup is merged in, and then the
 * device and the editor are rebuilt on the new database. Saving takes active markup out of the
 * drawing, writes it and merges the known markup file back.
 */
#include "viewer/CLookwellView.h"

#include "platform/drawkit/CommandStack.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"
#include "viewer/CLookwellDoc.h"
#include "viewer/LookwellAppState.h"
#include "viewer/MarkupLayers.h"
#include "viewer/TitleBlockEditor.h"
#include "viewer/ViewerBox.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QWheelEvent>

#include <glog/logging.h>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingDevice;
using kelto::drawkit::Editor;

namespace {

// The last four characters of a path, lower-cased: the kinds the viewer opens.
QString kindOf(const QString& path)
{
    // A text shorter than four characters comes back whole and so matches no kind. "a.DWG" gives
    // ".dwg", and "a.dwg_del" gives "_del".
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
    // A folder with the given name counts as not found.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void showFileNotFound(const QString& text, const QString& path)
{
    ViewerBox::show(text.arg(path));
}

const QString interactiveNotFound = QStringLiteral("File not found, This file may been deleted or moved.\nPath:%1");
const QString batchNotFound = QStringLiteral("File not found, This file may have been deleted or moved.\nPath:%1");
const QString commandRunning = QStringLiteral("命令正在执行，可通过ESC键退出当前命令执行。");

} // namespace

CLookwellView::CLookwellView(CLookwellDoc& document, LookwellAppState& state, QWidget* parent)
    : QWidget(parent), m_document(document), m_state(state)
{
    // Without focus by click or tab the widget would get no key presses, and typed commands would
    // be lost.
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send mouse moves with no button held as well; mouseMoveEvent passes them on
    // together with the button's state.
    setMouseTracking(true);
    // The destructor takes this back, so the document is not left pointing at a deleted view.
    m_document.setView(this);
    m_input.setStateListener([this] { emit commandStatesChanged(); });
    registerCommands();
}

void CLookwellView::registerCommands()
{
    using namespace LookwellCommand;
    // The checks are lambdas that read the flags when asked, so a changed flag counts at once
    // without registering anything again. Ids added without a handler can be given one through
    // setCommandHandler.
    const auto always = [] { return true; };
    const auto drawingOpen = [this] { return m_drawingOpen; };
    const auto printing = [this] { return m_printEnabled != 0 && m_drawingOpen; };
    const auto markupActive = [this] { return m_markupActive; };
    const auto markupEditable = [this] { return m_markupActive && m_editEnabled; };

    addNavigation(Pan, "dolly ");
    addNavigation(ZoomWindow, "zoom w ");
    addNavigation(ZoomExtents, "zoom e ");
    addNavigation(ZoomIn, "zoom 2x ");
    addNavigation(ZoomOut, "zoom .5x ");
    addNavigation(ZoomDynamic, "zoom \n");
    m_commands.add(Undo, drawingOpen, [this] { OnUndo(); });
    m_commands.add(FileOpen, always);

    m_commands.add(PageSetup, printing);
    m_commands.add(FilePrint, printing);
    m_commands.add(FilePrintDirect, printing);
    m_commands.add(FilePrintPreview, printing);

    // Depends on markup being available, not active: this command is what switches markup on and
    // off, so tying it to the active flag would leave no way to turn markup on.
    m_commands.add(ShowMarkup, [this] { return m_markupAvailable; }, [this] { OnShowMarkup(); });
    addMarkupCommand(MarkupLine, "ExLine", markupActive);
    addMarkupCommand(MarkupFreehand, "ExPolyLine", markupActive);
    addMarkupCommand(MarkupCircle, "ExCircle", markupActive);
    addMarkupCommand(MarkupAddText, "ExMText", markupActive);
    addMarkupCommand(MarkupColor, "ExColorSet", markupActive);
    addMarkupCommand(MarkupEditText, "EditMText", markupEditable);
    addMarkupCommand(MarkupDelete, "ForceErase", markupEditable);
    m_commands.add(SaveMarkup, markupActive);
    m_commands.add(LoadMarkup, drawingOpen);
    // Running a markup command clears the saved flag, so signing is disabled again until the
    // markup is marked as saved.
    m_commands.add(Signature, [this] { return m_markupActive && m_markupSaved; });

    m_commands.add(PdfPreview, always);
    m_commands.add(SwitchSpace, always);
    m_commands.add(ShowApprovalInfo, always);
    // Render modes the viewer does not offer: known, enabled, and nothing happens.
    m_commands.add(RenderWireframe, always, [] {});
    m_commands.add(RenderShaded, always, [] {});
}

// The handler keeps the pointer and not a copy of the text, so the command must be a string
// literal or otherwise outlive the view. The same holds for the name given to addMarkupCommand.
void CLookwellView::addNavigation(int id, const char* command)
{
    m_commands.add(
        id, [this] { return m_drawingOpen; },
        [this, command] {
            m_document.ExecuteCommand(QString::fromLatin1(command), true);
            setCursor(Qt::ArrowCursor);
        });
}

void CLookwellView::addMarkupCommand(int id, const char* name, std::function<bool()> enabled)
{
    m_commands.add(id, std::move(enabled), [this, name] { runMarkupCommand(name); });
}

void CLookwellView::runMarkupCommand(const char* name)
{
    // A markup command is not started while another one waits for input; the user is told to leave
    // that one with ESC first.
    if (inputRequested()) {
        ViewerBox::show(commandRunning, QString(), QMessageBox::Warning);
        return;
    }
    // A name the command stack does not know is logged and dropped, and the saved flag stays as it
    // was.
    if (!kelto::drawkit::CommandStack::global().lookup(name)) {
        LOG(INFO) << "Markup command " << name << " is not available yet";
        return;
    }
    m_document.ExecuteCommand(QString::fromLatin1(name), true);
    // Cleared whatever the command did, since its outcome is not looked at here.
    setMarkupSaved(false);
}

bool CLookwellView::isCommandEnabled(int commandId) const
{
    return m_commands.isEnabled(commandId);
}

void CLookwellView::runCommand(int commandId)
{
    m_commands.run(commandId);
}

bool CLookwellView::setCommandHandler(int commandId, std::function<void()> handler)
{
    return m_commands.setHandler(commandId, std::move(handler));
}

bool CLookwellView::typedLineAllowed(const QString& line) const
{
    // A quoted line may hold a whole sequence: every word of it that names
    // a guarded command must be allowed.
    for (const QString& word : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // Zero means that no toolbar command guards the word. One word whose guard is disabled
        // refuses the whole line, so a sequence is never run in part.
        const int guard = LookwellCommand::guardingCommand(word);
        if (guard != 0 && !m_commands.isEnabled(guard)) {
            LOG(INFO) << "Typed command " << word.toStdString() << " refused: its toolbar command is disabled";
            return false;
        }
    }
    return true;
}

// Lines from the keyboard and from undo both come through here, so undo cannot run a command whose
// toolbar button is disabled.
void CLookwellView::runTypedLine(const QString& line)
{
    if (!line.isEmpty() && typedLineAllowed(line))
        m_document.ExecuteCommand(line, true);
}

void CLookwellView::setDrawingOpen(bool open)
{
    m_drawingOpen = open;
    emit commandStatesChanged();
}

CLookwellView::~CLookwellView()
{
    m_document.setView(nullptr);
}

// The order matters: the editor is built on the device and the database, and the device on the
// database, so each goes before what it was built on.
void CLookwellView::takeDrawingDown()
{
    m_editor.reset();
    m_device.reset();
    m_document.releaseDatabase();
}

void CLookwellView::rebuildDisplay()
{
    m_editor.reset();
    m_device.reset();
    Database* database = m_document.database();
    // Without a database both stay null; painting then fills the view with black and the mouse
    // handlers do nothing.
    if (!database)
        return;
    m_device = std::make_unique<DrawingDevice>(*database);
    m_device->setTextMetrics(m_state.metrics());
    // Taken from the stored path, so m_drawingPath must be set before the display is rebuilt;
    // loadDrawing does that.
    m_device->setDrawingFolder(QFileInfo(m_drawingPath).absolutePath().toStdString());
    m_device->setDeviceRect(rect());
    m_device->setLayout(database->currentLayout());
    m_editor = std::make_unique<Editor>(*database, *m_device);
    m_editor->setViewChangedCallback([this] { update(); });
    update();
}

// For changes to the content of the same database: the device and the editor stay in place, unlike
// in rebuildDisplay, which replaces both.
void CLookwellView::refreshDisplay()
{
    if (m_device)
        m_device->invalidate();
    update();
}

CLookwellView::Loaded CLookwellView::loadDrawing(const QString& path)
{
    // Set before reading, so it names the asked file even after a failed load. The document has no
    // database then, which keeps SaveDrawing from writing to that path.
    m_drawingPath = path;
    if (!m_document.OnOpenDocument(path)) {
        setDrawingOpen(false);
        return Loaded::LoadFailed;
    }
    setDrawingOpen(true);
    return Loaded::Yes;
}

// An empty result means success. The flag tells a markup file that could not be read from one that
// could not be merged, which the batch opening reports as different codes. The drawing must
// already be open, because its database is used without a check.
QString CLookwellView::mergeMarkup(const QString& markupPath, bool* unreadable)
{
    *unreadable = false;
    kelto::drawkit::DrawingError error;
    const auto markup = Database::readFile(markupPath.toStdString(), &error);
    if (!markup) {
        *unreadable = true;
        return QStringLiteral("Load .mkp file failed ！%1,(ERROR:%2).\n%3")
            .arg(QString::fromStdString(error.message))
            .arg(error.line)
            .arg(markupPath);
    }
    if (!MarkupLayers::mergeMarkupFile(*markup, *m_document.database(), m_markupIds, &error))
        return QString::fromStdString(error.message);
    return {};
}

void CLookwellView::finishOpen(const QString& markupPath, bool zoomAfterOpen)
{
    rebuildDisplay();
    // The save path of the previous drawing must not carry over. The markup file path is kept
    // because SaveDrawing merges that file back after writing.
    m_markupSavePath.clear();
    m_markupFilePath = markupPath;
    unsetCursor();
    // Zooming needs a device with at least one view, so it has to come after the rebuild.
    if (zoomAfterOpen && m_device && m_device->viewCount() > 0)
        m_document.ExecuteCommand(QStringLiteral("zoom e "), true);
}

bool CLookwellView::OpenDrawing(const QString& given, const QString& markupPath, bool zoomAfterOpen)
{
    const QString path = given.trimmed();
    const QString kind = kindOf(path);
    if (!isDrawingKind(kind)) {
        ViewerBox::show(QStringLiteral("Unsupported file format,please use another browser to open."),
                        QStringLiteral("Infomation..."), QMessageBox::Information);
        m_document.releaseDatabase();
        setDrawingOpen(false);
        return false;
    }
    m_state.setCurrentDrawing(path, kind == QLatin1String("_del"));
    // Done before the file is looked for, so when it is missing the previous drawing is gone as
    // well and nothing of it stays on screen.
    takeDrawingDown();
    if (!fileExists(path)) {
        showFileNotFound(interactiveNotFound, path);
        setDrawingOpen(false);
        return false;
    }
    if (loadDrawing(path) != Loaded::Yes)
        return false;
    if (!markupPath.isEmpty()) {
        if (!fileExists(markupPath)) {
            // A missing markup file is reported but does not stop the opening; the drawing is
            // shown without it.
            showFileNotFound(interactiveNotFound, markupPath);
        } else {
            if (QFileInfo(markupPath).size() == 0)
                ViewerBox::show(QStringLiteral("Path:%1\nFile size is 0KB.This is a wrong file.").arg(markupPath));
            bool unreadable = false;
            const QString failure = mergeMarkup(markupPath, &unreadable);
            if (!failure.isEmpty()) {
                ViewerBox::show(failure);
                return false;
            }
        }
    }
    finishOpen(markupPath, zoomAfterOpen);
    return true;
}

bool CLookwellView::OpenDrawingWithMarkup(const QString& path, const QString& markupPath, const QString& node,
                                          const QString& person)
{
    // Stored before opening, so both values are kept even when the opening fails.
    m_markupNode = node;
    m_markupPerson = person;
    return OpenDrawing(path, markupPath, true);
}

// Tells the outcome by a code so that the caller can distinguish the failures. A missing file
// still shows a box, while a markup failure is told by the code alone.
int CLookwellView::OpenDrawingForBatch(const QString& given, const QString& markupPath, bool zoomAfterOpen)
{
    QString path = given;
    // Removes every double quote, not just an enclosing pair, so a quoted path can be given as it
    // is.
    path.remove(QLatin1Char('"'));
    if (!fileExists(path)) {
        showFileNotFound(batchNotFound, path);
        setDrawingOpen(false);
        m_document.releaseDatabase();
        return FileNotFound;
    }
    // The kind is told by the trimmed name, while the file opened is the one
    // that exists: a trimmed name could be another file.
    const QString kind = kindOf(path.trimmed());
    if (!isDrawingKind(kind)) {
        setDrawingOpen(false);
        m_document.releaseDatabase();
        return UnsupportedKind;
    }
    m_state.setCurrentDrawing(path, kind == QLatin1String("_del"));
    takeDrawingDown();
    if (loadDrawing(path) != Loaded::Yes)
        return LoadFailed;
    if (!markupPath.isEmpty()) {
        if (!fileExists(markupPath)) {
            // As in the interactive opening, a missing markup file leads to a box and not to a
            // failure: the result can still be Opened.
            showFileNotFound(batchNotFound, markupPath);
        } else {
            bool unreadable = false;
            if (!mergeMarkup(markupPath, &unreadable).isEmpty())
                return unreadable ? MarkupUnreadable : MarkupFailed;
        }
    }
    finishOpen(markupPath, zoomAfterOpen);
    return Opened;
}

bool CLookwellView::SaveDrawing()
{
    Database* database = m_document.database();
    if (m_drawingPath.isEmpty() || !database)
        return false;
    // The markup goes out of the database before the write, so the saved drawing does not contain
    // it.
    if (m_markupActive)
        MarkupLayers::removeAllMarkup(*database);
    MarkupLayers::makeLayerZeroCurrent(*database);
    // The result is kept until the end: the markup comes back after a failed write too, and a
    // failed merge does not change the answer.
    const bool written = m_document.OnSaveDocument(m_drawingPath);
    // Only a known markup file comes back: nobody may be there to name one.
    if (m_markupActive && fileExists(m_markupFilePath)) {
        bool unreadable = false;
        const QString failure = mergeMarkup(m_markupFilePath, &unreadable);
        if (!failure.isEmpty())
            ViewerBox::show(failure);
        m_markupSavePath = m_markupFilePath;
    }
    refreshDisplay();
    cancelCommand();
    return written;
}

void CLookwellView::OnClose()
{
    takeDrawingDown();
    m_document.OnNewDocument();
    setDrawingOpen(false);
    // With an empty path SaveDrawing answers false, so the new, empty drawing is not written over
    // the closed file.
    m_drawingPath.clear();
    rebuildDisplay();
}

bool CLookwellView::writeTitleBlockText(const QString& key, const QString& value, const QString& blockName)
{
    Database* database = m_document.database();
    if (!database)
        return false;
    // The editor lives for this one call, so nothing it remembers reaches the next one.
    TitleBlockEditor editor(*database, m_state.metrics(), m_uiConfig);
    return editor.writeTitleBlockText(key, value, blockName);
}

bool CLookwellView::signTitleBlock(const QString& node, const QString& signature, const QString& date)
{
    Database* database = m_document.database();
    if (!database)
        return false;
    TitleBlockEditor editor(*database, m_state.metrics(), m_uiConfig);
    editor.setDrawingPath(m_drawingPath);
    // The editor is new for each signing, so the result status is handed in from the shared state
    // and stored back afterwards. The reviewer it reports is stored too, and OnShowMarkup names
    // the markup layer after it.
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
    // View mode shows every layer of that name, the last one ending up current, and leaves the
    // active flag alone. Otherwise the flag decides: active markup is hidden, inactive markup is
    // shown.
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
            // Uses the line type's name as the drawing records it, and "Continuous" when that name
            // comes back empty.
            const std::string linetype = database->recordName(database->findRecord("LTYPE", "CONTINUOUS"));
            const auto layer = database->addLayer(name.toStdString(), 1, linetype.empty() ? "Continuous" : linetype);
            MarkupLayers::makeCurrent(*database, layer);
        }
        m_markupActive = true;
    }
    m_document.ExecuteCommand(QStringLiteral("zoom 1x "), true);
    emit commandStatesChanged();
}

void CLookwellView::setMarkupVisible(bool show)
{
    m_markupAvailable = show;
    if (show) {
        // OnShowMarkup toggles, so the flag is first set to the opposite of what is wanted: false
        // makes it show the layers, true makes it hide them.
        m_markupActive = false;
        OnShowMarkup();
    } else {
        m_markupActive = true;
        OnShowMarkup();
        // Without a database OnShowMarkup returns before touching the flag, which would then stay
        // at the true set above.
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
    // Ignored in both directions while markup is not active, so markup has to be shown before
    // editing can be allowed or forbidden.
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

// Any value other than zero enables printing, provided a drawing is open.
void CLookwellView::setPrintEnabled(int on)
{
    m_printEnabled = on;
    emit commandStatesChanged();
}

kelto::drawkit::Command* CLookwellView::findEditorCommand(std::string_view name) const
{
    if (!m_editor)
        return nullptr;
    // Only these four names are looked up in the editor. The comparison is case-sensitive, so
    // "zoom" is not found while "ZOOM" is.
    for (const char* own : {"ZOOM", "3DORBIT", "DOLLY", "INTERACTIVITY"}) {
        if (name == own)
            return m_editor->command(own);
    }
    return nullptr;
}

void CLookwellView::OnUndo()
{
    if (const auto line = m_input.undo())
        runTypedLine(*line);
    setCursor(Qt::ArrowCursor);
}

void CLookwellView::cancelCommand()
{
    m_input.cancel();
}

void CLookwellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_device)
        m_device->draw(painter);
    else
        painter.fillRect(rect(), Qt::black);
}

void CLookwellView::resizeEvent(QResizeEvent*)
{
    // The device keeps its own rectangle and must be told of each new size; one built later takes
    // the current size in rebuildDisplay.
    if (m_device)
        m_device->setDeviceRect(rect());
}

void CLookwellView::mousePressEvent(QMouseEvent* event)
{
    if (!m_editor || event->button() != Qt::LeftButton)
        return;
    // While a command waits for a point, a click belongs to that command. It does not reach the
    // editor even when no point could be found for it.
    if (m_input.state() == ViewCommandInput::PointRequest) {
        if (const auto point = m_editor->pointAt(event->localPos(), m_input.requestOptions()))
            m_input.answerPoint(*point);
        return;
    }
    const int keys = event->modifiers() & Qt::ShiftModifier ? kelto::drawkit::UserIO::kShiftKey : 0;
    if (m_editor->leftButtonDown(event->localPos(), keys))
        update();
}

void CLookwellView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves reach the editor only while no command waits for any input, so dragging cannot disturb
    // a running request.
    if (m_editor && m_input.state() == ViewCommandInput::NoRequest
        && m_editor->mouseMove(event->localPos(), event->buttons() & Qt::LeftButton))
        update();
}

void CLookwellView::wheelEvent(QWheelEvent* event)
{
    // Unlike clicks and moves, the wheel works during a request too, so the view can be changed
    // while a command waits. Qt reports 120 for one notch of a common wheel.
    if (m_editor && m_editor->wheel(event->position(), event->angleDelta().y()))
        update();
}

void CLookwellView::keyPressEvent(QKeyEvent* event)
{
    if (!m_document.database())
        return;
    // Delete erases only when the toolbar's delete command is enabled; otherwise the key goes on
    // to the command input like any other.
    if (event->key() == Qt::Key_Delete && m_commands.isEnabled(LookwellCommand::MarkupDelete)) {
        m_document.OnDeleteKey();
        update();
        return;
    }
    // Either no value or an empty line means there is nothing to run yet.
    if (const auto line = m_input.typeKey(event->key(), event->text()); line && !line->isEmpty())
        runTypedLine(*line);
}
