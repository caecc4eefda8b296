#pragma once
// Firmware update of the local modem or, through it, of a remote one: loading the image file, the local
// poll, the block loop with its progress, the restart confirmation, and cancellation.

#include <cstdint>
#include <functional>
#include <string>

#include "core/protocol/ProtocolContext.h"
#include "core/transport/WakeEvent.h"

namespace tavik {

class ModemSession;

enum class ImageLoad { Ok, NotFound, FileError };

struct ImageFile {
    ImageLoad status = ImageLoad::NotFound;
    std::string version;  // "mcv.. prf.." when Ok
};

// Reads the whole file into the image buffer (kImageBufferSize bytes) and checks it. A file larger than
// the buffer is a file error; nothing is read past the buffer.
ImageFile LoadImageFile(const std::string& path, UpdateState& update);
// The path as the dialogs show it: whole up to 20 characters, else ".." and its last 20.
std::string ShortPathText(const std::string& path);

enum class UpdateOutcome {
    Done,  // the whole image arrived, the modem restarted and reports the image's version
    Failed,
    Cancelled,
    NotConfirmed,  // the image, the restart or the version was not confirmed
    // The whole image arrived and the modem restarted, but the image carries the version the modem had:
    // its hardware information cannot tell the new firmware from the old.
    SameVersion,
};

// Progress in percent after each accepted block request.
using UpdateProgress = std::function<void(int percent)>;
// Called once when the whole image is in the modem and the wait for its restart begins.
using UpdateConfirming = std::function<void(int64_t waitMs)>;

// How long the restarted modem has to log in after the last block.
inline constexpr int64_t kRestartConfirmMs = 15000;
// How long a remote modem has, after the last block, to report its restart (its reset count one up), and
// the pause between two questions.
inline constexpr int64_t kRemoteRestartConfirmMs = 60000;
inline constexpr int64_t kRemoteRestartPollMs = 1000;

// The update dialogs pause 100 ms on the wake event between block requests, so that their buttons are
// heard; a tool without buttons only looks at the event and sends at line speed.
inline constexpr int64_t kDialogBlockPauseMs = 100;

// Both workers send the image in session.Update() (loaded by LoadImageFile) and wait on the session's
// clock.
//
// The local update worker, always to the local modem: a poll (ModemSession::PollUpdateContext), then
// SetUpdBlk until 100 %, waiting up to pauseMs on the wake event between requests (a set event cancels).
// 100 % is the last block's answer: its context shows every block held and the digest of the image's
// body. Then the restarted modem must log in within 15 s, and its hardware information must show the
// image's version: Done, or SameVersion when the modem had that version before; NotConfirmed otherwise.
// A poll that finds the whole image already in the modem (a transfer interrupted after its last block)
// goes straight to that wait.
UpdateOutcome RunLocalUpdate(ModemSession& session, WakeEvent& wake, const UpdateProgress& progress,
                             int64_t pauseMs = kDialogBlockPauseMs, const UpdateConfirming& confirming = {});
// Both save the modem's profile (ModemSession::BackUp) before the first block they send; a backup that
// fails ends them with Failed before anything was sent.
// The remote update worker, to the session's remote target (Failed without one): GetUpdCtx, then
// SetUpdBlk until 100 %, each a remote exchange. Then the modem's hardware information must show its
// reset count one up within a minute (it restarted) and the image's version: Done or SameVersion as for
// the local update. A GetUpdCtx that reports the whole image sends no block and goes to that check.
UpdateOutcome RunRemoteUpdate(ModemSession& session, WakeEvent& wake, const UpdateProgress& progress,
                              int64_t pauseMs = kDialogBlockPauseMs);

}  // namespace tavik
