/*
 * Checks the key derivation and the decryption of a storage configuration against one fixed
 * vector. The first tests pass the salts in directly and expect the exact clear text, or something
 * else when an input is changed or cut. The last test puts the salts in a settings file and goes
 * through the overload that reads them from there.
 */
#include "foundation/CFunEcryptDecode.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// A vector made outside this code: key = SHA-256(saltB + wbat + tenant +
// md5hex(request + saltA)) with sha256sum and md5sum, the cipher text with
// `openssl enc -aes-256-ecb` (PKCS #7 padding).
const QString kRequest = QStringLiteral(R"({"checkTime":"0000","docId":"0123456789abcdef0123456789abcdef"})");
const QString kWbat = QStringLiteral("wbat-7f3a");
const QString kTenant = QStringLiteral("t-001");
// Each salt is a two-character group repeated 32 times, which makes 64 characters. The settings
// test cuts one to 63 to get a salt that is refused.
const QByteArray kSaltA = QByteArray("a1").repeated(32);
const QByteArray kSaltB = QByteArray("b2").repeated(32);
const QByteArray kKeyHex = "61a66a8cce2abc90ad2b1a69d4380ee470d76688e0369d4067beda9a15eb217c";
const QString kPlain = QStringLiteral(
    R"({"surl":"obs.example.local","saccount":"ak","spwd":"sk","sbuck":"bucket1","dkey":"k1","type":"PUB_HUA_WEI_OBS"})");
// The clear text has 111 bytes, so one byte of padding fills it to 112. That is seven blocks of 16
// bytes, or 224 hex digits.
const QString kCipher = QStringLiteral(
    "ff94a2a12283000af1ebdd8ba42e406566227cc09f15a1db6702ee09214463415e58a6f9d63d67097594ab2d3c9a27c9"
    "f8638f2f3f199cab3a6ccc75d5639d5f0d312a77bb0d333f126275a9af9daca2b027924e77ef3a41252e3c7d6bdc2cef"
    "30e286d7bd25c3fb3674a86159a76f3d");

const CFunEcryptDecode::Salts kSalts{kSaltA, kSaltB};

QString decrypt(const QString& cipher, const QString& request = kRequest)
{
    return CFunEcryptDecode::decryptDerived(cipher, request, kWbat, kTenant, kSalts);
}

TEST(CFunEcryptDecode, DerivesTheKeyFromRequestWbatTenantAndSalts)
{
    EXPECT_EQ(CFunEcryptDecode::deriveKey(kRequest, kWbat, kTenant, kSalts).toHex(), kKeyHex);
}

TEST(CFunEcryptDecode, DecryptsToTheJsonTextWithoutItsPadding)
{
    EXPECT_EQ(decrypt(kCipher), kPlain);
    EXPECT_EQ(decrypt(kCipher.toUpper()), kPlain) << "upper-case digits decode alike";
    // The first 32 digits are one whole block, so the space and the line break sit between two
    // blocks.
    EXPECT_EQ(decrypt(kCipher.left(32) + QStringLiteral(" \n") + kCipher.mid(32)), kPlain)
        << "characters that are not digits are skipped";
}

TEST(CFunEcryptDecode, OtherKeyMaterialOrDamagedTextGivesNoConfiguration)
{
    QString otherRequest = kRequest;
    // The third character from the end is the last digit of docId. Changing it from "f" to "e"
    // keeps the length but alters the hash of the request, and with it the key.
    otherRequest[otherRequest.size() - 3] = QLatin1Char('e');
    EXPECT_NE(decrypt(kCipher, otherRequest), kPlain);
    EXPECT_NE(CFunEcryptDecode::decryptDerived(kCipher, kRequest, kWbat, QStringLiteral("t-002"), kSalts), kPlain);
    // Dropping two digits leaves 222, which is 111 bytes and no multiple of 16.
    EXPECT_EQ(decrypt(kCipher.left(kCipher.size() - 2)), QString()) << "not whole blocks";
    EXPECT_EQ(decrypt(QString()), QString());
    // A block without any "}" in its clear text.
    EXPECT_EQ(decrypt(kCipher.left(32)), QString());
}

class CFunEcryptDecodeSettings : public foundation_tests::ProgramFolder {};

TEST_F(CFunEcryptDecodeSettings, ReadsTheSaltsFromTheSettingFolderBesideTheProgram)
{
    // The program folder is "bin" and the file is written to "setting" next to it, so the lookup
    // has to go up one level from the program folder.
    SessionStore::instance()->setAppDir(dir() + QStringLiteral("/bin"));
    const CFunEcryptDecode decoder;
    // The same decoder succeeds further down, once a complete file exists. The salts must
    // therefore be read at the time of the call, and an earlier failure must not be remembered.
    EXPECT_EQ(decoder.decryptDerived(kCipher, kRequest, kWbat, kTenant), QString()) << "no settings file";

    write(QStringLiteral("setting/FileServerCipher.ini"), "[Salts]\nSaltA=" + kSaltA + "\nSaltB=" + kSaltB.left(63) + "\n");
    CFunEcryptDecode::Salts salts;
    EXPECT_FALSE(CFunEcryptDecode::readSalts(salts)) << "a salt one digit short";

    write(QStringLiteral("setting/FileServerCipher.ini"), "[Salts]\nSaltA=" + kSaltA + "\nSaltB=" + kSaltB + "\n");
    EXPECT_EQ(decoder.decryptDerived(kCipher, kRequest, kWbat, kTenant), kPlain);
}

} // namespace
