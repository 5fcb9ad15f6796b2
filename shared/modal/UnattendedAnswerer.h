#pragma once
#include "shared/modal/ModalAnswerer.h"

#include <QString>

#include <functional>
#include <memory>

// Answers modal dialogs when nobody is there to answer them: what a box says
// goes to the program's log (the sink), and the dialog takes the answer that
// commits to nothing: OK where the box has it, else Cancel, else No (an
// unattended "Retry" would ask for ever), and Cancel for any other dialog (a
// password nobody typed is never given).
//
// Whether a user is there is decided by the Qt platform in use, never by
// the DISPLAY variable: on "offscreen" and "minimal" nobody answers. Each
// program makes its answerer at start with forPlatform(); on any other
// platform the built-in answerer shows the dialogs. An answerer answers from
// its construction to its destruction.
class UnattendedAnswerer : public ModalAnswerer {
public:
    using Sink = std::function<void(const QString& text)>;

    explicit UnattendedAnswerer(Sink sink);
    ~UnattendedAnswerer() override;

    static bool userIsPresent();
    // An answerer writing to `sink` when nobody is there, else none.
    static std::unique_ptr<UnattendedAnswerer> forPlatform(Sink sink);
    // What a dialog shows as one line: its title and its message.
    static QString textOf(const QDialog& dialog);

protected:
    int answer(QDialog& dialog) override;

private:
    Sink m_sink;
    ModalAnswerer* m_previous;
};
