#pragma once
// The frame trace on standard error (--trace): what went to the modem and what came back, as command
// names and frame texts. It never carries key material.

#include <mutex>

#include "core/protocol/Trace.h"

namespace tavik::gui {

class StderrTrace final : public TraceSink {
  public:
    void Write(std::string_view text) override;

  private:
    std::mutex mutex_;
};

}  // namespace tavik::gui
