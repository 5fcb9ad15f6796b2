/*
 * Builds the box on the stack and hands it to ModalAnswerer::exec, so whichever answerer is
 * installed, not this code, decides how the box is shown and which button is returned.
 */
#include "shared/modal/ModalBox.h"

#include "shared/modal/ModalAnswerer.h"

#include <QApplication>

namespace ModalBox {

QMessageBox::StandardButton show(QWidget* owner, const QString& caption, const QString& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    const QString title = caption.isEmpty() ? QApplication::applicationName() : caption;
    QMessageBox box(icon, title, text, buttons, owner);
    return static_cast<QMessageBox::StandardButton>(ModalAnswerer::exec(box));
}

} // namespace ModalBox
