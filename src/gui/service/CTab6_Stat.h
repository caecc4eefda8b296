#pragma once
// The Statistics page: operating time, counters, memory and lock state, temperature with its colour
// indicator, as the modem being configured reported them in its hardware information. It has no
// commands; the window hands it every hardware-information answer (the link monitor's polls locally,
// the connection's read in remote mode).

#include <QWidget>

#include "gui/pages/HardwareInfoView.h"

class QLabel;

namespace tavik::gui {

class CColorEdit;

class CTab6_Stat : public QWidget, public HardwareInfoView {
    Q_OBJECT
  public:
    enum Id {
        kDialogId = 162,
        kRunTimeId = 1209,
        kPowerOnsId = 1210,
        kResetsId = 1211,
        kAuthErrorsId = 1212,
        kMemoryId = 1213,
        kTemperatureId = 1215,
        kLockId = 1216,
        kTemperatureRawId = 1218,
        kTempCorrectionId = 1219,
        kMemoryBoxId = 1220,
        kTemperatureBoxId = 1221,
    };

    explicit CTab6_Stat(QWidget* parent = nullptr);

    // Rewrites every value and the temperature indicator.
    void ShowHardwareInfo(const AnswerSet& answers) override;

  private:
    QLabel* Value(int id, const char* name);

    QLabel* runTime_;
    QLabel* powerOns_;
    QLabel* resets_;
    QLabel* authErrors_;
    QLabel* memory_;
    QLabel* temperature_;
    QLabel* tempCorrection_;
    QLabel* lock_;
    QLabel* temperatureRaw_;
    CColorEdit* memoryBox_;
    CColorEdit* temperatureBox_;
};

}  // namespace tavik::gui
