#pragma once
#include "shared/modal/ModalAnswerer.h"

#include <QString>

#include <functional>

// The one rule of the programs that outside callers run unattended (the
// updater, the converter, the viewers) for whether a user is there: the Qt
// platform in use decides, never the DISPLAY variable. Under "offscreen" or
// "minimal" nobody can answer, so each dialog is logged and takes its default
// answer at once: OK where the box has it, else the answer that commits to
// nothing (Cancel, then No), and Cancel for any other dialog. On any other
// platform the program keeps the built-in answerer and shows its dialogs.
class UnattendedAnswerer : public ModalAnswerer {
public:
    using Log = std::function<void(const QString&)>;

    // `log` receives each dialog's caption and text; standard error when empty.
    explicit UnattendedAnswerer(Log log = {});
    ~UnattendedAnswerer() override;

    static bool nobodyAnswers();
    // Installs this answerer when nobody answers; it stays installed for its lifetime.
    void installWhenNobodyAnswers();

protected:
    int answer(QDialog& dialog) override;

private:
    Log m_log;
    bool m_installed = false;
    ModalAnswerer* m_previous = nullptr;
};
