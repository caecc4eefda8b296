// Checksums, text encodings, cipher and digest against known answers from outside the project:
// the CRC catalogue check values of "123456789", FIPS-197 appendix C.1, the RFC 1321 test suite.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/protocol/Aes128.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"
#include "core/protocol/TextCodec.h"

namespace tavik {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Two upper-case hex characters per byte, written by EncodeHex.
std::string Hex(const uint8_t* p, std::size_t n) {
    std::string s(2 * n, ' ');
    EncodeHex(s.data(), p, n);
    return s;
}

// The standard check values of the three CRC variants over "123456789".
TEST(Crc, CatalogueCheckValues) {
    const auto check = Bytes("123456789");
    EXPECT_EQ(Crc16(check.data(), 9), 0x31C3);
    EXPECT_EQ(Crc32Mpeg(check.data(), 9), 0x0376E6E7u);
    EXPECT_EQ(Crc32IsoHdlc(check.data(), 9), 0xCBF43926u);
}

// Appending the CRC big-endian makes the CRC over data plus CRC zero. A receiver can therefore
// check a frame by that single result, and a flipped bit breaks it.
TEST(Crc, DataFollowedByItsBigEndianCrcChecksToZero) {
    std::vector<uint8_t> d = {0x00, 0x07, 0x11, 0x22, 0xFE, 0x80, 0x01};
    const uint16_t c16 = Crc16(d.data(), uint16_t(d.size()));
    auto with16 = d;
    with16.push_back(uint8_t(c16 >> 8));
    with16.push_back(uint8_t(c16));
    EXPECT_EQ(Crc16(with16.data(), uint16_t(with16.size())), 0);
    with16.back() ^= 1;
    EXPECT_NE(Crc16(with16.data(), uint16_t(with16.size())), 0);

    auto with32 = d;
    with32.resize(d.size() + 4);
    PutBe32(with32.data() + d.size(), Crc32Mpeg(d.data(), d.size()));
    EXPECT_EQ(Crc32Mpeg(with32.data(), with32.size()), 0u);
}

// Each 3 bytes become 4 characters of 6 bits, taken from the high bits down. For example, 00 10 83
// splits into 0, 1, 2, 3 and gives "0123", while 63 gives '='.
TEST(Text64, EncodesTheExamples) {
    struct Case {
        std::vector<uint8_t> in;
        std::string out;
    } cases[] = {
        {{0x00, 0x10, 0x83}, "0123"},
        {{0xFF, 0xFF, 0xFF}, "===="},
        {{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, "0000===="},
    };
    for (const auto& c : cases) {
        char out[16] = {};
        ASSERT_EQ(EncodeText64(out, c.in.data(), c.in.size(), sizeof out), c.out.size());
        EXPECT_EQ(std::string(out, c.out.size()), c.out);
    }
}

// Two bytes are padded out to a whole group of 4 characters, zero bytes give nothing, and output
// that would not fit whole returns 0.
TEST(Text64, PartialGroupAndCapacity) {
    const uint8_t buf[6] = {0xAB, 0xCD, 0, 0, 0, 0};
    char out[8];
    EXPECT_EQ(EncodeText64(out, buf, 2, sizeof out), 4u) << "two bytes still make a whole group";
    EXPECT_EQ(EncodeText64(out, buf, 0, sizeof out), 0u);
    EXPECT_EQ(EncodeText64(out, buf, 6, 7), 0u) << "8 characters do not fit into 7";
}

// The result counts whole groups only. ended tells whether a non-alphabet character follows them
// or whether more text may still come.
TEST(Text64, DecodeStopsAtTheFirstNonAlphabetGroup) {
    struct Case {
        std::string text;
        std::size_t groups;
        bool ended;
    } cases[] = {
        {"0123\n\r", 1, true},   // terminator ends the frame
        {"0123====", 2, false},  // nothing left: incomplete
        {"0123==", 1, false},    // a partial group of alphabet characters: more to come
        {"0123=\n", 1, false},   // the next character is an alphabet character: still incomplete
        {"0123\n", 1, true},     // the next character is not: ended
        {"01!3====", 0, true},   // a start character inside a group ends it
        {"", 0, false},
    };
    for (const auto& c : cases) {
        uint8_t out[16];
        // Preset to the opposite of the expected value, so every case proves DecodeText64 writes
        // ended.
        bool ended = !c.ended;
        EXPECT_EQ(DecodeText64(out, c.text.data(), c.text.size(), ended), c.groups) << c.text;
        EXPECT_EQ(ended, c.ended) << c.text;
    }
    uint8_t out[3];
    bool ended = false;
    ASSERT_EQ(DecodeText64(out, "0123\n", 5, ended), 1u);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x10);
    EXPECT_EQ(out[2], 0x83);
}

// 255 bytes make 85 groups and 340 characters. The added '\n' is the non-alphabet character that
// marks the end.
TEST(Text64, RoundTripOfEveryByteValue) {
    std::vector<uint8_t> in(258);
    for (std::size_t i = 0; i < 256; ++i)
        in[i] = uint8_t(i * 7 + 3);
    std::vector<char> text(400);
    const std::size_t n = EncodeText64(text.data(), in.data(), 255, text.size());
    ASSERT_EQ(n, 340u);
    text[n] = '\n';
    std::vector<uint8_t> out(260);
    bool ended = false;
    ASSERT_EQ(DecodeText64(out.data(), text.data(), n + 1, ended), 85u);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + 255, out.begin()));
}

// Only upper-case digits are valid; 'f' and 'G' both give -1.
TEST(Hex, UpperCaseOnly) {
    const uint8_t b[] = {0x00, 0xAB, 0x5F};
    EXPECT_EQ(Hex(b, 3), "00AB5F");
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('f'), -1);
    EXPECT_EQ(HexDigitValue('G'), -1);
}

// The two identical 16-byte blocks encrypt to identical output, so each block is enciphered on its
// own. Decrypt then restores the plaintext.
TEST(Aes128, Fips197AppendixC1) {
    Key key;
    for (int i = 0; i < 16; ++i)
        key[i] = uint8_t(i);
    uint8_t block[32];
    for (int i = 0; i < 16; ++i)
        block[i] = uint8_t(i * 0x11);
    std::memcpy(block + 16, block, 16);
    Aes128 aes;
    ASSERT_TRUE(aes.Ok());
    aes.SetKey(key);
    aes.Encrypt(block, 32);
    EXPECT_EQ(Hex(block, 16), "69C4E0D86A7B0430D8CDB78070B4C55A");
    EXPECT_EQ(Hex(block + 16, 16), "69C4E0D86A7B0430D8CDB78070B4C55A") << "every block on its own";
    aes.Decrypt(block, 32);
    EXPECT_EQ(Hex(block, 16), "00112233445566778899AABBCCDDEEFF");
}

// Setting key a again gives a's result, so SetKey replaces the whole key schedule.
TEST(Aes128, RekeyingBetweenKeysGivesEachKeysResult) {
    Key a{}, b{};
    b[0] = 1;
    uint8_t x[16] = {}, y[16] = {}, z[16] = {};
    Aes128 aes;
    aes.SetKey(a);
    aes.Encrypt(x, 16);
    aes.SetKey(b);
    aes.Encrypt(y, 16);
    aes.SetKey(a);
    aes.Encrypt(z, 16);
    EXPECT_EQ(0, std::memcmp(x, z, 16));
    EXPECT_NE(0, std::memcmp(x, y, 16));
}

// The RFC 1321 test suite vectors, compared as upper-case hex.
TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        std::string in, digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) {
        uint8_t d[16];
        Md5Digest(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), d);
        EXPECT_EQ(Hex(d, 16), c.digest) << c.in;
    }
}

// A whole-block message followed by its own MD5 padding block(s): the compression state after them is the
// digest that libcrypto computes for the message. This checks the partial digest against libcrypto.
TEST(Md5, PartialOverPaddedMessageEqualsLibcryptoDigest) {
    for (std::size_t blocks : {0u, 1u, 2u, 7u, 64u}) {
        std::vector<uint8_t> msg(blocks * 64);
        for (std::size_t i = 0; i < msg.size(); ++i)
            msg[i] = uint8_t(i * 31 + blocks);
        uint8_t expected[16];
        unsigned int len = 16;
        EVP_Digest(msg.data(), msg.size(), expected, &len, EVP_md5(), nullptr);

        std::vector<uint8_t> padded = msg;
        padded.push_back(0x80);
        while (padded.size() % 64 != 56)
            padded.push_back(0);
        const uint64_t bits = uint64_t(msg.size()) * 8;
        for (int i = 0; i < 8; ++i)
            padded.push_back(uint8_t(bits >> (8 * i)));
        uint8_t partial[16];
        Md5Partial(padded.data(), padded.size(), partial);
        EXPECT_EQ(Hex(partial, 16), Hex(expected, 16)) << blocks << " blocks";
    }
}

// With no input the output is the standard MD5 initial state, written as bytes.
TEST(Md5, PartialOfNothingIsTheInitialState) {
    uint8_t d[16];
    Md5Partial(nullptr, 0, d);
    EXPECT_EQ(Hex(d, 16), "0123456789ABCDEFFEDCBA9876543210");
}

// A character outside Windows-1251, or input that is not valid UTF-8, gives no value. The optional
// string receives the first character that could not be mapped; '€' does map, to 0x88, so that
// character is '✓'.
TEST(Cp1251, ConvertsBothWaysAndRefusesWhatItCannotHold) {
    const auto pass = Utf8ToCp1251("Пароль №1 Ёё");
    ASSERT_TRUE(pass.has_value());
    EXPECT_EQ(*pass, std::string("\xCF\xE0\xF0\xEE\xEB\xFC \xB9\x31 \xA8\xB8"));
    EXPECT_EQ(Cp1251ToUtf8(*pass), "Пароль №1 Ёё");

    std::string bad;
    EXPECT_FALSE(Utf8ToCp1251("ключ€✓", &bad).has_value());
    EXPECT_EQ(bad, "✓");
    EXPECT_FALSE(Utf8ToCp1251("\xFF").has_value()) << "not UTF-8";
    EXPECT_FALSE(Utf8ToCp1251("\xC3").has_value()) << "truncated sequence";
    EXPECT_EQ(*Utf8ToCp1251("€"), "\x88");
}

}  // namespace
}  // namespace tavik
