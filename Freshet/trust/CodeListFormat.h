#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The signed list of an update tree, as the codesign tool writes it and the
// updater reads it: which bytes may stand at which path, and when the
// administrator signed it. Its body is a text signed with the code-signature
// trailer (kelto::win::CodeSignature):
//
//   kelto-code-list 2
//   signed <UTC time, "YYYY-MM-DDTHH:MM:SS.ffffffZ">
//   <SHA-256, 64 lower-case hex digits> <path below the root, "/" first>
//
// one line per file in the order of the paths' bytes, each ending with "\n";
// paths hold no control characters. The time is fixed-width, so texts order
// as times do.
namespace CodeListFormat {

struct CodeList {
    std::string signedAt;
    std::map<std::string, std::string> files;   // path -> SHA-256

    bool operator==(const CodeList& other) const { return signedAt == other.signedAt && files == other.files; }
};

// The time text of `secondsSinceEpoch` and `microseconds` in UTC.
std::string timeText(long long secondsSinceEpoch, int microseconds);
// The time text of now.
std::string now();
bool isListablePath(std::string_view path);
std::string text(const CodeList& list);
// None for a text that is not a whole list.
std::optional<CodeList> parse(std::string_view text);
// The list in signed `bytes` that one of `publicKeys` (PEM texts) verifies;
// none, with the reason, otherwise.
std::optional<CodeList> readSigned(std::string_view bytes, const std::vector<std::string>& publicKeys,
                                   std::string* reason = nullptr);

} // namespace CodeListFormat
