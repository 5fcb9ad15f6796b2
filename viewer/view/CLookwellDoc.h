#pragma once
#include "platform/drawkit/command/UserIO.h"

#include <QPointer>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>
#include <string>

namespace kelto::drawkit {
struct Point3;
class CommandConsole;
class CommandContext;
class Database;
class MacroInput;
class ProgressMeter;
class SelectionSet;
} // namespace kelto::drawkit
class CLookwellView;
class DragDataSource;
class QDrag;

// The viewer's one document: the drawing that is open, read and saved
// through the drawing kit, and the kit commands run on it. A save writes the
// drawing to its path in the version it was read in, atomically (a save that
// fails or is cut short leaves the file as it was); a drawing read from a
// DWG file is saved as DXF under its name. Failures are shown in boxes and
// answered false.
//
// The document is the commands' user input and output: a running macro's
// words answer first, then the console (in console mode or without a view),
// else the view's command input; output goes to the view and the console.
class CLookwellDoc : public kelto::drawkit::UserIO {
public:
    static constexpr const char* kWorkingSelectionSetKey = "Lookwell Working Selection Set";

    CLookwellDoc();
    ~CLookwellDoc() override;
    CLookwellDoc(const CLookwellDoc&) = delete;
    CLookwellDoc& operator=(const CLookwellDoc&) = delete;

    // A new, empty drawing.
    bool OnNewDocument();
    // Reads the drawing, its progress on `meter` when one is given;
    // "Loading Error..." with the reason when it cannot be read.
    bool OnOpenDocument(const QString& path, kelto::drawkit::ProgressMeter* meter = nullptr);
    // "Error Saving Document..." with the reason when it cannot be written.
    bool OnSaveDocument(const QString& path);
    // Drops the drawing and the command context made for it.
    void releaseDatabase();
    // Whether the drawing changed since it was opened or saved: a command
    // that changed it sets the flag.
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // Null before the first open and after a failed one.
    kelto::drawkit::Database* database() const { return m_database.get(); }

    void setView(CLookwellView* view);
    CLookwellView* view() const;
    // Runs a kit command, or a sequence whose further words answer its
    // prompts ("zoom 1x "). Names are upper-cased; what a cancelled or
    // failed command changed is taken back; a failure other than a cancel
    // is shown with the caption "Command: <command>" (not in console mode).
    void ExecuteCommand(const QString& command, bool echo);
    // Made once for the document and its drawing.
    kelto::drawkit::CommandContext& cmdCtx();
    // The objects chosen for the next command, kept in the command context.
    std::shared_ptr<kelto::drawkit::SelectionSet> workingSelectionSet();
    // The page setup of the current layout (zoomed to 1x first); nothing without a drawing.
    void OnPageSetup();
    // Delete: erases the chosen objects when the drawing picks first.
    void OnDeleteKey();
    // The view's drag of the chosen objects out of the window, with the
    // point the user took them at; the views are drawn anew when the drop
    // took them.
    void startDrag(const kelto::drawkit::Point3& insertion);
    // What runs a drag and answers what the drop did; by default the drag's
    // own loop with copy and move allowed, which waits for the user's
    // mouse. Null brings the default back.
    using DragExecutor = std::function<Qt::DropAction(QDrag&)>;
    void setDragExecutor(DragExecutor executor) { m_dragExecutor = std::move(executor); }
    // What such a drag carries: the chosen objects copied into a temporary
    // drawing of a unique name, which goes with the data. Null, logged, when
    // there is no drawing or the copy cannot be written.
    std::unique_ptr<DragDataSource> dragData(const kelto::drawkit::Point3& insertion);
    void setConsoleMode(bool on) { m_consoleMode = on; }
    kelto::drawkit::CommandConsole& console();
    const std::string& lastCommand() const { return m_lastCommand; }
    // Whether a command run (ExecuteCommand) has not ended yet.
    bool commandRunning() const { return m_runningCommands > 0; }

    kelto::drawkit::Point3 getPoint(const std::string& prompt, int options = 0,
                                    kelto::drawkit::PointInputTracker* tracker = nullptr) override;
    double getDist(const std::string& prompt, int options = 0, double defaultValue = 0.0,
                   kelto::drawkit::DistanceInputTracker* tracker = nullptr) override;
    std::string getString(const std::string& prompt, int options = 0,
                          kelto::drawkit::StringInputTracker* tracker = nullptr) override;
    kelto::drawkit::SelectionSet select(const std::string& prompt = "Select objects:", int options = 0) override;
    void putString(const std::string& text) override;
    int keyState() const override;

private:
    // Where a request goes now.
    kelto::drawkit::UserIO& input();
    bool picksFirst() const;
    void runWord(const std::string& word);
    void runCommand(const QString& command, bool echo);

    std::unique_ptr<kelto::drawkit::Database> m_database;
    std::unique_ptr<kelto::drawkit::CommandContext> m_context;
    std::unique_ptr<kelto::drawkit::CommandConsole> m_console;
    std::unique_ptr<kelto::drawkit::MacroInput> m_macro;
    QPointer<CLookwellView> m_view;
    bool m_consoleMode = false;
    bool m_modified = false;
    int m_runningCommands = 0;
    DragExecutor m_dragExecutor;
    std::string m_lastCommand;
};
