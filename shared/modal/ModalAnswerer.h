#pragma once

class QDialog;

// Where a program's modal dialogs get their answer: the one dialog seam of
// every program of the suite (the client, the drawing kit's dialogs and the
// programs beside the client). A program keeps the built-in answerer, which
// shows each dialog to the user and waits until it is closed. A test running
// the program's code in its own process installs another one that answers in
// the user's place: it acts on the dialog (presses one of its buttons) and
// reads what the dialog shows.
//
// Dialog classes send their exec() here; code that runs any other QDialog
// modally calls ModalAnswerer::exec(dialog) itself.
class ModalAnswerer {
public:
    ModalAnswerer() = default;
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;
    virtual ~ModalAnswerer() = default;

    // Runs `dialog` modally through the installed answerer and returns its
    // result code (QDialog::Accepted, QDialog::Rejected or the code given to done()).
    static int exec(QDialog& dialog);

    // Makes `answerer` the one that answers from now on and returns the one it
    // replaces; nullptr brings back the built-in one. The caller keeps ownership
    // and installs the previous answerer again before deleting its own.
    static ModalAnswerer* install(ModalAnswerer* answerer);

protected:
    // Answers `dialog`, filled and about to run modally, with the result code
    // that exec() returns. The built-in answer shows it and waits for the user.
    virtual int answer(QDialog& dialog);
};
