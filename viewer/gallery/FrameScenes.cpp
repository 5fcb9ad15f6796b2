#include "FrameScenes.h"

#include "Gallery.h"
#include "GalleryViewer.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"


namespace {

// A real drawing (gh109's floor plan, with Chinese room names) with the
// print buttons shown and hidden.
void shootModelDrawing(Gallery& gallery)
{
    GalleryViewer viewer;
    if (!viewer.openCopy(GalleryViewer::realDrawing(QStringLiteral("2013_gh109_1.dwg"))))
        return;
    for (const std::int16_t print : {1, 0}) {
        viewer.proxy().EnablePrint(print);
        gallery.shoot(viewer.frame(), print ? QStringLiteral("viewer_model_print_on")
                                            : QStringLiteral("viewer_model_print_off"));
    }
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
    shootPaperLayout(gallery);
}
