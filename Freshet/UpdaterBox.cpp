/*
 * Builds each message box on the stack and runs it through ModalAnswerer::exec, whose result is
 * cast back to the button pressed. show hands over to showOver with a null owner, so both share
 * one path.
 */
#include "Freshet/UpdaterBox.h"

#include "shared/modal/ModalAnswerer.h"

namespace UpdaterBox {

QMessageBox::StandardButton show(const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::Icon icon)
{
    return showOver(nullptr, caption, text, buttons, icon);
}

QMessageBox::StandardButton showOver(QWidget* owner, const QString& caption, const QString& text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    return static_cast<QMessageBox::StandardButton>(ModalAnswerer::exec(box));
}

} // namespace UpdaterBox
