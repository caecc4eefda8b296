#pragma once
// A serial device that passes every call on to another one. Wrappers that watch or disturb a line
// (counting characters, swallowing writes, switching a modem off) override only what they change.

#include "core/transport/SerialDevice.h"

namespace tavik {

class ForwardingDevice : public SerialDevice {
  public:
    explicit ForwardingDevice(SerialDevice& inner) : inner_(inner) {}

    bool Open(const std::string& name) override { return inner_.Open(name); }
    OpenFailure LastOpenFailure() const override { return inner_.LastOpenFailure(); }
    bool Configure() override { return inner_.Configure(); }
    void Close() override { inner_.Close(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    bool Purge() override { return inner_.Purge(); }
    long Write(const char* data, std::size_t count) override { return inner_.Write(data, count); }
    Status Query() override { return inner_.Query(); }
    long Read(char* out, std::size_t capacity) override { return inner_.Read(out, capacity); }
    Wait WaitReadable(int64_t timeoutMs) override { return inner_.WaitReadable(timeoutMs); }

  protected:
    SerialDevice& Inner() { return inner_; }
    const SerialDevice& Inner() const { return inner_; }

  private:
    SerialDevice& inner_;
};

}  // namespace tavik
