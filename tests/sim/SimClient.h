#pragma once
// A configurator for the simulator tests, made of the configurator's own protocol core: requests are
// built by MakeRequest, answers read by ComMsg, challenges opened by OnChallenge. The modem it talks to
// is a ModemLine on a virtual clock, through the in-process device.

#include <memory>
#include <string>
#include <vector>

#include "core/protocol/Answer.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Request.h"
#include "core/transport/Clock.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::sim::test {

class SimClient {
  public:
    explicit SimClient(const ModemSetup& setup = ModemSetup{}, const Key& key = kNullKey)
        : line(setup),
          device(line, clock),
          ctx(std::make_unique<ProtocolContext>()),
          image(std::make_unique<uint8_t[]>(kImageBufferSize)) {
        ctx->crypto.time_source = &clock;
        ProtoInit(*ctx, key, image.get());
        device.Open("sim");
        device.Configure();
    }

    // The outcome of one exchange.
    enum class Result { Answered, Challenged, Silent };

    // Sends the word once and reads until one of the wanted flags (default: the word's own) is set, a
    // challenge arrives, or timeoutMs runs out. The characters read are kept in lastText.
    Result Send(uint32_t word, int64_t timeoutMs = 1000, uint32_t wanted = 0) {
        ctx->local_answer.resp_flags = 0;
        ctx->remote_answer.resp_flags = 0;
        MakeRequest(*ctx, int32_t(word));
        sentText.assign(ctx->tx_text.data(), ctx->tx_text_len);
        device.Purge();
        device.Write(ctx->tx_text.data(), ctx->tx_text_len);
        return Wait(wanted ? wanted : word, timeoutMs);
    }

    Result Wait(uint32_t wanted, int64_t timeoutMs) {
        lastText.clear();
        pieces.clear();
        const int64_t deadline = clock.NowMs() + timeoutMs;
        char buffer[512];
        while (clock.NowMs() < deadline) {
            if (device.WaitReadable(deadline - clock.NowMs()) != SerialDevice::Wait::Readable)
                break;
            long n = device.Read(buffer, sizeof buffer);
            if (n <= 0)
                continue;
            lastText.append(buffer, std::size_t(n));
            pieces.push_back(Piece{clock.NowMs(), std::string(buffer, std::size_t(n))});
            ComMsg(*ctx, buffer, uint16_t(n));
            // Frames left queued by an earlier chunk are parsed on the next call.
            ComMsg(*ctx, buffer, 0);
            if (ctx->local_answer.resp_flags & wanted)
                return Result::Answered;
            if (ctx->local_answer.resp_flags & flag::AuthChallenge)
                return Result::Challenged;
        }
        return Result::Silent;
    }

    // Reads for timeoutMs with nothing sent; true when any character arrived.
    bool Listen(int64_t timeoutMs) {
        ctx->local_answer.resp_flags = 0;
        Wait(0, timeoutMs);
        return !lastText.empty();
    }

    // Sends the reply to the challenge just received (when a candidate key opened it).
    bool Reply() {
        if (SessionKeyOf(*ctx) == SessionKey::None)
            return false;
        MakeRequest(*ctx, flag::AuthReply);
        device.Write(ctx->tx_text.data(), ctx->tx_text_len);
        return true;
    }

    // Send with the login the transport does: on a challenge, reply and send once more.
    Result Call(uint32_t word, int64_t timeoutMs = 1000, uint32_t wanted = 0) {
        const uint16_t target = ctx->request.target_id;
        Result r = Send(word, timeoutMs, wanted);
        if (r != Result::Challenged)
            return r;
        if (!Reply())
            return r;
        ctx->request.target_id = target;
        return Send(word, timeoutMs, wanted);
    }

    VirtualClock clock;
    ModemLine line;
    SimSerialDevice device;
    std::unique_ptr<ProtocolContext> ctx;
    std::unique_ptr<uint8_t[]> image;
    std::string sentText;
    std::string lastText;
    // The pieces lastText came in, each with the time it was read.
    struct Piece {
        int64_t atMs;
        std::string text;
    };
    std::vector<Piece> pieces;
};

}  // namespace tavik::sim::test
