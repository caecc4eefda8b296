// The receive path: frames taken from the character stream, seals opened, items parsed into answer sets.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "LinkFixture.h"
#include "core/protocol/Frame.h"
#include "core/protocol/Journal.h"

namespace tavik {
namespace {

using test::Bytes;
using test::Link;

// Builds a hardware-information item as code 0x92, a format byte, the length n, then n filler
// bytes 0x40, 0x41 and so on. The default item is 3 + 29 = 32 bytes.
Bytes HwInfo(uint8_t format = 1, uint8_t n = 29) {
    Bytes item = {0x92, format, n};
    for (uint8_t i = 0; i < n; ++i)
        item.push_back(uint8_t(0x40 + i));
    return item;
}

// Places several items back to back, in order, in one answer body.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The buffer is sized to the 108-byte wire form before ProfileToWire writes into it. The "short
// profile" case supplies 107 bytes, one fewer.
Bytes WireProfile(uint16_t myId) {
    Profile p;
    p.MYID = myId;
    p.WorkFreq = -416;
    p.RadioCfg = 0xFFE00123;
    Bytes w(108);
    ProfileToWire(p, w.data());
    return w;
}

// Holds one answer body and the exact resp_flags expected after it is parsed. The name labels any
// failure.
struct AnswerCase {
    const char* name;
    Bytes items;
    uint32_t flags;
};

// Each case feeds one answer into a fresh Link and compares the whole flag word, so a missing bit
// and an extra bit both fail. The cases show that parsing stops at 0xFF padding, at an undefined
// code, at a code below 16 after masking, and at a byte with bit 7 clear. An item that is shorter
// than its layout sets no flag. For example, in "string text short" the eleven acknowledgements
// fill the first block, and 0x9B 0x31 followed by 127 bytes is one byte short of 128, so only
// SetProfile survives.
TEST(Answer, ItemsSetTheirFlags) {
    const AnswerCase cases[] = {
        {"two acknowledgements", {0x90, 0x95, 0xFF}, flag::SetProfile | flag::SetKey},
        {"all acknowledgements",
         {0x90, 0x95, 0x97, 0x99, 0x9C, 0x9D},
         flag::SetProfile | flag::SetKey | flag::ClrStat | flag::SetTestTx | flag::SetCCRegs |
             flag::ReqReboot},
        {"profile", Concat({{0x91}, WireProfile(0x0102)}), flag::GetProfile},
        {"short profile", Concat({{0x91}, Bytes(107, 0)}), 0},
        {"hardware information", Concat({HwInfo(), {0xFF}}), flag::GetHwInfo},
        {"hardware format 2 skipped, next parsed", Concat({HwInfo(2, 3), {0x90}}),
         flag::GetHwInfo | flag::SetProfile},
        {"hardware n below 19", Concat({HwInfo(1, 18), {0x90}}), 0},
        // Items that end exactly at the end of the plaintext (12 bytes: no padding follows them).
        {"tech kind 3 short data",
         {0x90, 0x90, 0x90, 0x96, 0x03, 0x00, 0x10, 0x00, 0x00, 0x04, 0xAA, 0xBB},
         flag::SetProfile},
        {"tech fixed block", Concat({{0x96, 0x20}, Bytes(16, 0x33)}), flag::GetTechParams},
        {"string echo", {0x9A, 0x25}, flag::SetString},
        {"string text", Concat({{0x9B, 0x31}, Bytes(128, 'x')}), flag::GetString},
        {"string text short", Concat({Bytes(11, 0x90), {0x9B, 0x31}, Bytes(127, 'x')}), flag::SetProfile},
        {"accept and busy", Concat({{0xA1, 1, 2, 3, 4, 5}, {0xA0, 1, 2, 3, 4, 5}}),
         flag::RemCfgAccept | flag::RemCfgBusy},
        {"undefined codes stop the frame", {0x90, 0x9E, 0x95}, flag::SetProfile},
        {"below 16 stops", {0x85, 0x90}, 0},
        {"bit 7 clear ends", {0x90, 0x15, 0x95}, flag::SetProfile},
        {"bad cmd never parsed", {0xA3, 0x90}, 0},
        {"journal header only", {0x98, 250, 4, 255, 1, 7, 0}, flag::GetAirJ},
        {"journal with fewer records than announced", Concat({{0x98, 0, 2, 255, 1, 0, 2}, Bytes(17, 0)}), 0},
    };
    // A new Link for each case, so flags and state from one case never carry into the next.
    for (const auto& c : cases) {
        Link link;
        link.Feed(link.modem.Answer(c.items));
        EXPECT_EQ(link.ctx->local_answer.resp_flags, c.flags) << c.name;
    }
}

// The 29 bytes after 0x92, 1, 29 are read in this order: 4 version bytes, a 4-byte big-endian
// clock, a 2-byte peer ID, made, allowed and state, a 4-byte run time, three 2-byte counters, then
// temperatures, correction, status and level. That gives 4 + 4 + 5 + 10 + 6 = 29.
TEST(Answer, HardwareInformationFields) {
    Link link;
    Bytes item = {0x92, 1, 29, 1, 6, 2, 1};
    // 2 days, 1 h, 1 min and 1 s make 176461 seconds, so the decoded time of day must read
    // 01:01:01.
    const uint32_t clock = 86400 * 2 + 3600 + 61;
    item.insert(item.end(),
                {uint8_t(clock >> 24), uint8_t(clock >> 16), uint8_t(clock >> 8), uint8_t(clock)});
    // With state 1, the expected rc_count of 5 is allowed minus made, 7 - 2.
    item.insert(item.end(), {0x04, 0x56, 2, 7, 1});                 // peer, made, allowed, state 1
    // Bytes 0, 0, 1, 0 read big-endian give a run time of 256. The three counters are 5, 6 and 7.
    item.insert(item.end(), {0, 0, 0x01, 0x00, 0, 5, 0, 6, 0, 7});  // run time 256, counters
    // 0xFE read as a signed byte gives the correction -2. A raw 0 gives temp_b = -50.
    item.insert(item.end(), {128, 0, 0xFE, 0, 0xF5, 99});           // temps, correction, n/i, status, level
    // The high nibble is preset so the check on 0xA5 proves the parser replaces only the low
    // nibble, 5 from 0xF5.
    link.ctx->local_answer.hw_status = 0xA0;
    link.Feed(link.modem.Answer(item));
    const AnswerSet& a = link.ctx->local_answer;
    ASSERT_EQ(a.resp_flags, flag::GetHwInfo);
    EXPECT_EQ(a.fw_ver, (std::array<uint8_t, 4>{1, 6, 2, 1}));
    EXPECT_EQ(a.fw_number, 0u) << "only a challenge sets the firmware number";
    EXPECT_EQ(a.hw_clock, (DateTime{2001, 7, 30, 1, 1, 1}));
    EXPECT_EQ(a.rc_peer_id, 0x0456);
    EXPECT_EQ(a.rc_state, 1);
    EXPECT_EQ(a.rc_count, 5);
    EXPECT_EQ(a.run_time, 256u);
    EXPECT_EQ(a.power_on_count, 5);
    EXPECT_EQ(a.reset_count, 6);
    EXPECT_EQ(a.auth_error_count, 7);
    EXPECT_EQ(a.temperature_raw, 128);
    EXPECT_EQ(a.temperature, 165 - 50);
    EXPECT_EQ(a.temp_b, -50);
    EXPECT_EQ(a.temp_correction, -2);
    EXPECT_EQ(a.hw_status, 0xA5) << "low four bits from the modem, high four kept";
    EXPECT_EQ(a.hw_level, 99);
}

// The attempts left mean something only while the session is being made (state 1); in any other state
// the made and allowed bytes are stale and the count is 0.
TEST(Answer, RemainingAttemptsOnlyWhileTheSessionRuns) {
    // rc_count is preset to 9, so every case that expects 0 proves the parser wrote the field
    // rather than left it. {7, 7, 1} and {7, 2, 1} show that made at or above allowed gives 0, not
    // a wrapped negative count.
    struct Case {
        uint8_t made, allowed, state, count;
    } cases[] = {{2, 7, 1, 5}, {2, 7, 2, 0}, {2, 7, 3, 0}, {2, 7, 4, 0},
                 {2, 7, 0, 0}, {7, 7, 1, 0}, {7, 2, 1, 0}};
    for (const Case& c : cases) {
        Link link;
        link.ctx->local_answer.rc_count = 9;
        // The bytes are the version, a zero clock, the peer ID 0x0456, then made, allowed and
        // state. The resize pads the item with zeros to its full 3 + 29 bytes.
        Bytes item = {0x92, 1, 29, 1, 6, 2, 1, 0, 0, 0, 0, 0x04, 0x56, c.made, c.allowed, c.state};
        item.resize(3 + 29, 0);
        link.Feed(link.modem.Answer(item));
        ASSERT_EQ(link.ctx->local_answer.resp_flags, flag::GetHwInfo);
        EXPECT_EQ(link.ctx->local_answer.rc_count, c.count)
            << "made " << int(c.made) << " allowed " << int(c.allowed) << " state " << int(c.state);
    }
}

// A 19-byte hardware body is still accepted. Fields placed past byte 19, such as hw_level and
// reset_count, keep their earlier values, and the item's end is taken from n, so the following
// 0x90 parses as its own item.
TEST(Answer, ShortHardwareLayoutKeepsFieldsBeyondItsLength) {
    Link link;
    link.ctx->local_answer.hw_level = 77;
    link.ctx->local_answer.reset_count = 3;
    Bytes item = HwInfo(1, 19);
    item.push_back(0x90);  // the next item must not be read as hw data
    link.Feed(link.modem.Answer(item));
    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::GetHwInfo | flag::SetProfile);
    EXPECT_EQ(link.ctx->local_answer.hw_level, 77);
    EXPECT_EQ(link.ctx->local_answer.reset_count, 3);
}

// Items inside the RemCfgData item are opened with request.remote_key and land in remote_answer.
// The outer item sets only RemCfgData in the local set, and peer_id takes the ID passed to
// RemCfgDataItem.
TEST(Answer, RemoteAnswerIsUnwrappedIntoTheRemoteSet) {
    Link link;
    const Key remote = KeyFromPassword("remote pw");
    link.ctx->request.remote_key = remote;
    const Bytes inner = Concat({{0x91}, WireProfile(0x0777)});
    link.Feed(
        link.modem.Answer(Concat({HwInfo(), test::ModemMirror::RemCfgDataItem(0x0777, remote, inner)})));
    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::GetHwInfo | flag::RemCfgData);
    EXPECT_EQ(link.ctx->remote_answer.resp_flags, flag::GetProfile);
    EXPECT_EQ(link.ctx->remote_answer.profile_in.MYID, 0x0777);
    EXPECT_EQ(link.ctx->local_answer.peer_id, 0x0777);
    EXPECT_EQ(link.ctx->local_answer.profile_in.MYID, 0) << "the local set is untouched by inner items";
}

// Under a foreign key the inner data does not open. RemCfgData is still set locally, the remote
// set stays empty, and bit 0 of its crypt_error marks the failure.
TEST(Answer, RemoteAnswerUnderAnotherKeyStillEndsTheWait) {
    Link link;
    link.ctx->request.remote_key = KeyFromPassword("mine");
    link.Feed(
        link.modem.Answer(test::ModemMirror::RemCfgDataItem(0x0777, KeyFromPassword("theirs"), {0x90})));
    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::RemCfgData);
    EXPECT_EQ(link.ctx->remote_answer.resp_flags, 0u);
    EXPECT_EQ(link.ctx->remote_answer.crypt_error & 1, 1);
}

// Only the outer item's inner 0x95 reaches the remote set, and peer_id is the outer 0x0002, never
// the nested 0x0001.
TEST(Answer, OnlyOneRemoteItemIsOpenedPerFrame) {
    Link link;
    const Key remote = KeyFromPassword("r");
    link.ctx->request.remote_key = remote;
    // A RemCfgData nested inside the opened inner data is not opened again.
    const Bytes nested = test::ModemMirror::RemCfgDataItem(0x0001, remote, {0x90});
    link.Feed(link.modem.Answer(test::ModemMirror::RemCfgDataItem(0x0002, remote, Concat({{0x95}, nested}))));
    EXPECT_EQ(link.ctx->remote_answer.resp_flags, flag::SetKey);
    EXPECT_EQ(link.ctx->local_answer.peer_id, 0x0002);
}

// A journal header announces one record, followed by a 17-byte record with bytes 8 and 10 set. The
// expected type text carries 3A, the hex of byte 10. The local journal must stay empty.
TEST(Answer, RemoteJournalGoesToTheRemoteState) {
    Link link;
    const Key remote = KeyFromPassword("r");
    link.ctx->request.remote_key = remote;
    Bytes journal = {0x98, 250, 4, 255, 1, 3, 1};
    Bytes record(17, 0);
    record[8] = 0x01;
    record[10] = 0x3A;
    journal.insert(journal.end(), record.begin(), record.end());
    link.Feed(link.modem.Answer(test::ModemMirror::RemCfgDataItem(0x0002, remote, journal)));
    EXPECT_EQ(link.ctx->remote_journal.ring_used, 9);
    EXPECT_EQ(link.ctx->remote_journal.ja_count, 1);
    EXPECT_STREQ(link.ctx->remote_journal.entries[0].je_type, "Ni3A ");
    EXPECT_EQ(link.ctx->local_journal.ring_size, 0);
}

// A one-byte change in the modem's session key makes its seal fail. The frame then sets no flags
// but marks crypt_error bit 0, while local_id is still taken from the frame's ID bytes. A later
// frame that opens clears the bit.
TEST(Answer, SessionSealThatDoesNotOpenIsDropped) {
    Link link;
    link.modem.session[3] = 1;
    link.Feed(link.modem.Answer({0x90}));
    EXPECT_EQ(link.ctx->local_answer.resp_flags, 0u);
    EXPECT_EQ(link.ctx->local_answer.crypt_error & 1, 1);
    EXPECT_EQ(link.ctx->local_id, link.modem.id);
    link.modem.session = {};
    link.Feed(link.modem.Answer({0x90}));
    EXPECT_EQ(link.ctx->local_answer.crypt_error & 1, 0) << "the next good frame clears it";
    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::SetProfile);
}

// Feed parses at most one frame per call. The second frame stays buffered until a call with no new
// characters drains it, so a caller must keep calling Feed to empty the buffer.
TEST(Answer, TwoFramesInOneChunkAreParsedOnePerCall) {
    Link link;
    link.Feed(link.modem.Answer({0x90}) + link.modem.Answer({0x95}));
    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::SetProfile);
    link.Feed("");
    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::SetProfile | flag::SetKey);
}

// resp_flags is cleared first, so the check proves that an acknowledgement sets its own bit and
// touches no other.
TEST(Answer, AcknowledgementWhileWaitingForSomethingElseSetsOnlyItsBit) {
    Link link;
    link.ctx->local_answer.resp_flags = 0;
    link.Feed(link.modem.Answer({0x95}));
    EXPECT_EQ(link.ctx->local_answer.resp_flags & flag::GetProfile, 0u);
    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::SetKey);
}

// Every answer item, local and remote-wrapped, as hex and as Text64, delivered in random chunk sizes.
TEST(Answer, RoundTripOfEveryItemInRandomChunks) {
    // A fixed seed makes the chunk boundaries repeat from run to run, so a failure can be
    // reproduced.
    std::mt19937 rng(12345);
    const Bytes items[] = {
        {0x90},
        {0x95},
        {0x97},
        {0x99},
        {0x9C},
        {0x9D},
        Concat({{0x91}, WireProfile(9)}),
        HwInfo(),
        Concat({{0x93}, Bytes(36, 0)}),
        Concat({{0x94}, Bytes(36, 0)}),
        {0x96, 0x01, 0, 0, 0x10, 0, 2, 7, 8},
        {0x98, 0, 0, 255, 0, 0, 0},
        {0x9A, 0x12},
        Concat({{0x9B, 0x12}, Bytes(128, 'a')}),
    };
    const Key remote = KeyFromPassword("rr");
    for (bool textForm : {false, true}) {
        for (bool wrapped : {false, true}) {
            for (const auto& item : items) {
                Link link;
                link.modem.textForm = textForm;
                link.ctx->request.remote_key = remote;
                const Bytes body =
                    wrapped ? Concat({HwInfo(), test::ModemMirror::RemCfgDataItem(5, remote, item)}) : item;
                // "noise" before the frame and a BEL after it show that characters outside a frame
                // are skipped.
                link.FeedInChunks("noise" + link.modem.Answer(body) + "\x07", rng);
                // The expected bit is found from the low six bits of the code; for example, 0x90
                // becomes code 0x10.
                const uint32_t bit = CodeToFlag(item[0] & 0x3F);
                if (wrapped) {
                    EXPECT_EQ(link.ctx->remote_answer.resp_flags, bit)
                        << int(item[0]) << " text " << textForm;
                    // In the wrapped form, the local set may hold only the outer hardware item and
                    // RemCfgData.
                    EXPECT_EQ(link.ctx->local_answer.resp_flags, flag::GetHwInfo | flag::RemCfgData);
                } else {
                    EXPECT_EQ(link.ctx->local_answer.resp_flags, bit) << int(item[0]) << " text " << textForm;
                }
            }
        }
    }
}

// A challenge that follows an answer in the same chunk still reaches authentication. This Link's
// default keys leave the session key at Null.
TEST(Answer, ChallengeInTheStreamIsHandedToAuthentication) {
    Link link;
    uint8_t rm[16] = {7};
    link.Feed(link.modem.Answer({0x90}) + link.modem.Challenge(rm));
    EXPECT_TRUE(link.ctx->local_answer.resp_flags & flag::AuthChallenge);
    EXPECT_EQ(SessionKeyOf(*link.ctx), SessionKey::Null);
}

}  // namespace
// An answer's ID bytes lie outside its checksum. Which ID the configurator takes, frame by frame: one
// frame is only heard, two in a row that agree or the local modem's profile confirm it, and a damaged one
// after that changes nothing. local_id is also what the next request carries.
struct IdFrame {
    uint16_t id;  // the frame's ID bytes as they arrive
    // Selects the item the frame carries: a plain 0x90 acknowledgement, a local profile, or a
    // profile wrapped in a remote answer under the remote key.
    enum { Ack, LocalProfile, RemoteProfile } item = Ack;
    uint16_t myId = 0;  // MYID of the profile it carries
};

// Lists the frames in arrival order, with the expected confirmation and local_id after the last
// one.
struct IdCase {
    const char* name;
    std::vector<IdFrame> frames;
    bool confirmed;
    uint16_t localId;
};

// Lets gtest print a parameter as its name in failure output.
void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalIdFromFrames : public ::testing::TestWithParam<IdCase> {};

// Each frame is sent with its own ID bytes. heard_id must follow every frame, while
// local_id_confirmed and local_id must follow the rules in the cases below.
TEST_P(LocalIdFromFrames, TakesOnlyAConfirmedId) {
    Link link;
    const Key remote = KeyFromPassword("remote pw");
    link.ctx->request.remote_key = remote;
    for (const IdFrame& frame : GetParam().frames) {
        link.modem.id = frame.id;
        Bytes items{0x90};
        if (frame.item == IdFrame::LocalProfile)
            items = Concat({{0x91}, WireProfile(frame.myId)});
        if (frame.item == IdFrame::RemoteProfile)
            items = Concat({HwInfo(), test::ModemMirror::RemCfgDataItem(
                                          frame.myId, remote, Concat({{0x91}, WireProfile(frame.myId)}))});
        // Cleared before each frame, so the ASSERT_NE below checks that frame alone.
        link.ctx->local_answer.resp_flags = 0;
        link.Feed(link.modem.Answer(items));
        ASSERT_NE(link.ctx->local_answer.resp_flags, 0u) << "every frame opens and parses";
        EXPECT_EQ(link.ctx->heard_id, frame.id);
    }
    EXPECT_EQ(link.ctx->local_id_confirmed, GetParam().confirmed);
    EXPECT_EQ(link.ctx->local_id, GetParam().localId);
    EXPECT_EQ(ConfirmedLocalId(*link.ctx).has_value(), GetParam().confirmed);
    // Building a real request and opening what was sent proves that the chosen local_id is the one
    // put on the wire.
    MakeRequest(*link.ctx, flag::GetHwInfo);
    const auto sent = link.modem.Open(link.Sent());
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->local_id, GetParam().localId) << "the ID the next request carries";
}

// Worked cases: 0x2A17 twice confirms it, and a later 0x28D7 leaves it in place. 0x28D7 then
// 0x2A17 confirms neither, yet local_id holds the last one heard. A local profile whose MYID is
// 0x2A17 confirms that ID even when the frame's own ID bytes differ.
INSTANTIATE_TEST_SUITE_P(
    Answer, LocalIdFromFrames,
    ::testing::Values(
        IdCase{"OneFrameIsOnlyHeard", {{0x2A17}}, false, 0x2A17},
        IdCase{"TwoFramesThatAgreeConfirm", {{0x2A17}, {0x2A17}}, true, 0x2A17},
        IdCase{"ADamagedIdAfterTheConfirmedOneChangesNothing", {{0x2A17}, {0x2A17}, {0x28D7}}, true, 0x2A17},
        IdCase{"TwoDifferentIdsConfirmNeither", {{0x28D7}, {0x2A17}}, false, 0x2A17},
        IdCase{"ANewIdTwiceInARowReplacesTheConfirmedOne",
               {{0x2A17}, {0x2A17}, {0x0BEE}, {0x0BEE}},
               true,
               0x0BEE},
        IdCase{"ANewIdOnceIsNotEnough", {{0x2A17}, {0x2A17}, {0x0BEE}}, true, 0x2A17},
        IdCase{"TheProfileConfirmsItsMyidInAFrameWithADamagedId",
               {{0x28D7, IdFrame::LocalProfile, 0x2A17}},
               true,
               0x2A17},
        IdCase{"TheProfileOverridesTwoDamagedFramesThatAgreed",
               {{0x28D7}, {0x28D7}, {0x2A17, IdFrame::LocalProfile, 0x2A17}},
               true,
               0x2A17},
        IdCase{"ARemoteModemsProfileConfirmsNothing",
               {{0x2A17, IdFrame::RemoteProfile, 0x0777}},
               false,
               0x2A17}),
    [](const auto& info) { return std::string(info.param.name); });

// Until the local modem's ID is confirmed no target is taken for it: a request to the ID only heard is
// sealed for a remote modem (the local modem executes such a job addressed to itself).
TEST(Answer, AnIdOnlyHeardMakesNoRequestLocal) {
    // After Login only the challenge has been heard. A target equal to that ID is therefore
    // treated as remote until a second frame agrees with it.
    Link link;
    ASSERT_TRUE(link.Login());
    link.ctx->request.target_id = link.modem.id;
    EXPECT_TRUE(IsRemoteRequest(*link.ctx));
    link.Feed(link.modem.Answer({0x90}));
    ASSERT_TRUE(link.ctx->local_id_confirmed) << "the challenge and this answer agree";
    EXPECT_FALSE(IsRemoteRequest(*link.ctx));
}

}  // namespace tavik
