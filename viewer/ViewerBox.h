#pragma once
#include <QMessageBox>
#include <QString>

// The viewer's message boxes, run through the program's dialog seam
// (ModalAnswerer): shown to the user in the front mode, answered with their
// text logged where nobody can answer (the back and write-back modes).
namespace ViewerBox {

// The button that closed the box.
QMessageBox::StandardButton show(const QString& text, const QString& caption = QString(),
                                 QMessageBox::Icon icon = QMessageBox::NoIcon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok, QWidget* owner = nullptr);

} // namespace ViewerBox
