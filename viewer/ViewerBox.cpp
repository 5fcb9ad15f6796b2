#include "viewer/ViewerBox.h"

#include "shared/modal/ModalAnswerer.h"

#include <QApplication>

namespace ViewerBox {

QMessageBox::StandardButton show(const QString& text, const QString& caption, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons, QWidget* owner)
{
    // A box without a caption shows the program's name, as the platform's default boxes do.
    const QString title = caption.isEmpty() ? QApplication::applicationName() : caption;
    QMessageBox box(icon, title, text, buttons, owner);
    return static_cast<QMessageBox::StandardButton>(ModalAnswerer::exec(box));
}

} // namespace ViewerBox
