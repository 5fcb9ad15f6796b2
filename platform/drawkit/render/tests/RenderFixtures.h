#pragma once
#include "platform/drawkit/db/Database.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <memory>
#include <string>

namespace kelto::drawkit {
class DrawingDevice;
}

namespace kelto::drawkit::test {

// A drawing of the renderer's fixtures (tests/fixtures, made by
// make_render_fixtures.py) or of the kit's own (platform/drawkit/tests/fixtures);
// fails the test when it does not read.
std::unique_ptr<Database> readRenderFixture(const std::string& name);
std::string renderFixtureFolder();
std::unique_ptr<Database> readKitFixture(const std::string& name);

// Sets the device to the drawing's model layout over `area`, showing the
// world window; false when the layout or the window is refused.
bool showModel(DrawingDevice& device, Database& database, const QRect& area, const QRectF& window);
// The device's drawing in a new image of the device's area.
QImage drawnImage(DrawingDevice& device);

} // namespace kelto::drawkit::test
