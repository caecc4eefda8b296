#pragma once
// What the port keeps of a request across a login or a resend, shared by its local and remote
// transactions (CSerialPort.cpp, CSerialPortRemote.cpp); nothing outside the port uses it.

#include <cstdint>

#include "core/protocol/ProtocolContext.h"

namespace tavik::port_detail {

// A login re-initialises the context, which zeroes the request fields with everything else. The request
// that provoked the login is sent again afterwards, and it must be the same request: a SetKey resent with
// a zeroed key would lock the modem with a key no password gives, a SetProfile would go without its record.
// So what a request is built from survives the re-initialisation (the request fields as one value, and
// what the update and journal requests read from their states); the answers and the session do not.
struct SavedRequest {
    RequestFields request;
    UpdateState update;
    uint8_t local_mode, local_pos, local_count;
    uint8_t remote_mode, remote_pos, remote_count;

    explicit SavedRequest(const ProtocolContext& c)
        : request(c.request),
          update(c.update),
          local_mode(c.local_journal.jr_mode),
          local_pos(c.local_journal.jr_pos),
          local_count(c.local_journal.jr_count),
          remote_mode(c.remote_journal.jr_mode),
          remote_pos(c.remote_journal.jr_pos),
          remote_count(c.remote_journal.jr_count) {}

    // After a re-initialisation the builder's own default for the target survives (ProtoInit has just
    // set it); a resend without one finds the target as the last build left it, the same default.
    void Restore(ProtocolContext& c) const {
        const uint16_t target = c.request.target_id;
        c.request = request;
        c.request.target_id = target;
        c.update = update;
        c.local_journal.jr_mode = local_mode;
        c.local_journal.jr_pos = local_pos;
        c.local_journal.jr_count = local_count;
        c.remote_journal.jr_mode = remote_mode;
        c.remote_journal.jr_pos = remote_pos;
        c.remote_journal.jr_count = remote_count;
    }
};

// What a remote request is addressed with; the builder forgets the target after every request and a
// login forgets the rest, so a remote transaction that starts over sets it again.
struct RemoteAddressing {
    uint16_t target_id;
    Key remote_key;
    uint8_t tx_retry, tx_timeout;

    explicit RemoteAddressing(const ProtocolContext& c)
        : target_id(c.request.target_id),
          remote_key(c.request.remote_key),
          tx_retry(c.request.tx_retry),
          tx_timeout(c.request.tx_timeout) {}
    void Restore(ProtocolContext& c) const {
        c.request.target_id = target_id;
        c.request.remote_key = remote_key;
        c.request.tx_retry = tx_retry;
        c.request.tx_timeout = tx_timeout;
    }
};

// Logins one transaction tolerates before it gives up: a modem that demands a login again right after one
// has refused the reply, and resending would go round for ever.
inline constexpr int kLoginsPerTransaction = 1;

}  // namespace tavik::port_detail
