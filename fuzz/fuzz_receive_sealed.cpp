// The item parser behind the seal: the input is the plaintext of an answer frame, sealed under the
// session key of the context and sent as a proper frame, so every input reaches ParseCmd. Inputs whose
// first byte is odd also go out as a RemCfgData item under the remote key, to reach the inner parser.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "core/protocol/Answer.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Seal.h"
#include "core/protocol/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    if (size == 0 || size > 900)
        return 0;
    auto& ctx = fuzz::FreshContext();
    std::vector<uint8_t> plain;
    if (data[0] & 1) {
        std::vector<uint8_t> inner(data + 1, data + size);
        inner.resize(SealedLength(inner.size()));
        const size_t s = SealRemote(ctx.request.remote_key, inner.data(), size - 1);
        plain = {0xA2, 0x00, 0x04, 0x56, uint8_t(s >> 8), uint8_t(s)};
        plain.insert(plain.end(), inner.begin(), inner.begin() + s);
    } else {
        plain.assign(data + 1, data + size);
    }
    std::vector<uint8_t> frame(2 + SealedLength(plain.size()) + 2 + 2);
    PutBe16(frame.data(), 0x0123);
    if (!plain.empty())
        std::memcpy(frame.data() + 2, plain.data(), plain.size());
    const size_t s = SealSession(ctx.crypto, frame.data() + 2, plain.size());
    PutBe16(frame.data() + 2 + s, Crc16(frame.data() + 2, uint16_t(s)));
    std::vector<char> text(1 + 2 * (s + 4) + 2);
    text[0] = '!';
    char* end = EncodeHex(text.data() + 1, frame.data(), 2 + s + 2);
    *end++ = '\n';
    *end++ = '\r';
    ComMsg(ctx, text.data(), uint16_t(end - text.data()));
    return 0;
}
