#include "FrameScenes.h"

#include "Gallery.h"
#include "GalleryViewer.h"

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

} // namespace

void shootFrameScenes(Gallery& gallery)
{
    shootModelDrawing(gallery);
}
