#pragma once
#include "platform/drawkit/command/TextInput.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTextEdit;

namespace kelto::drawkit {

// The console of commands that run without a view, as a dialog: every
// message and prompt is listed, and each request shows the dialog modally
// (through the dialog seam) for one line of answer. OK answers with the
// line; Cancel, Escape or closing raise the kit's cancel error.
class CommandConsole : public QDialog, public TextInput {
    Q_OBJECT

public:
    explicit CommandConsole(QWidget* parent = nullptr);

    void putString(const std::string& text) override;
    // Everything listed so far, one message or answered prompt per line.
    QString listing() const;

protected:
    std::string readText(const std::string& prompt) override;

private:
    QTextEdit* m_listing;
    QLabel* m_prompt;
    QLineEdit* m_answer;
};

} // namespace kelto::drawkit
