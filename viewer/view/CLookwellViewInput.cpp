// The view's commands and the user's input: the command table with the
// enable rule of every command, typed lines, the mouse and the keys.
#include "viewer/view/CLookwellView.h"

#include "platform/drawkit/command/CommandStack.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/InputTracker.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"
#include "shared/modal/ModalBox.h"
#include "viewer/view/CLookwellDoc.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

#include <glog/logging.h>

namespace InputOptions = kelto::drawkit::InputOptions;
using kelto::drawkit::Point3;

void CLookwellView::warnCommandRunning()
{
    ModalBox::show(nullptr, QString(), QStringLiteral("命令正在执行，可通过ESC键退出当前命令执行。"), QMessageBox::Ok,
                   QMessageBox::Warning);
}

// Every entry joins a command id, an enable rule and an action. The rules are lambdas that read
// the view's members when they are asked, so a changed flag takes effect without registering
// anything again.
void CLookwellView::registerCommands()
{
    using namespace LookwellCommand;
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
    m_commands.add(FileOpen, always, [this] { OnFileOpen(); });

    m_commands.add(PageSetup, printing, [this] { OnPageSetup(); });
    m_commands.add(FilePrint, printing, [this] { OnFilePrint(); });
    m_commands.add(FilePrintDirect, printing, [this] { OnFilePrintDirect(); });
    m_commands.add(FilePrintPreview, printing, [this] { OnFilePrintPreview(); });

    m_commands.add(ShowMarkup, [this] { return m_markupAvailable; }, [this] { OnShowMarkup(); });
    // The names below are looked up on the command stack when the command runs, not here, so a
    // misspelt one shows up only in the log of runMarkupCommand().
    addMarkupCommand(MarkupLine, "ExLine", markupActive);
    addMarkupCommand(MarkupFreehand, "ExPolyLine", markupActive);
    addMarkupCommand(MarkupCircle, "ExCircle", markupActive);
    addMarkupCommand(MarkupAddText, "ExMText", markupActive);
    addMarkupCommand(MarkupColor, "ExColorSet", markupActive);
    // Editing and deleting need m_editEnabled on top of an active markup. The double click and the
    // Delete key ask these same two rules.
    addMarkupCommand(MarkupEditText, "EditMText", markupEditable);
    addMarkupCommand(MarkupDelete, "ForceErase", markupEditable);
    m_commands.add(SaveMarkup, markupActive, [this] { OnSaveMarkup(); });
    m_commands.add(LoadMarkup, drawingOpen, [this] { OnLoadMarkup(); });
    // runMarkupCommand() lowers m_markupSaved and a successful OnSaveMarkup() raises it, so a new
    // markup command blocks signing until the markup is saved again.
    m_commands.add(Signature, [this] { return m_markupActive && m_markupSaved; }, [this] { OnSignature(); });

    m_commands.add(PdfPreview, always, [this] { OnPdfPreview(); });
    m_commands.add(SwitchSpace, always, [this] { OnSwitchSpace(); });
    m_commands.add(ShowApprovalInfo, always, [this] { OnShowApprovalInfo(); });
    // Render modes the viewer does not offer: known, enabled, and nothing happens.
    m_commands.add(RenderWireframe, always, [] {});
    m_commands.add(RenderShaded, always, [] {});
}

// The action keeps the bare pointer, not a copy of the text, so the command must be a string
// literal or live as long as the table entry.
void CLookwellView::addNavigation(int id, const char* command)
{
    m_commands.add(
        id, [this] { return m_drawingOpen; },
        [this, command] {
            m_document.ExecuteCommand(QString::fromLatin1(command), true);
            // The command's input requests may have left a hand or text cursor behind, so the
            // arrow is put back once the call returns.
            setCursor(Qt::ArrowCursor);
        });
}

// As with addNavigation(), the name is held by pointer and must outlive the entry.
void CLookwellView::addMarkupCommand(int id, const char* name, std::function<bool()> enabled)
{
    m_commands.add(id, std::move(enabled), [this, name] { runMarkupCommand(name); });
}

// True means that the user has been told and the caller must return without doing its work. It
// guards the markup commands, saving the markup and signing, none of which may start while another
// command waits for input.
bool CLookwellView::refusedWhileInput()
{
    if (!inputRequested())
        return false;
    warnCommandRunning();
    return true;
}

void CLookwellView::runMarkupCommand(const char* name)
{
    if (refusedWhileInput())
        return;
    // An unregistered name ends here, before the saved flag is touched, so a missing command does
    // not make a saved markup count as unsaved.
    if (!kelto::drawkit::CommandStack::global().lookup(name)) {
        LOG(ERROR) << "Markup command " << name << " is not registered";
        return;
    }
    m_document.ExecuteCommand(QString::fromLatin1(name), true);
    // The outcome of the command is not looked at: even a cancelled one leaves the markup marked
    // as unsaved. offerToSaveMarkup() therefore also checks that there are marks before it asks.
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

// One disabled word refuses the whole line, since the line is executed as a unit. With "ExLine 0,0
// 5,5" three words are tested; a word with guard 0 passes, and if the first is guarded by
// MarkupLine, the line runs only while a markup is active.
bool CLookwellView::typedLineAllowed(const QString& line) const
{
    // A quoted line may hold a whole sequence: every word of it that names
    // a guarded command must be allowed.
    for (const QString& word : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const int guard = LookwellCommand::guardingCommand(word);
        if (guard != 0 && !m_commands.isEnabled(guard)) {
            LOG(INFO) << "Typed command " << word.toStdString() << " refused: its toolbar command is disabled";
            return false;
        }
    }
    return true;
}

// Lines finished by a key or by OnUndo() come through here to be checked against the enable rules.
// The toolbar actions call ExecuteCommand() directly, as their own rules cover them.
void CLookwellView::runTypedLine(const QString& line)
{
    if (!line.isEmpty() && typedLineAllowed(line))
        m_document.ExecuteCommand(line, true);
}

// Most enable rules of the drawing commands read this flag, so the signal has to follow the
// assignment: a listener that asks isCommandEnabled() at once must get the new answer.
void CLookwellView::setDrawingOpen(bool open)
{
    m_drawingOpen = open;
    emit commandStatesChanged();
}

// The comparison is exact, so the name has to arrive in upper case: "ZOOM" finds the editor's
// command, "zoom" gives nullptr. Names outside this list are not passed on to the editor.
kelto::drawkit::Command* CLookwellView::findEditorCommand(std::string_view name) const
{
    if (!m_editor)
        return nullptr;
    for (const char* own : {"ZOOM", "3DORBIT", "DOLLY", "INTERACTIVITY"}) {
        if (name == own)
            return m_editor->command(own);
    }
    return nullptr;
}

void CLookwellView::OnUndo()
{
    // The undo may hand back a line to execute, which then passes the same check as a typed one.
    // The middle and right button releases end up here too.
    if (const auto line = m_input.undo())
        runTypedLine(*line);
    setCursor(Qt::ArrowCursor);
}

void CLookwellView::cancelCommand()
{
    if (inputRequested())
        m_input.cancel();
}

bool CLookwellView::sendEscape()
{
    // The key goes to the waiting command first. The selection is dropped only if no input is
    // requested afterwards, so an Escape that leaves a request open keeps it.
    m_input.typeKey(Qt::Key_Escape, QString());
    if (!inputRequested())
        dropSelection();
    return true;
}

// The hooks capture the view and test m_device on every call, because the device may not exist.
// Without one, showing a tracker reports false, while hiding it still asks for a redraw.
void CLookwellView::setUpInput()
{
    ViewCommandInput::Hooks hooks;
    hooks.stateChanged = [this] { inputStateChanged(); };
    hooks.showTracker = [this](kelto::drawkit::InputTracker& tracker) {
        return m_device && tracker.addDrawables(*m_device);
    };
    hooks.hideTracker = [this](kelto::drawkit::InputTracker& tracker) {
        if (m_device)
            tracker.removeDrawables(*m_device);
        requestRedraw();
    };
    hooks.trackerChanged = [this] { requestRedraw(); };
    m_input.setHooks(std::move(hooks));
}

void CLookwellView::inputStateChanged()
{
    switch (m_input.state()) {
    case ViewCommandInput::PointRequest:
        setCursor(Qt::PointingHandCursor);
        break;
    case ViewCommandInput::TextRequest:
        setCursor(Qt::IBeamCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
    // Sent for every state, because a command that starts or stops waiting can change which
    // commands the user may start.
    emit commandStatesChanged();
}

// The editor must exist; the mouse handlers check that before they come here. The request's
// options decide first: if they yield no point, the result is empty even where a snap point lies,
// otherwise a snap replaces the plain point.
std::optional<Point3> CLookwellView::requestPoint(const QPointF& position, bool snapped) const
{
    const auto point = m_editor->pointAt(position, m_input.requestOptions());
    if (!point || !snapped)
        return point;
    if (const auto snap = m_editor->snap(position))
        return snap;
    return point;
}

void CLookwellView::dropSelection()
{
    if (m_editor && m_editor->unselect())
        requestRedraw();
}

void CLookwellView::mousePressEvent(QMouseEvent* event)
{
    if (!m_document.database() || !m_editor)
        return;
    if (event->button() == Qt::LeftButton)
        leftButtonDown(event->localPos(), event->modifiers());
    else if (event->button() == Qt::MiddleButton)
        middleButtonDown(event->localPos());
}

void CLookwellView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_document.database() || !m_editor)
        return;
    if (event->button() == Qt::LeftButton)
        leftButtonUp(event->localPos());
    else if (event->button() == Qt::MiddleButton)
        middleButtonUp(event->localPos());
    else if (event->button() == Qt::RightButton)
        rightButtonUp();
}

void CLookwellView::leftButtonDown(const QPointF& position, Qt::KeyboardModifiers keys)
{
    m_clickPosition = position;
    if (m_input.state() == ViewCommandInput::PointRequest) {
        // Read before the answer, which may end this request and bring up another one with other
        // options.
        const bool capture = m_input.requestOptions() & InputOptions::kCapture;
        if (const auto point = requestPoint(position, true)) {
            m_input.answerPoint(*point);
            m_captured = capture;
        }
        return;
    }
    // Any other request, such as one for text, swallows the click, so the selection does not
    // change under a running command.
    if (m_input.state() != ViewCommandInput::NoRequest)
        return;
    const int shift = keys & Qt::ShiftModifier ? kelto::drawkit::UserIO::kShiftKey : 0;
    if (m_editor->leftButtonDown(position, shift))
        requestRedraw();
}

// The second half of a captured drag. With a press at (10, 10) and a release at (60, 40), the
// press answers one point request and the release the next, this time without snapping.
void CLookwellView::leftButtonUp(const QPointF& position)
{
    if (m_input.state() != ViewCommandInput::PointRequest || !m_captured)
        return;
    m_captured = false;
    if (const auto point = requestPoint(position, false))
        m_input.answerPoint(*point);
}

// The middle button pans: a press starts the editor's dolly, whose first
// point request the first move answers with the press point; the release
// ends it.
void CLookwellView::middleButtonDown(const QPointF& position)
{
    // A waiting command is ended first so that the pan does not start on top of it. The position
    // and m_middleDrag are set before Pan runs, because mouseMoveEvent() needs both to answer the
    // dolly's first request.
    cancelCommand();
    setCursor(Qt::ArrowCursor);
    m_clickPosition = position;
    m_middleDrag = true;
    runCommand(LookwellCommand::Pan);
}

void CLookwellView::middleButtonUp(const QPointF& position)
{
    OnUndo();
    if (m_markupActive)
        sendEscape();
    dropSelection();
    if (m_input.state() == ViewCommandInput::PointRequest && m_captured) {
        if (const auto point = requestPoint(position, false))
            m_input.answerPoint(*point);
        m_input.cancel();
    }
    // Lowered on every path, so a press and release without a move between them leaves no
    // half-finished drag for the next button event.
    m_captured = false;
    m_middleDrag = false;
}

void CLookwellView::rightButtonUp()
{
    if (m_drawingOpen) {
        if (m_markupActive)
            sendEscape();
        m_editor->unselect();
    }
    OnUndo();
}

void CLookwellView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_document.database() || !m_editor) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        rightButtonDoubleClick();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Asking for a pending request here keeps the double click silent while a command waits;
    // runMarkupCommand() alone would show the warning box.
    if (m_commands.isEnabled(LookwellCommand::MarkupEditText) && !inputRequested()) {
        runMarkupCommand("EditMText");
        setMarkupSaved(false);
    }
}

void CLookwellView::rightButtonDoubleClick()
{
    if (!m_editor->rightButtonDoubleClick())
        return;
    requestRedraw();
    // Evaluated after the editor has handled the click, since that may have changed the active
    // view. Outside a paper layout the flag keeps its value.
    if (m_device->isPaperLayout())
        m_overallViewActive = m_device->view(m_device->activeView()).kind == kelto::drawkit::RenderView::Kind::Paper;
}

void CLookwellView::dragOut(const Point3& from)
{
    // The point is captured by reference, so the callback is valid only until this call returns.
    m_input.whileDraggingOut([this, &from] { m_document.startDrag(from); });
}

void CLookwellView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_document.database() || !m_editor)
        return;
    const QPointF position = event->localPos();
    // Only the first move of a middle drag gets in, as the flag is lowered at once. It answers
    // with the press position, not the current one, so the pan starts where the button went down.
    // This stands before the test for an unchanged position, which could otherwise skip it.
    if (m_middleDrag && (event->buttons() & Qt::MiddleButton)) {
        m_middleDrag = false;
        if (m_input.state() == ViewCommandInput::PointRequest) {
            if (const auto point = requestPoint(m_clickPosition, true)) {
                m_input.answerPoint(*point);
                m_captured = true;
            }
        }
    }
    if (position == m_lastMousePosition)
        return;
    m_lastMousePosition = position;
    if (m_input.state() == ViewCommandInput::NoRequest) {
        if (m_editor->mouseMove(position, event->buttons() & Qt::LeftButton))
            requestRedraw();
        return;
    }
    if (m_input.state() != ViewCommandInput::PointRequest)
        return;
    // While the mouse hovers, a request with kNoSnap makes its tracker follow the plain point
    // instead of jumping to snap points.
    const bool snapped = !(m_input.requestOptions() & InputOptions::kNoSnap);
    const auto point = requestPoint(position, snapped);
    if (!point || !m_input.pointTracker())
        return;
    m_input.pointTracker()->setValue(*point);
    requestRedraw();
}

// No application keys here: a save or a print through them would pass the
// markup strip and the caller's print flag by.
void CLookwellView::keyPressEvent(QKeyEvent* event)
{
    if (!m_document.database())
        return;
    switch (event->key()) {
    case Qt::Key_Delete:
        if (m_commands.isEnabled(LookwellCommand::MarkupDelete)) {
            m_document.OnDeleteKey();
            requestRedraw();
        }
        return;
    case Qt::Key_F5:
        requestRedraw();
        return;
    case Qt::Key_Escape:
        sendEscape();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
        break;
    default:
        // Keys without text and shortcuts such as Ctrl+C are dropped. Shift is not in the mask, so
        // capitals get through; Return, Enter and Backspace leave the switch earlier and skip this
        // filter.
        if (event->text().isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return;
        break;
    }
    if (const auto line = m_input.typeKey(event->key(), event->text()))
        runTypedLine(*line);
}
