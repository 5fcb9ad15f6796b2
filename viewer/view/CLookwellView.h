#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "viewer/app/LookwellCommand.h"
#include "viewer/markup/MarkupSession.h"
#include "viewer/titleblock/ViewerUiConfig.h"
#include "viewer/view/ContextualColors.h"
#include "viewer/view/ViewCommandInput.h"
#include "viewer/view/ViewCommandTable.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kelto::drawkit {
class Command;
class Database;
class DrawingDevice;
class Editor;
} // namespace kelto::drawkit
class CLookwellDoc;
class LookwellAppState;

// The view of the open drawing: opens drawings (with a reviewer's markup
// merged in) into its document, draws them through the kit's renderer,
// takes the user's keys and clicks for the kit's commands, writes
// title-block values and signatures, and saves the drawing without its
// markup.
//
// Its commands (LookwellCommand ids) go through one table that knows when
// each is enabled; a disabled command does nothing, whether it comes from
// the toolbar or from the keyboard.
//
// The interactive open tells what went wrong in boxes and answers true or
// false; the batch open answers a status code: 100 opened, 0 no such file,
// 103 not a drawing kind, 104 the markup could not be merged, 105 the
// drawing could not be read, -1 the markup file could not be read.
class CLookwellView : public QWidget {
    Q_OBJECT
public:
    enum OpenStatus : int {
        MarkupUnreadable = -1,
        FileNotFound = 0,
        Opened = 100,
        UnsupportedKind = 103,
        MarkupFailed = 104,
        LoadFailed = 105
    };

    CLookwellView(CLookwellDoc& document, LookwellAppState& state, QWidget* parent = nullptr);
    ~CLookwellView() override;

    CLookwellDoc& document() const { return m_document; }

    // The enable rule of the command now; false for an id the view does not know.
    bool isCommandEnabled(int commandId) const;
    // Runs the command through the table; nothing when it is disabled.
    void runCommand(int commandId);
    // Attaches the handler of a command the view knows but does not run
    // itself (markup files, signature, printing, PDF preview, file open);
    // false for an unknown id.
    bool setCommandHandler(int commandId, std::function<void()> handler);
    LookwellAppState& appState() const { return m_state; }

    bool OpenDrawing(const QString& path, const QString& markupPath, bool zoomAfterOpen);
    // Keeps node and person for the markup and the signature, then opens.
    bool OpenDrawingWithMarkup(const QString& path, const QString& markupPath, const QString& node,
                               const QString& person);
    // Opens a drawing without asking anything: quotes are removed from the
    // path, and only the "File not found" boxes may show.
    int OpenDrawingForBatch(const QString& path, const QString& markupPath, bool zoomAfterOpen);
    // Saves the drawing to its own path with layer "0" current (when the
    // drawing has it). The saved drawing never holds a mark, merged or
    // drawn, nor a record a merge brought in, whatever the markup flags say;
    // active markup is merged back from its markup file afterwards. Whether
    // the drawing was written.
    bool SaveDrawing();
    // The drawing is saved without markup, so the reviewer's marks not yet
    // in the markup file would be lost: the reviewer is asked whether to save
    // them there first. False when the reviewer cancels, or the markup could
    // not be saved.
    bool offerToSaveMarkup();
    // The document's last running command has ended.
    void commandEnded() { emit commandStatesChanged(); }
    // The view's close: the drawing is replaced by a new, empty one.
    void OnClose();

    // Writes `value` into every attribute tagged `key` (without case), of
    // the references to `blockName` only when one is given.
    bool writeTitleBlockText(const QString& key, const QString& value, const QString& blockName = QString());
    // Signs approval node `node` with `signature` and `date`; true when an
    // attribute changed. Sets the reviewer and, when the node is missing or
    // nothing was written, the result status.
    bool signTitleBlock(const QString& node, const QString& signature, const QString& date);
    enum class SignOutcome { Signed, InvalidDate, PictureUnreadable, NodeNotFound, NothingWritten, SaveFailed };
    // Signs node `node` for `person` (a name, or a picture's path) with the
    // eight-digit `date` (today when empty) and saves the drawing once. The
    // date and a picture are checked before anything is written, and a
    // signing that fails is taken back whole, so the drawing on disk only
    // ever holds the old signature or the new one. The markup flags are
    // reset after a signing that was tried.
    SignOutcome signAndSave(const QString& node, const QString& person, const QString& date);
    void setSignConfig(const QString& path) { m_uiConfig.setSignConfig(path); }
    const QString& signConfig() const { return m_uiConfig.signConfig(); }
    void setDate(const QString& date) { m_dateText = date; }
    const QString& dateText() const { return m_dateText; }

    // Shows (creating it when needed) or hides the reviewer's markup layer.
    void setMarkupVisible(bool show);
    void OnShowMarkup();
    // Clears markup available, markup active and markup saved.
    void resetMarkupFlags();
    // Markup may be edited; taken only while markup is active.
    void setEditEnabled(bool on);
    // The current markup has been saved; every markup command clears it.
    void setMarkupSaved(bool saved);
    void setViewMode(bool on) { m_viewMode = on; }
    void setPrintEnabled(int on);
    void setPrintCount(int count) { m_printCount = count; }

    // The editor's own command of exactly that name ("ZOOM", "3DORBIT",
    // "DOLLY", "INTERACTIVITY"); null for any other name.
    kelto::drawkit::Command* findEditorCommand(std::string_view name) const;
    ViewCommandInput& commandInput() { return m_input; }
    // Drops the typed text; runs the last finished line again, or answers a
    // running request with it.
    void OnUndo();
    // An Escape key press to the view when a kit command waits for input:
    // it ends the command; nothing otherwise.
    void cancelCommand();
    // An Escape key press to the view in any case (a running request is
    // cancelled, the typed text and the selection dropped); true.
    bool sendEscape();
    // Draws the drawing anew after it changed.
    void refreshDisplay();

    // The device and the editor anew on the document's drawing and its
    // current layout; false (with a box) when the device cannot be made.
    bool initGraphics();
    // The first showing: the device, the editor and the arrow cursor; the
    // window is asked to close when a drawing cannot be shown.
    void OnInitialUpdate();
    // Borders on the views of the device: on every view when it has more
    // than one, except the sheet's own and, on a paper layout, the views
    // that are not active.
    void setViewportBorders();
    // "zoom e " when the device has a view.
    void zoomExtentsIfViews();
    // Writes the active view back into the drawing unless they agree.
    void syncActiveViewport();
    // The next layout in tab order (after the last, the model); refused
    // while a kit command waits for input, and undone on an error.
    void OnSwitchSpace();
    // The grid, light and camera colours of a kind of context, from the
    // current AutoCAD profile.
    ContextualColors fillContextualColors(ContextualColors::Context context) const;
    // The event type of the view's deferred redraw, registered once.
    static int redrawEventType();

    // Markup commands, markup files, signing and the open dialog
    // (CLookwellViewMarkup.cpp). While a command waits for input each of
    // them shows the running-command warning and does nothing.
    // Writes the reviewer's markup into the markup file: the one loaded, else
    // the drawing's name with ".mkp".
    void OnSaveMarkup();
    // Merges a markup file into the drawing: the known one, else one the
    // user picks; later saves go there.
    void OnLoadMarkup();
    // Signs the reviewer's approval node with the person and the date and
    // saves the drawing.
    void OnSignature();
    // Lets the user choose whose markup layers show.
    void OnShowApprovalInfo();
    // Opens a drawing the user picks in the open dialog.
    void OnFileOpen();
    const QString& markupSavePath() const { return m_markupSavePath; }

    bool drawingOpen() const { return m_drawingOpen; }
    const QString& drawingPath() const { return m_drawingPath; }
    const QString& markupNode() const { return m_markupNode; }
    const QString& markupPerson() const { return m_markupPerson; }
    const QString& markupFilePath() const { return m_markupFilePath; }
    // The marks the markup files merged into the drawing.
    std::vector<kelto::drawkit::ObjectId> markupIds() const { return m_merged.markIds(); }
    bool markupActive() const { return m_markupActive; }
    bool markupAvailable() const { return m_markupAvailable; }
    bool markupSaved() const { return m_markupSaved; }
    // A kit command waits for a point or a text typed into the view.
    bool inputRequested() const { return m_input.state() != ViewCommandInput::NoRequest; }
    bool editEnabled() const { return m_editEnabled; }
    bool viewMode() const { return m_viewMode; }
    int printEnabled() const { return m_printEnabled; }
    int printCount() const { return m_printCount; }
    kelto::drawkit::DrawingDevice* device() const { return m_device.get(); }
    // On a paper layout: the sheet's own view is the active one, as the last
    // right double-click that changed the view left it.
    bool overallViewActive() const { return m_overallViewActive; }

    // Printing, page setup and the PDF preview (CLookwellViewPrint.cpp):
    // each print answers whether anything was printed.
    bool OnFilePrint();
    bool OnFilePrintDirect();
    bool OnFilePrintPreview();
    void OnPageSetup();
    void OnPdfPreview();

signals:
    // An enable answer may have changed: input state, markup, edit or print
    // flags, a drawing opened or closed, the layout switched.
    void commandStatesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void registerCommands();
    void addNavigation(int id, const char* command);
    void addMarkupCommand(int id, const char* name, std::function<bool()> enabled);
    // Runs a markup command unless a kit command waits for input.
    void runMarkupCommand(const char* name);
    // A typed command line runs only when the toolbar commands it names are enabled.
    bool typedLineAllowed(const QString& line) const;
    void runTypedLine(const QString& line);
    void setDrawingOpen(bool open);
    static void warnCommandRunning();
    // A kit command waits for input: the warning, and true.
    bool refusedWhileInput();
    void setUpInput();
    void inputStateChanged();
    void leftButtonDown(const QPointF& position, Qt::KeyboardModifiers keys);
    void leftButtonUp(const QPointF& position);
    void middleButtonDown(const QPointF& position);
    void middleButtonUp(const QPointF& position);
    void rightButtonUp();
    void rightButtonDoubleClick();
    // The editor's drag of the chosen objects out of the view, taken where
    // the user grabbed them.
    void dragOut(const kelto::drawkit::Point3& from);
    // A screen point carried into the drawing for the running request,
    // snapped when asked; none when it cannot reach the request's plane.
    std::optional<kelto::drawkit::Point3> requestPoint(const QPointF& position, bool snapped) const;
    // Escape with no request: the editor drops its selection.
    void dropSelection();

    // Paint: the last frame shows, and a stale one queues one redraw.
    void queueRedraw();
    void OnRedraw();
    void renderFrame();
    // The frame is stale: a repaint draws the drawing anew.
    void requestRedraw();
    void releaseGraphics();

    // What the interactive and the batch opens share once the file is known.
    enum class Loaded { Yes, UnsupportedKind, LoadFailed };
    Loaded loadDrawing(const QString& path);
    // Reads the markup file and merges it, in place of what it brought
    // before: an error text (empty when none), with whether the file could
    // not be read at all. A merge that failed is taken back whole.
    QString mergeMarkup(const QString& markupPath, bool* unreadable);
    void finishOpen(const QString& markupPath, bool zoomAfterOpen);
    // Releases the editor, the device and the document's drawing.
    void takeDrawingDown();

    CLookwellDoc& m_document;
    LookwellAppState& m_state;
    ViewerUiConfig m_uiConfig;
    ViewCommandInput m_input;
    ViewCommandTable m_commands;
    std::unique_ptr<kelto::drawkit::DrawingDevice> m_device;
    std::unique_ptr<kelto::drawkit::Editor> m_editor;
    bool m_drawingOpen = false;
    QString m_drawingPath;
    QString m_markupNode;
    QString m_markupPerson;
    QString m_markupFilePath;
    QString m_markupSavePath;
    // What the markup files merged into the drawing brought with them.
    MarkupSession m_merged;
    QString m_dateText;
    bool m_markupActive = false;
    bool m_markupAvailable = false;
    bool m_markupSaved = false;
    bool m_editEnabled = false;
    bool m_viewMode = false;
    int m_printEnabled = 0;
    int m_printCount = 0;
    QImage m_frame;
    bool m_frameCurrent = false;
    bool m_redrawRunning = false;
    bool m_redrawRequested = false;
    QPointF m_clickPosition;
    QPointF m_lastMousePosition;
    bool m_middleDrag = false;
    bool m_overallViewActive = false;
    bool m_captured = false;
    bool m_initialized = false;
};
