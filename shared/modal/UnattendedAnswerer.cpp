/*
 * Answers dialogs without showing them: the text goes to the sink first, then a result code is
 * picked from the buttons of a message box, or Rejected for any other dialog. The constructor
 * installs the object and the destructor puts the earlier answerer back, so nested answerers must
 * be destroyed in reverse order of construction.
 */
#include "shared/modal/UnattendedAnswerer.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton answerThatCommitsToNothing(const QMessageBox& box)
{
    const QMessageBox::StandardButtons buttons = box.standardButtons();
    // The order of this list decides: OK|Cancel gives OK, Retry|Cancel gives Cancel and Yes|No
    // gives No.
    for (const QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::No}) {
        if (buttons & button)
            return button;
    }
    // With none of the three, the first button is taken, so a lone Yes gives Yes.
    return box.buttons().isEmpty() ? QMessageBox::Ok : box.standardButton(box.buttons().first());
}

} // namespace

// m_sink is declared first and so is ready before install() makes this object reachable.
UnattendedAnswerer::UnattendedAnswerer(Sink sink) : m_sink(std::move(sink)), m_previous(ModalAnswerer::install(this)) {}

UnattendedAnswerer::~UnattendedAnswerer()
{
    ModalAnswerer::install(m_previous);
}

bool UnattendedAnswerer::userIsPresent()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

std::unique_ptr<UnattendedAnswerer> UnattendedAnswerer::forPlatform(Sink sink)
{
    if (userIsPresent())
        return nullptr;
    return std::make_unique<UnattendedAnswerer>(std::move(sink));
}

QString UnattendedAnswerer::textOf(const QDialog& dialog)
{
    QString text = dialog.windowTitle();
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) {
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + box->text();
        if (!box->informativeText().isEmpty())
            text += QLatin1Char(' ') + box->informativeText();
    }
    return text;
}

int UnattendedAnswerer::answer(QDialog& dialog)
{
    // Calling an empty std::function would throw, so a null sink just means no log.
    if (m_sink)
        m_sink(textOf(dialog));
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog))
        return int(answerThatCommitsToNothing(*box));
    return QDialog::Rejected;
}
