// Cost of one frame: building the largest request (SetUpdBlk with 8 blocks) and receiving a GetProfile
// answer in one chunk. At 57600 baud a frame takes tens of milliseconds on the wire; the protocol must
// cost microseconds.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/protocol/Answer.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/LinkFixture.h"  // the tests' modem mirror makes the answer
#include "core/protocol/Md5.h"
#include "core/protocol/ProtocolContext.h"
#include "core/protocol/Request.h"

namespace {

using namespace tavik;

// Fills the image buffer with n body blocks of 64 bytes after a 64-byte head. The count goes low
// byte first into bytes 0 and 1, the body's MD5 into bytes 4 to 19, and a CRC-32 of bytes 0 to 19
// into bytes 20 to 23. The caller must keep 64 + n * 64 within kImageBufferSize; n = 2047 needs
// 131072 bytes.
void BuildImage(uint8_t* img, uint32_t n) {
    std::memset(img, 0, kImageBufferSize);
    img[0] = uint8_t(n);
    img[1] = uint8_t(n >> 8);
    for (std::size_t i = 64; i < 64 + std::size_t(n) * 64; ++i)
        img[i] = uint8_t(i * 7);
    Md5Digest(img + 64, std::size_t(n) * 64, img + 4);
    // The CRC is taken after the digest is written, because it covers the digest as well as the
    // count.
    const uint32_t crc = Crc32IsoHdlc(img, 20);
    for (int i = 0; i < 4; ++i)
        img[20 + i] = uint8_t(crc >> (8 * i));
}

// Times one CreateCmd of SetUpdBlk over an image of range(0) blocks; the chars counter is the
// length of the last frame built.
void BM_BuildSetUpdBlk8(benchmark::State& state) {
    const uint32_t n = uint32_t(state.range(0));
    test::Link link;
    link.ctx->local_answer.fw_number = 106;
    BuildImage(link.image.get(), n);
    link.ctx->update.image_len = 64 + std::size_t(n) * 64;
    for (auto _ : state) {
        // Set again before every call, so each iteration starts from the same update state
        // whatever the previous CreateCmd left there.
        link.ctx->update.upd_flags = upd_flag::Allowed;
        link.ctx->update.upd_block = 8;
        const uint32_t left = CreateCmd(*link.ctx, flag::SetUpdBlk);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(link.ctx->tx_text.data());
    }
    state.counters["chars"] = link.ctx->tx_text_len;
}
// A small and a large image: 16 blocks gives an image_len of 1088, 2047 gives 131072.
BENCHMARK(BM_BuildSetUpdBlk8)->Arg(16)->Arg(2047);

// The modem mirror encodes one profile answer up front, and each iteration hands the whole text to
// ComMsg in a single call. Argument 1 sets the mirror's textForm, 0 leaves it off.
void BM_ReceiveGetProfile(benchmark::State& state) {
    test::Link link;
    link.ctx->local_answer.fw_number = 106;
    link.modem.textForm = state.range(0) != 0;
    Profile p;
    SetDefaultProfile(p, 0x0123, -25552, -25552);
    // 109 bytes: 0x91, then the 108-byte wire profile that ProfileToWire writes from offset 1.
    test::Bytes item = {0x91};
    item.resize(109);
    ProfileToWire(p, item.data() + 1);
    const std::string text = link.modem.Answer(item);
    for (auto _ : state) {
        // Cleared each time, so the check after the loop sees only what the last ComMsg set.
        link.ctx->local_answer.resp_flags = 0;
        ComMsg(*link.ctx, text.data(), uint16_t(text.size()));
        benchmark::DoNotOptimize(link.ctx->local_answer.resp_flags);
    }
    if (link.ctx->local_answer.resp_flags != flag::GetProfile)
        state.SkipWithError("answer not parsed");
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_ReceiveGetProfile)->Arg(0)->Arg(1)->ArgName("text64");

}  // namespace

BENCHMARK_MAIN();
