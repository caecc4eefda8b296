// Request building: command choice, command blocks, the remote and session seals, the text forms.
#include <gtest/gtest.h>

#include <cstring>

#include "LinkFixture.h"
#include "core/protocol/Frame.h"
#include "core/protocol/Seal.h"

namespace tavik {
namespace {

using test::Bytes;
using test::Link;

TEST(Request, LocalGetProfileFrameByteForByte) {
    Link link;
    link.ctx->request.tx_retry = 3;
    link.ctx->request.tx_timeout = 10;
    EXPECT_EQ(MakeRequest(*link.ctx, flag::GetProfile), 0u);
    const std::string sent = link.Sent();
    ASSERT_EQ(sent.size(), 43u) << "'!', 40 digits, LF, CR";
    // 20 bytes give 40 hex digits.
    EXPECT_EQ(sent[0], '!');
    EXPECT_EQ(sent.substr(41), "\n\r");

    char start;
    Bytes f = test::DecodeLineText(sent, start);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(Crc16(f.data(), 20), 0) << "a request's CRC-16 covers the ID bytes";
    EXPECT_EQ(GetBe16(f.data()), 0) << "local_id is 0 before any answer";
    Aes128 aes;
    // No login has happened, so the session seal is opened with the zero key.
    ASSERT_TRUE(OpenWith(aes, Key{}, f.data() + 2, 16));
    const Bytes head(f.begin() + 2, f.begin() + 10);
    // Target FFFF, retry 3, timeout 10 (0x0A), then 05 00. In the mirror, 00 means no remote
    // layer, so the command block starts at 0x11, the GetProfile code, followed by 0xFF.
    EXPECT_EQ(head, (Bytes{0xFF, 0xFF, 0x03, 0x0A, 0x05, 0x00, 0x11, 0xFF}));
    // The filler is the start of the random block as it was when the frame was sealed.
    EXPECT_EQ(0, std::memcmp(f.data() + 10, link.ctx->crypto.rand_block.data(), 4));
    // The target reads as 0xFFFF after the build.
    EXPECT_EQ(link.ctx->request.target_id, 0xFFFF);
}

TEST(Request, TextFormFollowsTheFirmwareNumber) {
    // A frame of 00 07 | 16 sealed bytes | CRC: 40 digits below 106, 28 Text64 characters from 106 on.
    for (uint32_t fw : {105u, 106u}) {
        Link link;
        link.ctx->local_answer.fw_number = fw;
        link.ctx->local_id = 0x0007;
        link.ctx->local_id_confirmed = true;
        link.ctx->request.target_id = 0x0007;
        MakeRequest(*link.ctx, flag::GetHwInfo);
        const std::string sent = link.Sent();
        if (fw == 105) {
            EXPECT_EQ(sent[0], '!');
            EXPECT_EQ(sent.size(), 1u + 40u + 2u);
        } else {
            EXPECT_EQ(sent[0], '~');
            EXPECT_EQ(sent.size(), 1u + 28u + 2u);
        }
        EXPECT_TRUE(link.modem.Open(sent).has_value()) << fw;
    }
}

TEST(Request, OneCommandPerCallInTheFixedOrder) {
    struct Case {
        uint32_t word;
        uint8_t sentCode;
        uint32_t returned;
    } cases[] = {
        {flag::GetProfile | flag::SetProfile, GetProfile, flag::SetProfile},
        {flag::SetString | flag::SetTestTx, SetTestTx, flag::SetString},
        {flag::ReqReboot | flag::GetHwInfo, GetHwInfo, flag::ReqReboot},
        {flag::GetString | flag::SetCCRegs, GetString, flag::SetCCRegs},
    };
    for (const auto& c : cases) {
        Link link;
        // string_out and profile_out are set because, without them, SetString and SetProfile build
        // nothing (see MissingBuffersBuildNothing).
        uint8_t text[kStringBlockSize] = {};
        link.ctx->request.string_out = text;
        Profile p;
        link.ctx->request.profile_out = &p;
        EXPECT_EQ(MakeRequest(*link.ctx, int32_t(c.word)), c.returned);
        auto req = link.modem.Open(link.Sent());
        ASSERT_TRUE(req.has_value());
        EXPECT_EQ(req->block.at(0), c.sentCode);
    }
}

TEST(Request, WordsWithoutASendableCommandBuildNothing) {
    // None of these bits has a command to send. The word comes back unchanged, and the earlier
    // text stays, even with a new target set.
    for (uint32_t word :
         {flag::RemCfgBusy, flag::RemCfgAccept, flag::RemCfgData, flag::RemBadCmd, 0x00080000u}) {
        Link link;
        MakeRequest(*link.ctx, flag::GetHwInfo);
        const std::string before = link.Sent();
        link.ctx->request.target_id = 0x1234;
        EXPECT_EQ(MakeRequest(*link.ctx, int32_t(word)), word);
        EXPECT_EQ(link.Sent(), before) << "the previous text stays";
    }
    Link link;
    // An empty word returns 0 and leaves no text to send.
    EXPECT_EQ(MakeRequest(*link.ctx, 0), 0u);
    EXPECT_EQ(link.ctx->tx_text_len, 0);
}

TEST(Request, CommandBlocks) {
    Link link;
    uint8_t text[kStringBlockSize];
    for (std::size_t i = 0; i < sizeof text; ++i)
        text[i] = uint8_t(i);
    link.ctx->request.string_out = text;
    Profile profile;
    profile.MYID = 0x4321;
    profile.FltId[0] = 0x1234;
    link.ctx->request.profile_out = &profile;
    link.ctx->request.new_key = KeyFromPassword("nk");
    link.ctx->local_journal.jr_mode = 1;
    link.ctx->local_journal.jr_pos = 250;
    link.ctx->local_journal.jr_count = 20;

    struct Case {
        const char* name;
        uint32_t word;
        uint32_t a, b, c;
        uint8_t d, e;
        Bytes expected;  // empty: checked below
    } cases[] = {
        {"GetTechParams",
         flag::GetTechParams,
         3,
         0xAA012345,
         16,
         0,
         0,
         {22, 0x03, 0x01, 0x23, 0x45, 0x00, 0x10}},
        {"GetString selector", flag::GetString, 2, 5, 0, 0, 0, {27, 0x25}},
        {"ClrStat", flag::ClrStat, 0x0000000F, 0, 0, 0, 0, {23, 0, 0, 0, 0x0F}},
        {"GetAirJ", flag::GetAirJ, 0, 0, 0, 0, 0, {24, 1, 250, 20}},
        {"SetTestTx",
         flag::SetTestTx,
         0x1234,
         0xFFFF,
         0xA5A5F00F,
         6,
         0xFE,
         {25, 0x12, 0x34, 0xFF, 0xFF, 0xA5, 0xA5, 0xF0, 0x0F, 6, 0xFE}},
        {"SetCCRegs", flag::SetCCRegs, 0x11B, 0x1D3, 0, 0, 0, {28, 0x1B, 0xD3}},
        {"ReqReboot", flag::ReqReboot, 0, 0, 0, 0, 0, {29}},
        {"GetUpdCtx", flag::GetUpdCtx, 0, 0, 0, 0, 0, {20}},
    };
    for (const auto& c : cases) {
        link.ctx->request.param_a = c.a;
        link.ctx->request.param_b = c.b;
        link.ctx->request.param_c = c.c;
        link.ctx->request.param_d = c.d;
        link.ctx->request.param_e = c.e;
        auto req = link.Request(c.word);
        ASSERT_TRUE(req.has_value()) << c.name;
        const Bytes got(req->block.begin(),
                        req->block.begin() + std::min(req->block.size(), c.expected.size()));
        EXPECT_EQ(got, c.expected) << c.name;
        // After the expected bytes, either the block ends or the padding begins with 0xFF.
        EXPECT_TRUE(req->block.size() == c.expected.size() || req->block[c.expected.size()] == 0xFF)
            << c.name;
    }

    link.ctx->request.param_a = 2;
    link.ctx->request.param_b = 5;
    auto set = link.Request(flag::SetString);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->block[0], SetString);
    EXPECT_EQ(set->block[1], 0x25);
    // SetString: the code, then the selector byte, then the whole string block.
    EXPECT_EQ(0, std::memcmp(set->block.data() + 2, text, sizeof text));

    auto prof = link.Request(flag::SetProfile);
    ASSERT_TRUE(prof.has_value());
    ASSERT_GE(prof->block.size(), 109u);
    // MYID sits at profile offset 20 with its high byte first. FltId[0] at offset 36 has its low
    // byte first.
    EXPECT_EQ(prof->block[1 + 20], 0x43);
    EXPECT_EQ(prof->block[1 + 36], 0x34) << "FltId travels little-endian";
    Profile back;
    ASSERT_TRUE(ProfileFromWire(prof->block.data() + 1, 108, back));
    EXPECT_EQ(back, profile);

    auto key = link.Request(flag::SetKey);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(std::equal(link.ctx->request.new_key.begin(), link.ctx->request.new_key.end(),
                           key->block.begin() + 1));
    // SetKey also stores the new key in crypto.key_new.
    EXPECT_EQ(link.ctx->crypto.key_new, link.ctx->request.new_key);
}

TEST(Request, BroadcastTargetsStayLocal) {
    // A target with 0xFF in either byte counts as a broadcast. It is sent local, without the
    // remote seal, and the target is kept.
    for (uint16_t target : {0xFFFF, 0x12FF, 0xFF34}) {
        Link link;
        link.ctx->local_id = 0x0100;
        link.ctx->request.target_id = target;
        EXPECT_FALSE(IsRemoteRequest(*link.ctx)) << target;
        auto req = link.Request(flag::GetProfile);
        ASSERT_TRUE(req.has_value());
        EXPECT_FALSE(req->remote_sealed);
        EXPECT_EQ(req->target_id, target);
    }
}

TEST(Request, RemoteCommandIsSealedUnderTheRemoteKeyInside) {
    Link link;
    ASSERT_TRUE(link.Login());
    const Key remote = KeyFromPassword("far away");
    link.ctx->request.remote_key = remote;
    link.ctx->request.target_id = 0x0456;
    link.ctx->request.tx_retry = 5;
    link.ctx->request.tx_timeout = 20;
    link.ctx->remote_journal.jr_mode = 0;
    link.ctx->remote_journal.jr_pos = 7;
    link.ctx->remote_journal.jr_count = 50;
    auto req = link.Request(flag::GetAirJ, &remote);
    ASSERT_TRUE(req.has_value());
    EXPECT_TRUE(req->remote_sealed);
    EXPECT_EQ(req->target_id, 0x0456);
    EXPECT_EQ(req->tx_retry, 5);
    EXPECT_EQ(req->tx_timeout, 20);
    // 16 is the remote-sealed length of the 4-byte GetAirJ block.
    EXPECT_EQ(req->plain[5], 16) << "inner length";
    EXPECT_EQ((Bytes(req->block.begin(), req->block.begin() + 4)), (Bytes{24, 0, 7, 50}))
        << "a remote GetAirJ reads the remote journal's fields";
    EXPECT_EQ(req->block[4], 0xFF);
    EXPECT_EQ(link.ctx->request.target_id, 0xFFFF) << "the next remote request needs its target again";

    Key wrong = KeyFromPassword("near");
    link.ctx->request.remote_key = remote;
    link.ctx->request.target_id = 0x0456;
    // Because the target resets after each remote build, it is set again before this request.
    MakeRequest(*link.ctx, flag::GetHwInfo);
    EXPECT_FALSE(link.modem.Open(link.Sent(), &wrong).has_value());
}

TEST(Request, RemoteSealPadsWithADescendingCount) {
    uint8_t area[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Key key = KeyFromPassword("k");
    ASSERT_EQ(SealRemote(key, area, 9), 16u);
    ASSERT_TRUE(OpenRemote(key, area, 16));
    // 9 bytes are padded with 0xFF, then a count down to 1 that ends at byte 11. With 13 bytes the
    // padding runs to byte 27, so 4 bytes of each sealed length stay outside the padding.
    EXPECT_EQ((Bytes(area + 9, area + 12)), (Bytes{0xFF, 0x02, 0x01}));
    uint8_t exact[16] = {};
    ASSERT_EQ(SealRemote(key, exact, 12), 16u) << "no padding when 12 bytes fill the block";
    ASSERT_TRUE(OpenRemote(key, exact, 16));
    EXPECT_EQ(exact[11], 0);
    uint8_t two[32] = {};
    ASSERT_EQ(SealRemote(key, two, 13), 32u);
    ASSERT_TRUE(OpenRemote(key, two, 32));
    EXPECT_EQ(two[13], 0xFF);
    EXPECT_EQ(two[14], 14);
    EXPECT_EQ(two[27], 1);
}

TEST(Request, GetProfile433SpecialForm) {
    Link link;
    link.ctx->local_id = 0x0200;
    link.ctx->local_id_confirmed = true;
    link.ctx->request.target_id = 0x0200;
    // A request is built first so the text is not empty, and a zero length afterwards shows the
    // text was cleared.
    MakeRequest(*link.ctx, flag::GetHwInfo);
    EXPECT_GT(link.ctx->tx_text_len, 0);
    link.ctx->request.target_id = 0x0200;
    EXPECT_EQ(MakeRequest(*link.ctx, flag::GetProfile433), flag::GetProfile433);
    // This case clears the old text, unlike the words without a command, which leave it.
    EXPECT_EQ(link.ctx->tx_text_len, 0) << "to the modem itself: nothing is sent";

    link.ctx->request.target_id = 0x0300;
    const Key remote = KeyFromPassword("r");
    link.ctx->request.remote_key = remote;
    EXPECT_EQ(MakeRequest(*link.ctx, flag::GetProfile433), flag::GetProfile433) << "its bit stays";
    // Here a remote_key is set, yet the request is sent without the remote seal. Plain byte 4 is
    // 0x00 rather than the 0x05 of the other requests.
    auto req = link.modem.Open(link.Sent());
    ASSERT_TRUE(req.has_value());
    EXPECT_FALSE(req->remote_sealed);
    EXPECT_EQ((Bytes(req->plain.begin() + 4, req->plain.begin() + 8)), (Bytes{0x00, 0x02, 0x02, 0x03}));
}

TEST(Request, MissingBuffersBuildNothing) {
    Link link;
    // Without profile_out or string_out, the bit is returned and no text is built.
    EXPECT_EQ(MakeRequest(*link.ctx, flag::SetProfile), flag::SetProfile);
    EXPECT_EQ(MakeRequest(*link.ctx, flag::SetString), flag::SetString);
    EXPECT_EQ(link.ctx->tx_text_len, 0);
}

TEST(Request, CodeAndFlagTables) {
    EXPECT_EQ(FlagsToCode(0), NoCommand);
    // With two bits set, FlagsToCode picks SetCCRegs.
    EXPECT_EQ(FlagsToCode(flag::ReqReboot | flag::SetCCRegs), SetCCRegs);
    EXPECT_EQ(CodeToFlag(GetProfile), flag::GetProfile);
    EXPECT_EQ(CodeToFlag(RemBadCmd), flag::RemBadCmd);
    EXPECT_EQ(CodeToFlag(5), 0u);
    EXPECT_EQ(CodeToFlag(30), 0u);
    EXPECT_STREQ(CommandName(30), "__cmd1E      ");
    EXPECT_STREQ(CommandName(36), "???");
    for (uint8_t c = 0; c < 36; ++c)
        EXPECT_EQ(std::strlen(CommandName(c)), 13u) << int(c);
}

}  // namespace
}  // namespace tavik
