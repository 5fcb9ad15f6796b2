#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// Decrypts the file-storage configuration that the server sends encrypted.
// The key never travels: both ends derive it from the text of the request
// that asked for the configuration, the session's wbat, the tenant id and two
// salts, as SHA-256(saltB + wbat + tenantId + md5hex(request + saltA)); the
// cipher is AES-256-ECB.
//
// The salts are key material shared with the server. They are read from
// "FileServerCipher.ini" in the "setting" folder beside the program folder
// (group "Salts", keys "SaltA" and "SaltB", 64 hexadecimal digits each) and
// never logged.
class CFunEcryptDecode : public QObject {
    Q_OBJECT
public:
    struct Salts {
        QByteArray a;  // for the MD5 step
        QByteArray b;  // for the SHA-256 step
    };

    explicit CFunEcryptDecode(QObject* parent = nullptr);

    // The plain text, cut after its last "}"; empty when the salts are not
    // set up, the cipher text is not whole blocks, or nothing decrypts to a
    // text with a "}".
    QString decryptDerived(const QString& cipherHex, const QString& requestText, const QString& wbat,
                           const QString& tenantId) const;
    static QString decryptDerived(const QString& cipherHex, const QString& requestText, const QString& wbat,
                                  const QString& tenantId, const Salts& salts);

    static QByteArray deriveKey(const QString& requestText, const QString& wbat, const QString& tenantId,
                                const Salts& salts);
    // Reads the salts from the settings file; false when either is missing
    // or not 64 hexadecimal digits.
    static bool readSalts(Salts& salts);
    static QString settingsPath();
};
