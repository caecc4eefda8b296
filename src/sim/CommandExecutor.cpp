/*
 * Executes one opened command block on a modem and builds its answer items: the acknowledgement
 * (the command code with bit 7 set), then the command's data. Commands read or change the modem's
 * profile, firmware store, key, memory, statistics, journal, strings, test transmitter and
 * calibration. Side effects go back to the caller through CommandEffects. A block too short for
 * its command, an unknown code or a profile that fails to decode answers the single byte
 * kBadCommand; GetProfile433 gets no answer at all.
 */
#include "sim/CommandExecutor.h"

#include <algorithm>

#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"

namespace tavik::sim {

namespace {

void Append(std::vector<uint8_t>& out, const uint8_t* data, std::size_t count) {
    out.insert(out.end(), data, data + count);
}

void HwInfo(Modem& modem, int64_t now, const RelayStatus& relay, std::vector<uint8_t>& out) {
    // The 31 bytes are the format, the content length 29, then the 29 content bytes.
    uint8_t c[31] = {};
    c[0] = 1;   // format
    c[1] = 29;  // content bytes
    std::copy(modem.version.begin(), modem.version.end(), c + 2);
    PutBe32(c + 6, modem.ClockSeconds(now));
    PutBe16(c + 10, relay.peer);
    c[12] = relay.made;
    c[13] = relay.allowed;
    c[14] = relay.state;
    PutBe32(c + 15, modem.RunTimeUnits(now));
    PutBe16(c + 19, modem.powerOnCount);
    PutBe16(c + 21, modem.resetCount);
    PutBe16(c + 23, modem.authErrorCount);
    c[25] = modem.TemperatureRaw(now);
    c[26] = modem.TempBRaw(now);
    c[27] = uint8_t(modem.tempCorrection);
    c[28] = 0;
    // Bit 1 and the high nibble carry internal flags the configurator does not read.
    c[29] = uint8_t(modem.HwStatus(now) | 0x50);
    c[30] = modem.HwLevel();
    out.push_back(0x80 | GetHwInfo);
    Append(out, c, sizeof c);
}

}  // namespace

std::vector<uint8_t> CommandExecutor::Execute(Modem& modem, const uint8_t* block, std::size_t length,
                                              int64_t now, uint32_t maxUpdateBlocks, const RelayStatus& relay,
                                              CommandEffects& effects) {
    std::vector<uint8_t> out;
    // An empty block has no code to read.
    if (length == 0)
        return {kBadCommand};
    const uint8_t code = block[0];
    const uint8_t* arg = block + 1;
    const std::size_t argLength = length - 1;
    const uint8_t ack = uint8_t(0x80 | code);
    // The argument length includes padding, so needs only checks a minimum; e.g. a 16-byte opened
    // block leaves 15 argument bytes.
    auto needs = [&](std::size_t n) { return argLength >= n; };

    switch (code) {
        case GetProfile433:
            return {};
        case GetProfile: {
            uint8_t wire[kProfileWireSize];
            ProfileToWire(modem.profile, wire);
            out.push_back(ack);
            Append(out, wire, sizeof wire);
            return out;
        }
        case SetProfile: {
            // The previous profile is kept for the profileWritten callback; a failed decode ends
            // in kBadCommand.
            const Profile before = modem.profile;
            if (!needs(kProfileWireSize) || !ProfileFromWire(arg, argLength, modem.profile))
                break;
            // profileWritten is optional and receives the new profile and then the previous one.
            if (modem.profileWritten)
                modem.profileWritten(modem.profile, before);
            return {ack};
        }
        case GetHwInfo:
            HwInfo(modem, now, relay, out);
            effects.hwInfo = true;
            return out;
        case SetUpdBlk:
        case GetUpdCtx: {
            // SetUpdBlk writes first and then answers with the same update context GetUpdCtx
            // returns, so the sender sees how far the store got.
            if (code == SetUpdBlk) {
                if (!needs(3))
                    break;
                auto outcome = modem.store.Write(arg[0], GetBe16(arg + 1), arg + 3, argLength - 3,
                                                 maxUpdateBlocks, modem.version);
                if (outcome == FirmwareStore::Outcome::Installed) {
                    // An installed image restarts the modem after kInstallDelayMs, and the restart
                    // is flagged for the caller.
                    modem.ScheduleRestart(now + Modem::kInstallDelayMs, true);
                    effects.restart = true;
                }
            }
            uint8_t context[FirmwareStore::kContextSize];
            modem.store.Context(context);
            out.push_back(ack);
            Append(out, context, sizeof context);
            return out;
        }
        case SetKey: {
            if (!needs(16))
                break;
            Key key{};
            std::copy(arg, arg + 16, key.begin());
            modem.session.SetPasswordKey(key);
            effects.endSession = true;
            return {ack};
        }
        case GetTechParams: {
            if (!needs(6))
                break;
            const uint8_t kind = arg[0];
            out.push_back(ack);
            out.push_back(kind);
            // Kinds 16 and up return a fixed block; lower kinds read memory at a 24-bit address.
            if (kind >= 16) {
                auto fixed = modem.FixedBlock(kind);
                Append(out, fixed.data(), fixed.size());
                return out;
            }
            // For example, bytes 01 02 03 give address 0x010203. The count is capped at
            // kMaxTechData (900), and the answer echoes the address and the capped count
            // big-endian.
            const uint32_t address = uint32_t(arg[1]) << 16 | uint32_t(arg[2]) << 8 | arg[3];
            const uint16_t count = uint16_t(std::min<std::size_t>(GetBe16(arg + 4), kMaxTechData));
            Append(out, arg + 1, 3);
            out.push_back(uint8_t(count >> 8));
            out.push_back(uint8_t(count));
            for (uint32_t i = 0; i < count; ++i)
                out.push_back(modem.MemoryByte(address + i));
            return out;
        }
        case ClrStat:
            if (!needs(4))
                break;
            modem.ClearStatistics(GetBe32(arg), now);
            return {ack};
        case GetAirJ: {
            if (!needs(3))
                break;
            out.push_back(ack);
            auto journal = modem.journal.Answer(arg[0], arg[1], arg[2]);
            Append(out, journal.data(), journal.size());
            return out;
        }
        case SetTestTx:
            if (!needs(10))
                break;
            // Argument bytes 0-1 are not used.
            modem.lastTestTx = {GetBe16(arg + 2), GetBe32(arg + 4), arg[8], int8_t(arg[9])};
            ++modem.testTxRequests;
            modem.SetTestTransmitter(GetBe16(arg + 2), now);
            return {ack};
        case SetString:
            if (!needs(1 + Modem::kStringBlock))
                break;
            modem.SetString(arg[0], arg + 1);
            return {ack, arg[0]};
        case GetString: {
            if (!needs(1))
                break;
            // A selector equal to misfiledString.first reads misfiledString.second instead, and
            // the answer names the selector actually read.
            const uint8_t selector =
                arg[0] == modem.misfiledString.first ? modem.misfiledString.second : arg[0];
            auto text = modem.String(selector);
            out = {ack, selector};
            Append(out, text.data(), text.size());
            return out;
        }
        case SetCCRegs:
            if (!needs(2))
                break;
            modem.SetCalibrationRegisters(int8_t(arg[0]), int8_t(arg[1]));
            return {ack};
        case ReqReboot:
            // The restart is only scheduled, so this acknowledgement is returned before it
            // happens.
            modem.ScheduleRestart(now + Modem::kRebootDelayMs, false);
            effects.restart = true;
            return {ack};
        default:
            break;
    }
    return {kBadCommand};
}

}  // namespace tavik::sim
