/*
 * Signs single files and whole install trees with an Ed25519 key. loadKey() comes first: it checks
 * the key and keeps its PEM text, from which signFile() builds a fresh key object for each
 * signature. signTree() hashes the files below a root into a list, writes the list and passes it
 * to signFile(), so a list carries the same kind of trailer as a program. Failures return false
 * with a reason that names the path.
 */
#include "tools/codesign/CodeSigner.h"

#include "Freshet/trust/CodeListFormat.h"
#include "Freshet/trust/FileDigest.h"
#include "Freshet/trust/UpdateTree.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodeSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace CodeSignature = kelto::win::CodeSignature;

namespace {

bool readAll(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

struct KeyRelease {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyRelease>;

// Gives an empty Key when the text holds no readable private key. The BIO reads from the memory of
// `pem` without copying it, so it must not outlive this call.
Key parseKey(const std::string& pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> source(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                     BIO_free);
    return Key(source ? PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, nullptr) : nullptr);
}

} // namespace

bool CodeSigner::loadKey(const std::string& privateKeyPath, std::string& reason)
{
    std::string pem;
    if (!readAll(privateKeyPath, pem)) {
        reason = "the key cannot be read: " + privateKeyPath;
        return false;
    }
    const Key key = parseKey(pem);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        reason = "the key is not an Ed25519 private key in PEM form: " + privateKeyPath;
        return false;
    }
    // Stored only after both checks, so a failed load leaves an earlier key in place.
    m_keyPem = pem;
    return true;
}

bool CodeSigner::signFile(const std::string& path, std::string& reason) const
{
    std::string bytes;
    if (!readAll(path, bytes)) {
        reason = "the file cannot be read: " + path;
        return false;
    }
    // An old trailer is cut off before signing, so the signature covers the body alone and signing
    // twice does not stack trailers.
    if (const auto trailer = CodeSignature::readTrailer(bytes))
        bytes.resize(trailer->bodySize);
    const std::string message = CodeSignature::signedMessage(bytes);
    const Key key = parseKey(m_keyPem);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // Ed25519 takes no separate digest, hence the null digest, and OpenSSL signs it only in one
    // call over the whole message. The signature is 64 bytes long.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                          message.size())
               != 1) {
        reason = "signing failed: " + path;
        return false;
    }
    bytes += CodeSignature::trailerFor(std::string_view(reinterpret_cast<const char*>(signature), length));
    return kelto::win::writeFileAtomically(path, bytes, &reason);
}

std::string CodeSigner::treeListPath()
{
    return std::string(UpdateTree::kUpdateFolder) + "/" + UpdateTree::kCodeList;
}

bool CodeSigner::signTree(const std::string& root, std::string& reason) const
{
    namespace fs = std::filesystem;
    const fs::path top(root);
    const std::string listRelative = treeListPath();
    const std::string workFolder = std::string(UpdateTree::kUpdateFolder) + "/" + UpdateTree::kWorkFolder;
    CodeListFormat::CodeList list;
    list.signedAt = CodeListFormat::now();
    std::error_code failed;
    // Errors of the walk land in `failed` instead of being thrown, and end the loop.
    for (fs::recursive_directory_iterator entry(top, failed), end; !failed && entry != end; entry.increment(failed)) {
        const std::string relative = entry->path().lexically_relative(top).generic_string();
        if (relative == workFolder) {
            // Skipping the entry alone would still walk into the folder.
            entry.disable_recursion_pending();
            continue;
        }
        // The list cannot hold its own hash, since adding it would change the file. Links need
        // their own test because is_regular_file() follows them. Directories are passed over here
        // but still walked into.
        if (relative == listRelative || !entry->is_regular_file(failed) || entry->is_symlink(failed))
            continue;
        // A name the list cannot hold would make a list that no workstation reads.
        if (!CodeListFormat::isListablePath("/" + relative)) {
            reason = "the file's name cannot be listed (it holds a control character): " + entry->path().string();
            return false;
        }
        const auto hash = FileDigest::sha256Hex(entry->path().string());
        if (!hash) {
            reason = "the file cannot be read: " + entry->path().string();
            return false;
        }
        // Paths are listed from the root with a leading slash: "plugin/a.lsp" becomes
        // "/plugin/a.lsp".
        list.files["/" + relative] = *hash;
    }
    // A walk that broke off must not produce a list, because it would lack files.
    if (failed) {
        reason = "the tree cannot be read: " + root + ": " + failed.message();
        return false;
    }
    const std::string listPath = (top / listRelative).string();
    fs::create_directories(fs::path(listPath).parent_path(), failed);
    // The list has to be on disk first, as signFile() reads it back and appends the trailer.
    return kelto::win::writeFileAtomically(listPath, CodeListFormat::text(list), &reason)
           && signFile(listPath, reason);
}
