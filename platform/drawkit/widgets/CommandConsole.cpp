/*
 * Asks for one line of text at a time in a modal dialog and keeps a running transcript of
 * messages, prompts and answers. A request puts its prompt in the label, empties the answer field,
 * runs the dialog and then appends the outcome to the listing. The same dialog object serves every
 * request, so the transcript carries over from one to the next.
 */
#include "platform/drawkit/widgets/CommandConsole.h"

#include "platform/drawkit/db/KitError.h"
#include "shared/modal/ModalAnswerer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelto::drawkit {

CommandConsole::CommandConsole(QWidget* parent)
    : QDialog(parent), m_listing(new QTextEdit(this)), m_prompt(new QLabel(this)), m_answer(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CommandConsole"));
    setWindowTitle(tr("Console"));
    m_listing->setObjectName(QStringLiteral("listing"));
    m_listing->setReadOnly(true);
    m_listing->setAcceptRichText(false);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    // Without this the label could take a prompt that looks like markup for rich text.
    m_prompt->setTextFormat(Qt::PlainText);
    m_answer->setObjectName(QStringLiteral("answer"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listing, 1);
    layout->addWidget(m_prompt);
    layout->addWidget(m_answer);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CommandConsole::putString(const std::string& text)
{
    // Texts from a drawing or a user are never read as markup.
    m_listing->moveCursor(QTextCursor::End);
    // Text is inserted at the cursor, which a click in the listing can move; hence the move to the
    // end first.
    m_listing->insertPlainText(QString::fromStdString(text) + QLatin1Char('\n'));
}

QString CommandConsole::listing() const
{
    return m_listing->toPlainText();
}

std::string CommandConsole::readText(const std::string& prompt)
{
    m_prompt->setText(QString::fromStdString(prompt));
    m_answer->clear();
    m_answer->setFocus();
    // A cancelled request is listed before the exception leaves, so the transcript shows where
    // input stopped. An empty line confirmed with OK is a valid answer and is returned as such.
    if (ModalAnswerer::exec(*this) != QDialog::Accepted) {
        putString(prompt + " *Cancel*");
        throw CancelledInput();
    }
    const std::string answer = m_answer->text().toStdString();
    putString(prompt + " " + answer);
    return answer;
}

} // namespace kelto::drawkit
