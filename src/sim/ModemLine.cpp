/*
 * Joins the simulated air network to a serial line on a shared millisecond clock, with one mutex
 * guarding the state. The locking methods first advance time and then work through Locked helpers.
 * Characters for the modem go through Receive, optionally delayed by baud pacing, into the frame
 * reader. Each complete request is opened by the session and handed to the network, and the sealed
 * answer is queued character by character with a due time. Available, Take and DiscardArrived hand
 * out characters whose time has come, so timers, paced input and output interleave in time order.
 * Configured faults can damage input, drop, corrupt or pad frames, silence the modem or
 * power-cycle it, and split cuts hold back parts of a frame.
 */
#include "sim/ModemLine.h"

#include "core/protocol/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Seal.h"
#include "sim/FrameWriter.h"

namespace tavik::sim {

namespace {

std::string Hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

}  // namespace

// The fault generator starts from the setup seed mixed with a constant, so runs repeat exactly
// until SetFaults reseeds it.
ModemLine::ModemLine(const ModemSetup& local) : network_(local), faultRng_(local.seed ^ 0x5A5A5A5Au) {}

void ModemLine::SetBaud(long baud) {
    std::lock_guard<std::mutex> guard(mutex_);
    baud_ = std::max(0L, baud);
}

void ModemLine::SetSplit(bool split, uint32_t seed) {
    std::lock_guard<std::mutex> guard(mutex_);
    split_ = split;
    splitRng_.seed(seed);
}

void ModemLine::SetRequestPacing(bool pace) {
    std::lock_guard<std::mutex> guard(mutex_);
    paceRequests_ = pace;
}

void ModemLine::SetFaults(const LineFaults& faults) {
    std::lock_guard<std::mutex> guard(mutex_);
    faults_ = faults;
    faultRng_.seed(faults.seed);
}

void ModemLine::SetTrace(std::function<void(const std::string&)> trace) {
    std::lock_guard<std::mutex> guard(mutex_);
    trace_ = std::move(trace);
}

long ModemLine::RequestCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

// Lets one user hold the line at a time: a second Claim fails until Release.
bool ModemLine::Claim() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (claimed_)
        return false;
    claimed_ = true;
    return true;
}

void ModemLine::Release() {
    std::lock_guard<std::mutex> guard(mutex_);
    claimed_ = false;
}

void ModemLine::PowerCycle(int64_t nowMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    AdvanceLocked(nowMs);
    // Time is advanced first, so timers due before the cut fire before it.
    PowerCycleLocked(nowMs);
}

void ModemLine::PowerCycleLocked(int64_t nowMs) {
    network_.Local().Restart(nowMs, true);
    network_.Advance(nowMs);
    reader_.Clear();
    TraceLine("power cut: restart");
}

void ModemLine::Receive(const char* data, std::size_t count, int64_t nowMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    AdvanceLocked(nowMs);
    if (paceRequests_ && baud_ > 0) {
        // Each chunk arrives after the previous one has finished, at 9 bit times a character: 96
        // characters at 9600 baud take 90 ms.
        const double at = std::max(double(nowMs), inFreeAtMs_) + double(count) * 9000.0 / double(baud_);
        inFreeAtMs_ = at;
        // Rounded up to a whole millisecond, with a small tolerance so that rounding error such as
        // 90.0000000001 stays 90.
        in_.emplace_back(int64_t(std::ceil(at - 1e-9)), std::string(data, count));
        return;
    }
    FeedLocked(data, count, nowMs);
}

void ModemLine::FeedLocked(const char* data, std::size_t count, int64_t nowMs) {
    if (faults_.lineNoise > 0) {
        const std::string damaged = Damaged(data, count);
        reader_.Feed(damaged.data(), damaged.size());
    } else {
        reader_.Feed(data, count);
    }
    Modem& local = network_.Local();
    while (auto frame = reader_.Next(local.RunningFwNumber() >= kFwNumberText64)) {
        // A modem that is starting hears nothing.
        if (local.Booting(nowMs))
            continue;
        HandleFrame(*frame, nowMs);
    }
}

void ModemLine::Advance(int64_t nowMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    AdvanceLocked(nowMs);
}

void ModemLine::AdvanceLocked(int64_t nowMs) {
    if (!network_.Started())
        network_.Start(nowMs);
    // Time never runs backwards: an earlier nowMs is treated as the latest one seen.
    if (nowMs < now_)
        nowMs = now_;
    now_ = nowMs;
    // Timers fire at their own time, so that what they send is stamped (and paced) from then on; requests
    // on their way arrive in between, at theirs.
    for (;;) {
        const int64_t next = network_.NextEventMs();
        const int64_t arrival = in_.empty() ? INT64_MAX : in_.front().first;
        if (std::min(next, arrival) > nowMs)
            break;
        // A request arriving at the same moment as a timer waits for it, so a restart at that
        // moment leaves the modem deaf to the request.
        if (arrival < next) {
            const std::string chunk = std::move(in_.front().second);
            in_.pop_front();
            FeedLocked(chunk.data(), chunk.size(), arrival);
            continue;
        }
        if (network_.Advance(next))
            SendChallenge(next, "restart");
    }
    if (network_.Advance(nowMs))
        SendChallenge(nowMs, "restart");
}

void ModemLine::SendChallenge(int64_t nowMs, const char* why) {
    Modem& local = network_.Local();
    uint8_t challenge[Session::kChallengeBytes];
    local.session.MakeChallenge(local.Id(), local.version, local.rng, challenge);
    TraceLine(std::string("<- challenge (") + why + ") id=" + Hex4(local.Id()));
    Send(FrameWriter::Challenge(challenge), nowMs, true);
}

void ModemLine::HandleFrame(const ReadFrame& frame, int64_t nowMs) {
    Modem& local = network_.Local();
    if (frame.kind == ReadFrame::Kind::Reply) {
        // A reply only settles authentication; it is not counted as a request and gets no answer.
        switch (local.session.CheckReply(frame.bytes.data())) {
            case Session::Reply::Accepted:
                TraceLine("-> reply: authenticated");
                break;
            case Session::Reply::Refused:
                ++local.authErrorCount;
                TraceLine("-> reply: refused");
                break;
            case Session::Reply::Ignored:
                TraceLine("-> reply: no challenge outstanding, ignored");
                break;
        }
        return;
    }

    ++requests_;
    // Once the count passes silentAfter, the modem answers nothing.
    if (faults_.silentAfter >= 0 && requests_ > faults_.silentAfter)
        silent_ = true;
    // Exactly the restartAfter-th request power-cycles the modem, after it has been handled.
    const bool restartAfter = faults_.restartAfter >= 0 && requests_ == faults_.restartAfter;

    std::vector<uint8_t> area(frame.bytes.begin() + 2, frame.bytes.end());
    std::string what =
        std::string("-> ") + frame.start + " request " + std::to_string(frame.bytes.size() + 2) + " bytes";
    if (!silent_) {
        // Without an authenticated session, or when the area does not open, the modem sends a
        // challenge instead of answering.
        if (!local.session.Authenticated() || !local.session.Open(area.data(), area.size())) {
            TraceLine(what + (local.session.Authenticated() ? ", does not open" : ", not authenticated"));
            SendChallenge(nowMs, "request");
        } else {
            const uint16_t answerId = local.Id();
            // For the trace only: names the target and the command when the opened area is long
            // enough and byte 4 is 0x05.
            if (area.size() >= 7 && area[4] == 0x05) {
                const uint16_t target = GetBe16(area.data());
                what += " to " + Hex4(target) + ": " +
                        (area[5] == 0 ? std::string(CommandName(area[6])) : std::string("sealed job"));
            }
            TraceLine(what);
            CommandEffects effects;
            // The network sees the opened area without its last four bytes.
            std::vector<uint8_t> items = network_.Request(area.data(), area.size() - 4, nowMs, effects);
            if (!items.empty()) {
                // Room for the seal is allocated up front; Seal reports the length actually used.
                std::vector<uint8_t> sealed(SealedLength(items.size()));
                std::copy(items.begin(), items.end(), sealed.begin());
                const std::size_t length = local.session.Seal(sealed.data(), items.size(), local.rng);
                char itemText[8];
                std::snprintf(itemText, sizeof itemText, "%02X", items[0]);
                TraceLine("<- answer item " + std::string(itemText) + ", " + std::to_string(length) +
                          " sealed bytes");
                Send(FrameWriter::Answer(answerId, sealed.data(), length,
                                         local.RunningFwNumber() >= kFwNumberText64),
                     nowMs, true);
            } else {
                TraceLine("   (no answer)");
            }
            // The effects are applied after the answer is queued, so the answer is still sealed
            // with the old session.
            if (effects.endSession)
                local.session.Reset();
        }
    } else {
        TraceLine(what + " (silent)");
    }
    // Done last, so an answer already queued stays queued when the modem restarts.
    if (restartAfter)
        PowerCycleLocked(nowMs);
}

std::string ModemLine::Damaged(const char* data, std::size_t count) {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::string out;
    out.reserve(count + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const char c = data[i];
        if (chance(faultRng_) >= faults_.lineNoise) {
            out += c;
            continue;
        }
        // For each damaged character: 8 in 10 flip one of the low seven bits, 1 in 10 is lost and
        // 1 in 10 is doubled.
        const unsigned kind = faultRng_() % 10;
        if (kind < 8) {
            out += char((uint8_t(c) ^ (1u << (faultRng_() % 7))) & 0x7F);  // seven data bits
        } else if (kind == 8) {
            // lost
        } else {
            out += c;
            out += c;
        }
    }
    return out;
}

void ModemLine::Send(const std::string& text, int64_t nowMs, bool isAnswer) {
    if (silent_)
        return;
    std::string out = text;
    if (isAnswer) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // Each fault draws on its own, in this order, so one frame can take several.
        if (faults_.drop > 0 && chance(faultRng_) < faults_.drop) {
            TraceLine("   (fault: answer dropped)");
            return;
        }
        if (faults_.corrupt > 0 && chance(faultRng_) < faults_.corrupt && out.size() > 16) {
            // A character of the sealed area or its checksum, swapped for another one of the same kind,
            // so that only the checksum can tell. Not the ID, which no checksum covers, and not the last
            // Text64 group, part of which lies past the frame.
            const std::size_t characters = out.size() - 3 - 4 - (out[0] == '~' ? 4 : 0);
            const std::size_t pos = 1 + 4 + faultRng_() % characters;
            const char c = out[pos];
            out[pos] = (c == '0') ? '1' : '0';
            TraceLine("   (fault: answer corrupted)");
        }
        if (faults_.corruptId > 0 && chance(faultRng_) < faults_.corruptId && out.size() > 8) {
            // The ID's four hex digits follow the start character; in the Text64 form its first twelve
            // bits are the first two characters. The character becomes any other one of its kind, as
            // noise would make it, so that two damaged IDs agree only as rarely as on a real line.
            const std::string_view hex = "0123456789ABCDEF";
            const std::string_view text64 = kText64Alphabet;
            const auto other = [&](std::string_view kind, std::size_t pos) {
                const std::size_t was = kind.find(out[pos]);
                // A step of 1 to size-1 around the alphabet never lands on the same character; a
                // character outside the alphabet is counted from its first entry.
                const std::size_t step = 1 + faultRng_() % (kind.size() - 1);
                out[pos] = kind[((was == std::string_view::npos ? 0 : was) + step) % kind.size()];
            };
            if (out[0] == '!')
                other(hex, 1 + faultRng_() % 4);
            else if (out[0] == '~')
                other(text64, 1 + faultRng_() % 2);
            TraceLine("   (fault: answer ID changed)");
        }
        if (faults_.noise > 0 && chance(faultRng_) < faults_.noise) {
            static constexpr char kNoise[] = "0123456789ABCDEFabcxyz\r\n #*%$";
            std::string noise;
            const int n = 1 + int(faultRng_() % 12);
            for (int i = 0; i < n; ++i)
                noise += kNoise[faultRng_() % (sizeof kNoise - 1)];
            // The noise gets its own line ending, so a reader sees it as a separate line ahead of
            // the frame.
            out = noise + "\n\r" + out;
        }
    }
    if (faults_.lineNoise > 0)
        out = Damaged(out.data(), out.size());
    // Characters leave one after the other; with pacing each takes 9 bit times.
    double at = std::max(double(nowMs), lineFreeAtMs_);
    const double charMs = baud_ > 0 ? 9000.0 / double(baud_) : 0.0;
    const std::size_t first = out_.size();
    for (char c : out) {
        at += charMs;
        // Never ahead of a character before it that a cut held back: the line keeps their order.
        const int64_t due =
            std::max(int64_t(std::ceil(at - 1e-9)), out_.empty() ? INT64_MIN : out_.back().at);
        out_.push_back(Pending{due, c});
    }
    lineFreeAtMs_ = at;
    if (split_)
        CutLocked(first);
}

void ModemLine::CutLocked(std::size_t first) {
    const std::size_t count = out_.size() - first;
    if (count < 2)
        return;
    // Zero, one or two cuts a frame. A cut lies before character `cut` of the frame (1..count-1); the
    // places where a careless reader goes wrong come up more often than their share: between LF and CR
    // (the last character), and just before LF.
    std::size_t cuts[2];
    // n is 0, 1 or 2 with equal chance. A cut falls before the last character 2 times in 6 and
    // before the one ahead of it 1 time in 6; otherwise its place is uniform.
    std::size_t n = splitRng_() % 3;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned where = splitRng_() % 6;
        if (where < 2)
            cuts[i] = count - 1;
        else if (where == 2 && count > 2)
            cuts[i] = count - 2;
        else
            cuts[i] = 1 + splitRng_() % (count - 1);
    }
    // Sorted, so the second cut's hold starts from times the first cut has already pushed back.
    if (n == 2 && cuts[1] < cuts[0])
        std::swap(cuts[0], cuts[1]);
    for (std::size_t i = 0; i < n; ++i) {
        // Everything from the cut on waits 1 to 4 ms past the character just before it. Later
        // characters are only ever delayed, never brought forward.
        const int64_t hold = out_[first + cuts[i] - 1].at + 1 + int64_t(splitRng_() % 4);
        for (std::size_t k = first + cuts[i]; k < out_.size(); ++k)
            out_[k].at = std::max(out_[k].at, hold);
    }
}

std::size_t ModemLine::Available(int64_t nowMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    AdvanceLocked(nowMs);
    return AvailableLocked(nowMs);
}

std::size_t ModemLine::AvailableLocked(int64_t nowMs) const {
    std::size_t n = 0;
    // Counts the prefix already due, since due times along the queue do not decrease.
    while (n < out_.size() && out_[n].at <= nowMs)
        ++n;
    return n;
}

std::size_t ModemLine::Take(char* out, std::size_t capacity, int64_t nowMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    AdvanceLocked(nowMs);
    std::size_t n = 0;
    while (n < capacity && !out_.empty() && out_.front().at <= nowMs) {
        out[n++] = out_.front().c;
        out_.pop_front();
    }
    return n;
}

void ModemLine::DiscardArrived(int64_t nowMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    AdvanceLocked(nowMs);
    while (!out_.empty() && out_.front().at <= nowMs)
        out_.pop_front();
}

int64_t ModemLine::NextEventMs() {
    std::lock_guard<std::mutex> guard(mutex_);
    // The earliest of the network timer, the next output character and the next paced input. It
    // does not advance time itself.
    int64_t next = network_.NextEventMs();
    if (!out_.empty())
        next = std::min(next, out_.front().at);
    if (!in_.empty())
        next = std::min(next, in_.front().first);
    return next;
}

void ModemLine::TraceLine(const std::string& line) {
    if (trace_)
        trace_(line);
}

}  // namespace tavik::sim
