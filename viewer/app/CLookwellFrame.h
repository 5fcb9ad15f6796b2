#pragma once
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>

class CLookwellBar;
class CLookwellDoc;
class CLookwellView;
class LookwellAppState;

// The viewer's main window: the document, its one view and the toolbar,
// the user's only way to the view's commands (no menu, and no application
// keys: a save or print through a key would pass over the markup strip and
// the caller's print flag). The back and write-back modes keep it hidden;
// the front mode shows it, and its close ends the mode.
//
// A close while a command runs cancels the command first and closes once
// the command has ended; then a modified drawing asks whether to save
// (Cancel keeps the window). An unattended close (termination) answers No
// and ends every dialog of the run.
class CLookwellFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CLookwellFrame(LookwellAppState& state, QWidget* parent = nullptr);
    ~CLookwellFrame() override;

    CLookwellView* activeView() const { return m_view; }
    CLookwellDoc& document() const { return *m_document; }
    CLookwellBar& toolBar() const { return *m_bar; }

    // Non-zero: print, print preview and page setup are shown; zero: they
    // are hidden with the separator after them, which stays hidden when the
    // buttons come back.
    void EnablePrintButtons(std::uint32_t flag);
    std::uint32_t printButtonsShown() const { return m_printButtonsShown; }

    // Runs once every view agreed to close (the front mode's end).
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    // The document's close check: true once no command runs and a modified
    // drawing was saved or let go; false keeps the drawing (Cancel), or
    // while a command runs: one waiting for input is asked to end, and the
    // caller asks again after it.
    bool mayClose();
    // From now on nobody answers: a close ends every dialog of the run and
    // answers the save question No.
    void setUnattended() { m_unattended = true; }
    // A close that nobody answers.
    void closeUnattended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgressInStatusBar();
    // True once no command runs; else a command waiting for input is asked
    // to end.
    bool commandEnded();
    // The save question of a modified drawing; false keeps the window.
    bool saveModified();
    static void rejectModalWindows();

    LookwellAppState& m_state;
    std::unique_ptr<CLookwellDoc> m_document;
    CLookwellView* m_view;
    CLookwellBar* m_bar;
    std::uint32_t m_printButtonsShown = 0;
    std::function<void()> m_closeHandler;
    bool m_unattended = false;
};
