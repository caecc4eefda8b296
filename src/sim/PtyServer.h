#pragma once
// The simulated modem on a pseudo-terminal: a configurator opens the slave side as its serial port; the
// simulator serves the master side. Closing and reopening the slave is survived: while nobody holds it,
// the modem keeps running and keeps sending, as a real modem does. The serial adapter between them keeps
// what arrives meanwhile in its own buffer (up to its size; the rest is lost) and hands it over when a
// program opens the port again; the rest of an answer still on its way follows at the line's speed.

#include <atomic>
#include <functional>
#include <string>

#include "core/transport/Clock.h"
#include "sim/ModemLine.h"

namespace tavik::sim {

class PtyServer {
  public:
    PtyServer(ModemLine& line, Clock& clock);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens the pair. False with a reason when it cannot.
    bool Open(std::string& error);
    const std::string& SlavePath() const { return slavePath_; }
    // Serves until stop is set; idle runs between rounds (at least every 50 ms).
    void Serve(const std::atomic<bool>& stop, const std::function<void()>& idle);
    // Characters the adapter keeps while the port is closed (0: all are lost).
    void SetClosedBuffer(std::size_t characters) { closedBuffer_ = characters; }

  private:
    ModemLine& line_;
    Clock& clock_;
    int master_ = -1;
    std::size_t closedBuffer_ = kDefaultClosedBuffer;

  public:
    static constexpr std::size_t kDefaultClosedBuffer = 512;

  private:
    std::string slavePath_;
};

}  // namespace tavik::sim
