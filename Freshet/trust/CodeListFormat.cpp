/*
 * Writes the list as text and reads it back in one strict form. readSigned checks the signature
 * first and hands only the signed body to parse, which refuses the whole text at the first
 * deviation. Whatever parse accepts, text would write again byte for byte; text itself checks
 * nothing, so its caller must supply a well-formed time, hashes and listable paths.
 */
#include "Freshet/trust/CodeListFormat.h"

#include "platform/win/CodeSignature.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace CodeListFormat {

namespace {

// The line end belongs to the comparison, so a first line such as "kelto-code-list 20" does not
// pass as this format.
constexpr std::string_view kHeader = "kelto-code-list 2\n";
constexpr std::string_view kSignedTag = "signed ";
constexpr std::size_t kHashDigits = 64;

// Upper-case digits are refused, so equal hashes are also equal as text.
bool isHashText(std::string_view text)
{
    return text.size() == kHashDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isTimeText(std::string_view text)
{
    // Each "d" stands for a digit and other characters for themselves. Only the shape is checked,
    // not whether month or hour is in range.
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.ddddddZ";
    if (text.size() != shape.size())
        return false;
    for (std::size_t at = 0; at < shape.size(); ++at) {
        const bool digit = text[at] >= '0' && text[at] <= '9';
        if (shape[at] == 'd' ? !digit : text[at] != shape[at])
            return false;
    }
    return true;
}

// The next line of `rest` without its "\n"; none when the line is not ended.
std::optional<std::string_view> takeLine(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return line;
}

} // namespace

std::string timeText(long long secondsSinceEpoch, int microseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // Room for any int the fields could hold; a time takes 27 characters.
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0. Zero seconds and 5 microseconds give
    // "1970-01-01T00:00:00.000005Z".
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, microseconds);
    return text;
}

std::string now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    // Only the part below a full second remains, so 1.5 s splits into 1 and 500000 and the field
    // keeps its six digits.
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(since - seconds);
    return timeText(seconds.count(), static_cast<int>(micro.count()));
}

bool isListablePath(std::string_view path)
{
    // The cast matters where char is signed: bytes of UTF-8 letters from 0x80 up would be negative
    // there and pass for control characters. "/" alone is refused.
    return path.size() > 1 && path.front() == '/'
           && std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string text(const CodeList& list)
{
    std::string text(kHeader);
    text += std::string(kSignedTag) + list.signedAt + '\n';
    // The map iterates in byte order of the paths, the order parse demands.
    for (const auto& [path, hash] : list.files)
        text += hash + ' ' + path + '\n';
    return text;
}

std::optional<CodeList> parse(std::string_view text)
{
    if (text.substr(0, kHeader.size()) != kHeader)
        return std::nullopt;
    std::string_view rest = text.substr(kHeader.size());
    const auto signedLine = takeLine(rest);
    if (!signedLine || signedLine->substr(0, kSignedTag.size()) != kSignedTag
        || !isTimeText(signedLine->substr(kSignedTag.size())))
        return std::nullopt;
    CodeList list;
    list.signedAt = std::string(signedLine->substr(kSignedTag.size()));
    while (!rest.empty()) {
        const auto line = takeLine(rest);
        // The length test comes first, so that position 64 exists when the blank is looked up: 64
        // digits, the blank and at least one more character make 66.
        if (!line || line->size() <= kHashDigits + 1 || (*line)[kHashDigits] != ' '
            || !isHashText(line->substr(0, kHashDigits)) || !isListablePath(line->substr(kHashDigits + 1)))
            return std::nullopt;
        const std::string path(line->substr(kHashDigits + 1));
        // Each path must be greater than the last, which refuses duplicates as well as disorder.
        if (!list.files.empty() && path <= list.files.rbegin()->first)
            return std::nullopt;
        list.files.emplace_hint(list.files.end(), path, std::string(line->substr(0, kHashDigits)));
    }
    return list;
}

std::optional<CodeList> readSigned(std::string_view bytes, const std::vector<std::string>& publicKeys,
                                   std::string* reason)
{
    namespace CodeSignature = kelto::win::CodeSignature;
    if (!CodeSignature::verifyBytes(bytes, publicKeys, reason))
        return std::nullopt;
    // The trailer is dereferenced without a test because verifyBytes has just succeeded on the
    // same bytes.
    auto list = parse(bytes.substr(0, CodeSignature::readTrailer(bytes)->bodySize));
    if (!list && reason)
        *reason = "the signed text is not a list of the tree's files";
    return list;
}

} // namespace CodeListFormat
