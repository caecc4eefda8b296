/*
 * Translates between the request word's flag bits and one-byte command codes, and names codes for
 * tracing. kOrder gives both the mapping and the priority when several flags are set; kNames is
 * indexed by the code itself.
 */
#include "core/protocol/Commands.h"

#include <array>
#include <utility>

namespace tavik {
namespace {

// The builder sends one command per call, picking the first set bit in this order.
constexpr std::array<std::pair<uint32_t, uint8_t>, 19> kOrder{{
    {flag::GetProfile, GetProfile},
    {flag::GetProfile433, GetProfile433},
    {flag::SetProfile, SetProfile},
    {flag::GetHwInfo, GetHwInfo},
    {flag::GetUpdCtx, GetUpdCtx},
    {flag::SetKey, SetKey},
    {flag::ClrStat, ClrStat},
    {flag::SetUpdBlk, SetUpdBlk},
    {flag::GetTechParams, GetTechParams},
    {flag::GetAirJ, GetAirJ},
    {flag::SetTestTx, SetTestTx},
    {flag::RemCfgAccept, RemCfgAccept},
    {flag::RemCfgBusy, RemCfgBusy},
    {flag::RemCfgData, RemCfgData},
    {flag::RemBadCmd, RemBadCmd},
    {flag::SetString, SetString},
    {flag::GetString, GetString},
    {flag::SetCCRegs, SetCCRegs},
    {flag::ReqReboot, ReqReboot},
}};

constexpr std::array<const char*, 36> kNames{
    "GetProfile433", "__cmd01      ", "__cmd02      ", "__cmd03      ", "__cmd04      ", "__cmd05      ",
    "__cmd06      ", "__cmd07      ", "__cmd08      ", "__cmd09      ", "__cmd0A      ", "__cmd0B      ",
    "__cmd0C      ", "__cmd0D      ", "__cmd0E      ", "__cmd0F      ", "SetProfile   ", "GetProfile   ",
    "GetHwInfo    ", "SetUpdBlk    ", "GetUpdCtx    ", "SetKey       ", "GetTechParams", "ClrStat      ",
    "GetAirJ      ", "SetTestTx    ", "SetString    ", "GetString    ", "SetCCRegs    ", "ReqReboot    ",
    "__cmd1E      ", "__cmd1F      ", "RemCfgBusy   ", "RemCfgAccept ", "RemCfgData   ", "RemBadCmd    ",
};

}  // namespace

uint8_t FlagsToCode(uint32_t requestWord) {
    // The first match in kOrder order wins: a word with both the GetHwInfo and GetAirJ flags
    // yields GetHwInfo, and a word with no match gives NoCommand.
    for (const auto& [bit, code] : kOrder)
        if (requestWord & bit)
            return code;
    return NoCommand;
}

uint32_t CodeToFlag(uint8_t code) {
    // Codes absent from kOrder give 0, so ParseCmd records no flag for them.
    for (const auto& [bit, c] : kOrder)
        if (c == code)
            return bit;
    return 0;
}

const char* CommandName(uint8_t code) {
    return code < kNames.size() ? kNames[code] : "???";
}

}  // namespace tavik
