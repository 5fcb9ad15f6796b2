/*
 * Turns one typed answer into a change of the device's view. execute tries the keywords first,
 * then a factor ending in X, then a point, and throws a KitError when nothing fits or the device
 * refuses the change. After a change it tells the editor through noteViewChanged; the interactive
 * zoom leaves execute early and does this for itself.
 */
#include "platform/drawkit/render/ZoomCommand.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/TextInput.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/render/DragTracker.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"
#include "platform/drawkit/render/PointTracker.h"

#include <cmath>

namespace kelto::drawkit {

namespace {

// Dragging this many pixels up doubles the scale.
constexpr double kPixelsPerDoubling = 100.0;

// "2X", ".5X": a number and the letter X.
std::optional<double> scaleFactor(std::string_view option)
{
    // The letter tells a factor from other input: "2X" leaves "2" to parse, while "2" or "X" alone
    // is turned down here.
    if (option.size() < 2 || option.back() != 'X')
        return std::nullopt;
    return TextInput::parseNumber(option.substr(0, option.size() - 1));
}


} // namespace

ZoomCommand::ZoomCommand(Editor& editor) : Command(kEditorCommandGroup, "ZOOM", kNoUndoMarker), m_editor(editor) {}

void ZoomCommand::execute(CommandContext& context)
{
    UserIO& userIO = context.userIO();
    const std::string answer = userIO.getString(
        "Specify corner of window, enter a scale factor (nX), or [Extents/Window] <real time>:");
    const std::string option = ValueText::upper(ValueText::trimmed(answer));
    if (option.empty()) {
        zoomInteractively(userIO);
        return;
    }
    if (option == "E" || option == "EXTENTS") {
        if (!m_editor.device().zoomExtents())
            throw KitError(KitErrorCode::NotApplicable, "The drawing has no extents.");
    } else if (option == "W" || option == "WINDOW") {
        zoomWindow(userIO, std::nullopt);
    } else if (const auto factor = scaleFactor(option)) {
        zoomByFactor(*factor);
    } else if (const auto corner = TextInput::parsePoint(answer)) {
        zoomWindow(userIO, corner);
    } else {
        throw KitError(KitErrorCode::InvalidInput, "Requires a point, a scale factor (nX), Extents or Window.");
    }
    m_editor.noteViewChanged();
}

void ZoomCommand::zoomByFactor(double factor)
{
    const QRectF screen = m_editor.device().deviceRect();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negative factors.
    if (!(factor > 0.0) || !m_editor.device().zoomBy(factor, screen.center()))
        throw KitError(KitErrorCode::InvalidInput, "The view cannot be zoomed by that factor.");
}

void ZoomCommand::zoomWindow(UserIO& userIO, std::optional<Point3> firstCorner)
{
    const Point3 first = firstCorner ? *firstCorner : userIO.getPoint("Specify first corner:", InputOptions::kNoProjection);
    // The request below is given this local's address, so the frame has to be declared before it
    // and live until it returns.
    PointTracker frame(first, PointTracker::Shape::Rectangle);
    const Point3 second = userIO.getPoint("Specify opposite corner:",
                                          InputOptions::kNoProjection | InputOptions::kRectangle, &frame);
    // Normalizing lets the corners come in either order: (8, 1) and (2, 5) give the box from (2,
    // 1) to (8, 5).
    if (!m_editor.device().zoomWindow(QRectF(QPointF(first.x, first.y), QPointF(second.x, second.y)).normalized()))
        throw KitError(KitErrorCode::InvalidInput, "The window has no area.");
}

void ZoomCommand::zoomInteractively(UserIO& userIO)
{
    DragTracker zooming(m_editor, [this](const QPointF& step) {
        DrawingDevice& device = m_editor.device();
        // Device y points down, so an upward drag has a negative step: -100 gives a factor of 2
        // and +100 gives 0.5. Powers multiply, so two steps of -50 zoom as far as one of -100.
        return device.zoomBy(std::pow(2.0, -step.y() / kPixelsPerDoubling), QRectF(device.deviceRect()).center());
    });
    if (zooming.follow(userIO, "Press ESC or ENTER to exit, or drag up or down to zoom."))
        m_editor.noteViewChanged();
}

} // namespace kelto::drawkit
