#include "shared/modal/ModalAnswerer.h"

#include <QDialog>

namespace {

ModalAnswerer& builtInAnswerer()
{
    static ModalAnswerer answerer;
    return answerer;
}

ModalAnswerer* installedAnswerer = nullptr;

} // namespace

int ModalAnswerer::exec(QDialog& dialog)
{
    ModalAnswerer* answerer = installedAnswerer ? installedAnswerer : &builtInAnswerer();
    return answerer->answer(dialog);
}

ModalAnswerer* ModalAnswerer::install(ModalAnswerer* answerer)
{
    ModalAnswerer* previous = installedAnswerer;
    installedAnswerer = answerer;
    return previous;
}

int ModalAnswerer::answer(QDialog& dialog)
{
    // The qualified call runs QDialog's own event loop, not the override that
    // brought the dialog here.
    return dialog.QDialog::exec();
}
