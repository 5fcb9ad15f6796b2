#pragma once
#include "platform/win/TextCodec.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelto::win {

class IniDocument;

// An INI file used the way the Windows profile functions use one: every call
// reads the file afresh, and every write changes one thing and saves the whole
// file atomically (readers see the old file or the new one, never a part).
// Names compare without regard to case (see IniDocument). The file's bytes are
// in the codec given here; text in and out is UTF-8.
//
// A missing file, section or key reads as the fallback. A file that cannot be
// read or is not text in its codec (binary data, bytes invalid in the codec)
// also reads as the fallback, with the reason in `error`, and is never
// overwritten: writes to it fail and leave it as it is.
class IniProfile {
public:
    explicit IniProfile(std::string path, TextCodec codec = TextCodec::Utf8);

    const std::string& path() const { return m_path; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback = {}, std::string* error = nullptr) const;
    // The section's "key=value" lines in file order (comments and blank lines left out).
    std::vector<std::string> readSection(const std::string& section, std::string* error = nullptr) const;
    std::vector<std::string> sectionNames(std::string* error = nullptr) const;
    std::vector<std::string> keyNames(const std::string& section, std::string* error = nullptr) const;

    // Names and values that would break the file's structure (line breaks, a
    // "]" in a section name, an "=" in a key) are refused with a reason.
    bool writeString(const std::string& section, const std::string& key, const std::string& value,
                     std::string* error = nullptr);
    bool writeSection(const std::string& section, const std::vector<std::string>& lines,
                      std::string* error = nullptr);
    // Removing what is not there succeeds and leaves the file untouched.
    bool deleteKey(const std::string& section, const std::string& key, std::string* error = nullptr);
    bool deleteSection(const std::string& section, std::string* error = nullptr);

private:
    std::optional<IniDocument> load(std::string* error) const;
    // Loads the file, lets `change` edit it and saves it when `change` says it changed something.
    bool modify(const std::function<bool(IniDocument&)>& change, std::string* error);

    std::string m_path;
    TextCodec m_codec;
};

} // namespace kelto::win
