#include "FrameScenes.h"

#include "Gallery.h"
#include "GalleryViewer.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "viewer/CLookwellDoc.h"
#include "viewer/CLookwellView.h"

#include <QTimer>

namespace {

void shootModelDrawing(Gallery& gallery)
{
    for (const std::int16_t print : {1, 0}) {
        GalleryViewer viewer;
        viewer.open(QStringLiteral("title_blocks.dxf"));
        viewer.proxy().EnablePrint(print);
        gallery.shoot(viewer.frame(), print ? QStringLiteral("viewer_model_print_on")
                                            : QStringLiteral("viewer_model_print_off"));
    }
}

// The window while ZOOM asks for the first corner of its window.
void shootPointRequest(Gallery& gallery)
{
    GalleryViewer viewer;
    viewer.open(QStringLiteral("title_blocks.dxf"));
    viewer.proxy().EnablePrint(1);
    CLookwellFrame& frame = viewer.frame();
    QTimer::singleShot(0, &frame, [&gallery, &frame] {
        gallery.shoot(frame, QStringLiteral("viewer_point_request"));
        frame.activeView()->cancelCommand();
    });
    frame.document().ExecuteCommand(QStringLiteral("zoom w "), true);
}

// The sheet of the drawing with its frame and title block, the detail
// viewport active and so drawn with its border.
void shootPaperLayout(Gallery& gallery)
{
    GalleryViewer viewer;
    viewer.open(QStringLiteral("gallery_sheet.dxf"));
    viewer.proxy().EnablePrint(1);
    CLookwellView& view = *viewer.frame().activeView();
    view.OnSwitchSpace();
    if (kelto::drawkit::DrawingDevice* device = view.device(); device && device->viewCount() > 2)
        device->setActiveView(2);
    // Activated from outside the view: the borders follow before the picture.
    view.setViewportBorders();
    view.refreshDisplay();
    gallery.shoot(viewer.frame(), QStringLiteral("viewer_paper_layout"));
}

} // namespace

void shootFrameScenes(Gallery& gallery)
{
    shootModelDrawing(gallery);
    shootPointRequest(gallery);
    shootPaperLayout(gallery);
}
