/*
 * Checks QAESEncryption against published vectors and fixed rules for padding, lengths and rounds.
 * The vectors are kept as hex text, decoded for each call and compared as hex again, in both
 * directions and for every key size and mode listed. Padding is tested separately through the
 * static pad, which needs no key. The closing tests fix what callers depend on: decode leaves
 * padding in place, OFB accepts a partial block, and unusable arguments give an empty result.
 */
#include "foundation/QAESEncryption.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// An empty string gives an empty array, which is how the ECB rows pass no vector.
QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

// All byte strings are hex text; the vector is empty where the mode does not use one.
struct KnownAnswer {
    const char* name;
    QAESEncryption::Aes keySize;
    QAESEncryption::Mode mode;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;
};

// SP 800-38A, appendix F: the same four blocks under each key size and mode.
constexpr const char* kPlain38A = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
// Two hex digits make a byte, so the three keys have 16, 24 and 32 bytes, as their key sizes
// demand.
constexpr const char* kKey128 = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr const char* kKey192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
constexpr const char* kKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// One block of 16 bytes, shared by the CBC, CFB and OFB rows whatever the key size.
constexpr const char* kIv = "000102030405060708090a0b0c0d0e0f";
// Named because the partial-block test cuts its input from the same ciphertext.
constexpr const char* kOfb128Cipher = "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
                                      "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e";

// CFB and OFB rows with the same key agree in their first 16 bytes and differ afterwards. Both XOR
// the first block with the encrypted vector; then CFB feeds back the ciphertext and OFB the key
// stream. For AES-128 both start with 3b3fd92e and end the first block with e83cfb4a.
const KnownAnswer kKnownAnswers[] = {
    // FIPS 197, appendix C.
    {"Fips197Aes128", QAESEncryption::AES_128, QAESEncryption::ECB, "000102030405060708090a0b0c0d0e0f", "",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"Fips197Aes192", QAESEncryption::AES_192, QAESEncryption::ECB,
     "000102030405060708090a0b0c0d0e0f1011121314151617", "", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"Fips197Aes256", QAESEncryption::AES_256, QAESEncryption::ECB,
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
    {"Ecb128", QAESEncryption::AES_128, QAESEncryption::ECB, kKey128, "", kPlain38A,
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"Ecb192", QAESEncryption::AES_192, QAESEncryption::ECB, kKey192, "", kPlain38A,
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {"Ecb256", QAESEncryption::AES_256, QAESEncryption::ECB, kKey256, "", kPlain38A,
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {"Cbc128", QAESEncryption::AES_128, QAESEncryption::CBC, kKey128, kIv, kPlain38A,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"Cbc192", QAESEncryption::AES_192, QAESEncryption::CBC, kKey192, kIv, kPlain38A,
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"Cbc256", QAESEncryption::AES_256, QAESEncryption::CBC, kKey256, kIv, kPlain38A,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    {"Cfb128Aes128", QAESEncryption::AES_128, QAESEncryption::CFB, kKey128, kIv, kPlain38A,
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
    {"Cfb128Aes192", QAESEncryption::AES_192, QAESEncryption::CFB, kKey192, kIv, kPlain38A,
     "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a"
     "2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff"},
    {"Cfb128Aes256", QAESEncryption::AES_256, QAESEncryption::CFB, kKey256, kIv, kPlain38A,
     "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
     "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
    {"Ofb128", QAESEncryption::AES_128, QAESEncryption::OFB, kKey128, kIv, kPlain38A, kOfb128Cipher},
    {"Ofb192", QAESEncryption::AES_192, QAESEncryption::OFB, kKey192, kIv, kPlain38A,
     "cdc80d6fddf18cab34c25909c99a4174fcc28b8d4c63837c09e81700c1100401"
     "8d9a9aeac0f6596f559c6d4daf59a5f26d9f200857ca6c3e9cac524bd9acc92a"},
    {"Ofb256", QAESEncryption::AES_256, QAESEncryption::OFB, kKey256, kIv, kPlain38A,
     "dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d"
     "71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484"},
};

class AesKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

// Each direction is compared with the published bytes instead of only with the other, so an error
// that encode and decode share cannot cancel itself out.
TEST_P(AesKnownAnswer, EncryptsAndDecryptsTheStandardVectors)
{
    const KnownAnswer& vector = GetParam();
    // Zero padding adds nothing to whole blocks, so the standard's blocks go through unchanged.
    const QAESEncryption aes(vector.keySize, vector.mode, QAESEncryption::ZERO);
    // toHex writes lower-case digits, so the table's ciphertext has to be lower case too.
    EXPECT_EQ(aes.encode(hex(vector.plain), hex(vector.key), hex(vector.iv)).toHex(), QByteArray(vector.cipher));
    EXPECT_EQ(aes.decode(hex(vector.cipher), hex(vector.key), hex(vector.iv)).toHex(), QByteArray(vector.plain));
}

INSTANTIATE_TEST_SUITE_P(Standards, AesKnownAnswer, ::testing::ValuesIn(kKnownAnswers), CaseName());

// One padding rule applied to an input of a given length, with just the added bytes written out.
struct PaddingCase {
    const char* name;
    QAESEncryption::Padding padding;
    int inputLength;
    const char* addedHex;  // the bytes appended to the input
};

// With 5 input bytes, 11 are missing from the block: ZERO adds eleven zeros, PKCS7 eleven times
// 0b, ISO one 80 and ten zeros. PKCS7 and ISO always add something, so empty or whole-block input
// gains a full block of 16, and the padding can be recognised later. ZERO adds nothing in those
// two cases.
const PaddingCase kPaddingCases[] = {
    {"ZeroEmpty", QAESEncryption::ZERO, 0, ""},
    {"ZeroShort", QAESEncryption::ZERO, 5, "0000000000000000000000"},
    {"ZeroWholeBlock", QAESEncryption::ZERO, 16, ""},
    {"Pkcs7Empty", QAESEncryption::PKCS7, 0, "10101010101010101010101010101010"},
    {"Pkcs7Short", QAESEncryption::PKCS7, 5, "0b0b0b0b0b0b0b0b0b0b0b"},
    {"Pkcs7OneShort", QAESEncryption::PKCS7, 15, "01"},
    {"Pkcs7WholeBlock", QAESEncryption::PKCS7, 16, "10101010101010101010101010101010"},
    {"IsoEmpty", QAESEncryption::ISO, 0, "80000000000000000000000000000000"},
    {"IsoShort", QAESEncryption::ISO, 5, "8000000000000000000000"},
    {"IsoOneShort", QAESEncryption::ISO, 15, "80"},
    {"IsoWholeBlock", QAESEncryption::ISO, 16, "80000000000000000000000000000000"},
};

class AesPadding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(AesPadding, AppendsItsBytes)
{
    const PaddingCase& c = GetParam();
    // The filler is neither zero, 80 nor a PKCS7 count, so input and padding cannot be confused in
    // a failure message.
    const QByteArray input(c.inputLength, 'x');
    EXPECT_EQ(QAESEncryption::pad(input, c.padding), input + hex(c.addedHex));
}

INSTANTIATE_TEST_SUITE_P(Table, AesPadding, ::testing::ValuesIn(kPaddingCases), CaseName());

TEST(QAESEncryption, DecryptionKeepsThePadding)
{
    const QByteArray key = hex(kKey256);
    const QAESEncryption aes(QAESEncryption::AES_256, QAESEncryption::CBC, QAESEncryption::PKCS7);
    const QByteArray cipher = aes.encode("abc", key, hex(kIv));
    ASSERT_EQ(cipher.size(), 16);
    // "abc" has 3 bytes, so PKCS7 adds 13 bytes of value 0d. They come back from decode as they
    // are, and removing them is left to the caller.
    EXPECT_EQ(aes.decode(cipher, key, hex(kIv)), QByteArray("abc") + QByteArray(13, '\x0d'));
}

TEST(QAESEncryption, StreamModesDecryptAPartialBlock)
{
    const QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::OFB, QAESEncryption::ZERO);
    // 21 bytes are one whole block and 5 bytes of the next. OFB only XORs with a key stream, so a
    // cut ciphertext yields the equally cut plaintext, with no padding up to the block.
    const QByteArray cipher = hex(kOfb128Cipher).left(21);
    EXPECT_EQ(aes.decode(cipher, hex(kKey128), hex(kIv)), hex(kPlain38A).left(21));
}

// A refusal is an empty result, without any other signal from decode.
TEST(QAESEncryption, RefusesKeysVectorsAndInputsOfTheWrongLength)
{
    struct Case {
        const char* name;
        QAESEncryption::Mode mode;
        QByteArray key;
        QByteArray iv;
        QByteArray input;
    };
    // A whole block of input, so the key and vector rows can fail for no reason but the one they
    // name.
    const QByteArray block(16, 'p');
    // Each row breaks one condition only. A longer key is refused like a short one and is not cut
    // to fit, and the partial block is tried under ECB because OFB takes such input.
    const Case cases[] = {
        {"short key", QAESEncryption::ECB, hex(kKey128).left(15), {}, block},
        {"key of another size", QAESEncryption::ECB, hex(kKey256), {}, block},
        {"no vector", QAESEncryption::CBC, hex(kKey128), {}, block},
        {"short vector", QAESEncryption::CFB, hex(kKey128), hex(kIv).left(15), block},
        {"partial block", QAESEncryption::ECB, hex(kKey128), {}, block.left(15)},
    };
    for (const Case& c : cases) {
        // The key size stays at AES-128 throughout, which is what makes the 32-byte key wrong.
        const QAESEncryption aes(QAESEncryption::AES_128, c.mode, QAESEncryption::ZERO);
        // The row's name is printed because all rows share this check, and the loop goes on after
        // a failure.
        EXPECT_TRUE(aes.decode(c.input, c.key, c.iv).isEmpty()) << c.name;
    }
}

TEST(QAESEncryption, KeyLengthAndRoundsFollowTheKeySize)
{
    // The rounds are the number of 4-byte words in the key plus 6: 16 bytes give 4 + 6 = 10, 24
    // give 12 and 32 give 14.
    const std::tuple<QAESEncryption::Aes, int, int> sizes[] = {
        {QAESEncryption::AES_128, 16, 10}, {QAESEncryption::AES_192, 24, 12}, {QAESEncryption::AES_256, 32, 14}};
    for (const auto& [keySize, length, rounds] : sizes) {
        const QAESEncryption aes(keySize, QAESEncryption::ECB, QAESEncryption::ZERO);
        EXPECT_EQ(aes.keyLength(), length);
        EXPECT_EQ(aes.rounds(), rounds);
    }
}

} // namespace
