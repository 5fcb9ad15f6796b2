/*
 * Hands parsed options to a viewer as a fixed sequence of calls: open the drawing, set its mode
 * and permissions, then the print settings, an optional automatic print, and the sign
 * configuration. The print orientation is checked only when that print is reached, so a refusal
 * leaves the earlier calls in effect.
 */
#include "viewer/app/FrontOptionsRun.h"

#include "viewer/app/DWGCommandMgr.h"

namespace {

constexpr std::int32_t kInvalidPrintParameters = 4;

} // namespace

bool isPrintOrientation(const QString& orientation)
{
    return orientation.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0
        || orientation.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
}

std::optional<std::int32_t> runFrontOptions(const ViewerOptions& options, FrontViewer& viewer,
                                           const std::function<void(const QString&)>& tell)
{
    if (options.markupFile.isEmpty())
        viewer.OpenDrawing(options.paper);
    else
        viewer.OpenDrawingWithMarkup(options.paper, options.markupFile, options.node, options.person);
    viewer.SetMode(options.mode);
    viewer.EnableMarkup(options.enableMarkup != 0);
    viewer.EnableEdit(options.enableEdit != 0);
    if (!options.date.isEmpty())
        viewer.SetDate(options.date);
    viewer.EnablePrint(options.enablePrint != 0);
    if (options.enablePrint != 0) {
        // The notice only tells the user about the cap; the count passed on is used as it stands.
        // One arg() call fills both %1 places.
        if (options.printCountCapped)
            tell(QStringLiteral("The print count is limited to %1 copies; %1 copies will be printed.")
                     .arg(DWGCommandMgr::kMaxPrintCount));
        viewer.SetPrintCount(options.printCount);
    }
    if (options.pageSizeGiven) {
        // Returning here skips both AutoPrint and SetSignConfig. An empty orientation fails the
        // check too.
        if (!isPrintOrientation(options.orientation)) {
            tell(QStringLiteral("Invalid parameters for automatic printing,please reset it."));
            return kInvalidPrintParameters;
        }
        viewer.AutoPrint(options.pageName, options.orientation);
    }
    viewer.SetSignConfig(options.signConfig);
    return std::nullopt;
}
