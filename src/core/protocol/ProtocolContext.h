#pragma once
// Everything about the link to the modem in one record: request fields, the answer sets of the local and
// of a remote modem, the firmware transfer state, the air journal states, the fixed receive and transmit
// buffers and the keys. The protocol functions work on it and allocate nothing.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/profile/Profile.h"
#include "core/protocol/Aes128.h"
#include "core/protocol/LinkConstants.h"
#include "core/protocol/Trace.h"

namespace tavik {

inline constexpr std::size_t kRxTextSize = 4096;
inline constexpr std::size_t kTxTextSize = 2048;
inline constexpr std::size_t kTxFrameSize = 1030;
inline constexpr std::size_t kRxItemsSize = 1028;
inline constexpr std::size_t kFrameBufferSize = 1024;
inline constexpr std::size_t kItemDataSize = 1024;
inline constexpr std::size_t kImageBufferSize = 131072;
inline constexpr std::size_t kImageBlockSize = 64;
inline constexpr std::size_t kStringBlockSize = 128;
inline constexpr std::size_t kJournalEntries = 256;

struct DateTime {
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    bool operator==(const DateTime&) const = default;
};

struct AnswerSet {
    uint16_t peer_id = 0;
    uint32_t resp_flags = 0;
    uint32_t answer_errors = 0;
    uint8_t crypt_error = 0;
    uint32_t item_a = 0;
    uint32_t item_b = 0;
    uint32_t item_len = 0;
    std::array<uint8_t, kItemDataSize> item_data{};
    Profile profile_in{};
    std::array<uint8_t, 4> fw_ver{};
    uint32_t fw_number = 0;
    DateTime hw_clock{};
    int8_t temperature = 0;
    int8_t temp_b = 0;
    uint8_t temperature_raw = 0;
    uint8_t temp_b_raw = 0;
    int8_t temp_correction = 0;
    uint16_t rc_peer_id = 0;
    uint8_t rc_count = 0;
    uint8_t rc_state = 0;
    // RemCfgBusy: the running session's target, attempts and air time-out (tenths of a second).
    uint16_t busy_peer_id = 0;
    uint8_t busy_retry = 0;
    uint8_t busy_timeout = 0;
    uint32_t run_time = 0;
    uint16_t power_on_count = 0;
    uint16_t reset_count = 0;
    uint16_t auth_error_count = 0;
    uint8_t hw_level = 0;
    uint8_t hw_status = 0;

    // The bits of hw_status.
    static constexpr uint8_t kTransmitterOn = 0x01;
    static constexpr uint8_t kMemoryFault = 0x04;
    static constexpr uint8_t kSynthesizerUnlocked = 0x08;
    bool TransmitterOn() const { return (hw_status & kTransmitterOn) != 0; }
    bool MemoryFault() const { return (hw_status & kMemoryFault) != 0; }
    bool SynthesizerUnlocked() const { return (hw_status & kSynthesizerUnlocked) != 0; }
};

inline constexpr uint32_t kAnswerErrorHwFormat = 0x08;  // answer_errors: GetHwInfo of a format above 1

// crypto_flags
namespace crypto_flag {
inline constexpr uint32_t SlotMask = 0x003;
inline constexpr uint32_t Running = 0x100;
inline constexpr uint32_t Authenticated = 0x200;
inline constexpr uint32_t ChallengeFailed = 0x400;
inline constexpr uint32_t NullKey = 0x800;
inline constexpr uint32_t NewKey = 0x1000;
}  // namespace crypto_flag

// Cipher engines, one per role, so that alternating between the session key and the remote key never
// re-keys (and never allocates). They survive ProtoInit; only their cached keys are forgotten.
struct CipherSet {
    Aes128 session;
    Aes128 remote;
    Aes128 scratch;  // challenge candidates, reply, session key derivation
    void Forget() {
        session.Forget();
        remote.Forget();
        scratch.Forget();
    }
};

struct CryptoState {
    CipherSet aes;
    uint32_t rng_state = 0;
    uint32_t crypto_flags = 0;
    Key key_cur{};
    Key session_key{};
    Key key_new{};
    std::array<uint8_t, 16> rand_block{};
    std::array<uint8_t, 4> auth_proof{};
    // Time of day mixed into the random block; kept across ProtoInit.
    const TimeOfDay* time_source = &SystemTimeOfDay();
};

// upd_flags
namespace upd_flag {
inline constexpr uint8_t ImageInvalid = 0x01;
inline constexpr uint8_t Restart = 0x02;
inline constexpr uint8_t AllSent = 0x04;
inline constexpr uint8_t Allowed = 0x08;
}  // namespace upd_flag

struct UpdateState {
    uint8_t* image = nullptr;   // the image buffer of kImageBufferSize bytes, owned by the caller
    std::size_t image_len = 0;  // bytes of the image actually loaded into the buffer
    uint8_t upd_flags = 0;
    uint8_t upd_percent = 0;
    uint32_t upd_block = 0;
    std::array<uint8_t, 4> img_ver{};
};

struct JournalEntry {
    DateTime je_date{};
    uint16_t je_ms = 0;
    uint16_t je_addr_a = 0;
    uint16_t je_addr_b = 0;
    uint8_t je_class = 0;
    char je_type[6] = {};
    char je_len[4] = {};
    char je_flags[12] = {};
    uint8_t je_bits = 0;
    int8_t je_level = 0;
};

struct JournalState {
    uint8_t jr_mode = 0;
    uint8_t ja_mode = 0;
    uint8_t jr_pos = 0;
    uint8_t ja_pos = 0;
    uint8_t jr_count = 0;
    uint8_t ja_count = 0;
    uint8_t ring_first = 0;
    uint8_t ring_next = 0;
    uint8_t ring_size = 0;
    uint8_t ring_used = 0;
    std::array<JournalEntry, kJournalEntries> entries{};
};

// What the next request is built from, beside its command word. One value, so that whoever must keep a
// request across a re-initialisation of the context (a login in the middle of a transaction) keeps all of
// it at once.
struct RequestFields {
    const Profile* profile_out = nullptr;
    uint32_t param_a = 0;
    uint32_t param_b = 0;
    uint32_t param_c = 0;
    uint8_t param_d = 0;
    uint8_t param_e = 0;
    const uint8_t* string_out = nullptr;  // kStringBlockSize bytes; kept across ProtoInit
    uint16_t target_id = 0;
    Key remote_key{};
    uint8_t tx_retry = 0;
    uint8_t tx_timeout = 0;
    Key new_key{};
};

struct ProtocolContext {
    // The local modem's ID. A frame's ID bytes lie outside its checksum, so one damaged character there
    // looks like another modem: the ID of a frame is only heard, and becomes the modem's ID when it is
    // confirmed, by the MYID of a profile that the modem sent (the checksums cover it) or by two frames
    // in a row that carry it. Requests carry local_id; until the first confirmation it follows the frames
    // as heard (the modem does not read it), from then on it changes only to a confirmed ID. Whatever is
    // shown or compared takes the ID only when local_id_confirmed is set.
    uint16_t local_id = 0;
    bool local_id_confirmed = false;
    uint16_t heard_id = 0;  // the ID of the last frame received, as it arrived
    bool id_heard = false;  // whether heard_id holds one
    RequestFields request{};
    AnswerSet local_answer{};
    UpdateState update{};
    JournalState local_journal{};
    AnswerSet remote_answer{};
    JournalState remote_journal{};
    uint16_t rx_items_len = 0;
    std::array<uint8_t, kRxItemsSize> rx_items{};
    std::array<uint8_t, kTxFrameSize> tx_frame{};
    CryptoState crypto{};
    std::array<char, kRxTextSize> rx_text{};
    uint32_t rx_text_len = 0;
    // Frames that arrived whole (up to their terminator) and were thrown away: a wrong length or
    // checksum, or a seal that did not open. Only ever counted up; a waiter compares it with what it was.
    uint32_t rx_frames_dropped = 0;
    std::array<char, kTxTextSize> tx_text{};
    uint16_t tx_text_len = 0;
    // Diagnostic trace, off when null; kept across ProtoInit.
    TraceSink* trace = nullptr;
};

}  // namespace tavik
