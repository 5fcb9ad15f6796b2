/*
 * Installs itself as the modal answerer for its lifetime and reinstates the previous one on
 * destruction, so nested instances must end in reverse order.
 */
#include "GalleryAnswerer.h"

#include "Gallery.h"

#include <QDialog>

GalleryAnswerer::GalleryAnswerer(Gallery& gallery)
    : m_gallery(gallery)
    , m_previous(ModalAnswerer::install(this))
{
}

GalleryAnswerer::~GalleryAnswerer()
{
    ModalAnswerer::install(m_previous);
}

void GalleryAnswerer::expect(const QString& name)
{
    m_names.append(name);
}

int GalleryAnswerer::answer(QDialog& dialog)
{
    // With no name queued, the dialog's class name becomes the file name.
    const QString name = m_names.isEmpty() ? QString::fromLatin1(dialog.metaObject()->className()) : m_names.takeFirst();
    m_gallery.shoot(dialog, name);
    dialog.reject();
    return dialog.result();
}
