/*
 * Makes itself the current modal answerer and on destruction reinstates the one install()
 * returned, so nested answerers must end in reverse order.
 */
#include "viewhost/EndingAnswerer.h"

#include <QMessageBox>

#include <glog/logging.h>

EndingAnswerer::EndingAnswerer() : m_previous(ModalAnswerer::install(this)) {}

EndingAnswerer::~EndingAnswerer()
{
    ModalAnswerer::install(m_previous);
}

int EndingAnswerer::answer(QDialog& dialog)
{
    LOG(INFO) << "answered while ending: " << dialog.windowTitle().toStdString();
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) {
        if (box->button(QMessageBox::No))
            return QMessageBox::No;
        if (box->button(QMessageBox::Cancel))
            return QMessageBox::Cancel;
    }
    // Reached by a box with neither No nor Cancel, such as one with only OK.
    return QDialog::Rejected;
}
