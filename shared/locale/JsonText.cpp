/*
 * Turns a piece of text into a RapidJSON document or into a one-line reason for refusing it. The
 * text is first searched for NUL bytes, then the reader sends its events through a depth-counting
 * handler that forwards them to the document. Refusing an event stops the reader, and the handler
 * remembers whether depth was the cause, so the error text can say so.
 */
#include "shared/locale/JsonText.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace kelto::locale {
namespace {

// Hands every event to the document that is being built, counting how deep
// arrays and objects are nested.
class DepthLimitedHandler {
public:
    DepthLimitedHandler(rapidjson::Document& target, int limit) : m_target(target), m_limit(limit) {}

    // The reader reports any refused event with the same general code; this flag tells the depth
    // limit apart.
    bool tooDeep() const { return m_tooDeep; }

    bool Null() { return m_target.Null(); }
    bool Bool(bool value) { return m_target.Bool(value); }
    bool Int(int value) { return m_target.Int(value); }
    bool Uint(unsigned value) { return m_target.Uint(value); }
    bool Int64(int64_t value) { return m_target.Int64(value); }
    bool Uint64(uint64_t value) { return m_target.Uint64(value); }
    bool Double(double value) { return m_target.Double(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_target.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_target.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_target.Key(text, length, copy); }
    bool StartObject() { return enter() && m_target.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        // Closing gives the level back, so siblings do not add up: "[[],[]]" reaches depth 2, not
        // 3.
        --m_depth;
        return m_target.EndObject(members);
    }
    bool StartArray() { return enter() && m_target.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --m_depth;
        return m_target.EndArray(elements);
    }

private:
    bool enter()
    {
        // With a limit of 2, "[[[" passes at depths 1 and 2 and is refused at 3. A limit of 0
        // still admits a bare number or string.
        m_tooDeep = ++m_depth > m_limit;
        return !m_tooDeep;
    }

    rapidjson::Document& m_target;
    int m_limit;
    int m_depth = 0;
    bool m_tooDeep = false;
};

} // namespace

bool parseJsonText(std::string_view text, int depthLimit, rapidjson::Document& document, std::string* error)
{
    // The reader takes a NUL byte for the end of the text and would ignore the rest.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        if (error)
            *error = "a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::Reader reader;
    // The stream is given the length, so the view need not end in a NUL.
    rapidjson::MemoryStream bytes(text.data(), text.size());
    DepthLimitedHandler handler(document, depthLimit);
    const auto parse = [&](rapidjson::Document& target) {
        return !reader.Parse<kFlags>(bytes, handler).IsError();
    };
    // Populate takes over the built value only when the callback returns true; after a failure the
    // document keeps its former value.
    document.Populate(parse);
    if (!reader.HasParseError())
        return true;
    if (error) {
        const std::string reason = handler.tooDeep()
                                       ? "nested deeper than " + std::to_string(depthLimit) + " levels"
                                       : rapidjson::GetParseError_En(reader.GetParseErrorCode());
        *error = reason + " at offset " + std::to_string(reader.GetErrorOffset());
    }
    return false;
}

} // namespace kelto::locale
