/*
 * Turns the bytes of a plot style table into a PlotStyleTable in stages: check the header, inflate
 * the body, parse its lines into a tree of nodes, then build the styles from that tree. A stage
 * that meets malformed input throws FileFault, which read turns into an empty result and a filled
 * error. kindOf has to run before body, because it establishes that the header is long enough for
 * the length words to be read. readFile puts a size-limited load from disk in front of read.
 */
#include "platform/drawkit/plot/PlotStyleFile.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

namespace kelto::drawkit {

namespace {

constexpr std::string_view kVersion = "PIAFILEVERSION_2.0,";
constexpr std::string_view kCodec = ",compress\r\npmzlibcodec";
constexpr std::size_t kTextHeaderSize = 48;
constexpr int kDeepestGroup = 3;
// The tags are the top byte of a stored 32-bit colour and tell how its lower 24 bits are to be
// taken.
constexpr std::uint32_t kObjectColorTag = 0xC3;
constexpr std::uint32_t kTrueColorTag = 0xC2;
constexpr int kDitherPolicy = 1;
constexpr int kGreyScalePolicy = 2;

// Where reading stopped and why; caught in read().
struct FileFault : std::runtime_error {
    // Lines count from 1 within the inflated body; 0 marks a fault tied to no particular line.
    FileFault(const std::string& message, long line) : std::runtime_error(message), line(line) {}
    long line;
};

// A group has children and an empty value; a value line has no children.
struct Node {
    std::string key;
    std::string value;
    long line = 0;
    std::vector<Node> children;

    // The first match wins when a key is repeated.
    const Node* child(std::string_view name) const
    {
        for (const Node& node : children) {
            if (node.key == name)
                return &node;
        }
        return nullptr;
    }
};

// Little-endian: bytes 10 27 00 00 (hex) give 0x2710, or 10000. The unsigned cast keeps bytes from
// 0x80 up from being sign-extended. The caller guarantees four bytes from the given position.
std::uint32_t word(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

PlotStyleTable::Kind kindOf(std::string_view bytes)
{
    if (bytes.size() < PlotStyleFile::kHeaderSize || bytes.substr(0, kVersion.size()) != kVersion)
        throw FileFault("not a plot style table (no version header)", 0);
    const std::string_view kind = bytes.substr(kVersion.size(), 7);
    // The parts add up to 19 + 7 + 22 = 48. The sum is tested so that the texts and the header
    // size cannot drift apart: changing one alone would refuse every file.
    if (bytes.substr(kVersion.size() + 7, kCodec.size()) != kCodec ||
        kVersion.size() + 7 + kCodec.size() != kTextHeaderSize)
        throw FileFault("not a zlib-compressed plot style table", 0);
    if (kind == "CTBVER1")
        return PlotStyleTable::Kind::ColorDependent;
    if (kind == "STBVER1")
        return PlotStyleTable::Kind::Named;
    throw FileFault("unknown plot style table kind", 0);
}

// The checksum word is not checked: the zlib stream carries its own.
std::string body(std::string_view bytes)
{
    const std::uint32_t length = word(bytes, kTextHeaderSize + 4);
    const std::uint32_t compressed = word(bytes, kTextHeaderSize + 8);
    // The declared length is bounded before the buffer is allocated, since a 32-bit word could
    // otherwise ask for almost 4 GiB.
    if (length > PlotStyleFile::kLargestBody)
        throw FileFault("the table's text is too large", 0);
    if (compressed != bytes.size() - PlotStyleFile::kHeaderSize)
        throw FileFault("the compressed length does not match the file", 0);
    std::string text(length, '\0');
    uLongf produced = length;
    const int status = uncompress(reinterpret_cast<Bytef*>(text.data()), &produced,
                                  reinterpret_cast<const Bytef*>(bytes.data() + PlotStyleFile::kHeaderSize), compressed);
    // The length goes in as the buffer's capacity and comes back as the bytes written. A body
    // shorter than declared fails the second test, a longer one does not return Z_OK.
    if (status != Z_OK || produced != length)
        throw FileFault("the compressed body is damaged", 0);
    return text;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

Node parseBody(std::string_view text)
{
    Node root;
    // The path from the root to the innermost open group. The pointers stay valid although the
    // vectors reallocate, because nodes are appended only to the innermost group, and pointers to
    // its own children were popped when those closed.
    std::vector<Node*> open{&root};
    long line = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A last line without a newline ends at the text's size; start then passes the size and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view content = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++line;
        if (content.empty())
            continue;
        if (content == "}") {
            if (open.size() == 1)
                throw FileFault("a group closes that was never opened", line);
            open.pop_back();
            continue;
        }
        Node node;
        node.line = line;
        if (content.back() == '{') {
            // The root is counted as well, so three levels of groups can be open and a fourth is
            // refused.
            if (int(open.size()) > kDeepestGroup)
                throw FileFault("groups nest too deep", line);
            node.key = std::string(trimmed(content.substr(0, content.size() - 1)));
            open.back()->children.push_back(std::move(node));
            open.push_back(&open.back()->children.back());
            continue;
        }
        // Only the first equals sign splits the line, so a value may contain more of them.
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos)
            throw FileFault("a line is neither a value nor a group", line);
        node.key = std::string(trimmed(content.substr(0, equals)));
        node.value = std::string(content.substr(equals + 1));
        open.back()->children.push_back(std::move(node));
    }
    if (open.size() != 1)
        throw FileFault("a group is never closed", line);
    return root;
}

// Texts are written after a double quote that is not always closed.
std::string textOf(const Node* node)
{
    if (!node)
        return {};
    std::string_view value = node->value;
    if (!value.empty() && value.front() == '"')
        value.remove_prefix(1);
    // Tested on what is left after the opening quote is removed, so a value that is a lone quote
    // becomes empty instead of being cut twice.
    if (!value.empty() && value.back() == '"')
        value.remove_suffix(1);
    return std::string(value);
}

// A missing node gives the fallback, but one that is present must be a number from end to end:
// "12x" and an empty value are both faults. from_chars ignores the locale, so the decimal sign is
// a dot.
template <typename Number>
Number numberOf(const Node* node, Number otherwise)
{
    if (!node)
        return otherwise;
    const std::string_view value = trimmed(node->value);
    Number result{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (error != std::errc() || end != value.data() + value.size())
        throw FileFault("\"" + node->key + "\" is not a number", node->line);
    return result;
}

std::optional<std::uint32_t> colorOf(const Node* node)
{
    // Parsing as 64 bits and then narrowing lets signed and unsigned spellings meet: -1023410177
    // and 3271557119 both become 0xC2FFFFFF, true colour white. A missing node takes the object's
    // tag and returns before the throw reads node->line.
    const auto value = static_cast<std::uint32_t>(numberOf<std::int64_t>(node, std::int64_t(0xC3FFFFFF)));
    const std::uint32_t tag = value >> 24;
    if (tag == kObjectColorTag)
        return std::nullopt;
    if (tag == kTrueColorTag)
        return value & 0xFFFFFFu;
    throw FileFault("a colour is neither the object's nor a true colour", node->line);
}

// Weights keep the order of the file, and styleOf uses a style's number as a position in this
// list: 2 picks the third entry. Without the table the list is empty and only the object's own
// weight is accepted.
std::vector<double> lineWeightsOf(const Node& root)
{
    std::vector<double> weights;
    if (const Node* table = root.child("custom_lineweight_table")) {
        for (const Node& entry : table->children)
            weights.push_back(numberOf<double>(&entry, 0.0));
    }
    return weights;
}

PlotStyle styleOf(const Node& node, const std::vector<double>& lineWeights)
{
    PlotStyle style;
    style.name = textOf(node.child("name"));
    style.description = textOf(node.child("description"));
    style.color = colorOf(node.child("color"));
    // The policy is a set of bits: 3 turns on both dither and grey scale, 0 neither.
    const int policy = numberOf<int>(node.child("color_policy"), kDitherPolicy);
    style.dither = (policy & kDitherPolicy) != 0;
    style.greyScale = (policy & kGreyScalePolicy) != 0;
    style.screening = numberOf<int>(node.child("screen"), 100);
    if (style.screening < 0 || style.screening > 100)
        throw FileFault("screening lies outside 0 to 100", node.line);
    const int weight = numberOf<int>(node.child("lineweight"), PlotStyleFile::kObjectLineWeight);
    if (weight != PlotStyleFile::kObjectLineWeight) {
        if (weight < 0 || std::size_t(weight) >= lineWeights.size())
            throw FileFault("a line weight names no entry of the table", node.line);
        style.lineWeight = lineWeights[std::size_t(weight)];
    }
    return style;
}

PlotStyleTable tableOf(PlotStyleTable::Kind kind, const Node& root)
{
    const Node* styles = root.child("plot_style");
    if (!styles)
        throw FileFault("the table holds no plot styles", 0);
    const std::vector<double> lineWeights = lineWeightsOf(root);
    std::vector<PlotStyle> read;
    for (const Node& node : styles->children)
        read.push_back(styleOf(node, lineWeights));
    // Colour indices map to styles by position, so any other count would leave indices without a
    // style or styles without an index.
    if (kind == PlotStyleTable::Kind::ColorDependent && read.size() != PlotStyleTable::kColorStyles)
        throw FileFault("a colour-dependent table holds 255 styles", styles->line);
    if (read.empty())
        throw FileFault("the table holds no plot styles", styles->line);
    PlotStyleTable table(kind, std::move(read));
    table.setDescription(textOf(root.child("description")));
    return table;
}

} // namespace

// A null error is allowed, and on success error is left untouched.
std::optional<PlotStyleTable> PlotStyleFile::read(std::string_view bytes, DrawingError* error)
{
    try {
        const PlotStyleTable::Kind kind = kindOf(bytes);
        return tableOf(kind, parseBody(body(bytes)));
    } catch (const FileFault& fault) {
        if (error)
            *error = DrawingError{fault.what(), fault.line};
    }
    return std::nullopt;
}

std::optional<PlotStyleTable> PlotStyleFile::readFile(const std::string& path, DrawingError* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = DrawingError{"cannot open " + path, 0};
        return std::nullopt;
    }
    std::string bytes;
    // One byte more than the largest accepted file is requested. If it arrives, the file is too
    // large; a shorter file ends the read early and gcount gives its true size.
    bytes.resize(kHeaderSize + kLargestBody + 1);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(file.gcount()));
    if (bytes.size() > kHeaderSize + kLargestBody) {
        if (error)
            *error = DrawingError{"the plot style table is too large", 0};
        return std::nullopt;
    }
    return read(bytes, error);
}

} // namespace kelto::drawkit
