/*
 * Builds one JSON object member by member and writes it to the transcript as a single line. The
 * typed overloads wrap their argument in a JSON value and pass it to setValue or appendValue,
 * which return the event so that calls can be chained. Nothing reaches the transcript before emit.
 */
#include "platform/hostscript/TranscriptEvent.h"

#include "platform/hostscript/Transcript.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kelto::host {

TranscriptEvent::TranscriptEvent(const std::string& event)
{
    m_document.SetObject();
    set("event", event);
}

rapidjson::Value TranscriptEvent::textValue(const std::string& text)
{
    // Passing the allocator makes rapidjson copy the bytes, so the event does not depend on the
    // caller's string.
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), m_document.GetAllocator());
}

TranscriptEvent& TranscriptEvent::setValue(const char* key, rapidjson::Value value)
{
    // A repeated key is replaced in place: a=1, b=2, a=3 gives {"a":3,"b":2}.
    auto found = m_document.FindMember(key);
    if (found != m_document.MemberEnd())
        found->value = std::move(value);
    else
        m_document.AddMember(textValue(key), std::move(value), m_document.GetAllocator());
    return *this;
}

TranscriptEvent& TranscriptEvent::appendValue(const char* key, rapidjson::Value value)
{
    auto found = m_document.FindMember(key);
    // A value that is not an array gives way to a new one: after set("n", 1), append("n", 2)
    // leaves "n":[2].
    if (found == m_document.MemberEnd() || !found->value.IsArray()) {
        setValue(key, rapidjson::Value(rapidjson::kArrayType));
        // Adding a member can move the member storage, so the earlier iterator must not be reused.
        found = m_document.FindMember(key);
    }
    found->value.PushBack(std::move(value), m_document.GetAllocator());
    return *this;
}

TranscriptEvent& TranscriptEvent::set(const char* key, const std::string& value)
{
    return setValue(key, textValue(value));
}

// Without this overload a string literal would convert to bool, not std::string, and be recorded
// as true.
TranscriptEvent& TranscriptEvent::set(const char* key, const char* value)
{
    return setValue(key, textValue(value));
}

TranscriptEvent& TranscriptEvent::set(const char* key, int value)
{
    return setValue(key, rapidjson::Value(value));
}

TranscriptEvent& TranscriptEvent::set(const char* key, bool value)
{
    return setValue(key, rapidjson::Value(value));
}

TranscriptEvent& TranscriptEvent::set(const char* key, double value)
{
    return setValue(key, rapidjson::Value(value));
}

TranscriptEvent& TranscriptEvent::set(const char* key, const std::vector<std::string>& values)
{
    // An empty vector is still recorded, as [].
    rapidjson::Value array(rapidjson::kArrayType);
    for (const std::string& value : values)
        array.PushBack(textValue(value), m_document.GetAllocator());
    return setValue(key, std::move(array));
}

TranscriptEvent& TranscriptEvent::append(const char* key, const std::string& value)
{
    return appendValue(key, textValue(value));
}

TranscriptEvent& TranscriptEvent::append(const char* key, int value)
{
    return appendValue(key, rapidjson::Value(value));
}

TranscriptEvent& TranscriptEvent::append(const char* key, bool value)
{
    return appendValue(key, rapidjson::Value(value));
}

TranscriptEvent& TranscriptEvent::append(const char* key, double value)
{
    return appendValue(key, rapidjson::Value(value));
}

std::string TranscriptEvent::text() const
{
    rapidjson::StringBuffer buffer;
    // This writer adds no line breaks and escapes those inside texts, which keeps the record on
    // one line.
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    m_document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void TranscriptEvent::emit() const
{
    Transcript::write(text());
}

} // namespace kelto::host
