// Code signature trailers: any bytes either carry a trailer that lies wholly
// inside them, or none; the check of a file never passes without a signer.
// Lists of code: any text either reads as a list that writes back as it
// was, or as none.
#include "FuzzCheck.h"

#include "platform/win/CodeSignature.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace CodeSignature = kelto::win::CodeSignature;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto trailer = CodeSignature::readTrailer(bytes)) {
        fuzzCheck(trailer->bodySize + trailer->signature.size() + 16 == size, "the trailer ends the file");
        fuzzCheck(CodeSignature::trailerFor(trailer->signature) == bytes.substr(trailer->bodySize),
                  "a read trailer writes back as it was");
    }
    fuzzCheck(!CodeSignature::verifyBytes(bytes, {}), "nothing passes without an accepted signer");
    if (const auto list = CodeSignature::parseCodeList(bytes))
        fuzzCheck(CodeSignature::codeListText(*list) == bytes, "a read list writes back as it was");
    fuzzCheck(!CodeSignature::readSignedCodeList(bytes, {}), "no list passes without an accepted signer");
    return 0;
}
