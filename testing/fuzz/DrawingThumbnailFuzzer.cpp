// Drawing thumbnails as the open dialog's preview reads them: the DXF
// text's thumbnail section, then its bitmap. Damaged input is refused with
// a reason; a bitmap that is drawn has a size within the reader's limits.
// The input is also tried as a bitmap on its own, so that the bitmap checks
// see every kind of header.
#include "FuzzCheck.h"

#include "viewer/app/DrawingThumbnail.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void checkBitmap(const QByteArray& bitmap)
{
    std::string error;
    const QImage image = DrawingThumbnail::toImage(bitmap, &error);
    if (image.isNull()) {
        fuzzCheck(!error.empty(), "a bitmap that is not drawn says why");
        return;
    }
    fuzzCheck(error.empty(), "a drawn bitmap has no error");
    fuzzCheck(image.width() > 0 && image.width() <= 8192 && image.height() > 0 && image.height() <= 8192,
              "a drawn bitmap is within the size limits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const QByteArray bitmap = DrawingThumbnail::fromDxfText(text, &error);
    if (bitmap.isEmpty())
        fuzzCheck(error.empty() || error.rfind("the thumbnail", 0) == 0, "a damaged section says why");
    else
        checkBitmap(bitmap);
    checkBitmap(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
