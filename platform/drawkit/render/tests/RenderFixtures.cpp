/*
 * Reads test drawings from two fixture folders under the source tree and turns them into images.
 * showModel fits a window to a device, and drawnImage then paints that device. The area has to be
 * set first, as drawnImage takes its image size from it.
 */
#include "RenderFixtures.h"

#include "platform/drawkit/render/DrawingDevice.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

namespace kelto::drawkit::test {

namespace {

std::unique_ptr<Database> readDrawing(const std::string& path)
{
    DrawingError error;
    auto database = Database::readFile(path, &error);
    // A failed read is recorded without ending the test and the null pointer is returned, so
    // callers check it before use.
    EXPECT_TRUE(database) << path << ": " << error.message;
    return database;
}

} // namespace

std::string renderFixtureFolder()
{
    return kelto::testing::sourceDir() + "/platform/drawkit/render/tests/fixtures";
}

std::unique_ptr<Database> readRenderFixture(const std::string& name)
{
    return readDrawing(renderFixtureFolder() + "/" + name);
}

std::unique_ptr<Database> readKitFixture(const std::string& name)
{
    return readDrawing(kelto::testing::sourceDir() + "/platform/drawkit/tests/fixtures/" + name);
}

bool showModel(DrawingDevice& device, Database& database, const QRect& area, const QRectF& window)
{
    if (!device.setLayout(database.findLayout("Model")))
        return false;
    device.setDeviceRect(area);
    return device.zoomWindow(window);
}

QImage drawnImage(DrawingDevice& device)
{
    QImage image(device.deviceRect().size(), QImage::Format_RGB32);
    device.draw(image);
    return image;
}

} // namespace kelto::drawkit::test
