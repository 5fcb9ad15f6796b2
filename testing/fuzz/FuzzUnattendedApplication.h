#pragma once
#include "shared/modal/ModalAnswerer.h"

#include <QApplication>
#include <QDialog>

// For targets whose code shows boxes: an offscreen application object for
// the whole run, and every box closed at once, as nobody is there.
inline void startUnattendedApplication(int* argc, char*** argv)
{
    class Closer : public ModalAnswerer {
    protected:
        int answer(QDialog&) override { return QDialog::Rejected; }
    };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    static Closer closer;
    ModalAnswerer::install(&closer);
}
