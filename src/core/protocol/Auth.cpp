/*
 * Handles key setup and authentication. ProtoInit resets the context and seeds the generator,
 * whose steps keep refilling a 16-byte random block. OnChallenge stops the generator and tries
 * three keys on the challenge. The first key that yields a valid CRC becomes key_cur, and the
 * session key is derived from the recovered bytes and the frozen random block. BuildAuthReply then
 * sends that same block and restarts the generator, so the two must be called in that order.
 */
#include "core/protocol/Auth.h"

#include <algorithm>
#include <cstring>

#include "core/protocol/Crc.h"
#include "core/protocol/TextCodec.h"

namespace tavik {

void KeyFromPassword(Key& out, std::string_view password1251) {
    out = kNullKey;
    // Only the first out.size() bytes are used: a 5-byte password fills bytes 0..4, and the
    // remaining bytes keep kNullKey's values.
    const std::size_t n = std::min<std::size_t>(password1251.size(), out.size());
    if (n > 0)
        std::memcpy(out.data(), password1251.data(), n);
}

Key KeyFromPassword(std::string_view password1251) {
    Key k;
    KeyFromPassword(k, password1251);
    return k;
}

void ProtoInit(ProtocolContext& ctx, const Key& key, uint8_t* imageBuffer) {
    // Everything starts from zero; only what the owner attached once and the cipher engines survive.
    ctx.local_id = 0;
    ctx.local_id_confirmed = false;
    ctx.heard_id = 0;
    ctx.id_heard = false;
    const uint8_t* strings = ctx.request.string_out;
    ctx.request = RequestFields{};
    ctx.request.string_out = strings;
    ctx.local_answer = AnswerSet{};
    ctx.update = UpdateState{};
    ctx.local_journal = JournalState{};
    ctx.remote_answer = AnswerSet{};
    ctx.remote_journal = JournalState{};
    ctx.rx_items_len = 0;
    ctx.rx_items.fill(0);
    ctx.tx_frame.fill(0);
    CryptoState& c = ctx.crypto;
    c.aes.Forget();
    c.rng_state = 0;
    c.crypto_flags = 0;
    c.key_cur = {};
    c.session_key = {};
    c.key_new = {};
    c.rand_block = {};
    c.auth_proof = {};
    ctx.rx_text.fill(0);
    ctx.rx_text_len = 0;
    ctx.tx_text.fill(0);
    ctx.tx_text_len = 0;

    RngInit(c, key);
    ctx.request.target_id = 0xFFFF;
    ctx.update.image = imageBuffer;
}

uint32_t RngAdvance(uint32_t s) {
    // A zero state is replaced first, so the generator cannot stay at zero.
    if (s == 0)
        s = 0x80000000u;
    // Shifts right and feeds bit 0 XOR bit 3 into bit 31; for example, 2 becomes 0x80000001.
    const uint32_t top = ((s >> 1) ^ (s >> 4)) & 1u;
    return (s >> 1) | (top << 31);
}

void RngInit(CryptoState& crypto, const Key& key) {
    crypto.rng_state = kRngSeed;
    crypto.crypto_flags = crypto_flag::Running;
    crypto.key_cur = key;
    for (int i = 0; i < 4; ++i)
        RngStep(crypto);
}

void RngStep(CryptoState& crypto) {
    if (!(crypto.crypto_flags & crypto_flag::Running))
        return;
    const uint32_t a = RngAdvance(RngAdvance(crypto.rng_state));
    const uint32_t t = crypto.time_source ? crypto.time_source->MillisecondsOfDay() : 0;
    uint32_t c = a;
    // The low 4 bits of the clock add 1 to 16 extra advances, so the result depends on when the
    // step runs.
    for (uint32_t i = 0; i < (t & 15u) + 1u; ++i)
        c = RngAdvance(c);
    const uint32_t k = crypto.crypto_flags & crypto_flag::SlotMask;
    crypto.crypto_flags = (crypto.crypto_flags & ~crypto_flag::SlotMask) | ((k + 1) & 3u);
    // Slot k cycles 0..3 through the low flag bits, so each step overwrites the oldest 4 bytes of
    // the 16-byte block.
    PutBe32(crypto.rand_block.data() + 4 * k, t ^ c ^ a);
    crypto.rng_state = c;
}

namespace {

bool TryKey(CryptoState& crypto, const Key& candidate, const uint8_t* challenge) {
    // Work on a copy, so that a candidate that fails leaves the challenge bytes as they arrived.
    uint8_t block[20];
    std::memcpy(block, challenge, 20);
    crypto.aes.scratch.SetKey(candidate);
    crypto.aes.scratch.Decrypt(block, 16);
    // The 20 bytes are R_m followed by its big-endian CRC-32; a CRC taken over both comes to zero
    // only when the two match.
    if (Crc32Mpeg(block, 20) != 0)
        return false;

    // key_cur takes the candidate even when it is the null or new key; the flags that OnChallenge
    // sets tell these cases apart.
    crypto.key_cur = candidate;
    Key temp;
    // The temporary key is the first 8 bytes of R_m followed by the first 8 bytes of this side's
    // own random block.
    std::memcpy(temp.data(), block, 8);
    std::memcpy(temp.data() + 8, crypto.rand_block.data(), 8);
    crypto.crypto_flags |= crypto_flag::Authenticated;
    for (std::size_t k = 0; k < kProofPairs.size(); ++k)
        crypto.auth_proof[k] = block[kProofPairs[k].first] ^ block[kProofPairs[k].second];
    crypto.session_key = crypto.key_cur;
    crypto.aes.scratch.SetKey(temp);
    crypto.aes.scratch.Encrypt(crypto.session_key.data(), 16);
    std::memset(block, 0, sizeof block);
    std::memset(temp.data(), 0, temp.size());
    return true;
}

}  // namespace

bool OnChallenge(CryptoState& crypto, const uint8_t* challenge, AnswerSet& local, TraceSink* trace) {
    // The generator stops so that the block the session key is made from is the block the reply carries.
    crypto.crypto_flags &= ~(crypto_flag::Running | crypto_flag::NullKey | crypto_flag::NewKey);
    std::memcpy(local.fw_ver.data(), challenge + 20, 4);
    local.fw_number = uint32_t(local.fw_ver[0]) * 100u + local.fw_ver[1];

    // Candidates are tried in the order null, current, new; the first match wins.
    if (TryKey(crypto, kNullKey, challenge)) {
        crypto.crypto_flags |= crypto_flag::NullKey;
        TracePrintf(trace, " auth_null_key\n");
    } else if (TryKey(crypto, crypto.key_cur, challenge)) {
        TracePrintf(trace, " auth_k1_key\n");
    } else if (TryKey(crypto, crypto.key_new, challenge)) {
        crypto.crypto_flags |= crypto_flag::NewKey;
        TracePrintf(trace, " auth_new_key\n");
    } else {
        crypto.crypto_flags &= ~crypto_flag::Authenticated;
        // On failure the generator is restarted, so the random block keeps changing until the next
        // challenge.
        crypto.crypto_flags |= crypto_flag::ChallengeFailed | crypto_flag::Running;
        TracePrintf(trace, " auth_err\n");
        return false;
    }
    crypto.crypto_flags &= ~crypto_flag::ChallengeFailed;
    return true;
}

void BuildAuthReply(ProtocolContext& ctx) {
    CryptoState& c = ctx.crypto;
    // 28 bytes: the ID, the enciphered random block, the CRC-32 of the plain block, four proof
    // bytes, and a CRC-16 over the 26 bytes before it.
    uint8_t frame[28];
    PutBe16(frame, ctx.local_id);
    std::memcpy(frame + 2, c.rand_block.data(), 16);
    c.aes.scratch.SetKey(c.key_cur);
    c.aes.scratch.Encrypt(frame + 2, 16);
    PutBe32(frame + 18, Crc32Mpeg(c.rand_block.data(), 16));
    std::memcpy(frame + 22, c.auth_proof.data(), 4);
    // The generator restarts only after the block has gone into the frame and into its CRC.
    c.crypto_flags |= crypto_flag::Running;
    PutBe16(frame + 26, Crc16(frame, 26));

    char* out = ctx.tx_text.data();
    *out++ = '?';
    out = EncodeHex(out, frame, sizeof frame);
    *out++ = '\n';
    *out++ = '\r';
    ctx.tx_text_len = uint16_t(out - ctx.tx_text.data());
}

SessionKey SessionKeyOf(const ProtocolContext& ctx) {
    const uint32_t f = ctx.crypto.crypto_flags;
    if (!(f & crypto_flag::Authenticated))
        return SessionKey::None;
    if (f & crypto_flag::NullKey)
        return SessionKey::Null;
    if (f & crypto_flag::NewKey)
        return SessionKey::New;
    return SessionKey::Current;
}

}  // namespace tavik
