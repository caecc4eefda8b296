// Authentication and framing of the simulated modem, checked against the configurator's protocol core.

#include <gtest/gtest.h>

#include "core/protocol/Crc.h"
#include "core/protocol/TextCodec.h"
#include "sim/FrameReader.h"
#include "sim/SimClient.h"

namespace tavik::sim::test {
namespace {

// Builds a modem setup with the given password and id, leaving every other field at its default;
// 0x0123 is the id the tests then expect to read back.
ModemSetup WithPassword(const std::string& password, uint16_t id = 0x0123) {
    ModemSetup s;
    s.id = id;
    s.password = password;
    return s;
}

// Reads the modem's authentication error counter under the line's lock, since the simulated
// network is shared with the modem side.
uint16_t AuthErrors(SimClient& c) {
    return c.line.Locked([](AirNetwork& air) { return air.Local().authErrorCount; });
}

// The challenge already carries the modem's id and picks the null key for an empty password; after
// one reply the profile answer reports the same id.
TEST(SimAuth, ModemWithoutPasswordIsOpenedByTheNullKey) {
    SimClient c(WithPassword(""));
    ASSERT_EQ(c.Send(flag::GetProfile), SimClient::Result::Challenged);
    EXPECT_EQ(SessionKeyOf(*c.ctx), SessionKey::Null);
    EXPECT_EQ(c.ctx->local_id, 0x0123);
    ASSERT_TRUE(c.Reply());
    ASSERT_EQ(c.Send(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_EQ(c.ctx->local_answer.profile_in.MYID, 0x0123);
}

// A client keyed from "secret" gets through in one Call, while a key from a password differing by
// one letter's case leaves no session key that matches.
TEST(SimAuth, PasswordKeyOpensTheChallengeAndWrongKeyDoesNot) {
    const Key good = KeyFromPassword("secret");
    SimClient ok(WithPassword("secret"), good);
    EXPECT_EQ(ok.Call(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_EQ(SessionKeyOf(*ok.ctx), SessionKey::Current);

    SimClient bad(WithPassword("secret"), KeyFromPassword("secreT"));
    EXPECT_EQ(bad.Send(flag::GetProfile), SimClient::Result::Challenged);
    EXPECT_EQ(SessionKeyOf(*bad.ctx), SessionKey::None);
}

TEST(SimAuth, WrongProofIsRefusedCountedAndChallengedAgain) {
    SimClient c;
    ASSERT_EQ(c.Send(flag::GetHwInfo), SimClient::Result::Challenged);
    // Flipping one bit of the proof makes the reply wrong without changing its length or form.
    c.ctx->crypto.auth_proof[2] ^= 0x40;
    ASSERT_TRUE(c.Reply());
    // A reply is never answered, and this one did not log in.
    EXPECT_FALSE(c.Listen(500));
    EXPECT_EQ(c.Send(flag::GetHwInfo), SimClient::Result::Challenged);
    // The refused reply is counted once, and the count then shows up in the next answer the client
    // gets after it logs in properly.
    EXPECT_EQ(AuthErrors(c), 1);
    ASSERT_TRUE(c.Reply());
    ASSERT_EQ(c.Send(flag::GetHwInfo), SimClient::Result::Answered);
    EXPECT_EQ(c.ctx->local_answer.auth_error_count, 1);
}

// Sends an AuthReply built by hand after the session is already open, so no challenge is
// outstanding.
TEST(SimAuth, ReplyWithoutChallengeIsIgnored) {
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    // The same reply again: nothing outstanding, so no answer, no count, and the session goes on.
    MakeRequest(*c.ctx, flag::AuthReply);
    c.device.Write(c.ctx->tx_text.data(), c.ctx->tx_text_len);
    EXPECT_FALSE(c.Listen(300));
    EXPECT_EQ(AuthErrors(c), 0);
    EXPECT_EQ(c.Send(flag::GetProfile), SimClient::Result::Answered);
}

TEST(SimAuth, RequestThatDoesNotOpenEndsTheSession) {
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    // One flipped bit of the session key is enough for the next request not to open, and that
    // alone ends the session.
    c.ctx->crypto.session_key[0] ^= 1;
    EXPECT_EQ(c.Send(flag::GetProfile), SimClient::Result::Challenged);
    // Even with the right session key again, the modem has forgotten it.
    c.ctx->crypto.session_key[0] ^= 1;
    EXPECT_EQ(c.Send(flag::GetProfile), SimClient::Result::Challenged);
}

TEST(SimAuth, SetKeyIsAcknowledgedUnderTheOldSessionThenChallengedUnderTheNewKey) {
    SimClient c(WithPassword("old"), KeyFromPassword("old"));
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    c.ctx->request.new_key = KeyFromPassword("new-one");
    ASSERT_EQ(c.Send(flag::SetKey), SimClient::Result::Answered);
    // The SetKey acknowledgement still opens under the old session; the following request is
    // challenged and answered with the new key.
    ASSERT_EQ(c.Send(flag::GetProfile), SimClient::Result::Challenged);
    EXPECT_EQ(SessionKeyOf(*c.ctx), SessionKey::New);
    ASSERT_TRUE(c.Reply());
    EXPECT_EQ(c.Send(flag::GetProfile), SimClient::Result::Answered);

    // And a configurator that starts afresh with only the old password is refused.
    ModemSetup unused;
    // The setup is left at its defaults and the new key is pushed straight into the modem's
    // session, as it stands after a SetKey.
    SimClient fresh(unused, KeyFromPassword("old"));
    Key newKey = KeyFromPassword("new-one");
    fresh.line.Locked([&](AirNetwork& air) { air.Local().session.SetPasswordKey(newKey); });
    EXPECT_EQ(fresh.Send(flag::GetProfile), SimClient::Result::Challenged);
    EXPECT_EQ(SessionKeyOf(*fresh.ctx), SessionKey::None);
}

// KeyFromPassword("") ends up treated as the null key, the same as a modem set up with no password
// at all.
TEST(SimAuth, SetKeyToEmptyPasswordIsOpenedByTheNullKey) {
    SimClient c(WithPassword("abc"), KeyFromPassword("abc"));
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    c.ctx->request.new_key = KeyFromPassword("");
    ASSERT_EQ(c.Send(flag::SetKey), SimClient::Result::Answered);
    ASSERT_EQ(c.Send(flag::GetProfile), SimClient::Result::Challenged);
    EXPECT_EQ(SessionKeyOf(*c.ctx), SessionKey::Null);
}

// The text form follows the running firmware: "!" below 1.06, "~" from 1.06 on, in both directions.
struct FormCase {
    // Minor firmware version of the simulated modem; major, and the last two bytes, stay at 1, 1
    // and 0.
    uint8_t minor;
    // Expected first character of the answer text.
    char answerStart;
    uint32_t configuratorFwNumber;  // what the configurator believes, which picks its request form
    // Whether the second request is expected to get any answer.
    bool answered;
};

class SimFrames : public ::testing::TestWithParam<FormCase> {};

TEST_P(SimFrames, TextFormFollowsTheFirmware) {
    const FormCase& k = GetParam();
    ModemSetup s;
    s.version = {1, k.minor, 1, 0};
    SimClient c(s);
    ASSERT_EQ(c.Send(flag::GetProfile), SimClient::Result::Challenged);
    // The challenge is checked against '?' whatever the firmware version is.
    EXPECT_EQ(c.lastText[0], '?');
    // The modem reports its firmware as 100 plus the minor, so version 1.5 gives 105.
    EXPECT_EQ(c.ctx->local_answer.fw_number, 100u + k.minor);
    ASSERT_TRUE(c.Reply());
    // Overwriting the number the client saw changes only the form of the client's next request;
    // the modem's answer form still follows its own firmware.
    c.ctx->local_answer.fw_number = k.configuratorFwNumber;
    const auto r = c.Send(flag::GetProfile, 500);
    EXPECT_EQ(r == SimClient::Result::Answered, k.answered);
    if (k.answered) {
        EXPECT_EQ(c.lastText[0], k.answerStart);
        EXPECT_EQ(c.lastText.substr(c.lastText.size() - 2), "\n\r");
    }
}

// The case with minor 12 checks that the '~' form still holds well past 1.06.
INSTANTIATE_TEST_SUITE_P(Forms, SimFrames,
                         ::testing::Values(FormCase{5, '!', 105, true},   // hex both ways
                                           FormCase{5, '!', 106, false},  // "~" to an old modem: dropped
                                           FormCase{6, '~', 106, true},   // Text64 both ways
                                           FormCase{6, '~', 105, true},   // "!" is always read
                                           FormCase{12, '~', 112, true}));

TEST(SimFrames, AnswerCrcCoversTheSealedAreaOnly) {
    ModemSetup s;
    s.version = {1, 5, 1, 0};
    SimClient c(s);
    ASSERT_EQ(c.Call(flag::GetHwInfo), SimClient::Result::Answered);
    ASSERT_EQ(c.lastText[0], '!');
    // Drops the leading '!' and the two closing characters "\n\r", leaving only hex digits.
    const std::string digits = c.lastText.substr(1, c.lastText.size() - 3);
    std::vector<uint8_t> bytes(digits.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two hex digits make one byte, the first digit giving the high nibble.
        bytes[i] = uint8_t(HexDigitValue(digits[2 * i]) << 4 | HexDigitValue(digits[2 * i + 1]));
    }
    EXPECT_EQ(GetBe16(bytes.data()), 0x0001);
    // A zero result over everything after the first two bytes shows that the stored CRC seals
    // exactly that range; taking in the first two bytes as well gives a non-zero result.
    EXPECT_EQ(Crc16(bytes.data() + 2, uint16_t(bytes.size() - 2)), 0);
    EXPECT_NE(Crc16(bytes.data(), uint16_t(bytes.size())), 0);
}

// Changes only the id in the profile the modem returned, so the later comparison of whole profiles
// checks that the other fields were kept.
TEST(SimFrames, NewIdIsUsedFromTheAnswerAfterSetProfile) {
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    Profile p = c.ctx->local_answer.profile_in;
    p.MYID = 0x0BEE;
    c.ctx->request.profile_out = &p;
    ASSERT_EQ(c.Send(flag::SetProfile), SimClient::Result::Answered);
    // The SetProfile answer still comes under the old id; the new id is seen only in the answer to
    // the next request.
    EXPECT_EQ(c.ctx->local_id, 0x0001);
    ASSERT_EQ(c.Send(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_EQ(c.ctx->local_id, 0x0BEE);
    EXPECT_EQ(c.ctx->local_answer.profile_in, p);
}

// The request reader on its own: what it takes and what it drops.
TEST(SimFrameReader, DropsMalformedFramesAndFindsTheNextOne) {
    // A real session is opened first so that MakeRequest produces a well-formed '~' frame with a
    // valid CRC to break.
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    MakeRequest(*c.ctx, flag::GetHwInfo);
    const std::string good(c.ctx->tx_text.data(), c.ctx->tx_text_len);
    ASSERT_EQ(good[0], '~');

    struct Case {
        const char* what;
        std::string text;
        int frames;
    };
    std::string badCrc = good;
    // Swapping between 'A' and 'B' always changes the character, whatever it was.
    badCrc[5] = badCrc[5] == 'A' ? 'B' : 'A';
    std::string shortByOne = good;
    shortByOne.erase(3, 1);
    std::string longByGroup = good;
    longByGroup.insert(3, "0000");
    // A '!' frame of forty lower-case digits, which the reader must reject.
    std::string hexLowerCase = "!" + std::string(40, 'a') + "\n\r";
    const std::vector<Case> cases = {
        {"as built", good, 1},
        {"noise in front", "xx\r\n##" + good, 1},
        {"split in two", good, 1},
        {"CRC mismatch", badCrc, 0},
        {"one character short", shortByOne, 0},
        {"a group too long", longByGroup, 0},
        {"lower-case hex", hexLowerCase, 0},
        {"broken frame then a good one", good.substr(0, 10) + good, 1},
        {"two frames", good + good, 2},
    };
    for (const Case& k : cases) {
        FrameReader reader;
        int frames = 0;
        // The first seven characters alone must not make a frame; the whole frame is counted only
        // once the rest arrives.
        if (std::string(k.what) == "split in two") {
            reader.Feed(k.text.data(), 7);
            EXPECT_FALSE(reader.Next(true)) << k.what;
            reader.Feed(k.text.data() + 7, k.text.size() - 7);
        } else {
            reader.Feed(k.text.data(), k.text.size());
        }
        // Takes frames until the reader has no more, so the "two frames" case counts both from a
        // single Feed.
        while (reader.Next(true))
            ++frames;
        EXPECT_EQ(frames, k.frames) << k.what;
    }
}

}  // namespace
}  // namespace tavik::sim::test
