/*
 * Turns received link text into parsed answers. ComMsg traces and buffers the characters, then
 * extracts frames one by one. A challenge frame goes to the authentication code; a data frame has
 * its seal opened and its items queued in rx_items as a length-prefixed entry. ParseCmd then takes
 * the oldest entry and walks its command items into the local answer set and journal, or into the
 * remote ones after a RemCfgData block whose seal opens. Every frame's ID is heard, and a local
 * GetProfile confirms it.
 */
#include "core/protocol/Answer.h"

#include <cstring>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/Frame.h"
#include "core/protocol/Journal.h"
#include "core/protocol/Seal.h"

namespace tavik {
namespace {

constexpr std::size_t kRemCfgHeader = 5;      // one byte, remote ID, sealed length
constexpr std::size_t kRemCfgMinFollow = 21;  // the header and one sealed block

int8_t TemperatureFromRaw(uint8_t raw) {
    // Integer division truncates: raw 0 gives -50, and raw 64 gives 64*165/128 = 82, minus 50,
    // which is 32.
    return int8_t(int(raw) * 165 / 128 - 50);
}

std::size_t ParseTechParams(AnswerSet& set, const uint8_t* data, std::size_t length) {
    if (length < 1)
        return 0;
    const uint8_t kind = data[0];
    if (kind < 16) {
        if (length < 6)
            return 0;
        // Bytes 1..3 are a big-endian 24-bit address, and bytes 4..5 count the data bytes that
        // follow; a count of 10 makes the item 16 bytes long.
        const uint32_t address = (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
        const std::size_t count = GetBe16(data + 4);
        if (count > kItemDataSize || 6 + count > length)
            return 0;
        set.item_a = kind;
        set.item_b = address;
        set.item_len = uint32_t(count);
        std::memcpy(set.item_data.data(), data + 6, count);
        return 6 + count;
    }
    if (length < 17)
        return 0;
    set.item_a = kind;
    // All-ones address and length mark the fixed 16-byte kind, matching what EchoOf expects for
    // kinds of 16 and up.
    set.item_b = 0xFFFFFFFFu;
    set.item_len = 0xFFFF;
    std::memcpy(set.item_data.data(), data + 1, 16);
    return 17;
}

}  // namespace

std::size_t ParseHwInfo(AnswerSet& set, const uint8_t* data, std::size_t length) {
    if (length < 2)
        return 0;
    const uint8_t format = data[0];
    const std::size_t n = data[1];
    if (2 + n > length)
        return 0;
    // An unknown layout is stepped over whole, using its own length byte, so the items after it
    // can still be parsed.
    if (format > 1) {
        set.answer_errors |= kAnswerErrorHwFormat;
        return 2 + n;
    }
    if (n < 19)
        return 0;
    // A short layout (n below 29) fills only the fields that lie inside its n content bytes; the others
    // keep their previous values rather than taking bytes that belong to the next item.
    const std::size_t last = 1 + n;  // offset of the last content byte
    std::memcpy(set.fw_ver.data(), data + 2, 4);
    SecondsToDate(GetBe32(data + 6), set.hw_clock);
    set.rc_peer_id = GetBe16(data + 10);
    set.rc_state = data[14];
    // A count is given only in state 1 and when byte 13 exceeds byte 12; for example, 7 and 3 give
    // 4, and anything else gives 0.
    set.rc_count = (data[14] == 1 && data[13] > data[12]) ? uint8_t(data[13] - data[12]) : 0;
    set.run_time = GetBe32(data + 15);
    set.power_on_count = GetBe16(data + 19);
    if (last >= 22)
        set.reset_count = GetBe16(data + 21);
    if (last >= 24)
        set.auth_error_count = GetBe16(data + 23);
    if (last >= 25) {
        set.temperature_raw = data[25];
        set.temperature = TemperatureFromRaw(data[25]);
    }
    if (last >= 26) {
        set.temp_b_raw = data[26];
        set.temp_b = TemperatureFromRaw(data[26]);
    }
    if (last >= 27)
        set.temp_correction = int8_t(data[27]);
    // Only the low nibble comes from the device; the high nibble keeps whatever it held before.
    if (last >= 29)
        set.hw_status = uint8_t((set.hw_status & 0xF0) | (data[29] & 0x0F));
    if (last >= 30)
        set.hw_level = data[30];
    return 2 + n;
}

void HearLocalId(ProtocolContext& ctx, uint16_t id) {
    // Two frames in a row with the same ID confirm it. A different ID only replaces a local_id
    // that is not yet confirmed, so a confirmed ID changes only when another ID is heard twice
    // running.
    const bool again = ctx.id_heard && ctx.heard_id == id;
    ctx.heard_id = id;
    ctx.id_heard = true;
    if (again)
        ConfirmLocalId(ctx, id);
    else if (!ctx.local_id_confirmed)
        ctx.local_id = id;
}

void ConfirmLocalId(ProtocolContext& ctx, uint16_t id) {
    ctx.local_id = id;
    ctx.local_id_confirmed = true;
}

std::optional<uint16_t> ConfirmedLocalId(const ProtocolContext& ctx) {
    if (!ctx.local_id_confirmed)
        return std::nullopt;
    return ctx.local_id;
}

void ComMsg(ProtocolContext& ctx, const uint8_t* data, uint16_t count) {
    if (ctx.trace) {
        TracePrintf(ctx.trace, "--- ComMsg ------ ");
        TraceStamp(ctx.trace, ctx.crypto.time_source ? ctx.crypto.time_source->MillisecondsOfDay() : 0);
        TracePrintf(ctx.trace, "\n");
        char line[256];
        std::size_t n = 0;
        // The trace copy skips 0x07 bytes and is written in 256-byte pieces, so input of any
        // length fits the stack buffer.
        for (uint16_t i = 0; i < count; ++i) {
            if (data[i] == 0x07)
                continue;
            line[n++] = char(data[i]);
            if (n == sizeof line) {
                ctx.trace->Write(std::string_view(line, n));
                n = 0;
            }
        }
        if (n)
            ctx.trace->Write(std::string_view(line, n));
        TracePrintf(ctx.trace, "---\n");
    }
    RngStep(ctx.crypto);
    AppendReceived(ctx, reinterpret_cast<const char*>(data), count);

    uint8_t frame[kFrameBufferSize];
    // Frames are taken until none is left; only then is one queued entry, the oldest, parsed.
    for (;;) {
        std::size_t length = 0;
        const FrameKind kind = ExtractFrame(ctx, frame, length);
        if (kind == FrameNone) {
            ParseCmd(ctx);
            return;
        }
        HearLocalId(ctx, GetBe16(frame));
        if (kind == FrameChallenge) {
            ctx.local_answer.resp_flags |= flag::AuthChallenge;
            OnChallenge(ctx.crypto, frame + 2, ctx.local_answer, ctx.trace);
            // Returning here leaves any further buffered frames for the next call and parses
            // nothing in this one.
            return;
        }
        const std::size_t sealed = length - 2;
        // A queue entry takes sealed - 2 bytes: a 2-byte length plus sealed - 4 data bytes. If
        // that does not fit, the oldest entry is parsed to free space, and this frame's items are
        // not queued.
        if (kRxItemsSize - ctx.rx_items_len < sealed - 2) {
            ParseCmd(ctx);
            return;
        }
        // Bit 0 of crypt_error reflects only the latest frame. It is cleared here and set again if
        // this seal fails, in which case the frame is counted as dropped and nothing more is done.
        ctx.local_answer.crypt_error &= uint8_t(~1u);
        if (!OpenSession(ctx.crypto, frame + 2, sealed)) {
            ctx.local_answer.crypt_error |= 1u;
            ++ctx.rx_frames_dropped;
            return;
        }
        uint8_t* q = ctx.rx_items.data() + ctx.rx_items_len;
        PutBe16(q, uint16_t(sealed - 4));
        std::memcpy(q + 2, frame + 2, sealed - 4);
        // Example: a 36-byte sealed part queues a 34-byte entry with a length field of 32; its
        // last 4 bytes are not copied.
        ctx.rx_items_len = uint16_t(ctx.rx_items_len + sealed - 2);
    }
}

void ParseCmd(ProtocolContext& ctx) {
    if (ctx.rx_items_len < 2) {
        ctx.rx_items_len = 0;
        return;
    }
    if (ctx.trace) {
        TracePrintf(ctx.trace, "--- ParseCmd --- \n\n");
        const auto& r = ctx.remote_answer.fw_ver;
        const auto& l = ctx.local_answer.fw_ver;
        TracePrintf(ctx.trace, "HW_REM: %d %d %d %d \n", r[0], r[1], r[2], r[3]);
        TracePrintf(ctx.trace, "HW_LOC: %d %d %d %d \n", l[0], l[1], l[2], l[3]);
    }
    uint8_t* const items = ctx.rx_items.data();
    // The low 10 bits are the entry's length. The length is clamped to the bytes actually queued,
    // so the walk stays inside the buffer.
    std::size_t frameLength = GetBe16(items) & 0x3FFu;
    if (frameLength > ctx.rx_items_len - 2u)
        frameLength = ctx.rx_items_len - 2u;
    uint8_t* p = items + 2;
    uint8_t* end = p + frameLength;

    AnswerSet* set = &ctx.local_answer;
    JournalState* journal = &ctx.local_journal;
    bool remote = false;

    while (p < end) {
        const uint8_t head = *p;
        // An item starts with a byte whose top bit is set and whose low 6 bits are the command
        // code; 0xFF or a clear top bit ends the walk.
        if (head == 0xFF || !(head & 0x80))
            break;
        const uint8_t code = head & 0x3F;
        TracePrintf(ctx.trace, "    p:%s\n", CommandName(code));
        const uint8_t* data = p + 1;
        const std::size_t avail = std::size_t(end - data);
        std::size_t used = 0;
        bool ok = true;
        switch (code) {
            case SetProfile:
            case SetKey:
            case ClrStat:
            case SetTestTx:
            case SetCCRegs:
            case ReqReboot:
                break;
            case GetProfile:
                // A profile item has a fixed size. Its MYID confirms the local ID only when it
                // came from the local modem, not from inside a remote block.
                ok = ProfileFromWire(data, avail, set->profile_in);
                used = kProfileWireSize;
                // The local modem's own profile: its MYID is the ID it answers with.
                if (ok && !remote)
                    ConfirmLocalId(ctx, set->profile_in.MYID);
                break;
            case GetHwInfo:
                used = ParseHwInfo(*set, data, avail);
                ok = used != 0;
                break;
            case SetUpdBlk:
            case GetUpdCtx:
                ok = ParseUpdCtx(ctx.update, data, avail) != nullptr;
                used = 36;
                break;
            case GetTechParams:
                used = ParseTechParams(*set, data, avail);
                ok = used != 0;
                break;
            case GetAirJ: {
                const uint8_t* after = ParseAirJ(data, *journal, avail);
                ok = after != nullptr;
                used = ok ? std::size_t(after - data) : 0;
                break;
            }
            case SetString:
            case GetString: {
                const std::size_t need = code == GetString ? 1 + kStringBlockSize : 1;
                ok = avail >= need;
                if (ok) {
                    set->item_a = (data[0] >> 4) & 7u;
                    set->item_b = data[0] & 7u;
                    if (code == GetString)
                        std::memcpy(set->item_data.data(), data + 1, kStringBlockSize);
                }
                used = need;
                break;
            }
            case RemCfgBusy:
            case RemCfgAccept:
                ok = avail >= 5;
                used = 5;
                if (ok && code == RemCfgBusy) {
                    set->busy_peer_id = GetBe16(data);
                    set->busy_retry = data[2];
                    set->busy_timeout = data[3];
                }
                break;
            case RemCfgData: {
                // Only one remote level is allowed, and the item needs at least its 5-byte header
                // plus one 16-byte sealed block.
                if (remote || avail < kRemCfgMinFollow) {
                    ok = false;
                    break;
                }
                const std::size_t sealed = GetBe16(data + 3);
                // The sealed length must be a non-zero whole number of cipher blocks that lies
                // inside the frame: with 40 bytes available, 32 passes and 24 does not.
                if (sealed == 0 || sealed % 16 != 0 || kRemCfgHeader + sealed > avail) {
                    ok = false;
                    break;
                }
                ctx.local_answer.peer_id = GetBe16(data + 1);
                uint8_t* inner = p + 1 + kRemCfgHeader;
                ctx.local_answer.resp_flags |= flag::RemCfgData;
                if (!OpenRemote(ctx.crypto.aes.remote, ctx.request.remote_key, inner, sealed)) {
                    ctx.remote_answer.crypt_error |= 1u;
                    ok = false;
                    break;
                }
                TracePrintf(ctx.trace, "*** REMOTE\n");
                ctx.remote_answer.crypt_error &= uint8_t(~1u);
                remote = true;
                set = &ctx.remote_answer;
                journal = &ctx.remote_journal;
                // The inner items follow the same rules and end at the inner padding or trailer.
                p = inner;
                // The outer item list is not resumed. Parsing continues only inside the opened
                // block, up to 4 bytes before its end, with results going to the remote set and
                // journal.
                end = inner + sealed - 4;
                continue;
            }
            default:
                ok = false;
                break;
        }
        if (!ok)
            break;
        // Only items that parsed are flagged. The first rejected or unknown item stops the walk,
        // and the rest of the entry is dropped with it.
        set->resp_flags |= CodeToFlag(code);
        p += 1 + used;
    }

    // The entry is removed whatever was parsed: with 50 bytes queued and a 30-byte frame, 32 bytes
    // are removed and the remaining 18 move to the front.
    const std::size_t consumed = 2 + frameLength;
    if (consumed >= ctx.rx_items_len) {
        ctx.rx_items_len = 0;
    } else {
        std::memmove(items, items + consumed, ctx.rx_items_len - consumed);
        ctx.rx_items_len = uint16_t(ctx.rx_items_len - consumed);
    }
}

}  // namespace tavik
