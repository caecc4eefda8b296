#pragma once
// A page that shows what the link monitor's polls tell about the local modem (level, clock,
// temperatures, counters). The main window hands each poll's answers to every registered view.

#include "core/protocol/ProtocolContext.h"

namespace tavik::gui {

class HardwareInfoView {
  public:
    virtual ~HardwareInfoView() = default;
    virtual void ShowHardwareInfo(const AnswerSet& answers) = 0;
};

}  // namespace tavik::gui
