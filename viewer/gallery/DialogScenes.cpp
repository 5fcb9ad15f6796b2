/*
 * Pictures two dialogs for the gallery, each built directly instead of through a viewer command.
 * The named views dialog needs an open drawing, so a fixture is opened first and three views are
 * added to its database before the dialog reads it. The password dialog needs only a file name.
 */
#include "DialogScenes.h"

#include "Gallery.h"
#include "GalleryViewer.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/widgets/NamedViewsDialog.h"
#include "viewer/host/CPasswordDlg.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <string>

namespace {

// The position is the view's centre, not a corner: "SHEET" at 210, 148.5 with size 420 by 297
// covers 0 to 420 and 0 to 297.
void addView(kelto::drawkit::Database& database, const char* name, int flags, double x, double y, double width,
             double height)
{
    database.addRecord("VIEW", {{0, "VIEW"},
                                {100, "AcDbSymbolTableRecord"},
                                {100, "AcDbViewTableRecord"},
                                {2, name},
                                {70, std::to_string(flags)},
                                {40, std::to_string(height)},
                                {10, std::to_string(x)},
                                {20, std::to_string(y)},
                                {41, std::to_string(width)}});
}

void shootNamedViews(Gallery& gallery)
{
    GalleryViewer viewer;
    viewer.open(QStringLiteral("title_blocks.dxf"));
    kelto::drawkit::Database* database = viewer.frame().document().database();
    // Without an open drawing this picture is skipped and the next scene still runs.
    if (!database)
        return;
    addView(*database, "TITLE BLOCK", 0, 350.0, 30.0, 140.0, 60.0);
    addView(*database, "DETAIL A", 0, 100.0, 150.0, 80.0, 60.0);
    addView(*database, "SHEET", 1, 210.0, 148.5, 420.0, 297.0);
    kelto::drawkit::NamedViewsDialog dialog(*database, viewer.frame().activeView()->device(), &viewer.frame());
    gallery.shoot(dialog, QStringLiteral("viewer_named_views"));
}

void shootPassword(Gallery& gallery)
{
    CPasswordDlg dialog(QStringLiteral("装配图-A1.dwg"));
    gallery.shoot(dialog, QStringLiteral("viewer_password"));
}

} // namespace

void shootDialogScenes(Gallery& gallery)
{
    shootNamedViews(gallery);
    shootPassword(gallery);
}
