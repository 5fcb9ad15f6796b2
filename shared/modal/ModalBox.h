#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

// A program's message boxes, run through its dialog seam (ModalAnswerer):
// shown to the user where one can answer, answered with their text logged
// where nobody can (unattended runs, tests).
namespace ModalBox {

// The button that closed the box. A box without a caption shows the
// program's name, as the platform's default boxes do; without an owner it
// stands alone, else it keeps `owner` modal.
QMessageBox::StandardButton show(QWidget* owner, const QString& caption, const QString& text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QMessageBox::Icon icon = QMessageBox::NoIcon);

} // namespace ModalBox
