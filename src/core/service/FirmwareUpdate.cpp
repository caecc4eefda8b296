#include "core/service/FirmwareUpdate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Firmware.h"
#include "core/session/ModemSession.h"

namespace tavik {

ImageFile LoadImageFile(const std::string& path, UpdateState& update) {
    ImageFile result;
    if (!update.image)
        return result;
    // The shared reader: a named pipe given for the image would otherwise hold the command until killed.
    std::vector<uint8_t> bytes;
    const FileResult read = ReadWholeFile(path, kImageBufferSize, bytes);
    if (!read) {
        // A file larger than the buffer is a file error; a path that is no file (a folder, a pipe, a
        // device) or cannot be read is as good as missing.
        if (read.error == EFBIG)
            result.status = ImageLoad::FileError;
        return result;
    }
    std::copy(bytes.begin(), bytes.end(), update.image);
    update.image_len = bytes.size();
    if (!CheckImage(update)) {
        result.status = ImageLoad::FileError;
        return result;
    }
    result.status = ImageLoad::Ok;
    result.version = VersionText(update.img_ver);
    return result;
}

std::string ShortPathText(const std::string& path) {
    // Characters, not bytes: a Cyrillic letter is two bytes of UTF-8 and must not be cut in half.
    std::size_t characters = 0;
    for (unsigned char c : path)
        characters += (c & 0xC0) != 0x80;
    if (characters <= 20)
        return path;
    std::size_t start = path.size();
    for (std::size_t kept = 0; kept < 20;)
        if ((static_cast<unsigned char>(path[--start]) & 0xC0) != 0x80)
            ++kept;
    return ".." + path.substr(start);
}

namespace {

// What the modem said of itself before the update: the restart and the version are judged against it.
struct ModemBefore {
    uint16_t resets = 0;
    std::array<uint8_t, 4> version{};
};

ModemBefore NoteBefore(const AnswerSet& answer) {
    return {answer.reset_count, answer.fw_ver};
}

bool RestartedOnce(const AnswerSet& answer, const ModemBefore& before) {
    return answer.reset_count == uint16_t(before.resets + 1);
}

// The restarted modem's own word on what it runs. An image of the version it had cannot be told from the
// old firmware: the transfer and the restart are all that is known then. When the whole image was there
// before this run sent a block, what the modem said before is no word on its old firmware (it may have
// taken the image already): the version after the restart alone decides.
UpdateOutcome ByVersion(const AnswerSet& answer, const ModemBefore& before, const UpdateState& update,
                        bool sentHere) {
    if (answer.fw_ver != update.img_ver)
        return UpdateOutcome::NotConfirmed;
    return sentHere && before.version == update.img_ver ? UpdateOutcome::SameVersion : UpdateOutcome::Done;
}

// The modem's hardware information after the restart, asked quietly (the outcome speaks for it). A quiet
// exchange is not resent by the port, so a line that damages the one answer is asked again here, as
// often as the port would resend a request.
LinkResult AskHardwareAfterRestart(ModemSession& session) {
    LinkResult asked{};
    for (int left = session.Resends(); left >= 0 && !session.Cancelled(); --left) {
        asked = session.ExchangeLocal(flag::GetHwInfo, {1000, false, true});
        if (asked.ok() || asked.status == LinkStatus::PortFailed || asked.status == LinkStatus::LoginRefused)
            break;
    }
    return asked;
}

}  // namespace

UpdateOutcome RunLocalUpdate(ModemSession& session, WakeEvent& wake, const UpdateProgress& progress,
                             int64_t pauseMs, const UpdateConfirming& confirming) {
    Clock& clock = session.GetClock();
    const UpdateState& update = session.Update();
    // The version and the reset count the restart is to change.
    if (!session.ExchangeLocal(flag::GetHwInfo, {1000, true, true}).ok())
        return UpdateOutcome::Failed;
    const ModemBefore before = NoteBefore(session.LocalAnswer());
    // The modem may hold the whole image already; a block request would then have nothing to carry.
    const bool complete = session.PollUpdateContext().ok() && update.upd_percent == 100;
    if (complete && progress)
        progress(100);
    // What the modem holds is kept before its firmware changes under it; without that, nothing is sent.
    if (!complete && !session.BackUp(ChangeKind::Update).ok())
        return UpdateOutcome::Failed;
    while (!complete) {
        if (!session.ExchangeLocal(flag::SetUpdBlk, {1000, true, true}).ok())
            return UpdateOutcome::Failed;
        // 100 only when the answer's context shows every block held and the body's digest the image's.
        const int percent = update.upd_percent;
        if (progress)
            progress(percent);
        if (percent == 100)
            break;
        if (pauseMs > 0 ? wake.WaitFor(clock, pauseMs) : wake.IsSet())
            return UpdateOutcome::Cancelled;
    }
    if (confirming)
        confirming(kRestartConfirmMs);
    bool restarted = session.WaitLogin(kRestartConfirmMs);
    if (!restarted) {
        // The restarted modem says so once, by itself; a line that damages that one frame would leave a
        // good update unconfirmed. With resends on, the modem is asked instead: it demands the login that
        // its challenge would have started, and its reset count must have gone one up.
        if (session.Resends() == 0 || session.Cancelled())
            return UpdateOutcome::NotConfirmed;
        const LinkResult asked = AskHardwareAfterRestart(session);
        if (!asked.ok() || !RestartedOnce(session.LocalAnswer(), before))
            return UpdateOutcome::NotConfirmed;
        return ByVersion(session.LocalAnswer(), before, update, !complete);
    }
    const LinkResult asked = AskHardwareAfterRestart(session);
    if (!asked.ok())
        return UpdateOutcome::NotConfirmed;
    return ByVersion(session.LocalAnswer(), before, update, !complete);
}

UpdateOutcome RunRemoteUpdate(ModemSession& session, WakeEvent& wake, const UpdateProgress& progress,
                              int64_t pauseMs) {
    if (!session.IsRemote())
        return UpdateOutcome::Failed;
    Clock& clock = session.GetClock();
    const UpdateState& update = session.Update();
    // The version and the reset count the restart is to change.
    if (!session.ReadHardwareInfo().ok())
        return UpdateOutcome::Failed;
    const ModemBefore before = NoteBefore(session.Answer());
    // A wrapped answer that did not open carries no update context: the transfer has not moved.
    if (!session.ReadUpdateContext().ok())
        return UpdateOutcome::Failed;
    const bool complete = update.upd_percent == 100;
    if (complete) {
        // Held already: no block is sent, and only the restart and the version can tell the update done.
        if (progress)
            progress(100);
    } else {
        if (!session.BackUp(ChangeKind::Update).ok())
            return UpdateOutcome::Failed;
        for (;;) {
            if (!session.SendUpdateBlocks().ok())
                return UpdateOutcome::Failed;
            // 100 only when the answer's context shows every block held and the body's digest the image's.
            const int percent = update.upd_percent;
            if (progress)
                progress(percent);
            if (percent == 100)
                break;
            if (pauseMs > 0 ? wake.WaitFor(clock, pauseMs) : wake.IsSet())
                return UpdateOutcome::Cancelled;
        }
    }
    // The remote modem sends no challenge over the air: its hardware information tells the restart by
    // its reset count, once it hears again.
    const int64_t deadline = clock.NowMs() + kRemoteRestartConfirmMs;
    for (;;) {
        const LinkResult asked = session.ReadHardwareInfo({1000, false, false});
        if (session.Cancelled())
            return UpdateOutcome::Cancelled;
        if (asked.ok() && RestartedOnce(session.Answer(), before))
            return ByVersion(session.Answer(), before, update, !complete);
        if (clock.NowMs() >= deadline)
            return UpdateOutcome::NotConfirmed;
        if (wake.WaitFor(clock, kRemoteRestartPollMs))
            return UpdateOutcome::Cancelled;
    }
}

}  // namespace tavik
