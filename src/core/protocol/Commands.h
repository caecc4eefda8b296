#pragma once
// Command codes, their flag bits in the request / response flags word, and their trace names.

#include <cstdint>

namespace tavik {

enum CommandCode : uint8_t {
    GetProfile433 = 0,
    SetProfile = 16,
    GetProfile = 17,
    GetHwInfo = 18,
    SetUpdBlk = 19,
    GetUpdCtx = 20,
    SetKey = 21,
    GetTechParams = 22,
    ClrStat = 23,
    GetAirJ = 24,
    SetTestTx = 25,
    SetString = 26,
    GetString = 27,
    SetCCRegs = 28,
    ReqReboot = 29,
    RemCfgBusy = 32,
    RemCfgAccept = 33,
    RemCfgData = 34,
    RemBadCmd = 35,
    NoCommand = 255,
};

namespace flag {
inline constexpr uint32_t GetProfile = 0x00000001;
inline constexpr uint32_t GetProfile433 = 0x00000002;
inline constexpr uint32_t SetProfile = 0x00000004;
inline constexpr uint32_t GetHwInfo = 0x00000008;
inline constexpr uint32_t GetUpdCtx = 0x00000010;
inline constexpr uint32_t SetKey = 0x00000020;
inline constexpr uint32_t ClrStat = 0x00000040;
inline constexpr uint32_t SetUpdBlk = 0x00000080;
inline constexpr uint32_t GetTechParams = 0x00000100;
inline constexpr uint32_t GetAirJ = 0x00000200;
inline constexpr uint32_t SetString = 0x00000400;
inline constexpr uint32_t GetString = 0x00000800;
inline constexpr uint32_t SetCCRegs = 0x00001000;
inline constexpr uint32_t ReqReboot = 0x00002000;
inline constexpr uint32_t SetTestTx = 0x00004000;
inline constexpr uint32_t RemCfgAccept = 0x00008000;
inline constexpr uint32_t RemCfgBusy = 0x00010000;
inline constexpr uint32_t RemCfgData = 0x00020000;
inline constexpr uint32_t RemBadCmd = 0x00040000;
inline constexpr uint32_t AuthChallenge = 0x40000000;
// A request word with bit 31 set (any negative word) asks for the authentication reply.
inline constexpr int32_t AuthReply = INT32_MIN;
}  // namespace flag

// Code of the command to send: the first set bit in the builder's fixed order; 255 when none is set.
uint8_t FlagsToCode(uint32_t requestWord);
// Flag bit of a code, 0 for codes without one.
uint32_t CodeToFlag(uint8_t code);
// Trace name of a code, blank-padded to 13 characters; "???" above 35.
const char* CommandName(uint8_t code);

}  // namespace tavik
