// Macros answering a command's requests: every macro is read word by word
// into points, distances, texts and selections; what does not read is the
// kit's error, never a crash, and the words never hold a separator.
#include "FuzzCheck.h"

#include "platform/drawkit/command/MacroInput.h"
#include "platform/drawkit/command/ScriptedInput.h"
#include "platform/drawkit/db/KitError.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace kelto::drawkit;

namespace {

void askOnce(MacroInput& macro, unsigned kind)
{
    switch (kind % 5) {
    case 0: {
        const Point3 point = macro.getPoint("Point:");
        fuzzCheck(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z), "points are finite");
        break;
    }
    case 1:
        fuzzCheck(std::isfinite(macro.getDist("Distance:", kind & 128)), "distances are finite");
        break;
    case 2:
        macro.getString("Text:");
        break;
    case 3:
        fuzzCheck(macro.select().empty(), "a macro selects nothing");
        break;
    default: {
        const std::string word = macro.nextWord();
        fuzzCheck(word.find_first_of(" \t\r\n") == std::string::npos, "a word holds no separator");
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedInput rest;
    MacroInput macro(std::string(reinterpret_cast<const char*>(data), size), rest);
    unsigned kind = size > 0 ? data[0] : 0;
    std::size_t asked = 0;
    while (macro.hasInput()) {
        fuzzCheck(++asked <= size, "every request takes at least one character");
        try {
            askOnce(macro, kind);
        } catch (const KitError&) {
        }
        kind = kind * 31 + 7;
    }
    fuzzCheck(rest.requests().empty(), "no request reaches past the macro while it has words");
    return 0;
}
