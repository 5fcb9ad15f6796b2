#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::win {

// Code signatures of programs and shared objects: a trailer appended to the
// file, which the loader ignores, holding an Ed25519 signature over the
// file's body (everything in front of the trailer):
//
//   body | signature | u32 LE signature length | u32 LE version (1) | "KELTOSIG"
//
// The signature signs "KELTO-CODESIGN-1" followed by the body's SHA-512. A
// file passes when its trailer is sound and one of the accepted signers'
// public keys verifies it. The accepted signers are a setting: PEM public
// key files ("*.pem") in a folder; none is built in, and with none nothing
// passes.
namespace CodeSignature {

struct Trailer {
    std::size_t bodySize = 0;
    std::string signature;
};

// The trailer of a file's bytes; none when the bytes carry no sound one.
std::optional<Trailer> readTrailer(std::string_view bytes);
// The trailer that signs a body with `signature`.
std::string trailerFor(std::string_view signature);
// What the signature signs for `body`.
std::string signedMessage(std::string_view body);

// The PEM texts of the public keys in `folder` ("*.pem", in name order).
std::vector<std::string> acceptedSigners(const std::string& folder);
// Whether the file at `path` carries a signature that one of `publicKeys`
// (PEM texts) verifies; false with the reason otherwise.
bool verifyFile(const std::string& path, const std::vector<std::string>& publicKeys, std::string* reason = nullptr);
bool verifyBytes(std::string_view bytes, const std::vector<std::string>& publicKeys, std::string* reason = nullptr);

// A signed list of code: which bytes may stand at which path of an install
// tree. Its body is a text signed with the same trailer as a file:
//
//   kelto-code-list 1
//   <SHA-256, 64 lower-case hex digits> <path below the root, "/" first>
//
// one line per file in the order of the paths' bytes, each ending with
// "\n"; paths hold no control characters.
using CodeList = std::map<std::string, std::string>;   // path -> SHA-256

std::string sha256Hex(std::string_view bytes);
std::string codeListText(const CodeList& list);
// None for a text that is not a whole list.
std::optional<CodeList> parseCodeList(std::string_view text);
// The list in signed `bytes` that one of `publicKeys` verifies; none, with
// the reason, otherwise.
std::optional<CodeList> readSignedCodeList(std::string_view bytes, const std::vector<std::string>& publicKeys,
                                           std::string* reason = nullptr);

} // namespace CodeSignature
} // namespace kelto::win
