#pragma once
// Whether an answer belongs to the request in flight. Answers carry no sequence number, but several echo
// what was asked: a string's group and block, the kind and address of technical data, the journal's mode
// and position, and the firmware store's block count, which a block request moves on. An answer whose
// echo does not fit is an earlier request's, late or left over, and is not taken for this one's.

#include <cstdint>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

struct AnswerEcho {
    uint32_t word = 0;  // the request's command flag; 0: nothing is checked
    bool remote = false;
    uint32_t group_or_kind = 0;
    uint32_t block_or_address = 0;
    uint8_t journal_mode = 0;
    uint8_t journal_pos = 0;
    uint8_t journal_count = 0;
    uint32_t first_block = 0;  // SetUpdBlk: the block the request starts at
};

// What the request about to be built for word must find echoed. Call before MakeRequest, which moves the
// firmware transfer on and forgets the remote target.
AnswerEcho EchoOf(const ProtocolContext& ctx, uint32_t word);

// Whether the answer just parsed for echo.word (in the local answer set, or in the remote one for a remote
// request) is the answer to that request.
bool AnswerFits(const ProtocolContext& ctx, const AnswerEcho& echo);

}  // namespace tavik
