#pragma once
// JSON parsing for text that may come from a hostile peer or a damaged file.
//
// RapidJSON's default parser descends one C++ call per nesting level, so a
// few hundred kilobytes of "[" end the process with a stack overflow; and
// everything that walks a parsed document afterwards (writers, deep copies,
// recursive readers) descends per level as well. `parseBoundedJson` parses
// iteratively and refuses, as a parse error, a text that nests arrays and
// objects deeper than a limit, so that no later walk can be driven deep.
// Header-only: the client, the platform stand-ins and plmsim all use it.

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kelto::json {

// Deeper than any document the system writes or reads (the deepest, node
// trees and registry files, take two levels per tree level).
constexpr unsigned kDefaultMaxJsonDepth = 512;

// Passes every event to the document and stops the reader, with
// kParseErrorTermination, at the first array or object beyond the limit.
template <typename Handler>
class DepthLimitedHandler {
public:
    using Ch = typename Handler::Ch;

    DepthLimitedHandler(Handler& handler, unsigned maxDepth)
        : m_handler(handler), m_maxDepth(maxDepth)
    {
    }

    bool Null() { return m_handler.Null(); }
    bool Bool(bool value) { return m_handler.Bool(value); }
    bool Int(int value) { return m_handler.Int(value); }
    bool Uint(unsigned value) { return m_handler.Uint(value); }
    bool Int64(int64_t value) { return m_handler.Int64(value); }
    bool Uint64(uint64_t value) { return m_handler.Uint64(value); }
    bool Double(double value) { return m_handler.Double(value); }
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return m_handler.RawNumber(text, length, copy);
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return m_handler.String(text, length, copy);
    }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy) { return m_handler.Key(text, length, copy); }
    bool StartObject() { return enter() && m_handler.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return leave() && m_handler.EndObject(members); }
    bool StartArray() { return enter() && m_handler.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return leave() && m_handler.EndArray(elements); }

private:
    bool enter() { return ++m_depth <= m_maxDepth; }
    bool leave()
    {
        --m_depth;
        return true;
    }

    Handler& m_handler;
    unsigned m_maxDepth;
    unsigned m_depth = 0;
};

// Parses `size` bytes of UTF-8 at `text` into `document`, iteratively, with
// the extra RapidJSON flags `flags`. On failure the document keeps what it
// held. A text nested deeper than `maxDepth` fails with
// kParseErrorTermination at the offset of the first level too many. A NUL
// byte fails with kParseErrorValueInvalid at its offset: the reader takes it
// for the end of the text and would accept whatever follows it unread.
template <unsigned flags = rapidjson::kParseDefaultFlags, typename Document>
rapidjson::ParseResult parseBoundedJson(Document& document, const char* text, std::size_t size,
                                        unsigned maxDepth = kDefaultMaxJsonDepth)
{
    using Encoding = typename Document::EncodingType;
    rapidjson::ParseResult result;
    if (const void* nul = size == 0 ? nullptr : std::memchr(text, '\0', size)) {
        result.Set(rapidjson::kParseErrorValueInvalid, static_cast<const char*>(nul) - text);
        return result;
    }
    auto generate = [&](Document& handler) {
        rapidjson::MemoryStream bytes(text, size);
        rapidjson::EncodedInputStream<Encoding, rapidjson::MemoryStream> input(bytes);
        rapidjson::GenericReader<Encoding, Encoding> reader;
        DepthLimitedHandler<Document> limited(handler, maxDepth);
        result = reader.template Parse<flags | rapidjson::kParseIterativeFlag>(input, limited);
        return !result.IsError();
    };
    document.Populate(generate);
    return result;
}

template <unsigned flags = rapidjson::kParseDefaultFlags, typename Document>
rapidjson::ParseResult parseBoundedJson(Document& document, const std::string& text,
                                        unsigned maxDepth = kDefaultMaxJsonDepth)
{
    return parseBoundedJson<flags>(document, text.data(), text.size(), maxDepth);
}

// What went wrong, in words.
inline std::string jsonErrorReason(const rapidjson::ParseResult& result, unsigned maxDepth = kDefaultMaxJsonDepth)
{
    return result.Code() == rapidjson::kParseErrorTermination
        ? "arrays and objects nest deeper than " + std::to_string(maxDepth) + " levels"
        : std::string(rapidjson::GetParseError_En(result.Code()));
}

// What went wrong and where, in words: "<reason> at offset <n>".
inline std::string describeJsonError(const rapidjson::ParseResult& result, unsigned maxDepth = kDefaultMaxJsonDepth)
{
    return jsonErrorReason(result, maxDepth) + " at offset " + std::to_string(result.Offset());
}

} // namespace kelto::json
