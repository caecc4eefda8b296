#pragma once
// What the Air page needs of the Calibration page: two of its controls show the same working
// frequency and power level as the Air page, and follow the Air page when the operator changes them
// there. The Calibration page implements it; the Air page holds a pointer that may be null (the
// Calibration tab exists only in service mode).

#include <QString>

namespace tavik::gui {

class CalibrationLink {
  public:
    virtual ~CalibrationLink() = default;
    // The working-frequency edit gets the same text as the Air page's frequency edit.
    virtual void SetWorkingFrequencyText(const QString& text) = 0;
    // All eight power-level buttons are cleared and the one of this level (0 to 7, TxPower) selected.
    virtual void SelectPowerLevel(int level) = 0;
};

}  // namespace tavik::gui
