#pragma once
// The "Эфир" page: the radio channel (working frequency in its band, output power, air speed,
// transmitter switch-on delay, Gaussian filter), the line and error-correcting codes, and the received
// signal: the threshold the modem works with, and the level it hears now as a number and a bar.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <atomic>
#include <optional>

#include "core/protocol/ProtocolContext.h"
#include "gui/controls/CAutoEdit.h"
#include "gui/controls/CRangeEdit.h"
#include "gui/pages/CalibrationLink.h"
#include "gui/pages/HardwareInfoView.h"
#include "gui/pages/ProfilePage.h"
#include "gui/pages/SpinButton.h"

namespace tavik::gui {

class CTab3_Air : public ProfilePage, public HardwareInfoView {
    Q_OBJECT
  public:
    // Control identifiers of the page's template.
    enum Id {
        kPageId = 135,
        kFrequencyId = 1002,
        kPowerId = 1008,
        kRandomizeId = 1024,
        kSpeedId = 1027,
        kM2CodeId = 1029,
        kTxDelayId = 1030,
        kRssiEnableId = 1032,
        kFecId = 1034,
        kInterleaveId = 1040,
        kLevelId = 1072,
        kFrequencySpinId = 1076,
        kTxDelaySpinId = 1077,
        kThresholdId = 1091,
        kGaussId = 1108,
        kThresholdSliderId = 1158,
        kBandLabelId = 1218,
    };
    // The signal levels the bar and the slider cover, in dBm.
    static constexpr int kLowestLevel = -107;
    static constexpr int kHighestLevel = -45;
    // Where the bar's zone of a too weak signal ends, in pixels: 300 x 12 / 62 + 8.
    static constexpr int kWeakZoneRight = 66;

    explicit CTab3_Air(QWidget* parent = nullptr);

    void LoadProfile(const Profile& profile) override;
    // Fails only on a frequency the record cannot hold at all; one in no band is stored as typed and
    // refused, by name, by the write's check.
    bool StoreProfile(Profile& profile) override;

    // The level the modem hears, from the hw_level byte of the answers. May be called from the link
    // monitor's thread: the byte is read at once, the display is handed to the UI thread.
    void ShowRssi(const AnswerSet& answers);
    void ShowHardwareInfo(const AnswerSet& answers) override { ShowRssi(answers); }

    // Applies band 1 to 4 (other numbers do nothing) and moves the frequency into it.
    void SetBand(int band);
    // Shows the band that holds the frequency and returns its number, leaving the frequency as it is; for
    // a frequency in no band the band shown stays (band 1 when none was shown yet) and 0 is returned.
    int SelectBandFor(int khz);
    // The Calibration page's own choice of a power level: the list follows without telling anyone.
    void SelectPowerPosition(int position);
    // The Calibration page, or null while there is none. It must outlive the page or be unset first.
    void SetCalibrationLink(CalibrationLink* link) { calibration_ = link; }

    // Page state, for the Calibration page and for tests.
    std::optional<int> BandMinimum() const { return bandMinimum_; }
    std::optional<int> BandMaximum() const { return bandMaximum_; }
    unsigned RememberedSpeedCode() const { return rememberedSpeed_.load(); }
    int BarLevel() const { return barLevel_.load(); }
    // The bar's box in the page's coordinates (right and bottom edges excluded, as drawn).
    QRect BarBox() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void ApplyBandLimits(int minimum, int maximum);
    void ShowBandOfTypedFrequency();
    void StepFrequency(int direction);
    void StepTxDelay(int direction);
    void OnPowerChosen();
    void UpdateInterleaveEnable();
    void ShowThresholdFromSlider();
    void PlaceBar();
    void DrawBar(QPainter& painter) const;

    std::optional<int> bandMinimum_;
    std::optional<int> bandMaximum_;
    std::atomic<unsigned> rememberedSpeed_;
    std::atomic<int> barLevel_{kLowestLevel};
    // The threshold as the last record gave it: its code and the text it was shown with. Whole dBm
    // cannot hold every code, so an untouched threshold goes back with the code it came with.
    uint8_t loadedThresholdCode_ = 0;
    QString loadedThresholdText_;
    CalibrationLink* calibration_ = nullptr;

    CAutoEdit* frequency_;
    SpinButton* frequencySpin_;
    QLabel* bandLabel_;
    QComboBox* power_;
    QComboBox* speed_;
    QLineEdit* txDelay_;
    SpinButton* txDelaySpin_;
    QCheckBox* gauss_;
    CRangeEdit* m2Code_;
    QComboBox* randomize_;
    QComboBox* fec_;
    QCheckBox* interleave_;
    QCheckBox* rssiEnable_;
    QWidget* barArea_;
    QWidget* bar_;
    QLineEdit* level_;
    QSlider* thresholdSlider_;
    QLineEdit* threshold_;
};

}  // namespace tavik::gui
