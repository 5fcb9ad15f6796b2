#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::win {

// The version record each program and module carries in its file, as the
// Windows builds carried a version resource. It is text, one value per line
// under the record's first line:
//
//   KeltoVersionRecord 1
//   \VarFileInfo\Translation=0409 04b0
//   \StringFileInfo\040904b0\FileVersion=1.0.0
//
// Values are found by the paths Windows queries a version resource with
// (compared without regard to case). The translation value lists pairs of
// language and code page in hexadecimal.
class VersionRecord {
public:
    static constexpr const char* kSectionName = ".kelto_version";
    static constexpr const char* kFirstLine = "KeltoVersionRecord 1";
    static constexpr const char* kTranslationPath = "\\VarFileInfo\\Translation";

    struct Translation {
        std::uint16_t language = 0;
        std::uint16_t codePage = 0;
    };

    // Nothing, with the line where reading stopped, for a damaged record.
    static std::optional<VersionRecord> parse(std::string_view text, std::string* error = nullptr);

    std::optional<std::string> value(std::string_view path) const;
    const std::vector<Translation>& translations() const { return m_translations; }

private:
    std::map<std::string, std::string> m_values;  // by path folded to lower case
    std::vector<Translation> m_translations;
};

} // namespace kelto::win
