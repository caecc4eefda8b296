// The diagnostic trace: off by default, and it never shows key material.
#include <gtest/gtest.h>

#include <string>

#include "LinkFixture.h"
#include "core/protocol/TextCodec.h"

namespace tavik {
namespace {

// Collects every traced string in order into one string, so a test can search the whole trace once
// the exchange is over.
class RecordingSink : public TraceSink {
  public:
    std::string text;
    void Write(std::string_view s) override { text.append(s); }
};

// Renders the 16 bytes of a key as 32 hex characters by writing into a string sized in advance, so
// the trace can be searched for the key in hex.
std::string HexOf(const Key& k) {
    std::string s(32, ' ');
    EncodeHex(s.data(), k.data(), 16);
    return s;
}

TEST(Trace, NoKeyMaterialInALoginAndARemoteExchange) {
    const std::string password = "VerySecretPass01";
    const std::string remotePassword = "FarAwaySecret#99";
    test::Link link(KeyFromPassword(password));
    link.modem.password = KeyFromPassword(password);
    RecordingSink sink;
    link.ctx->trace = &sink;

    ASSERT_TRUE(link.Login());
    const Key remote = KeyFromPassword(remotePassword);
    link.ctx->request.remote_key = remote;
    link.ctx->request.target_id = 0x0456;
    link.ctx->request.new_key = KeyFromPassword("NextPassword1234");
    MakeRequest(*link.ctx, flag::SetKey);
    link.Feed(link.modem.Answer(test::ModemMirror::RemCfgDataItem(0x0456, remote, {0x95})));
    link.ctx->request.target_id = 0x0456;
    MakeRequest(*link.ctx, flag::GetProfile);
    ASSERT_EQ(link.ctx->remote_answer.resp_flags, flag::SetKey);

    // These markers prove the trace really ran through the command, the remote exchange and
    // authentication, so the absence checks below cannot pass on an empty trace.
    EXPECT_NE(sink.text.find("CreateCmd -(R)-"), std::string::npos);
    EXPECT_NE(sink.text.find("*** REMOTE"), std::string::npos);
    EXPECT_NE(sink.text.find("auth_k1_key"), std::string::npos);
    const Key keys[] = {KeyFromPassword(password), remote, link.ctx->request.new_key,
                        link.ctx->crypto.session_key};
    // Each key is looked for in hex and as raw bytes, both whole and by its first half (8 bytes,
    // 16 hex digits), so a partial leak fails as well.
    for (const Key& k : keys) {
        EXPECT_EQ(sink.text.find(HexOf(k)), std::string::npos);
        EXPECT_EQ(sink.text.find(std::string(k.begin(), k.end())), std::string::npos);
        EXPECT_EQ(sink.text.find(std::string(k.begin(), k.begin() + 8)), std::string::npos);
        EXPECT_EQ(sink.text.find(HexOf(k).substr(0, 16)), std::string::npos);
    }
    // Each password is checked by its first 8 characters, so a printed prefix of it is caught too.
    for (const std::string& p : {password, remotePassword, std::string("NextPassword1234")})
        EXPECT_EQ(sink.text.find(p.substr(0, 8)), std::string::npos) << p;
}

TEST(Trace, OffUnlessASinkIsAttached) {
    test::Link link;
    EXPECT_EQ(link.ctx->trace, nullptr);
    // With no sink attached, every trace call in the login must be skipped rather than dereference
    // a null sink.
    ASSERT_TRUE(link.Login());  // runs every trace call site without a sink
    RecordingSink sink;
    link.ctx->trace = &sink;
    // Running ProtoInit again on the same context must leave the sink that is already attached in
    // place.
    ProtoInit(*link.ctx, kNullKey, nullptr);
    EXPECT_EQ(link.ctx->trace, &sink) << "re-initialising keeps the sink";
}

}  // namespace
}  // namespace tavik
