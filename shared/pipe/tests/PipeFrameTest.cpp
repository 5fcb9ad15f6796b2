/*
 * Checks the frame coding and the gzip coding below it in memory, with no pipe or second process.
 * A frame is one command byte, one flag byte, eight decimal digits for the length and then the
 * gzip payload. The round-trip tests encode a text, give the first 10 bytes to readHeader and the
 * rest to decodePayload. The refusal tests feed tables of malformed input to the same two
 * functions, and the last tests call the gzip functions directly to pin down their output limits.
 */
#include "shared/pipe/PipeFrame.h"
#include "shared/pipe/ZlibGzip.h"
#include "shared/pipe/tests/GzipStream.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string header(const char* lengthField)
{
    // The explicit count of 2 keeps the zero flag byte, at which a plain C string would end.
    // `lengthField` must have eight characters to fill the 10-byte header.
    return std::string("\x03\x00", 2) + lengthField;
}

} // namespace

TEST(PipeFrame, AnEmptyTextIsTheHeaderAloneWithZeroLength)
{
    std::string frame;
    std::string error;
    ASSERT_TRUE(PipeFrame::encode(2, 0, "", frame, error));
    EXPECT_EQ(frame, std::string("\x02\x00", 2) + "00000000");

    PipeFrame read;
    ASSERT_TRUE(read.readHeader(frame.data(), error)) << error;
    EXPECT_EQ(read.length, 0);
    EXPECT_EQ(read.payloadSize(), 0u);
}

TEST(PipeFrame, TheLengthFieldCountsHeaderAndPayloadInEightDigits)
{
    std::string frame;
    std::string error;
    ASSERT_TRUE(PipeFrame::encode(3, 0, "hello", frame, error));
    // The stream is a 10-byte gzip header, 7 bytes of deflate data and an 8-byte trailer. With the
    // frame's own 10 bytes that makes 35, the number in the length field.
    ASSERT_EQ(gzipOf("hello").size(), 25u);
    EXPECT_EQ(frame.size(), 35u);
    EXPECT_EQ(frame.substr(2, 8), "00000035");
    EXPECT_EQ(frame.substr(10), gzipOf("hello"));

    PipeFrame read;
    ASSERT_TRUE(read.readHeader(frame.data(), error));
    EXPECT_EQ(read.length, 35);
    EXPECT_EQ(read.payloadSize(), 25u);
    std::string text;
    ASSERT_TRUE(PipeFrame::decodePayload(frame.substr(10), text, error)) << error;
    EXPECT_EQ(text, "hello");
}

TEST(PipeFrame, CommandAndFlagAreTheirLowEightBits)
{
    std::string error;
    PipeFrame read;
    ASSERT_TRUE(read.readHeader(PipeFrame::buildHeader(200, 1, 0).data(), error));
    EXPECT_EQ(read.command, 200);
    EXPECT_EQ(read.flag, 1);
    // 360 and 258 keep only their low eight bits, 104 and 2. 99999999 is the largest length that
    // eight digits can hold.
    ASSERT_TRUE(read.readHeader(PipeFrame::buildHeader(256 + 104, 256 + 2, 99999999).data(), error));
    EXPECT_EQ(read.command, 104);
    EXPECT_EQ(read.flag, 2);
    EXPECT_EQ(read.length, 99999999);
}

TEST(PipeFrame, RefusesLengthFieldsThatAreNotAFrameLength)
{
    // atoi would skip the space or accept the sign and still return a number, so each character
    // must be checked as a digit. In the zero-byte row the literal is split because a hex escape
    // would otherwise swallow the digits after it. Length 10 is refused because an empty text is
    // written as 0.
    const struct {
        const char* label;
        std::string header;
    } cases[] = {
        {"letters", header("12ab5678")},
        {"leading space, read by atoi", header(" 0000035")},
        {"plus sign", header("+0000035")},
        {"minus sign", header("-0000035")},
        {"zero byte", std::string("\x03\x00" "0000003\x00", 10)},
        {"length 1", header("00000001")},
        {"length 10, a header counted for an empty text", header("00000010")},
    };
    for (const auto& c : cases) {
        PipeFrame read;
        std::string error;
        EXPECT_FALSE(read.readHeader(c.header.data(), error)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
    }
}

TEST(PipeFrame, ATextIsCutAtItsFirstZeroByte)
{
    std::string text;
    std::string error;
    // The count of 11 carries the zero byte and "tail" into the stream. The stream is intact and
    // inflates to all 11 bytes, and the text is then cut to 6.
    ASSERT_TRUE(PipeFrame::decodePayload(gzipOf(std::string("Secuss\0tail", 11)), text, error));
    EXPECT_EQ(text, "Secuss");
}

TEST(PipeFrame, APayloadThatIsNotOneWholeGzipStreamIsAnError)
{
    const std::string stream = gzipOf("{\"Root\":{\"CAD_name\":\"bracket\"}}");
    std::string damagedCheck = stream;
    damagedCheck[damagedCheck.size() - 6] ^= 0x5A;
    // Without its last 4 bytes the stream still holds the whole text and its check value and lacks
    // only the length field, yet it must be refused. The 10-byte row is a gzip header with no
    // data.
    const struct {
        const char* label;
        std::string payload;
        const char* reason;
    } cases[] = {
        {"not gzip", "this is not a gzip stream", "damaged"},
        {"zlib wrapper instead of gzip", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8), "damaged"},
        {"cut short", stream.substr(0, stream.size() - 4), "cut short"},
        {"header only", stream.substr(0, 10), "cut short"},
        {"damaged check value", damagedCheck, "damaged"},
        {"bytes after the stream", stream + "xyz", "follow the end"},
    };
    for (const auto& c : cases) {
        std::string text = "before";
        std::string error;
        EXPECT_FALSE(PipeFrame::decodePayload(c.payload, text, error)) << c.label;
        // The reason is looked for inside the message, so rewording the messages can break this
        // test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
    }
}

TEST(ZlibGzip, DecompressionStopsAtItsOutputLimit)
{
    const std::string text(1000, 'x');
    const std::string stream = gzipOf(text);
    std::string output;
    std::string error;
    EXPECT_EQ(zlibGzipDecompress(stream.data(), stream.size(), output, 1000, &error), 0) << error;
    EXPECT_EQ(output, text);
    // The limit is inclusive: 1000 bytes pass at 1000 and fail at 999. The output still holds the
    // earlier result here, so the last check proves that a failure clears it.
    EXPECT_EQ(zlibGzipDecompress(stream.data(), stream.size(), output, 999, &error), -1);
    EXPECT_NE(error.find("limit"), std::string::npos);
    EXPECT_TRUE(output.empty());
}

TEST(ZlibGzip, CompressionReportsInputItCouldNotTakeAndRefusesNoInput)
{
    std::string output;
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 1000000; ++i)
        noise += static_cast<char>(random());
    // Random bytes do not compress, so a million of them cannot fit in 1000. Some input is taken
    // before the output fills up, which puts the count left over between 0 and the full size.
    const long long left = zlibGzipCompress(noise.data(), noise.size(), output, 1000);
    EXPECT_GT(left, 0);
    EXPECT_LT(left, static_cast<long long>(noise.size()));
    EXPECT_EQ(zlibGzipCompress("", 0, output, 1000), -1);
    EXPECT_EQ(zlibGzipCompress(nullptr, 5, output, 1000), -1);
    // All input taken, but the finished stream does not fit.
    EXPECT_EQ(zlibGzipCompress("hello", 5, output, 20), -1);
}
