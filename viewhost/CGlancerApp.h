#pragma once
#include "viewer/app/ViewerOptions.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <memory>

class CGlancerDlg;
class ModalAnswerer;

// Glancer's run: the caller's options (the viewer's front-mode options, one
// argument per token, nothing joined or split again), the dialog that hosts
// the viewer control, and the result text file "<paper>.txt" once the dialog
// has ended. Enter and Escape are swallowed application-wide, so neither
// closes the dialog nor reaches the control.
//
// The result status starts at 2 ("false"); the dialog sets it from the
// control. A control that cannot be made, or any member call of it that
// fails, makes the result "false".
class CGlancerApp : public QObject {
    Q_OBJECT
public:
    CGlancerApp();
    ~CGlancerApp() override;

    // Reads the options and shows the dialog: true when it runs on in the
    // event loop (its end writes the result file and ends the loop). False
    // when the run is already over: a refused command line (the box
    // "Invalid parameters", no result file) or a control that cannot be made
    // ("false").
    bool InitInstance(const QStringList& arguments);

    static bool IsKnownOption(const QString& text);
    // Fills the options from the tokens (program path first); false, after
    // the box "Invalid parameters", for fewer than three tokens, a token
    // holding a double quote other than one pair wrapping it whole, or no
    // drawing.
    bool ParseViewerOptions(const QStringList& tokens);
    // "<paper>.txt" with the word for `status`; nothing for -1. False when
    // nothing was written.
    static bool writeResultFile(std::int32_t status, const QString& paper);

    const ViewerOptions& options() const { return m_options; }
    std::int32_t resultStatus() const { return m_resultStatus; }
    void setResultStatus(std::int32_t status) { m_resultStatus = status; }
    CGlancerDlg* dialog() const { return m_dialog.get(); }

    // The system asks the program to end: the control's running command is
    // cancelled, its questions are answered No, and the dialog closes as its
    // user's close would, leaving the result file.
    void OnTerminationRequest();

protected:
    // The key filter of every message the application handles.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dialog has ended: the result file, then the event loop ends.
    void ExitInstance();

    ViewerOptions m_options;
    std::int32_t m_resultStatus = 2;
    std::unique_ptr<CGlancerDlg> m_dialog;
    std::unique_ptr<ModalAnswerer> m_endingAnswerer;
};
