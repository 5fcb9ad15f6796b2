/*
 * Turns the encrypted configuration text back into readable text. The salts are read from the
 * settings file on each call and checked, the key is derived from them and the request data, and
 * the decrypted text is cut after its last brace. The overload that takes the salts as an argument
 * does the work without touching the settings file.
 */
#include "foundation/CFunEcryptDecode.h"

#include "foundation/QAESEncryption.h"
#include "foundation/SessionStore.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSettings>

#include <glog/logging.h>

namespace {

constexpr int kSaltLength = 64;

bool isSalt(const QByteArray& salt)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    // The size test is needed beside the pattern, because "$" also matches before a final line
    // feed: 64 digits plus a line feed would otherwise pass.
    return salt.size() == kSaltLength && hex.match(QString::fromLatin1(salt)).hasMatch();
}

} // namespace

CFunEcryptDecode::CFunEcryptDecode(QObject* parent) : QObject(parent) {}

QString CFunEcryptDecode::settingsPath()
{
    return SessionStore::appDir() + QStringLiteral("/../setting/FileServerCipher.ini");
}

bool CFunEcryptDecode::readSalts(Salts& salts)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // A missing entry or file gives an empty text, which isSalt refuses. The salts stay as 64 text
    // digits and are not decoded to 32 bytes.
    salts.a = settings.value(QStringLiteral("Salts/SaltA")).toString().toLocal8Bit();
    salts.b = settings.value(QStringLiteral("Salts/SaltB")).toString().toLocal8Bit();
    return isSalt(salts.a) && isSalt(salts.b);
}

QByteArray CFunEcryptDecode::deriveKey(const QString& requestText, const QString& wbat, const QString& tenantId,
                                       const Salts& salts)
{
    // The MD5 digest goes into the next hash as 32 lower-case hexadecimal characters, not as 16
    // raw bytes. The order of the parts and this form must match the sender's, or the key differs.
    const QByteArray digest = QCryptographicHash::hash(requestText.toLocal8Bit() + salts.a, QCryptographicHash::Md5)
                                  .toHex();
    // The raw 32-byte digest is exactly the key length of AES-256.
    return QCryptographicHash::hash(salts.b + wbat.toLocal8Bit() + tenantId.toLocal8Bit() + digest,
                                    QCryptographicHash::Sha256);
}

QString CFunEcryptDecode::decryptDerived(const QString& cipherHex, const QString& requestText, const QString& wbat,
                                         const QString& tenantId) const
{
    Salts salts;
    if (!readSalts(salts)) {
        LOG(WARNING) << "The file-storage configuration cannot be decrypted: the salts in "
                     << settingsPath().toStdString() << " are missing or malformed";
        return QString();
    }
    return decryptDerived(cipherHex, requestText, wbat, tenantId, salts);
}

QString CFunEcryptDecode::decryptDerived(const QString& cipherHex, const QString& requestText, const QString& wbat,
                                         const QString& tenantId, const Salts& salts)
{
    // QByteArray::fromHex skips characters that are not hexadecimal digits.
    const QByteArray cipher = QByteArray::fromHex(cipherHex.toLatin1());
    const QAESEncryption aes(QAESEncryption::AES_256, QAESEncryption::ECB, QAESEncryption::PKCS7);
    const QString plain = QString::fromUtf8(aes.decode(cipher, deriveKey(requestText, wbat, tenantId, salts)));
    // The cut also drops padding left behind the text: for {"a":1} followed by 9 padding bytes,
    // end is 6 and the first 7 characters are kept.
    const int end = plain.lastIndexOf(QLatin1Char('}'));
    return end < 0 ? QString() : plain.left(end + 1);
}
