// Keys, the random generator, challenges with their three candidate keys, the reply, the session key.
#include <gtest/gtest.h>

#include <cstring>

#include "LinkFixture.h"
#include "core/protocol/Seal.h"

namespace tavik {
namespace {

using test::Link;

// A password is cut or padded with '#' to 16 bytes, and bytes above 0x7F pass through unchanged.
// An empty password gives kNullKey, and anything past 16 characters is ignored.
TEST(Keys, PasswordBecomesPaddedKeyOfSixteen) {
    EXPECT_EQ(KeyFromPassword(""), kNullKey);
    const Key k = KeyFromPassword("abc");
    EXPECT_EQ(std::string(k.begin(), k.end()), "abc#############");
    EXPECT_EQ(KeyFromPassword("0123456789ABCDEFGHIJ"), KeyFromPassword("0123456789ABCDEF"));
    const Key cyr = KeyFromPassword("\xCF\xE0\xF0");  // 1251 bytes pass through as they are
    EXPECT_EQ(cyr[0], 0xCF);
    EXPECT_EQ(cyr[3], '#');
}

// The expectations match a right shift in which the new bit 31 is bit 1 XOR bit 4 of the old
// value. For example, 0x12 shifts to 0x09, and with both bits set the top bit is 0.
TEST(Rng, StepRule) {
    EXPECT_EQ(RngAdvance(0), 0x40000000u) << "zero becomes 0x80000000 first";
    EXPECT_EQ(RngAdvance(0x2), 0x80000001u) << "bit 1 set, bit 4 clear: new bit 31 is 1";
    EXPECT_EQ(RngAdvance(0x12), 0x00000009u) << "bits 1 and 4 set: new bit 31 is 0";
}

// After init the random block is not all zero and crypto_flags is exactly Running. One step after
// the clock moves changes bytes 0 to 3 and leaves bytes 4 to 15 alone.
TEST(Rng, InitFillsTheWholeBlockAndStepsRefreshFourBytesAtATime) {
    Link link;
    const auto first = link.ctx->crypto.rand_block;
    EXPECT_NE(first, (std::array<uint8_t, 16>{}));
    EXPECT_EQ(link.ctx->crypto.crypto_flags, crypto_flag::Running)
        << "slot wrapped back to 0 after four steps";
    link.time.ms += 7;
    RngStep(link.ctx->crypto);
    const auto second = link.ctx->crypto.rand_block;
    EXPECT_NE(std::memcmp(first.data(), second.data(), 4), 0);
    EXPECT_EQ(std::memcmp(first.data() + 4, second.data() + 4, 12), 0);
}

// The configurator holds the key "other", but the modem has no password, so only the null key
// opens the challenge. key_cur then becomes kNullKey, and the challenge supplies fw_number 105 and
// local_id.
TEST(Auth, ModemWithoutPasswordIsOpenedByTheNullKey) {
    Link link(KeyFromPassword("other"));
    ASSERT_TRUE(link.Login());
    EXPECT_EQ(SessionKeyOf(*link.ctx), SessionKey::Null);
    EXPECT_EQ(link.ctx->crypto.key_cur, kNullKey);
    EXPECT_EQ(link.ctx->crypto.session_key, link.modem.session);
    EXPECT_EQ(link.ctx->local_answer.fw_number, 105u);
    EXPECT_EQ(link.ctx->local_id, link.modem.id);
    EXPECT_TRUE(link.ctx->local_answer.resp_flags & flag::AuthChallenge);
}

// Login reports firmware version 1.6.2.0. With matching passwords the current key opens the
// challenge. The next request then uses the '~' start, puts the command code first and pads with
// 0xFF.
TEST(Auth, PasswordKeyOpensAndRequestsThenOpenUnderTheNewSession) {
    Link link(KeyFromPassword("secret"));
    link.modem.password = KeyFromPassword("secret");
    ASSERT_TRUE(link.Login({1, 6, 2, 0}));
    EXPECT_EQ(SessionKeyOf(*link.ctx), SessionKey::Current);
    auto req = link.Request(flag::GetProfile);
    ASSERT_TRUE(req.has_value());
    EXPECT_EQ(req->start, '~') << "firmware 1.06 speaks the radix-64 form";
    EXPECT_EQ(req->block.at(0), GetProfile);
    EXPECT_EQ(req->block.at(1), 0xFF) << "padding follows the command";
}

// The decoded challenge is 28 bytes: 2 ID bytes, 24 bytes covered by CRC-16, then the CRC at bytes
// 26 and 27. Recomputing the CRC after flipping byte 5 lets the frame pass, so only the key
// candidates can fail. They do, and key_cur, the session and the generator end as asserted.
TEST(Auth, AlteredChallengeFailsEveryCandidateAndChangesNothing) {
    Link link(KeyFromPassword("secret"));
    link.modem.password = KeyFromPassword("secret");
    uint8_t rm[16] = {1, 2, 3};
    std::string text = link.modem.Challenge(rm);
    // Change one enciphered digit and mend the CRC-16 so that the frame itself is accepted.
    char start;
    auto f = test::DecodeLineText(text, start);
    f[5] ^= 0x40;
    PutBe16(f.data() + 26, Crc16(f.data() + 2, 24));
    const Key before = link.ctx->crypto.key_cur;
    link.Feed(test::ModemMirror::Text(f.data(), 28, '?'));
    EXPECT_EQ(SessionKeyOf(*link.ctx), SessionKey::None);
    EXPECT_EQ(link.ctx->crypto.key_cur, before);
    EXPECT_TRUE(link.ctx->crypto.crypto_flags & crypto_flag::ChallengeFailed);
    EXPECT_TRUE(link.ctx->crypto.crypto_flags & crypto_flag::Running) << "the generator runs again";
}

// OnChallenge gets only the 24 covered bytes. Failing with every candidate returns false and
// leaves the buffer as it arrived.
TEST(Auth, ChallengeBytesUntouchedByFailedCandidates) {
    Link link;
    link.modem.password = KeyFromPassword("x");
    uint8_t rm[16] = {9};
    char start;
    auto f = test::DecodeLineText(link.modem.Challenge(rm), start);
    std::vector<uint8_t> copy(f.begin() + 2, f.begin() + 26);
    EXPECT_FALSE(OnChallenge(link.ctx->crypto, copy.data(), link.ctx->local_answer));
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), f.begin() + 2));
}

// The SetKey block is the code, 16 key bytes, then 0xFF at byte 17. Once the modem adopts the new
// key, the next login opens with New, or with Null when the new password is empty and so equals
// kNullKey.
TEST(Auth, AfterSetKeyTheNewKeyOpensTheNextChallenge) {
    struct Case {
        const char* newPassword;
        SessionKey key;
    } cases[] = {{"fresh", SessionKey::New}, {"", SessionKey::Null}};
    for (const auto& c : cases) {
        Link link(KeyFromPassword("old"));
        link.modem.password = KeyFromPassword("old");
        ASSERT_TRUE(link.Login());
        link.ctx->request.new_key = KeyFromPassword(c.newPassword);
        auto req = link.Request(flag::SetKey);
        ASSERT_TRUE(req.has_value());
        EXPECT_EQ(req->block.at(0), SetKey);
        EXPECT_EQ(req->block.at(17), 0xFF) << "16 key bytes, then the padding";
        link.modem.password = link.ctx->request.new_key;
        ASSERT_TRUE(link.Login()) << c.newPassword;
        EXPECT_EQ(SessionKeyOf(*link.ctx), c.key) << c.newPassword;
    }
}

// Between a challenge and the reply, time passing, Feed and CreateCmd all leave rand_block
// unchanged. Only after the reply is sent does RngStep change it again.
TEST(Auth, GeneratorHoldsBetweenChallengeAndReply) {
    Link link;
    uint8_t rm[16] = {4, 4, 4};
    link.Feed(link.modem.Challenge(rm));
    const auto block = link.ctx->crypto.rand_block;
    link.time.ms += 3;
    link.Feed("noise");
    CreateCmd(*link.ctx, 0);
    EXPECT_EQ(link.ctx->crypto.rand_block, block);
    MakeRequest(*link.ctx, flag::AuthReply);
    EXPECT_TRUE(link.modem.AcceptReply(link.Sent()));
    link.time.ms += 3;
    RngStep(link.ctx->crypto);
    EXPECT_NE(link.ctx->crypto.rand_block, block) << "the reply starts the generator again";
}

// Before any challenge the request is sealed under the zero session key that the mirror also
// holds, and it opens.
TEST(Auth, BeforeAnyChallengeRequestsAreSealedUnderZeroKey) {
    Link link;
    auto req = link.Request(flag::GetHwInfo);  // the mirror's session key is still sixteen zero bytes
    ASSERT_TRUE(req.has_value());
    EXPECT_EQ(req->block.at(0), GetHwInfo);
}

// The reply is '?', 56 encoded characters and "\n\r", 59 in all. Unlike an answer, its CRC-16
// takes in the ID bytes, so the CRC over all 28 decoded bytes is zero.
TEST(Auth, ReplyFrameLayout) {
    Link link;
    uint8_t rm[16] = {};
    link.Feed(link.modem.Challenge(rm));
    MakeRequest(*link.ctx, flag::AuthReply);
    const std::string sent = link.Sent();
    ASSERT_EQ(sent.size(), 59u);
    EXPECT_EQ(sent[0], '?');
    EXPECT_EQ(sent.substr(57), "\n\r");
    char start;
    auto f = test::DecodeLineText(sent, start);
    EXPECT_EQ(GetBe16(f.data()), link.modem.id);
    EXPECT_EQ(Crc16(f.data(), 28), 0) << "the reply's CRC-16 covers its ID bytes";
}

// ProtoInit resets the request, the answers, the receive text and the crypto state, and sets
// key_cur from its key argument. string_out stays attached, update.image takes the new buffer, and
// target_id becomes 0xFFFF.
TEST(Auth, ProtoInitResetsAllButTheAttachedBuffers) {
    Link link;
    uint8_t text[kStringBlockSize] = {};
    link.ctx->request.string_out = text;
    link.ctx->local_id = 7;
    link.ctx->request.param_a = 9;
    link.ctx->local_answer.resp_flags = 0xFF;
    link.ctx->rx_text_len = 10;
    link.ctx->crypto.session_key[0] = 1;
    ASSERT_TRUE(link.Login());
    // Only this buffer's address is compared, so its size does not matter here.
    uint8_t other[kImageBufferSize / 1024];
    ProtoInit(*link.ctx, KeyFromPassword("p"), other);
    EXPECT_EQ(link.ctx->request.string_out, text);
    EXPECT_EQ(link.ctx->update.image, other);
    EXPECT_EQ(link.ctx->local_id, 0);
    EXPECT_EQ(link.ctx->request.param_a, 0u);
    EXPECT_EQ(link.ctx->request.target_id, 0xFFFF);
    EXPECT_EQ(link.ctx->local_answer.resp_flags, 0u);
    EXPECT_EQ(link.ctx->local_answer.fw_number, 0u);
    EXPECT_EQ(link.ctx->rx_text_len, 0u);
    EXPECT_EQ(link.ctx->crypto.session_key, Key{});
    EXPECT_EQ(link.ctx->crypto.key_cur, KeyFromPassword("p"));
    EXPECT_EQ(SessionKeyOf(*link.ctx), SessionKey::None);
}

}  // namespace
}  // namespace tavik
