#pragma once
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace kelto::host {

// One line of a host's record: a JSON object whose "event" member says what
// happened ("call", "notice", "open", "save", ...), with members
// set by name. Setting a member again replaces it; `append` adds to an array
// member.
class TranscriptEvent {
public:
    explicit TranscriptEvent(const std::string& event);

    TranscriptEvent& set(const char* key, const std::string& value);
    TranscriptEvent& set(const char* key, const char* value);
    TranscriptEvent& set(const char* key, int value);
    TranscriptEvent& set(const char* key, bool value);
    TranscriptEvent& set(const char* key, double value);
    TranscriptEvent& set(const char* key, const std::vector<std::string>& values);

    TranscriptEvent& append(const char* key, const std::string& value);
    TranscriptEvent& append(const char* key, int value);
    TranscriptEvent& append(const char* key, bool value);
    TranscriptEvent& append(const char* key, double value);

    std::string text() const;
    // Writes the line to the transcript.
    void emit() const;

private:
    TranscriptEvent& setValue(const char* key, rapidjson::Value value);
    TranscriptEvent& appendValue(const char* key, rapidjson::Value value);
    rapidjson::Value textValue(const std::string& text);

    rapidjson::Document m_document;
};

} // namespace kelto::host
