#pragma once
#include <cstddef>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace kelto::fstow {

// An MD5 computed piece by piece, as bytes stream through a transfer.
class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    void update(const void* bytes, size_t count);
    // Ends the computation; further updates are ignored.
    void finish();
    std::string hex() const;
    // The form of the Content-MD5 header: Base64 of the 16 raw bytes.
    std::string base64() const;

    // The digest of a whole file; false when it cannot be read.
    static bool ofFile(const std::string& path, Md5Digest& digest);
    // Base64 of raw bytes (the Content-MD5 form of a raw digest).
    static std::string toBase64(const std::string& raw);

private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> m_context;
    std::string m_raw;
};

} // namespace kelto::fstow
