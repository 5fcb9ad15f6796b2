/*
 * Gets the preview picture out of a DXF file. ofFile filters by name ending and size, fromDxfText
 * finds the thumbnail section and decodes its hexadecimal lines, and toImage checks the bitmap
 * header before Qt's BMP reader sees the data. An empty result from fromDxfText with an empty
 * error means that there is no thumbnail; with a text it means damage, which ofFile logs. The
 * error pointers are written without a check and must not be null.
 */
#include "viewer/app/DrawingThumbnail.h"

#include <QFile>

#include <cstdint>
#include <glog/logging.h>

namespace DrawingThumbnail {

namespace {

constexpr std::int64_t kLargestBitmap = 64 * 1024 * 1024;
constexpr std::int64_t kLargestFile = 512LL * 1024 * 1024;
constexpr std::int64_t kLargestSide = 8192;
constexpr std::int64_t kInfoHeader = 40;
constexpr std::int64_t kFileHeader = 14;

// Reads a DXF text pair by pair: code line, value line, without line ends
// and surrounding blanks.
class PairReader {
public:
    // The codes and values handed out are views into this text, which must outlive them.
    explicit PairReader(std::string_view text) : m_text(text) {}

    bool next(std::string_view& code, std::string_view& value)
    {
        if (m_at >= m_text.size())
            return false;
        code = line();
        value = line();
        return true;
    }

private:
    std::string_view line()
    {
        // A code on the last line has no value line after it.
        if (m_at >= m_text.size())
            return {};
        // A last line without a line end stops at the end of the text; m_at then lies one past the
        // size, which the >= tests take as finished.
        const std::size_t end = std::min(m_text.find('\n', m_at), m_text.size());
        std::string_view found = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        while (!found.empty() && (found.back() == '\r' || found.back() == ' ' || found.back() == '\t'))
            found.remove_suffix(1);
        while (!found.empty() && (found.front() == ' ' || found.front() == '\t'))
            found.remove_prefix(1);
        return found;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An odd length is refused before anything is appended, but a bad digit leaves the bytes decoded
// before it, so the caller must drop `bytes` on false.
bool appendHex(std::string_view hex, QByteArray& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    for (std::size_t index = 0; index < hex.size(); index += 2) {
        const int high = hexDigit(hex[index]);
        const int low = hexDigit(hex[index + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.append(char(high * 16 + low));
    }
    return true;
}

// Reads four bytes, lowest first, starting from the highest: 28 00 00 00 gives 40. The cast to
// unsigned keeps bytes from 0x80 up from spreading their sign. The caller makes sure that `at` + 3
// is inside the array.
std::uint32_t u32(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = value << 8 | std::uint8_t(bytes[at + index]);
    return value;
}

std::uint16_t u16(const QByteArray& bytes, int at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

void putU32(QByteArray& bytes, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        bytes.append(char(value >> (8 * index) & 0xFF));
}

// Sets the reason and returns a null image, so that a check can refuse in one statement.
QImage refuse(std::string* error, const char* reason)
{
    *error = reason;
    return {};
}

// The section's data from its "90" size on, up to the section's end.
QByteArray sectionData(PairReader& reader, std::string* error)
{
    std::string_view code;
    std::string_view value;
    QByteArray bytes;
    std::int64_t declared = -1;
    while (reader.next(code, value)) {
        // Code 0 opens the next DXF record, here normally the section's end.
        if (code == "0")
            break;
        if (code == "90") {
            try {
                // stoll throws on a text without a number or one out of range; both become -1,
                // which the range check refuses.
                declared = std::stoll(std::string(value));
            } catch (const std::exception&) {
                declared = -1;
            }
            if (declared <= 0 || declared > kLargestBitmap) {
                *error = "the thumbnail's size is not a size";
                return {};
            }
        } else if (code == "310") {
            // Two digits make one byte, so the size is tested before decoding and `bytes` never
            // outgrows the declared size. Data that comes before its size is refused too, as
            // `declared` is still -1.
            if (declared < 0 || bytes.size() + std::int64_t(value.size() / 2) > declared || !appendHex(value, bytes)) {
                *error = "the thumbnail's data is damaged";
                return {};
            }
        }
    }
    // Catches a section without a size as well as one with too little data.
    if (declared < 0 || bytes.size() != declared) {
        *error = "the thumbnail's data is not the size it declares";
        return {};
    }
    return bytes;
}

} // namespace

QByteArray fromDxfText(std::string_view text, std::string* error)
{
    error->clear();
    PairReader reader(text);
    std::string_view code;
    std::string_view value;
    bool sectionStarts = false;
    while (reader.next(code, value)) {
        // The name counts only in the pair right after "0 / SECTION", so the same text elsewhere
        // in the drawing does not match.
        if (sectionStarts && code == "2" && value == "THUMBNAILIMAGE")
            return sectionData(reader, error);
        sectionStarts = code == "0" && value == "SECTION";
    }
    return {};
}

QImage toImage(const QByteArray& bitmap, std::string* error)
{
    if (bitmap.size() < kInfoHeader)
        return refuse(error, "the thumbnail is too short for a bitmap");
    // The length check above covers these fixed offsets, which all lie in the first 40 bytes.
    // Width and height are read as signed, because a negative height marks a bitmap stored from
    // the top row down.
    const std::int64_t headerSize = u32(bitmap, 0);
    const std::int64_t width = std::int32_t(u32(bitmap, 4));
    const std::int64_t height = std::int32_t(u32(bitmap, 8));
    const int bits = u16(bitmap, 14);
    const std::uint32_t compression = u32(bitmap, 16);
    const std::int64_t colorsUsed = u32(bitmap, 32);
    if (headerSize < kInfoHeader || headerSize > bitmap.size())
        return refuse(error, "the thumbnail's bitmap header is damaged");
    // These limits also keep the size calculation below far inside 64 bits.
    if (width <= 0 || width > kLargestSide || height == 0 || height > kLargestSide || height < -kLargestSide)
        return refuse(error, "the thumbnail's size is out of range");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refuse(error, "the thumbnail's colour depth is not drawn");
    // Compression 3 means uncompressed pixels with colour masks, which fits 16 and 32 bits alone.
    const bool masks = compression == 3 && (bits == 16 || bits == 32);
    if (compression != 0 && !masks)
        return refuse(error, "the thumbnail is compressed");
    // Zero colours used stands for the full table, so 8 bits give 256 entries.
    const std::int64_t paletteSize = bits <= 8 ? (colorsUsed ? colorsUsed : std::int64_t(1) << bits) : 0;
    if (paletteSize > (std::int64_t(1) << bits) && bits <= 8)
        return refuse(error, "the thumbnail's palette is too long");
    // Rows are padded to four bytes: 10 pixels of 24 bits need 30 bytes and take 32.
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    // Three masks of four bytes follow a 40-byte header; a longer one is taken to hold them
    // itself. With 40 bytes, 8 bits and a full palette the pixels start at 40 + 1024 = 1064.
    const std::int64_t bitsOffset = headerSize + (masks && headerSize == kInfoHeader ? 12 : 0) + paletteSize * 4;
    if (bitsOffset + rowBytes * (height < 0 ? -height : height) > bitmap.size())
        return refuse(error, "the thumbnail's bits are cut short");
    // The section holds the bitmap without its file header, which the BMP reader needs: two
    // letters, the file size, a reserved zero and the pixel offset, 14 bytes in all. For the
    // offset 1064 the last field is 1078.
    QByteArray file("BM");
    putU32(file, std::uint32_t(kFileHeader + bitmap.size()));
    putU32(file, 0);
    putU32(file, std::uint32_t(kFileHeader + bitsOffset));
    file.append(bitmap);
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        return refuse(error, "the thumbnail's bitmap cannot be read");
    error->clear();
    return image;
}

QImage ofFile(const QString& path)
{
    // All three accepted endings have four characters, so one cut serves them, and other names are
    // answered without opening the file.
    const QString kind = path.right(4).toLower();
    if (kind != QLatin1String(".dwg") && kind != QLatin1String(".dxf") && kind != QLatin1String("_del"))
        return {};
    QFile file(path);
    // The size is checked before readAll takes the whole file into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return {};
    const QByteArray text = file.readAll();
    // A DWG file (its version code first) carries no thumbnail we can read.
    if (text.startsWith("AC10"))
        return {};
    std::string error;
    const QByteArray bitmap = fromDxfText(std::string_view(text.constData(), std::size_t(text.size())), &error);
    if (bitmap.isEmpty()) {
        if (!error.empty())
            LOG(WARNING) << path.toStdString() << ": " << error;
        return {};
    }
    QImage image = toImage(bitmap, &error);
    if (image.isNull())
        LOG(WARNING) << path.toStdString() << ": " << error;
    return image;
}

} // namespace DrawingThumbnail
