/*
 * Splits a file into body and trailer and checks the signature in the trailer against a list of
 * public keys. verifyFile loads the bytes for verifyBytes, which finds the end of the body with
 * readTrailer, rebuilds the signed text with signedMessage and tries the keys in turn. trailerFor
 * writes the layout that readTrailer reads, so the two must change together. Signed code lists use
 * the same check, and their text is parsed after it has passed.
 */
#include "platform/win/CodeSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace kelto::win::CodeSignature {

namespace {

constexpr std::string_view kMagic = "KELTOSIG";
constexpr std::string_view kDomain = "KELTO-CODESIGN-1";
constexpr std::uint32_t kVersion = 1;
// An Ed25519 signature is 64 bytes; nothing longer is read.
constexpr std::uint32_t kLongestSignature = 1024;
constexpr std::size_t kFixedPart = 4 + 4 + kMagic.size();
constexpr std::string_view kListHeader = "kelto-code-list 1\n";
constexpr std::size_t kHashDigits = 2 * SHA256_DIGEST_LENGTH;

// The caller makes sure that four bytes exist at `at`. Going from the last byte down makes the
// first one lowest, so 40 00 00 00 gives 64; the unsigned char cast keeps bytes above 7f from
// extending their sign over the word.
std::uint32_t readWord(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

void appendWord(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool fail(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
    return false;
}

struct KeyRelease {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextRelease {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// A key text that does not parse, or a key of another type than Ed25519, counts as not verifying,
// so the caller simply goes on to the next key.
bool verifiedBy(const std::string& publicKeyPem, std::string_view message, std::string_view signature)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> source(
        BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())), BIO_free);
    if (!source)
        return false;
    std::unique_ptr<EVP_PKEY, KeyRelease> key(PEM_read_bio_PUBKEY(source.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_MD_CTX, ContextRelease> context(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself, so no digest is named here and the message is passed
    // whole in one call.
    if (!key || !context || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519
        || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size())
           == 1;
}

bool isHashText(std::string_view text)
{
    return text.size() == kHashDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isListedPath(std::string_view path)
{
    return path.size() > 1 && path.front() == '/'
           && std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

std::optional<Trailer> readTrailer(std::string_view bytes)
{
    if (bytes.size() < kFixedPart || bytes.substr(bytes.size() - kMagic.size()) != kMagic)
        return std::nullopt;
    // For a 100-byte body and a 64-byte signature the file has 180 bytes: `words` is 164, the
    // length read there is 64, and the body ends at 164 - 64 = 100.
    const std::size_t words = bytes.size() - kFixedPart;
    const std::uint32_t length = readWord(bytes, words);
    const std::uint32_t version = readWord(bytes, words + 4);
    // A length above `words` would make the subtraction below wrap around. A length equal to
    // `words` is accepted and means an empty body.
    if (version != kVersion || length == 0 || length > kLongestSignature || length > words)
        return std::nullopt;
    Trailer trailer;
    trailer.bodySize = words - length;
    trailer.signature = std::string(bytes.substr(trailer.bodySize, length));
    return trailer;
}

std::string trailerFor(std::string_view signature)
{
    std::string trailer(signature);
    appendWord(trailer, static_cast<std::uint32_t>(signature.size()));
    appendWord(trailer, kVersion);
    trailer += kMagic;
    return trailer;
}

// The message is 16 + 64 = 80 bytes long whatever the size of the body. The fixed prefix keeps a
// signature over a bare SHA-512 digest from counting as a code signature.
std::string signedMessage(std::string_view body)
{
    unsigned char digest[SHA512_DIGEST_LENGTH];
    SHA512(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest);
    return std::string(kDomain) + std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// A folder that cannot be opened gives an empty list, which verifyBytes refuses.
std::vector<std::string> acceptedSigners(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code failed;
    for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed)) {
        if (entry->path().extension() == ".pem" && entry->is_regular_file(failed))
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> keys;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        keys.push_back(text.str());
    }
    return keys;
}

bool verifyBytes(std::string_view bytes, const std::vector<std::string>& publicKeys, std::string* reason)
{
    if (publicKeys.empty())
        return fail(reason, "no signer is accepted");
    const std::optional<Trailer> trailer = readTrailer(bytes);
    if (!trailer)
        return fail(reason, "the file carries no code signature");
    const std::string message = signedMessage(bytes.substr(0, trailer->bodySize));
    for (const std::string& key : publicKeys) {
        if (verifiedBy(key, message, trailer->signature))
            return true;
    }
    return fail(reason, "no accepted signer signed the file as it is");
}

bool verifyFile(const std::string& path, const std::vector<std::string>& publicKeys, std::string* reason)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(reason, "the file cannot be read: " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The temporary string lives until the call returns, so the view that verifyBytes takes of it
    // stays valid.
    return verifyBytes(bytes.str(), publicKeys, reason);
}


std::string sha256Hex(std::string_view bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    // The digits must be lower case, because isHashText refuses "AF" where it accepts "af".
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xf]);
    }
    return text;
}

std::string codeListText(const CodeList& list)
{
    std::string text(kListHeader);
    // The map iterates in the byte order of its paths, which is the order parseCodeList insists
    // on.
    for (const auto& [path, hash] : list)
        text += hash + ' ' + path + '\n';
    return text;
}

std::optional<CodeList> parseCodeList(std::string_view text)
{
    if (text.substr(0, kListHeader.size()) != kListHeader)
        return std::nullopt;
    CodeList list;
    for (std::string_view rest = text.substr(kListHeader.size()); !rest.empty();) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        // The size test comes first: it guarantees 64 digits, the space and at least one path
        // byte, so the indexing after it stays inside the line.
        if (line.size() <= kHashDigits + 1 || line[kHashDigits] != ' ' || !isHashText(line.substr(0, kHashDigits))
            || !isListedPath(line.substr(kHashDigits + 1)))
            return std::nullopt;
        const std::string path(line.substr(kHashDigits + 1));
        // Each path must be greater than the one before, which refuses duplicates as well as
        // disorder and makes the end of the map the right place to insert.
        if (!list.empty() && path <= list.rbegin()->first)
            return std::nullopt;
        list.emplace_hint(list.end(), path, std::string(line.substr(0, kHashDigits)));
    }
    return list;
}

std::optional<CodeList> readSignedCodeList(std::string_view bytes, const std::vector<std::string>& publicKeys,
                                           std::string* reason)
{
    if (!verifyBytes(bytes, publicKeys, reason))
        return std::nullopt;
    // verifyBytes succeeded on these bytes, so readTrailer finds the trailer again and its result
    // can be dereferenced unchecked.
    auto list = parseCodeList(bytes.substr(0, readTrailer(bytes)->bodySize));
    if (!list)
        fail(reason, "the signed text is not a list of code");
    return list;
}

} // namespace kelto::win::CodeSignature
