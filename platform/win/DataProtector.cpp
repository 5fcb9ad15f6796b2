/*
 * Encrypts and decrypts strings under a key file that belongs to the user. protect obtains the key
 * through readOrCreateKey and joins marker, nonce, encrypted bytes and tag into one blob;
 * unprotect cuts the blob at the same offsets and uses readKey, so it does not create a key. Both
 * run the data through runCipher. The object holds just the folder, and the key is read from disk
 * on each call.
 */
#include "platform/win/DataProtector.h"

#include "platform/win/Failure.h"
#include "platform/win/ReadFile.h"
#include "platform/win/UserFolders.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelto::win {
namespace {

// The marker is both the blob's prefix and authenticated data, so changing it makes existing blobs
// unreadable.
constexpr std::string_view kMagic = "KPD1";
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr const char* kKeyFileName = "DataProtection.key";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Key bytes are wiped when they go out of scope.
struct SecretBytes {
    std::string bytes;
    // A plain memset on memory about to be freed may be optimised away; OPENSSL_cleanse is not.
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

const unsigned char* bytesOf(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytesOf(std::string& text)
{
    return reinterpret_cast<unsigned char*>(text.data());
}

// Places a new key file at `path` unless one exists: the key is written to
// a private temporary file and linked to its name, so that two programs
// creating the key at once agree on one key and none is ever replaced.
bool createKeyFile(const std::string& path, std::string* error)
{
    SecretBytes key{std::string(kKeySize, '\0')};
    if (RAND_bytes(bytesOf(key.bytes), static_cast<int>(kKeySize)) != 1)
        return fail(error, "cannot make a random key");
    std::string temporary = path + ".tmp-XXXXXX";
    // mkostemp creates the file with mode 0600, which checkKeyFile later demands, and writes the
    // chosen name into `temporary`.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!file) {
        // errno is saved first, since close and unlink may overwrite it.
        const int reason = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return fail(error, "cannot create " + temporary + ": " + std::strerror(reason));
    }
    // The key is flushed to disk before it gets its final name, so a crash in between does not
    // leave an incomplete key under that name.
    const bool written = std::fwrite(key.bytes.data(), 1, key.bytes.size(), file) == key.bytes.size()
        && std::fflush(file) == 0 && ::fsync(fd) == 0;
    std::fclose(file);
    // link fails with EEXIST when another program was faster. That counts as success: this key is
    // dropped, and the caller reads the one that is there.
    const bool linked = written && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    const int reason = errno;
    ::unlink(temporary.c_str());
    if (!linked)
        return fail(error, "cannot create the key file " + path + ": " + std::strerror(reason));
    return true;
}

bool checkKeyFile(const std::string& path, std::string* error)
{
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link fails the regular-file test below.
    if (::lstat(path.c_str(), &info) != 0)
        return fail(error, "cannot read the key file " + path + ": " + std::strerror(errno));
    // The mask 077 covers the group and other permissions: 0600 passes, while 0640 leaves 040 and
    // is refused.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return fail(error, "the key file " + path + " is not a private file of this user");
    return true;
}

// Encrypts or decrypts in one pass; GCM output is as long as its input, so `out` is sized once.
// The marker must go in before the data. When decrypting, the tag must already be set, because the
// final step is what compares it.
bool runCipher(EVP_CIPHER_CTX* context, bool encrypt, const std::string& in, std::string& out)
{
    int length = 0;
    out.resize(in.size());
    const auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
    // The marker is authenticated with the data.
    const auto* marker = reinterpret_cast<const unsigned char*>(kMagic.data());
    if (!update(context, nullptr, &length, marker, static_cast<int>(kMagic.size())))
        return false;
    if (!in.empty() && !update(context, bytesOf(out), &length, bytesOf(in), static_cast<int>(in.size())))
        return false;
    int finalLength = 0;
    const auto finish = encrypt ? EVP_EncryptFinal_ex : EVP_DecryptFinal_ex;
    return finish(context, bytesOf(out) + length, &finalLength) == 1;
}

} // namespace

std::string DataProtector::defaultKeyFolder()
{
    return environmentOr("KELTO_PROTECT_KEY_DIR", userSettingsFolder());
}

DataProtector::DataProtector(std::string keyFolder)
    : m_keyFolder(std::move(keyFolder))
{
}

std::string DataProtector::keyFilePath() const
{
    return m_keyFolder + "/" + kKeyFileName;
}

std::optional<std::string> DataProtector::readKey(std::string* error) const
{
    const std::string path = keyFilePath();
    const auto file = readWholeFile(path, error);
    if (!file)
        return std::nullopt;
    // A missing file arrives as a successful read with `exists` false, so it gets its own message.
    if (!file->exists) {
        fail(error, "this user has no data protection key (" + path + ")");
        return std::nullopt;
    }
    if (!checkKeyFile(path, error))
        return std::nullopt;
    if (file->bytes.size() != kKeySize) {
        fail(error, "the key file " + path + " is damaged");
        return std::nullopt;
    }
    return file->bytes;
}

std::optional<std::string> DataProtector::readOrCreateKey(std::string* error) const
{
    const std::string path = keyFilePath();
    // The test merely decides whether to try creating a key. If another program creates one in the
    // meantime, createKeyFile keeps that one, and reading it back from disk gives both programs
    // the same key.
    if (::access(path.c_str(), F_OK) != 0
        && (!createPrivateFolder(m_keyFolder, error) || !createKeyFile(path, error)))
        return std::nullopt;
    return readKey(error);
}

std::optional<std::string> DataProtector::protect(const std::string& plain, std::string* error) const
{
    auto key = readOrCreateKey(error);
    if (!key)
        return std::nullopt;
    const SecretBytes secret{std::move(*key)};
    // GCM must not see the same nonce twice under one key, so each call draws a new one; equal
    // texts therefore give different blobs.
    std::string nonce(kNonceSize, '\0');
    if (RAND_bytes(bytesOf(nonce), static_cast<int>(kNonceSize)) != 1) {
        fail(error, "cannot make a random nonce");
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string sealed;
    std::string tag(kTagSize, '\0');
    if (!context || !EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(secret.bytes), bytesOf(nonce))
        || !runCipher(context.get(), true, plain, sealed)
        || !EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag.data())) {
        fail(error, "cannot encrypt the data");
        return std::nullopt;
    }
    // The frame adds 4 + 12 + 16 = 32 bytes, so 10 bytes of text become a blob of 42.
    return std::string(kMagic) + nonce + sealed + tag;
}

std::optional<std::string> DataProtector::unprotect(const std::string& blob, std::string* error) const
{
    // Exactly 32 bytes is the blob of an empty text. Anything shorter would make the length
    // computed for `sealed` wrap around.
    if (blob.size() < kMagic.size() + kNonceSize + kTagSize) {
        fail(error, "the protected data is truncated");
        return std::nullopt;
    }
    if (blob.compare(0, kMagic.size(), kMagic) != 0) {
        fail(error, "the data is not protected data of this system");
        return std::nullopt;
    }
    auto key = readKey(error);
    if (!key)
        return std::nullopt;
    const SecretBytes secret{std::move(*key)};
    const std::string nonce = blob.substr(kMagic.size(), kNonceSize);
    // In a 42-byte blob the encrypted part starts at 16 and is 42 - 32 = 10 bytes long, and the
    // tag starts at 26.
    const std::string sealed = blob.substr(kMagic.size() + kNonceSize, blob.size() - kMagic.size() - kNonceSize - kTagSize);
    std::string tag = blob.substr(blob.size() - kTagSize);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string plain;
    if (!context || !EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(secret.bytes), bytesOf(nonce))
        || !EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data())
        || !runCipher(context.get(), false, sealed, plain)) {
        // Decryption fills `plain` before the tag is compared, so after a failure it may hold
        // unverified bytes, which are wiped and not returned.
        OPENSSL_cleanse(plain.data(), plain.size());
        fail(error, "the protected data was changed, truncated or made with another key");
        return std::nullopt;
    }
    return plain;
}

} // namespace kelto::win
