/*
 * Encrypts and decrypts byte arrays with OpenSSL's AES, after choosing a cipher by key size and
 * mode. Both directions end in run, which checks all lengths before touching OpenSSL; encode pads
 * first, while decode leaves padding in its result. Each call builds its own context, so one
 * object can serve many calls in turn without carrying state over.
 */
#include "foundation/QAESEncryption.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// Rows and columns follow the numeric values of Aes and Mode, so reordering either enum would
// silently pick another cipher. Nothing is checked here; run rejects values outside the table
// first.
const EVP_CIPHER* cipherFor(QAESEncryption::Aes keySize, QAESEncryption::Mode mode)
{
    using Factory = const EVP_CIPHER* (*)();
    static const Factory table[3][4] = {
        {EVP_aes_128_ecb, EVP_aes_128_cbc, EVP_aes_128_cfb128, EVP_aes_128_ofb},
        {EVP_aes_192_ecb, EVP_aes_192_cbc, EVP_aes_192_cfb128, EVP_aes_192_ofb},
        {EVP_aes_256_ecb, EVP_aes_256_cbc, EVP_aes_256_cfb128, EVP_aes_256_ofb},
    };
    return table[keySize][mode]();
}

} // namespace

QAESEncryption::QAESEncryption(Aes keySize, Mode mode, Padding padding, QObject* parent)
    : QObject(parent), m_keySize(keySize), m_mode(mode), m_padding(padding)
{
}

int QAESEncryption::keyLength() const
{
    // The enum value is the step: AES_192 is 1, which gives 24 bytes here and 12 in rounds.
    return 16 + 8 * m_keySize;
}

int QAESEncryption::rounds() const
{
    return 10 + 2 * m_keySize;
}

QByteArray QAESEncryption::pad(const QByteArray& input, Padding padding)
{
    // For 20 input bytes the remainder is 4, so 12 bytes are added: twelve zeros, twelve bytes of
    // value 12, or 0x80 and eleven zeros. For 16 bytes the remainder is 0, and the last two
    // schemes add a full block of 16.
    const int remainder = input.size() % kBlockLength;
    QByteArray padded = input;
    switch (padding) {
    case ZERO:
        if (remainder != 0)
            padded.append(kBlockLength - remainder, '\0');
        break;
    case PKCS7:
        padded.append(kBlockLength - remainder, static_cast<char>(kBlockLength - remainder));
        break;
    case ISO:
        padded.append(static_cast<char>(0x80));
        padded.append(kBlockLength - remainder - 1, '\0');
        break;
    }
    return padded;
}

QByteArray QAESEncryption::encode(const QByteArray& input, const QByteArray& key, const QByteArray& iv) const
{
    // Padding is applied in every mode, so CFB and OFB output is also a whole number of blocks
    // when a listed padding is set.
    return run(pad(input, m_padding), key, iv, true);
}

QByteArray QAESEncryption::decode(const QByteArray& input, const QByteArray& key, const QByteArray& iv) const
{
    return run(input, key, iv, false);
}

QByteArray QAESEncryption::run(const QByteArray& input, const QByteArray& key, const QByteArray& iv,
                               bool encrypt) const
{
    const bool known = m_keySize >= AES_128 && m_keySize <= AES_256 && m_mode >= ECB && m_mode <= OFB;
    const bool wholeBlocksOnly = m_mode == ECB || m_mode == CBC;
    // A refused call and a failed one both return an empty array, which is also what decoding
    // empty input gives.
    if (!known || key.size() != keyLength() || (m_mode != ECB && iv.size() != kBlockLength)
        || (wholeBlocksOnly && input.size() % kBlockLength != 0))
        return QByteArray();

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = m_mode == ECB ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
    // One spare block gives OpenSSL room beyond the input length; the surplus is cut off at the
    // end.
    QByteArray output(input.size() + kBlockLength, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first failing step, and a context that could not be allocated fails
    // it before any use.
    const bool ok = context
        && EVP_CipherInit_ex(context.get(), cipherFor(m_keySize, m_mode), nullptr, keyBytes, ivBytes,
                             encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1
        && EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                            input.size()) == 1
        && EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) == 1;
    if (!ok)
        return QByteArray();
    output.truncate(written + finalWritten);
    return output;
}
