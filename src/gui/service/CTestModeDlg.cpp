/*
 * Runs the test-transmission dialog. On opening it posts a profile read as a presence check: the
 * controls are enabled only when that succeeds, and otherwise the dialog reports the missing modem
 * and closes. Toggle switches the transmitter through SendTestTx, which posts the modem command to
 * the link worker. Toggle also starts a half-second countdown timer and a single-shot 15-second
 * timer, and both end in TimeOut, which returns to idle without sending anything. The on_ flag
 * blocks every way of closing while the transmitter is on. pendingOn_ lets a later switch-off or
 * timeout cancel a switch-on still waiting in the worker's queue.
 */
#include "gui/service/CTestModeDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>

#include "core/profile/ProfileFields.h"
#include "core/protocol/Commands.h"
#include "core/service/TestTransmit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/service/CTab5_Adv.h"
#include "gui/service/CalibrationTexts.h"

namespace tavik::gui {

namespace t = calibration_text;

namespace {

QFont BoldFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(20);
    f.setBold(true);
    f.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    return f;
}

int64_t SecondOfDay(const Clock& clock) {
    // Whole seconds since midnight, truncated: 3723999 ms gives 3723.
    return int64_t(clock.MillisecondsOfDay() / 1000);
}

}  // namespace

CTestModeDlg::CTestModeDlg(LinkWorker& worker, const CTab5_Adv& calibration, Operator& person,
                           QWidget* parent)
    : QDialog(parent),
      worker_(worker),
      calibration_(calibration),
      person_(person),
      clock_(worker.GetClock()) {
    Tag(this, "testModeDialog", kDialogId);
    setWindowTitle(T(t::kTestCaption));
    warning_ = Tag(new QLabel(T(t::kWarning), this), "warningLabel", kWarningId);
    warning_->setWordWrap(true);
    warning_->setFont(BoldFont());
    powerLabel_ = Tag(new QLabel(T(t::kOutputPower), this), "powerLabel", kPowerLabelId);
    powerLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    level_ = Tag(new QComboBox(this), "levelList", kLevelId);
    for (std::string_view v : kTxPowerValues)
        level_->addItem(U(v));
    watt_ = Tag(new QLabel(T(t::kWatt), this), "wattLabel", kWattId);
    switch_ = Tag(new QPushButton(T(t::kSwitchOn), this), "switchButton", kSwitchId);
    switch_->setAutoDefault(false);
    seconds_ = Tag(new QLabel(this), "countdownLabel", kCountdownId);
    seconds_->setFont(BoldFont());
    // Wide enough for the longest countdown text plus 8 px, so the label does not resize the row
    // as the seconds change.
    seconds_->setMinimumWidth(QFontMetrics(BoldFont()).horizontalAdvance(QStringLiteral("15 сек")) + 8);

    auto* grid = new QGridLayout(this);
    grid->addWidget(warning_, 0, 0, 1, 5);
    grid->addWidget(powerLabel_, 1, 0);
    grid->addWidget(level_, 1, 1);
    grid->addWidget(watt_, 1, 2);
    grid->addWidget(switch_, 1, 3);
    grid->addWidget(seconds_, 1, 4);
    warning_->setMinimumWidth(560);

    countdown_ = new QTimer(this);
    countdown_->setObjectName(QStringLiteral("countdownTimer"));
    countdown_->setInterval(kCountdownMs);
    connect(countdown_, &QTimer::timeout, this, &CTestModeDlg::CountdownTick);
    timeOut_ = new QTimer(this);
    timeOut_->setObjectName(QStringLiteral("timeOutTimer"));
    timeOut_->setSingleShot(true);
    timeOut_->setInterval(kTimeOutMs);
    connect(timeOut_, &QTimer::timeout, this, &CTestModeDlg::TimeOut);
    connect(switch_, &QPushButton::clicked, this, &CTestModeDlg::Toggle);

    // Nothing to press until the modem has answered.
    level_->setCurrentIndex(kDefaultLevel);
    switch_->setEnabled(false);
    level_->setEnabled(false);
    // The answer may arrive after the dialog is gone; the guarded pointer makes the callback do
    // nothing then.
    QPointer<CTestModeDlg> self(this);
    worker_.Post(
        [](ModemSession& session) {
            Profile answer{};
            return session.ReadProfile(answer);
        },
        [self, this](LinkResult r) {
            if (!self)
                return;
            checking_ = false;
            if (!r.ok()) {
                person_.ShowMessage(t::kNoModem, "", MessageIcon::None);
                emit checked(false);
                QDialog::done(QDialog::Rejected);
                return;
            }
            level_->setCurrentIndex(kDefaultLevel);
            ShowIdle();
            emit checked(true);
        });
}

// The switch-off job captures only a copy of the signal and its answer is ignored, so it can run
// after the dialog is gone; level_ still exists here because child widgets are deleted later, in
// the QObject destructor.
CTestModeDlg::~CTestModeDlg() {
    // Gone while transmitting (the window closing): the switch-off goes first.
    if (on_)
        SendTestTx(false);
}

void CTestModeDlg::ShowIdle() {
    seconds_->clear();
    switch_->setText(T(t::kSwitchOn));
    switch_->setEnabled(true);
    for (QWidget* w :
         {static_cast<QWidget*>(level_), static_cast<QWidget*>(powerLabel_), static_cast<QWidget*>(watt_)})
        w->setEnabled(true);
}

void CTestModeDlg::SendTestTx(bool on) {
    const int level = level_->currentIndex();
    TestSignal signal;
    signal.pattern = kPatternAlternating;
    signal.powerCode = calibration_.PowerCode(level);
    // The low byte of the offset, taken as signed: 250 (0xFA) becomes -6, and 0x1FF becomes -1.
    signal.offset = int8_t(uint8_t(calibration_.Offset() & 0xFF));
    QPointer<CTestModeDlg> self(this);
    if (!on) {
        // A switch-on still waiting behind another job would key the transmitter after the operator
        // switched it off: it is dropped, and the switch-off goes ahead of everything that waits.
        if (pendingOn_) {
            pendingOn_->store(false);
            pendingOn_.reset();
        }
        worker_.PostFirst(
            [signal](ModemSession& session) {
                return session.SetTestTx(kTestTxOff, signal.pattern, signal.powerCode, signal.offset,
                                         kTestTxExchange);
            },
            [](LinkResult) {});  // the switch-off's answer changes nothing
        return;
    }
    // A flag shared by this dialog and the queued job: the job checks it just before sending, and
    // a switch-off or timeout clears it. It is atomic because the job reads it where the worker
    // runs it while the dialog may store to it.
    auto wanted = std::make_shared<std::atomic<bool>>(true);
    pendingOn_ = wanted;
    worker_.Post(
        [signal, wanted](ModemSession& session) {
            if (!wanted->load())
                return LinkResult{LinkStatus::Cancelled, 0};
            return session.SetTestTx(kTestTxFifteenSeconds, signal.pattern, signal.powerCode, signal.offset,
                                     kTestTxExchange);
        },
        [self, wanted](LinkResult r) {
            // Comparing the pointers tells whether this is still the latest switch-on: a
            // switch-off resets pendingOn_, and a new switch-on replaces it.
            if (!self || self->pendingOn_ != wanted)
                return;  // switched off (and maybe on again) since: this switch-on no longer counts
            self->pendingOn_.reset();
            // A switch-on that was not acknowledged: back to idle.
            if (!r.ok() && self->on_) {
                self->countdown_->stop();
                self->timeOut_->stop();
                self->on_ = false;
                self->ShowIdle();
            }
        });
}

void CTestModeDlg::Toggle() {
    // Both timers stop first, so each switch-on starts a fresh 15 seconds.
    on_ = !on_;
    countdown_->stop();
    timeOut_->stop();
    if (on_) {
        switch_->setText(T(t::kSwitchOff));
        for (QWidget* w : {static_cast<QWidget*>(level_), static_cast<QWidget*>(powerLabel_),
                           static_cast<QWidget*>(watt_)})
            w->setEnabled(false);
        // Two start marks are taken: the second of day drives the label, and the millisecond clock
        // decides the end.
        startSecond_ = SecondOfDay(clock_);
        startMs_ = clock_.NowMs();
        countdown_->start();
        timeOut_->start();
        SendTestTx(true);
    } else {
        ShowIdle();
        SendTestTx(false);
    }
}

void CTestModeDlg::CountdownTick() {
    if (!on_)
        return;
    // The modem's 15 s, on the clock the link runs on.
    if (clock_.NowMs() - startMs_ >= kTimeOutMs) {
        TimeOut();
        return;
    }
    // Second boundaries, not the exact start, set the label. Started at 10.9 s, a tick at 11.4 s
    // counts 1 and shows 14. Started at second 86398, a tick at second 1 gives -86397 + 86400 = 3
    // and shows 12.
    int64_t elapsed = SecondOfDay(clock_) - startSecond_;
    if (elapsed < 0)
        elapsed += 86400;  // past midnight
    seconds_->setText(T(t::kSecondsFormat).arg(15 - elapsed));
}

void CTestModeDlg::TimeOut() {
    if (!on_)
        return;
    // The modem has ended the transmission by itself: nothing is sent, and a switch-on that has not gone
    // out in all that time must not key the transmitter behind an idle dialog.
    if (pendingOn_) {
        pendingOn_->store(false);
        pendingOn_.reset();
    }
    timeOut_->stop();
    countdown_->stop();
    on_ = false;
    ShowIdle();
}

void CTestModeDlg::reject() {
    // While the transmitter is on, rejecting does nothing; the operator has to switch off first.
    if (on_)
        return;
    QDialog::reject();
}

void CTestModeDlg::done(int result) {
    if (on_)
        return;
    QDialog::done(result);
}

void CTestModeDlg::closeEvent(QCloseEvent* event) {
    if (on_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CTestModeDlg::keyPressEvent(QKeyEvent* event) {
    // Escape would reject the dialog and Return or Enter could press a default button, so these
    // keys are swallowed while the transmitter is on.
    if (on_ &&
        (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tavik::gui
