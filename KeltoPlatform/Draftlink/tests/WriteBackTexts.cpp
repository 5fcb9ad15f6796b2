/*
 * Builds the text of a write-back command from its recorded fixture, escaping the drawings' folder
 * before it goes into the JSON.
 */
#include "KeltoPlatform/Draftlink/tests/WriteBackTexts.h"

#include "KeltoPlatform/Draftlink/tests/DraftlinkFixtures.h"
#include "testing/TempDir.h"

namespace draftlink::test {
namespace {

constexpr char kFolderPlace[] = "@DIR@";

// Puts a backslash before each quote and backslash, so C:\a becomes C:\\a.
std::string jsonEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

std::string writeBackFixtureName(int code)
{
    return "writeback_" + std::to_string(code) + ".json";
}

std::string writeBackText(int code, const std::string& drawingsFolder)
{
    std::string text = kelto::testing::readFile(fixturePath(writeBackFixtureName(code)));
    const std::string folder = jsonEscaped(drawingsFolder);
    // Each search restarts at the beginning, so the folder must not contain the placeholder. The
    // minus 1 drops the terminating null: 5 characters are replaced.
    for (std::size_t at; (at = text.find(kFolderPlace)) != std::string::npos;)
        text.replace(at, sizeof kFolderPlace - 1, folder);
    return text;
}

} // namespace draftlink::test
