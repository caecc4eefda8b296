#pragma once
// The "Регулировка" page: the technician's bench. Identification and repair notes written to the
// modem; the transmitter keyed with a test pattern at one of eight power levels whose codes, and the
// frequency offset, are adjusted while it transmits (one SetTestTx 500 ms after the last change); the
// automatic phase and gain search; temperature, working frequency and frequency range.
//
// The page exists for the window's whole life, with its tab or without: the test mode dialog reads its
// power codes and offset. It talks to the modem through what its room gives it (Hooks); on its own it
// only converts between its controls and the profile record.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <functional>

#include "core/protocol/ProtocolContext.h"
#include "core/transport/Clock.h"
#include "gui/controls/CAutoEdit.h"
#include "gui/controls/CColorEdit.h"
#include "gui/pages/CalibrationLink.h"
#include "gui/pages/HardwareInfoView.h"
#include "gui/pages/ProfilePage.h"
#include "gui/pages/SpinButton.h"

namespace tavik::gui {

// A multi-line edit that holds at most a given number of characters: more are refused as typed.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit LimitedTextEdit(int limit, QWidget* parent = nullptr);
    int Limit() const { return limit_; }

  private:
    void Enforce();
    int limit_;
    bool enforcing_ = false;
};

class CTab5_Adv : public ProfilePage, public HardwareInfoView, public CalibrationLink {
    Q_OBJECT
  public:
    enum Id {
        kPageId = 147,
        kWorkingFrequencyId = 1001,
        kOffsetId = 1020,
        kFirstPowerRadioId = 1062,  // … 1069
        kSerialId = 1070,
        kTunerCodeId = 1071,
        kPhaseId = 1072,
        kDateId = 1073,
        kRange1Id = 1074,
        kGainId = 1075,
        kRange2Id = 1078,
        kRange3Id = 1079,
        kRange4Id = 1081,
        kOffsetSpinId = 1083,
        kTemperatureId = 1084,
        kZerosId = 1088,
        kOnesId = 1092,
        kAlternatingId = 1094,
        kOwnPatternId = 1096,
        kOwnByte1Id = 1098,  // 1100, 1102, 1104
        kNoteTextId = 1106,
        kFirstPowerEditId = 1109,  // … 1116
        kFirstPowerSpinId = 1117,  // … 1124
        kCalibrateId = 1131,
        kTransmitterId = 1142,
        kNoteListId = 1160,
        kNoteWriteId = 1161,
        kNoteReadId = 1162,
        kIdentWriteId = 1164,
        kIdentReadId = 1165,
        kDegreeId = 1219,
        kCelsiusId = 1220,
    };
    static constexpr int kApplyDelayMs = 500;
    static constexpr int kNoteLimit = 499;
    // Serial number and tuner code: with the three "|" and the date ("dd.MM.yyyy") the identification
    // text stays within the modem's 499 characters.
    static constexpr int kIdentFieldLimit = (kNoteLimit - 3 - 10) / 2;
    static constexpr int kLevels = 8;

    // What one SetTestTx carries.
    struct TestTxFields {
        uint16_t duration = 1;
        uint32_t pattern = 0;
        uint8_t powerCode = 0;
        int8_t offset = 0;
    };

    // What the page asks of its room. Every hook may be empty (a page on its own).
    struct Hooks {
        // SetTestTx; done(true) when the modem acknowledged it.
        std::function<void(const TestTxFields&, std::function<void(bool)> done)> sendTestTx;
        std::function<void()> calibrate;
        std::function<void()> readIdentification;
        // The identification text (Windows-1251 conversion is the room's).
        std::function<void(const QString& text)> writeIdentification;
        std::function<void()> readNotes;
        std::function<void(int group, const QString& text)> writeNote;
        // A range radio was clicked (band 1 to 4), a power radio was chosen (level 0 to 7).
        std::function<void(int band)> bandChosen;
        std::function<void(int level)> powerChosen;
        // Text for the status bar's range part.
        std::function<void(const QString& text)> showRange;
        // A control that needs the modem is allowed or not (the window keeps it off while busy).
        std::function<void(QWidget* control, bool available)> setAvailable;
        // The clock the apply delay is measured on (null: the system clock).
        Clock* clock = nullptr;
    };

    explicit CTab5_Adv(QWidget* parent = nullptr);
    void SetHooks(Hooks hooks);
    // The controls that talk to the modem (for the window's rule while a job is in flight).
    std::vector<QWidget*> ModemControls() const;

    // ProfilePage: written to the modem only while this tab is the selected one.
    void LoadProfile(const Profile& profile) override;
    bool StoreProfile(Profile& profile) override;
    bool StoresOnlyWhileSelected() const override { return true; }
    // HardwareInfoView.
    void ShowHardwareInfo(const AnswerSet& answers) override;
    // CalibrationLink.
    void SetWorkingFrequencyText(const QString& text) override;
    void SelectPowerLevel(int level) override;

    // The results the room brings back.
    void ShowCalibration(int phase, int gain);
    void ShowIdentification(const QString& text);
    void SetIdentificationEditing(bool allowed);
    // The seven notes as read (group 1 first); editing allowed or not; the selected one shown.
    void SetNotes(const std::array<QString, 7>& notes, bool editingAllowed);
    void SetNote(int group, const QString& text);
    // Everything read-only again (creation, every clearing of the identification).
    void ResetEditing();
    // Back to a fresh page's identification and notes (the string cache has been emptied).
    void ClearIdentification();

    // The values the test mode dialog takes: texts that are not numbers read as 0.
    uint8_t PowerCode(int level) const;
    int Offset() const;
    // The fields the transmitter would send now.
    TestTxFields CurrentTestTx() const;
    bool TransmitterChecked() const;
    // Keys the transmitter rule sends: toggles the check box and sends (keypad 0).
    void ToggleTransmitter();
    // Sends what the check box says (on: until switched off; off: switch-off).
    void RunTransmitter();
    QTimer* ApplyTimer() const { return applyTimer_; }
    int SeenHardwareLevel() const { return seenLevel_; }
    int RangeLow() const { return rangeLow_; }
    int RangeHigh() const { return rangeHigh_; }

  signals:
    // The identification fields as they change here (typed, or shown from a reading), for the
    // Identification page that shows the same fields.
    void serialChanged(const QString& text);
    void tunerCodeChanged(const QString& text);
    void dateChanged(const QDate& date);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void BuildControls();
    void ChooseRangeFor(int khz);
    void ShowRange(int index);
    void StepPowerCode(int level, int direction);
    void StepOffset(int direction);
    void OnPatternClicked();
    void OnPowerRadioClicked(int level);
    void RestartApplyTimer();
    Clock& ApplyClock() const;
    void OnApplyTimer();
    void ShowSelectedNote();
    void Avail(QWidget* control, bool available);
    int PowerRowOf(QObject* control) const;
    // The edits where the technician types: they keep their keys.
    bool TypingField(const QWidget* w) const;
    // A numeric-keypad key 0 to 8 released in the page's window: taken (true) and acted on.
    bool KeypadKey(QObject* watched, QEvent* event);

    Hooks hooks_;
    int rangeLow_ = 402000;
    int rangeHigh_ = 406000;
    int seenLevel_ = -1;
    std::array<QString, 7> notes_;
    QTimer* applyTimer_;
    int64_t applyDueMs_ = 0;  // on the hooks' clock

    QLineEdit* serial_;
    QLineEdit* tunerCode_;
    QDateEdit* date_;
    QPushButton* identRead_;
    QPushButton* identWrite_;
    std::array<QRadioButton*, 4> ranges_{};
    QButtonGroup* rangeGroup_;
    CColorEdit* temperature_;
    QCheckBox* transmitter_;
    std::array<QRadioButton*, 4> patterns_{};
    std::array<CAutoEdit*, 4> ownBytes_{};
    std::array<QLineEdit*, kLevels> powerEdits_{};
    std::array<SpinButton*, kLevels> powerSpins_{};
    std::array<QRadioButton*, kLevels> powerRadios_{};
    QButtonGroup* powerGroup_;
    QLineEdit* workingFrequency_;
    QLineEdit* offset_;
    SpinButton* offsetSpin_;
    QPushButton* calibrate_;
    QLineEdit* phase_;
    QLineEdit* gain_;
    QComboBox* noteList_;
    QPushButton* noteRead_;
    QPushButton* noteWrite_;
    LimitedTextEdit* noteText_;
};


}  // namespace tavik::gui
