#include "core/service/FirmwareUpdate.h"

#include <cstdio>

#include "core/protocol/Commands.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/Request.h"
#include "core/transport/CSerialPort.h"

namespace tavik {

ImageFile LoadImageFile(const std::string& path, UpdateState& update) {
    ImageFile result;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || !update.image) {
        if (f)
            std::fclose(f);
        return result;
    }
    // One byte more than the buffer tells a file that is too large without reading past the buffer.
    std::size_t total = 0;
    bool tooLarge = false;
    while (total < kImageBufferSize) {
        const std::size_t n = std::fread(update.image + total, 1, kImageBufferSize - total, f);
        if (n == 0)
            break;
        total += n;
    }
    if (total == kImageBufferSize) {
        int extra = std::fgetc(f);
        tooLarge = extra != EOF;
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    update.image_len = total;
    // A file that cannot be read (a folder opens but does not read) is as good as missing.
    if (readError)
        return result;
    if (tooLarge || !CheckImage(update)) {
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

const char* RemoteStateText(uint8_t rcState) {
    switch (rcState) {
        case 1:
            return "Передача...";
        case 2:
            return "OK";
        case 3:
            return "Нет связи";
        case 4:
            return "Ошибка пароля";
        default:
            return "Error";
    }
}

bool LocalPoll(CSerialPort& port, ProtocolContext& ctx) {
    ctx.local_answer.resp_flags = 0;
    MakeRequest(ctx, int32_t(flag::GetUpdCtx));
    if (!port.Write())
        return false;
    int32_t r = port.WaitAnswerFor(300, flag::GetUpdCtx, false, true);
    if (r == transact_result::LoggedIn) {
        MakeRequest(ctx, int32_t(flag::GetUpdCtx));
        if (!port.Write())
            return false;
        r = port.WaitAnswerFor(1000, flag::GetUpdCtx, true, true);
    }
    return r >= 1;
}

UpdateOutcome RunLocalUpdate(CSerialPort& port, ProtocolContext& ctx, Clock& clock, WakeEvent& wake,
                             const UpdateProgress& progress, int64_t pauseMs,
                             const UpdateConfirming& confirming) {
    // The modem may hold the whole image already; a block request would then have nothing to carry.
    const bool complete = LocalPoll(port, ctx) && ctx.update.upd_percent == 100;
    if (complete && progress)
        progress(100);
    while (!complete) {
        if (port.Transact(1000, int32_t(flag::SetUpdBlk), true, true) != 1)
            return UpdateOutcome::Failed;
        const int percent = ctx.update.upd_percent;
        if (progress)
            progress(percent);
        if (percent == 100)
            break;
        if (pauseMs > 0 ? wake.WaitFor(clock, pauseMs) : wake.IsSet())
            return UpdateOutcome::Cancelled;
    }
    if (confirming)
        confirming(kRestartConfirmMs);
    return port.WaitLogin(kRestartConfirmMs) ? UpdateOutcome::Done : UpdateOutcome::NotConfirmed;
}

UpdateOutcome RunRemoteUpdate(CSerialPort& port, ProtocolContext& ctx, Clock& clock, WakeEvent& wake,
                              const RemoteTarget& target, LinkObserver* progressWindow,
                              const UpdateProgress& progress, int64_t pauseMs) {
    auto remote = [&](uint32_t word) {
        if (port.SetRemoteTarget(target.id, target.password, target.retries, target.timeoutTenths) != 1)
            return false;
        ctx.remote_answer.resp_flags = 0;
        if (port.RemoteTransact(30000, int32_t(word), true, true, progressWindow) != remote_result::Data)
            return false;
        // A wrapped answer that did not open carries no update context: the transfer has not moved.
        return (ctx.remote_answer.resp_flags & word) != 0;
    };
    if (!remote(flag::GetUpdCtx))
        return UpdateOutcome::Failed;
    if (ctx.update.upd_percent == 100) {
        if (progress)
            progress(100);
        return UpdateOutcome::Done;
    }
    for (;;) {
        if (!remote(flag::SetUpdBlk))
            return UpdateOutcome::Failed;
        const int percent = ctx.update.upd_percent;
        if (progress)
            progress(percent);
        if (percent == 100)
            return UpdateOutcome::Done;
        if (pauseMs > 0 ? wake.WaitFor(clock, pauseMs) : wake.IsSet())
            return UpdateOutcome::Cancelled;
    }
}

}  // namespace tavik
