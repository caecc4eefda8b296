#pragma once
// Building the request frame of one command into the context.

#include <cstdint>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

// Word >= 0: CreateCmd. Negative word: the authentication reply, result 0.
uint32_t MakeRequest(ProtocolContext& ctx, int32_t requestWord);
// Builds one command of the word; returns the word with that command's bit cleared.
uint32_t CreateCmd(ProtocolContext& ctx, uint32_t requestWord);
// Whether id is the local modem's confirmed ID.
bool IsTheLocalModem(const ProtocolContext& ctx, uint16_t id);
// A request goes to a remote modem when target_id is neither the local modem's ID nor a broadcast ID.
bool IsRemoteRequest(const ProtocolContext& ctx);

}  // namespace tavik
