#pragma once
// The simulated modem on a pseudo-terminal: a configurator opens the slave side as its serial port; the
// simulator serves the master side. Closing and reopening the slave is survived: while nobody holds it,
// the modem keeps running and what it would send is dropped, as on an unplugged cable.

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

  private:
    ModemLine& line_;
    Clock& clock_;
    int master_ = -1;
    std::string slavePath_;
};

}  // namespace tavik::sim
