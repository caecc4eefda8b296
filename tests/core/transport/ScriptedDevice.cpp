/*
 * A test serial device run on a virtual clock: Deliver queues characters with their arrival times,
 * and Query, Read and Purge see only those whose time has come. WaitReadable moves the clock
 * forward instead of sleeping, either to the next arrival or to the deadline, so time-outs cost no
 * real time. Every write is recorded, may be cut short by writeLimit, and is passed to onWrite so
 * a test can script a reply to it. The free functions build hex answer frames and the item bytes
 * that go inside them.
 */
#include "core/transport/ScriptedDevice.h"

#include <algorithm>

#include "core/protocol/Crc.h"
#include "core/protocol/Seal.h"
#include "core/protocol/TextCodec.h"

namespace tavik::test {

// Each character lands gapMs after the one before, starting at atMs: "ab" delivered at 100 with a
// gap of 5 arrives at 100 and 105. The stable sort merges this delivery with earlier ones by time,
// and on equal times the earlier delivery stays first.
void ScriptedDevice::Deliver(int64_t atMs, const std::string& text, int64_t gapMs) {
    for (std::size_t i = 0; i < text.size(); ++i)
        line_.push_back({atMs + int64_t(i) * gapMs, text[i]});
    std::stable_sort(line_.begin(), line_.end(),
                     [](const Pending& a, const Pending& b) { return a.at < b.at; });
}

bool ScriptedDevice::Open(const std::string& name) {
    openedNames.push_back(name);
    if (refuseOpen)
        return false;
    open_ = true;
    gone = false;
    return true;
}

// Only characters that have already arrived are dropped; those still scheduled for later stay on
// the line, as they would on a real wire.
bool ScriptedDevice::Purge() {
    ++purges;
    const int64_t now = clock_.NowMs();
    while (!line_.empty() && line_.front().at <= now)
        line_.pop_front();
    return open_;
}

long ScriptedDevice::Write(const char* data, std::size_t count) {
    if (!open_ || gone)
        return -1;
    // A negative writeLimit means no limit; a limit of 3 on a 10-byte write records and returns 3,
    // which shows the caller a short write.
    const std::size_t taken = writeLimit >= 0 ? std::min<std::size_t>(count, std::size_t(writeLimit)) : count;
    writes.emplace_back(data, taken);
    if (onWrite)
        onWrite(writes.back(), clock_.NowMs());
    return long(taken);
}

// Counting from the front is correct only because Deliver keeps line_ sorted by arrival time.
std::size_t ScriptedDevice::Arrived() const {
    const int64_t now = clock_.NowMs();
    std::size_t n = 0;
    while (n < line_.size() && line_[n].at <= now)
        ++n;
    return n;
}

SerialDevice::Status ScriptedDevice::Query() {
    Status s;
    s.gone = gone || !open_;
    if (!s.gone)
        s.waiting = Arrived();
    return s;
}

long ScriptedDevice::Read(char* out, std::size_t capacity) {
    if (!open_ || gone)
        return -1;
    const std::size_t n = std::min(Arrived(), capacity);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = line_.front().c;
        line_.pop_front();
    }
    return long(n);
}

SerialDevice::Wait ScriptedDevice::WaitReadable(int64_t timeoutMs) {
    if (!open_ || gone)
        return Wait::Gone;
    const int64_t deadline = clock_.NowMs() + timeoutMs;
    // An arrival at or before the deadline moves the clock to that arrival; otherwise the clock is
    // moved to the full deadline and the wait reports Timeout.
    if (!line_.empty() && line_.front().at <= deadline) {
        clock_.AdvanceTo(line_.front().at);
        return Wait::Readable;
    }
    clock_.AdvanceTo(deadline);
    return Wait::Timeout;
}

std::string AnswerFrame(const std::vector<uint8_t>& items, uint16_t id, const Key& sessionKey) {
    // The frame holds a 2-byte id, the sealed items and a 2-byte CRC over the sealed bytes only.
    // The text form is '!' followed by the hex of the whole frame, then "\n\r".
    std::vector<uint8_t> frame(2 + SealedLength(items.size()) + 2);
    PutBe16(frame.data(), id);
    std::copy(items.begin(), items.end(), frame.begin() + 2);
    const uint8_t filler[16] = {};
    const std::size_t sealed = SealWith(ThreadAes(), sessionKey, frame.data() + 2, items.size(), filler);
    PutBe16(frame.data() + 2 + sealed, Crc16(frame.data() + 2, uint16_t(sealed)));
    std::string text(1 + 2 * frame.size(), '!');
    EncodeHex(text.data() + 1, frame.data(), frame.size());
    return text + "\n\r";
}

std::vector<uint8_t> ProfileItem() {
    std::vector<uint8_t> item(1 + 108, 0);
    item[0] = 0x80 | 17;
    return item;
}

std::vector<uint8_t> HwInfoItem(uint8_t rcState) {
    std::vector<uint8_t> item(1 + 2 + 29, 0);
    item[0] = 0x80 | 18;
    item[1] = 1;
    item[2] = 29;
    item[3] = 1;  // firmware 1.6: the "!" form
    item[4] = 6;
    item[3 + 12] = rcState;
    return item;
}

std::vector<uint8_t> AckItem(uint8_t code) {
    return {uint8_t(0x80 | code)};
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace tavik::test
