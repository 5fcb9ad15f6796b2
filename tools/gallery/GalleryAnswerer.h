#pragma once
#include "shared/modal/ModalAnswerer.h"

#include <QString>
#include <QStringList>

class Gallery;
class QDialog;

// Takes the picture of each modal dialog the client runs, in place of a user,
// and closes it with Cancel. The names are taken in order from expect().
class GalleryAnswerer : public ModalAnswerer {
public:
    explicit GalleryAnswerer(Gallery& gallery);
    ~GalleryAnswerer() override;

    // The file name of the next dialog's picture.
    void expect(const QString& name);

protected:
    int answer(QDialog& dialog) override;

private:
    Gallery& m_gallery;
    QStringList m_names;
    ModalAnswerer* m_previous;
};
