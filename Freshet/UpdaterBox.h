#pragma once
#include <QMessageBox>
#include <QString>

// The updater's message boxes: without owner unless given, run through the program's
// dialog seam (ModalAnswerer), so that tests and unattended runs answer them.
namespace UpdaterBox {

// The button that closed the box.
QMessageBox::StandardButton show(const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::Icon icon = QMessageBox::NoIcon);
// The same over `owner`, which it keeps modal to.
QMessageBox::StandardButton showOver(QWidget* owner, const QString& caption, const QString& text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::Icon icon);

} // namespace UpdaterBox
