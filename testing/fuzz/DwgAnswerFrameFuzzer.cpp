// The DWG reader's answers as they arrive in pieces: each is either refused
// with a reason or taken whole, never longer than announced nor than the limit.
#include "FuzzCheck.h"

#include "platform/drawkit/dwg/DwgAnswerFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using kelto::drawkit::DwgAnswerFrame;

namespace {
constexpr std::size_t kLimit = 1 << 12;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says how the rest is cut into the pieces reads return.
    const std::size_t piece = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    DwgAnswerFrame answer(kLimit);
    bool taken = true;
    for (std::size_t at = 0; at < size - 1 && taken && !answer.complete(); at += piece)
        taken = answer.take(bytes + at, std::min(piece, size - 1 - at));
    fuzzCheck(taken == answer.problem().empty(), "a refused answer says why, a taken one does not");
    fuzzCheck(answer.body().size() <= kLimit, "no answer is taken past the limit");
    return 0;
}
