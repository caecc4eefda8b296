#pragma once
// "Тестовый режим": keys the local modem's transmitter with the alternating pattern for antenna tuning,
// at a chosen level with the Calibration page's power code and offset, and counts down the 15 seconds
// after which the modem ends the transmission by itself. It cannot be closed while it transmits, and
// if it goes all the same (the window closing) it switches the transmitter off first.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <memory>

#include "core/transport/Clock.h"
#include "core/transport/Operator.h"

namespace tavik::gui {

class CTab5_Adv;
class LinkWorker;

class CTestModeDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kDialogId = 168,
        kLevelId = 1008,
        kPowerLabelId = 1066,
        kWarningId = 1067,
        kSwitchId = 1142,
        kCountdownId = 1221,
        kWattId = 1222,
    };
    static constexpr int kCountdownMs = 500;
    static constexpr int kTimeOutMs = 15000;
    static constexpr int kDefaultLevel = 3;  // "1.50"

    // Checks at once that the modem answers; closes with a message when it does not.
    CTestModeDlg(LinkWorker& worker, const CTab5_Adv& calibration, Operator& person,
                 QWidget* parent = nullptr);
    ~CTestModeDlg() override;

    bool Transmitting() const { return on_; }
    // The presence check is still under way.
    bool Checking() const { return checking_; }
    // The two timers' work, also called by them: the countdown label, the 15-second end.
    void CountdownTick();
    void TimeOut();
    void Toggle();

    void reject() override;
    void done(int result) override;

  signals:
    // The presence check is over: the modem answered or not.
    void checked(bool present);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ShowIdle();
    void SendTestTx(bool on);

    LinkWorker& worker_;
    const CTab5_Adv& calibration_;
    Operator& person_;
    Clock& clock_;
    bool on_ = false;
    bool checking_ = true;
    // The switch-on posted last, until its answer is in; cleared by a switch-off so that it is not sent.
    std::shared_ptr<std::atomic<bool>> pendingOn_;
    int64_t startSecond_ = 0;  // of the day, whole seconds
    int64_t startMs_ = 0;
    QTimer* countdown_;
    QTimer* timeOut_;
    QLabel* warning_;
    QLabel* powerLabel_;
    QComboBox* level_;
    QLabel* watt_;
    QPushButton* switch_;
    QLabel* seconds_;
};

}  // namespace tavik::gui
