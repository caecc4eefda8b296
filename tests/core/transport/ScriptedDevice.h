#pragma once
// A serial device whose far end is a script: the test says which characters arrive when (on a virtual
// clock) and what happens to each write. For the cases a real modem will not produce on demand: two
// answers in one read, an answer that trickles in, an answer nobody asked for.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/protocol/LinkConstants.h"
#include "core/transport/Clock.h"
#include "core/transport/SerialDevice.h"

namespace tavik::test {

class ScriptedDevice final : public SerialDevice {
  public:
    explicit ScriptedDevice(VirtualClock& clock) : clock_(clock) {}

    // text arrives character by character from atMs on, gapMs apart.
    void Deliver(int64_t atMs, const std::string& text, int64_t gapMs = 0);
    // Called for every write with the written text and the time it was written.
    std::function<void(const std::string& text, int64_t nowMs)> onWrite;

    std::vector<std::string> writes;
    std::vector<std::string> openedNames;
    bool refuseOpen = false;
    bool gone = false;
    long writeLimit = -1;  // >= 0: at most this many characters are taken per write
    int purges = 0;

    bool Open(const std::string& name) override;
    bool Configure() override { return open_; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Purge() override;
    long Write(const char* data, std::size_t count) override;
    Status Query() override;
    long Read(char* out, std::size_t capacity) override;
    Wait WaitReadable(int64_t timeoutMs) override;

  private:
    struct Pending {
        int64_t at;
        char c;
    };
    std::size_t Arrived() const;

    VirtualClock& clock_;
    std::deque<Pending> line_;
    bool open_ = false;
};

// The text of an answer frame from the modem with the given ID, its items sealed under sessionKey (all
// zero before the first login).
std::string AnswerFrame(const std::vector<uint8_t>& items, uint16_t id = 0x0001,
                        const Key& sessionKey = Key{});
// Answer items.
std::vector<uint8_t> ProfileItem();
std::vector<uint8_t> HwInfoItem(uint8_t rcState = 0);
std::vector<uint8_t> AckItem(uint8_t code);
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);

}  // namespace tavik::test
