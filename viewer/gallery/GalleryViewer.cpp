#include "GalleryViewer.h"

#include "viewer/view/CLookwellDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

GalleryViewer::GalleryViewer() : m_frame(m_state), m_proxy(m_state)
{
    m_state.startKit();
    m_proxy.setFrame(&m_frame);
    m_frame.document().OnNewDocument();
    m_frame.resize(1000, 700);
    // Shown before anything opens, as the program does: an open zooms to the
    // drawing's extents only in a view of its size.
    m_frame.show();
}

bool GalleryViewer::open(const QString& name)
{
    return openCopy(fixture(name));
}

bool GalleryViewer::openCopy(const QString& path)
{
    const QString copy = QDir(m_folder.path()).filePath(QFileInfo(path).fileName());
    QFile::remove(copy);
    return QFile::copy(path, copy) && m_proxy.OpenDrawing(copy);
}

QString GalleryViewer::fixture(const QString& name)
{
    return QDir(QStringLiteral(KELTO_VIEWER_GALLERY_FIXTURES)).filePath(name);
}

QString GalleryViewer::realDrawing(const QString& name)
{
    return QDir(QStringLiteral(KELTO_GALLERY_DWG_DRAWINGS)).filePath(name);
}
