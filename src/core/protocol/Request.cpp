/*
 * Builds the request frame for one command from the context's request fields. MakeRequest sends
 * negative words to the authentication reply and all others to CreateCmd. CreateCmd picks one
 * command from the word's flags and writes the address header and the command block into tx_frame.
 * When the target is another modem it seals the block with the remote key. It then seals
 * everything after the sender ID with the session key, appends a CRC-16 and passes the frame to
 * EncodeRequestText. The returned word lets the remaining command bits go to the next call.
 */
#include "core/protocol/Request.h"

#include <cstring>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/Frame.h"
#include "core/protocol/Seal.h"

namespace tavik {

bool IsTheLocalModem(const ProtocolContext& ctx, uint16_t id) {
    // An ID only heard may have been damaged on the line; until one is confirmed the local modem is
    // known by no ID, as before its first answer (a remote-sealed job to its own ID it executes itself).
    return ctx.local_id_confirmed && ctx.local_id == id;
}

bool IsRemoteRequest(const ProtocolContext& ctx) {
    // Until the local ID is confirmed, IsTheLocalModem is false for every ID. So any target that
    // is not a broadcast ID counts as remote, including the local modem's own ID, and gets the
    // remote seal.
    return !IsTheLocalModem(ctx, ctx.request.target_id) && !IsBroadcastId(ctx.request.target_id);
}

uint32_t MakeRequest(ProtocolContext& ctx, int32_t requestWord) {
    // A negative word asks for the reply to the modem's authentication challenge instead of a
    // command, and the 0 returned carries no command bits.
    if (requestWord < 0) {
        BuildAuthReply(ctx);
        return 0;
    }
    return CreateCmd(ctx, static_cast<uint32_t>(requestWord));
}

uint32_t CreateCmd(ProtocolContext& ctx, uint32_t word) {
    const bool remote = IsRemoteRequest(ctx);
    if (ctx.trace) {
        // With no time source the trace is stamped with 0.
        TraceStamp(ctx.trace, ctx.crypto.time_source ? ctx.crypto.time_source->MillisecondsOfDay() : 0);
        TracePrintf(ctx.trace, remote ? "--- CreateCmd -(R)- \n\n" : "--- CreateCmd --- \n\n");
    }
    // The generator steps on every call, before the zero check, so even an empty word advances
    // rng_state.
    RngStep(ctx.crypto);
    if (word == 0)
        return 0;

    // Every frame starts with six header bytes: sender ID and target ID big-endian in bytes 0 to
    // 3, then the air retry count and the air time-out.
    uint8_t* f = ctx.tx_frame.data();
    PutBe16(f, ctx.local_id);
    PutBe16(f + 2, ctx.request.target_id);
    f[4] = ctx.request.tx_retry;
    f[5] = ctx.request.tx_timeout;
    std::size_t pos = 6;

    const uint8_t code = FlagsToCode(word);
    // Codes of 16 and above get a leading 05 byte. The inner length byte after it stays 00 unless
    // the block is sealed for a remote modem below.
    if (code >= 16)
        f[pos++] = 0x05;
    const std::size_t innerLengthPos = pos;
    f[pos++] = 0x00;
    if (code != NoCommand)
        TracePrintf(ctx.trace, "    c:%s\n", CommandName(code));
    const std::size_t blockStart = pos;

    switch (code) {
        case GetProfile433:
            // Nothing is sent to the confirmed local modem: tx_text is emptied and the word comes
            // back with its bit still set.
            if (IsTheLocalModem(ctx, ctx.request.target_id)) {
                ctx.tx_text_len = 0;
                return word;
            }
            f[pos++] = 0x02;
            f[pos++] = 0x02;
            f[pos++] = 0x03;
            break;
        case SetUpdBlk:
            // Writes the block and clears the bit itself; with nothing to send the block stays empty.
            BuildUpdBlk(ctx.update, f, pos, word, ctx.local_answer.fw_number, remote, ctx.trace);
            break;
        case SetProfile:
            // Without a profile here, or a string in SetString, no frame is built and the bit
            // stays set in the returned word.
            if (!ctx.request.profile_out)
                return word;
            f[pos++] = code;
            ProfileToWire(*ctx.request.profile_out, f + pos);
            pos += kProfileWireSize;
            break;
        case SetString:
            if (!ctx.request.string_out)
                return word;
            f[pos++] = code;
            // Two 3-bit selectors share one byte, param_a in the high nibble and param_b in the
            // low one. For example, a=2 and b=5 give 0x25; higher bits are dropped.
            f[pos++] = uint8_t(((ctx.request.param_a & 7u) << 4) | (ctx.request.param_b & 7u));
            std::memcpy(f + pos, ctx.request.string_out, kStringBlockSize);
            pos += kStringBlockSize;
            break;
        case GetString:
            f[pos++] = code;
            f[pos++] = uint8_t(((ctx.request.param_a & 7u) << 4) | (ctx.request.param_b & 7u));
            break;
        case GetProfile:
        case GetHwInfo:
        case GetUpdCtx:
        case ReqReboot:
            f[pos++] = code;
            break;
        case SetKey:
            f[pos++] = code;
            std::memcpy(f + pos, ctx.request.new_key.data(), 16);
            pos += 16;
            // The challenge that follows a password change is opened with the new key.
            ctx.crypto.key_new = ctx.request.new_key;
            break;
        case GetTechParams:
            f[pos++] = code;
            // Seven bytes follow the code: the low byte of param_a, the low 24 bits of param_b
            // big-endian, then the low 16 bits of param_c big-endian.
            f[pos++] = uint8_t(ctx.request.param_a);
            f[pos++] = uint8_t(ctx.request.param_b >> 16);
            f[pos++] = uint8_t(ctx.request.param_b >> 8);
            f[pos++] = uint8_t(ctx.request.param_b);
            PutBe16(f + pos, uint16_t(ctx.request.param_c));
            pos += 2;
            break;
        case ClrStat:
            f[pos++] = code;
            PutBe32(f + pos, ctx.request.param_a);
            pos += 4;
            break;
        case GetAirJ: {
            // The mode, read position and count come from the journal of whichever modem the
            // request goes to.
            const JournalState& j = remote ? ctx.remote_journal : ctx.local_journal;
            f[pos++] = code;
            f[pos++] = j.jr_mode;
            f[pos++] = j.jr_pos;
            f[pos++] = j.jr_count;
            break;
        }
        case SetTestTx:
            f[pos++] = code;
            PutBe16(f + pos, uint16_t(ctx.request.param_a));
            PutBe16(f + pos + 2, uint16_t(ctx.request.param_b));
            // Ten bytes follow the code: param_a and param_b as 16-bit values, param_c as a 32-bit
            // value, all big-endian, then param_d and param_e.
            PutBe32(f + pos + 4, ctx.request.param_c);
            f[pos + 8] = ctx.request.param_d;
            f[pos + 9] = ctx.request.param_e;
            pos += 10;
            break;
        case SetCCRegs:
            f[pos++] = code;
            f[pos++] = uint8_t(ctx.request.param_a);
            f[pos++] = uint8_t(ctx.request.param_b);
            break;
        default:
            // Codes without a command, the answer-only codes and no command at all: nothing is built.
            return word;
    }
    // GetProfile433 keeps its bit and SetUpdBlk's bit is handled by BuildUpdBlk, so only the other
    // commands are cleared here.
    if (code != GetProfile433 && code != SetUpdBlk)
        word &= ~CodeToFlag(code);

    // An empty block (a SetUpdBlk with nothing to send) goes out as 05 00, local or remote alike.
    if (remote && code != GetProfile433 && pos > blockStart) {
        // The block is sealed in place and grows to a multiple of 16. For example, a two-byte
        // GetString block becomes 16 bytes, the inner length byte reads 16 and pos moves to
        // blockStart + 16.
        const std::size_t sealed =
            SealRemote(ctx.crypto.aes.remote, ctx.request.remote_key, f + blockStart, pos - blockStart);
        f[innerLengthPos] = uint8_t(sealed);
        pos = blockStart + sealed;
        if (ctx.trace) {
            TracePrintf(ctx.trace, " CryptRem:\n");
            TraceHex(ctx.trace, f, pos);
        }
    }
    // The session seal starts at byte 2, so the sender ID stays readable. The CRC-16 then covers
    // the whole frame from byte 0 and is appended big-endian.
    pos = 2 + SealSession(ctx.crypto, f + 2, pos - 2);
    PutBe16(f + pos, Crc16(f, uint16_t(pos)));
    pos += 2;
    EncodeRequestText(ctx, pos);
    // The target is reset after each frame, so a request that does not set target_id again goes to
    // 0xFFFF.
    ctx.request.target_id = 0xFFFF;
    return word;
}

}  // namespace tavik
