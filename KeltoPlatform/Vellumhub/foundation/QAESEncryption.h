#pragma once
#include <QByteArray>
#include <QObject>

// AES (FIPS 197) in the block modes of NIST SP 800-38A, with the block
// cipher taken from OpenSSL's libcrypto (constant-time, well tested) and the
// padding done here. Encryption pads the input first; decryption returns the
// blocks as they decrypt, padding included. Wrong key or vector lengths give
// an empty result, as does ECB/CBC input that is not whole blocks.
class QAESEncryption : public QObject {
    Q_OBJECT
public:
    enum Aes { AES_128 = 0, AES_192 = 1, AES_256 = 2 };
    enum Mode { ECB = 0, CBC = 1, CFB = 2, OFB = 3 };  // CFB is CFB128
    enum Padding { ZERO = 0, PKCS7 = 1, ISO = 2 };     // ISO: ISO/IEC 7816-4

    static constexpr int kBlockLength = 16;

    QAESEncryption(Aes keySize, Mode mode, Padding padding, QObject* parent = nullptr);

    // `iv` is ignored in ECB and must be 16 bytes in the other modes.
    QByteArray encode(const QByteArray& input, const QByteArray& key, const QByteArray& iv = QByteArray()) const;
    QByteArray decode(const QByteArray& input, const QByteArray& key, const QByteArray& iv = QByteArray()) const;

    // The input followed by the padding bytes of `padding`: zero padding adds
    // none to whole blocks, PKCS #7 and ISO/IEC 7816-4 always add at least one.
    static QByteArray pad(const QByteArray& input, Padding padding);

    int keyLength() const;
    int rounds() const;

private:
    QByteArray run(const QByteArray& input, const QByteArray& key, const QByteArray& iv, bool encrypt) const;

    Aes m_keySize;
    Mode m_mode;
    Padding m_padding;
};
