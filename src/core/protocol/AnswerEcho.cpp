#include "core/protocol/AnswerEcho.h"

#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/Request.h"

namespace tavik {

AnswerEcho EchoOf(const ProtocolContext& ctx, uint32_t word) {
    AnswerEcho echo;
    echo.word = word;
    echo.remote = IsRemoteRequest(ctx);
    switch (word) {
        case flag::GetString:
        case flag::SetString:
            echo.group_or_kind = ctx.request.param_a & 7u;
            echo.block_or_address = ctx.request.param_b & 7u;
            break;
        case flag::GetTechParams:
            echo.group_or_kind = ctx.request.param_a & 0xFFu;
            echo.block_or_address = echo.group_or_kind >= 16 ? 0xFFFFFFFFu : ctx.request.param_b & 0xFFFFFFu;
            break;
        case flag::GetAirJ: {
            const JournalState& j = echo.remote ? ctx.remote_journal : ctx.local_journal;
            echo.journal_mode = j.jr_mode;
            echo.journal_pos = j.jr_pos;
            echo.journal_count = j.jr_count;
            break;
        }
        case flag::SetUpdBlk: {
            // Only a request that carries blocks moves the store on; an empty one is answered with the
            // count as it stands.
            const UpdateState& u = ctx.update;
            const bool carries = u.image != nullptr && u.image_len >= 4 && (u.upd_flags & upd_flag::Allowed) &&
                                 !(u.upd_flags & upd_flag::Restart) && u.upd_block < ImageBlockCount(u);
            echo.first_block = carries ? u.upd_block : 0;
            break;
        }
        default:
            break;
    }
    return echo;
}

bool AnswerFits(const ProtocolContext& ctx, const AnswerEcho& echo) {
    const AnswerSet& set = echo.remote ? ctx.remote_answer : ctx.local_answer;
    switch (echo.word) {
        case flag::GetString:
        case flag::SetString:
        case flag::GetTechParams:
            return set.item_a == echo.group_or_kind && set.item_b == echo.block_or_address;
        case flag::GetAirJ: {
            const JournalState& j = echo.remote ? ctx.remote_journal : ctx.local_journal;
            // Mode 0 may start elsewhere than asked (at the oldest record, when the asked one is gone) and
            // says where; mode 1 starts where it was asked or returns nothing.
            return j.ja_mode == echo.journal_mode && j.ja_count <= echo.journal_count &&
                   (echo.journal_mode != 1 || j.ja_pos == echo.journal_pos);
        }
        case flag::SetUpdBlk:
            // The store appends the blocks when it holds exactly as many as the request starts at, and
            // reports its count after them; a count equal to the first block is the report of the request
            // before, which brought the store there.
            return echo.first_block == 0 || ctx.update.upd_block != echo.first_block;
        default:
            return true;
    }
}

}  // namespace tavik
