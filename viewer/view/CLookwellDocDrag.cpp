// The document's drag of the chosen objects out of the view.
#include "viewer/view/CLookwellDoc.h"

#include "platform/drawkit/command/SelectionSet.h"
#include "platform/drawkit/db/BlockCopy.h"
#include "platform/drawkit/db/Database.h"
#include "viewer/view/CLookwellView.h"
#include "viewer/view/DragDataSource.h"

#include <QDir>
#include <QDrag>
#include <QTemporaryFile>

#include <glog/logging.h>

namespace {

// A new empty file of a unique name in the temporary folder; empty when none
// could be made.
QString reserveDrawingName()
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("XXXXXXXX.dwg")));
    // The empty file must outlive this object, as it keeps the unique name taken until the drawing
    // is written over it.
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

} // namespace

std::unique_ptr<DragDataSource> CLookwellDoc::dragData(const kelto::drawkit::Point3& insertion)
{
    if (!m_database)
        return nullptr;
    kelto::drawkit::DrawingError error;
    // The chosen objects go into a drawing of their own, so writing it leaves the open one alone.
    const auto copy = kelto::drawkit::copyBlock(*m_database, workingSelectionSet()->ids(), {}, &error);
    if (!copy) {
        LOG(WARNING) << "the chosen objects cannot be copied for a drag: " << error.message;
        return nullptr;
    }
    const QString drawing = reserveDrawingName();
    if (drawing.isEmpty() || !DragDataSource::fitsRecord(drawing)) {
        LOG(WARNING) << "no temporary drawing for a drag in " << QDir::tempPath().toStdString();
        // The name is already a file on disk, so each failure from here on removes it again.
        QFile::remove(drawing);
        return nullptr;
    }
    if (!copy->writeFile(drawing.toStdString(), &error)) {
        LOG(WARNING) << "the drag's drawing cannot be written: " << error.message;
        QFile::remove(drawing);
        return nullptr;
    }
    // Empty without a view; the data is still made.
    const QString source = m_view ? m_view->drawingPath() : QString();
    return std::make_unique<DragDataSource>(drawing, source, insertion);
}

void CLookwellDoc::startDrag(const kelto::drawkit::Point3& insertion)
{
    if (!m_view)
        return;
    std::unique_ptr<DragDataSource> data = dragData(insertion);
    if (!data)
        return;
    QDrag drag(m_view);
    // The drag takes ownership of the data, hence the release.
    drag.setMimeData(data.release());
    // The call returns only when the drag is over. An executor that is set replaces the drag's own
    // loop, so a drop can be answered without a mouse.
    const Qt::DropAction done =
        m_dragExecutor ? m_dragExecutor(drag) : drag.exec(Qt::CopyAction | Qt::MoveAction);
    // The view is tested again because events run during the drag and may have destroyed it. An
    // ignored drop changed nothing and needs no redraw.
    if (done != Qt::IgnoreAction && m_view)
        m_view->update();
}
