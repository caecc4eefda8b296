// The Calibration page on its own: the stepping rules, the frequency range, what one SetTestTx carries,
// the apply timer, the keyboard and the note's length.
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>

#include "core/profile/ProfileUnits.h"
#include "core/session/StringCache.h"
#include "core/transport/Clock.h"
#include "gui/Input.h"
#include "gui/pages/PageFixture.h"
#include "gui/service/CTab5_Adv.h"

namespace tavik::gui {
namespace {

using Adv = CTab5_Adv;

// Each test starts from a page loaded with a known profile, with hooks that record instead of
// reaching a modem; the fields at the bottom hold what those hooks saw.
class CalibrationPage : public PageFixture<CTab5_Adv> {
  protected:
    CalibrationPage() {
        // The hooks go in before LoadProfile, so the range report that the load makes through
        // showRange already lands in rangeText.
        page.SetHooks(Hooks());
        Profile p{};
        // Row 0 holds 0x00 and row 7 holds 0xFF, so stepping down on the first row and up on the
        // last both wrap; row 3 (0x5A) is the one the arrow keys step.
        p.PowerCal = {0x00, 0x11, 0x22, 0x5A, 0x44, 0x55, 0x66, 0xFF};
        // 127 is the largest signed byte, so one step up must wrap to -128.
        p.TxFreqCorr = 127;
        // 440000 kHz lies in 433 - 447 MHz, so range 3 is checked after the load.
        p.TxFreq = KhzToFreqCode(440000);
        // No test touches Phase or Gain; StoreProfile must hand both back unchanged.
        p.Phase = 0x1B;
        p.Gain = 0xD3;
        page.LoadProfile(p);
    }
    CTab5_Adv::Hooks Hooks() {
        CTab5_Adv::Hooks hooks;
        // The hook answers at once with acknowledge, so the page has its reply before the click
        // that caused the request returns; the tests can count sent right after a click.
        hooks.sendTestTx = [this](const Adv::TestTxFields& f, std::function<void(bool)> done) {
            sent.push_back(f);
            done(acknowledge);
        };
        // Stays -1 until the page reports a level choice.
        hooks.powerChosen = [this](int level) { airPower = level; };
        hooks.showRange = [this](const QString& text) { rangeText = text; };
        return hooks;
    }
    void Key(int id, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(C(id), Qt::Key(key), modifiers);
    }
    // Sends only a key release, aimed at the transmitter button with the keypad modifier. Digit 0
    // toggles the transmitter, and digit n checks power level n - 1, so 4 picks level 3.
    void KeypadRelease(int digit) {
        QTest::sendKeyEvent(QTest::Release, C(Adv::kTransmitterId), Qt::Key(Qt::Key_0 + digit),
                            QString::number(digit), Qt::KeypadModifier);
    }

    // Every request the page sent, in order; tests check its size to count requests.
    std::vector<Adv::TestTxFields> sent;
    // Set false to make the next switch-on fail.
    bool acknowledge = true;
    int airPower = -1;
    QString rangeText;
};

TEST_F(CalibrationPage, PowerCodesAndOffsetWrapRound) {
    // 0x00 - 1 wraps to FF.
    Spin(Adv::kFirstPowerSpinId, -1);
    EXPECT_EQ(Text(Adv::kFirstPowerEditId), "FF") << "0 stepped down";
    // 0xFF + 1 wraps to 0.
    Spin(Adv::kFirstPowerSpinId + 7, +1);
    EXPECT_EQ(Text(Adv::kFirstPowerEditId + 7), "0") << "FF stepped up";
    EXPECT_EQ(QApplication::focusWidget(), C(Adv::kFirstPowerEditId + 7)) << "the stepped code has the focus";
    // The arrow keys step the row they are aimed at, on its code or its radio.
    Key(Adv::kFirstPowerEditId + 3, Qt::Key_Up);
    EXPECT_EQ(Text(Adv::kFirstPowerEditId + 3), "5B");
    // After Up made it 5B, two Downs give 5B, then 5A, then 59.
    Key(Adv::kFirstPowerRadioId + 3, Qt::Key_Down);
    Key(Adv::kFirstPowerRadioId + 3, Qt::Key_Down);
    EXPECT_EQ(Text(Adv::kFirstPowerEditId + 3), "59");
    // Radio 7, the level checked since the load, stays checked: the keys changed row 3's code, not
    // which row is chosen.
    EXPECT_TRUE(Checked(Adv::kFirstPowerRadioId + 7)) << "arrows do not move between the radios";

    // The offset is one signed byte: what is shown is what is stored.
    EXPECT_EQ(Text(Adv::kOffsetId), "127");
    Spin(Adv::kOffsetSpinId, +1);
    EXPECT_EQ(Text(Adv::kOffsetId), "-128") << "127 stepped up";
    Profile low{};
    // Stored right after the wrap, so the profile shows -128 and not 127 + 1.
    ASSERT_TRUE(page.StoreProfile(low));
    EXPECT_EQ(low.TxFreqCorr, -128);
    // -128 - 1 wraps back to 127, which is the value the store below collects.
    Spin(Adv::kOffsetSpinId, -1);
    EXPECT_EQ(Text(Adv::kOffsetId), "127") << "-128 stepped down";

    // Collected: each value's low 8 bits; the offset goes to both corrections.
    Profile p{};
    ASSERT_TRUE(page.StoreProfile(p));
    EXPECT_EQ(p.PowerCal[0], 0xFF);
    EXPECT_EQ(p.PowerCal[3], 0x59);
    EXPECT_EQ(p.PowerCal[7], 0x00);
    EXPECT_EQ(p.TxFreqCorr, 127);
    // RxFreqCorr was left 0 by the load, so 127 here can only come from the offset field.
    EXPECT_EQ(p.RxFreqCorr, 127);
    EXPECT_EQ(p.Phase, 0x1B);
    EXPECT_EQ(p.Gain, 0xD3);
}

TEST_F(CalibrationPage, FrequencyRangeFromTheWorkingFrequency) {
    struct Case {
        int khz;
        int range;  // the radio checked
        const char* shown;
        const char* status;
    };
    // A frequency outside every range checks range 1 and is shown at that range's bound on its
    // side. 308240 shows 402000, and 430000, which lies between ranges 2 and 3, shows 406000.
    const Case cases[] = {
        {440000, Adv::kRange3Id, "440000", "433 - 447 МГц"},
        {308240, Adv::kRange1Id, "402000", "402 - 406 МГц"},  // in no range, below the first
        {430000, Adv::kRange1Id, "406000", "402 - 406 МГц"},  // in no range, above the first
        {469000, Adv::kRange4Id, "469000", "450 - 469 МГц"},  // bounds belong to their range
        {412000, Adv::kRange2Id, "412000", "412 - 427 МГц"},
    };
    // Each load on the same page replaces the radio, the field and the status text left by the
    // case before it.
    for (const Case& c : cases) {
        Profile p{};
        p.TxFreq = KhzToFreqCode(c.khz);
        page.LoadProfile(p);
        EXPECT_TRUE(Checked(c.range)) << c.khz;
        EXPECT_EQ(Text(Adv::kWorkingFrequencyId), c.shown) << c.khz;
        EXPECT_EQ(rangeText, QString::fromUtf8(c.status)) << c.khz;
    }
    EXPECT_FALSE(Enabled(Adv::kWorkingFrequencyId));
}

TEST_F(CalibrationPage, TransmitterSendsThePatternPowerCodeAndOffsetChosen) {
    struct Case {
        const char* what;
        int patternRadio;
        int powerRadio;  // level 0..7
        uint32_t pattern;
        uint8_t powerCode;
    };
    // The power code is the fixture's PowerCal entry for that row: row 3 gives 0x5A, row 0 gives
    // 0x00, row 7 gives 0xFF, row 1 gives 0x11.
    const Case cases[] = {
        {"alternating at 1.50 W", Adv::kAlternatingId, 3, 0xAAAAAAAAu, 0x5A},
        {"ones at 0.25 W", Adv::kOnesId, 0, 0xFFFFFFFFu, 0x00},
        {"zeros at 3.50 W", Adv::kZerosId, 7, 0x00000000u, 0xFF},
        {"own pattern 1 2 4 8", Adv::kOwnPatternId, 1, 0x01020408u, 0x11},
    };
    C<QLineEdit>(Adv::kOwnByte1Id)->clear();
    // The four own-pattern edits sit every second id from kOwnByte1Id. Their binary texts 1, 10,
    // 100 and 1000 read as 1, 2, 4 and 8, and the first byte is the most significant, which gives
    // 0x01020408.
    for (int i = 0; i < 4; ++i) {
        auto* edit = C<QLineEdit>(Adv::kOwnByte1Id + 2 * i);
        edit->setText(QString::number(1 << i, 2));
    }
    for (const Case& c : cases) {
        // Cleared per case, so each case expects exactly one request on and one off.
        sent.clear();
        test::Click(C<QAbstractButton>(c.patternRadio));
        test::Click(C<QAbstractButton>(Adv::kFirstPowerRadioId + c.powerRadio));
        EXPECT_EQ(airPower, c.powerRadio) << "the Air page's list follows";
        // Switching on sends at once with duration 0xFFFF; the second click, switching off, sends
        // duration 1.
        test::Click(C<QAbstractButton>(Adv::kTransmitterId));
        ASSERT_EQ(sent.size(), 1u) << c.what << ": nothing waits for the timer when switching";
        EXPECT_EQ(sent[0].pattern, c.pattern) << c.what;
        EXPECT_EQ(sent[0].powerCode, c.powerCode) << c.what;
        EXPECT_EQ(sent[0].offset, 127) << c.what;
        EXPECT_EQ(sent[0].duration, 0xFFFF) << c.what << ": until switched off";
        test::Click(C<QAbstractButton>(Adv::kTransmitterId));
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].duration, 1) << c.what << ": switched off";
    }
    // The last case left the own-pattern radio checked.
    EXPECT_TRUE(Enabled(Adv::kOwnByte1Id)) << "own-pattern edits follow their radio";
    test::Click(C<QAbstractButton>(Adv::kZerosId));
    EXPECT_FALSE(Enabled(Adv::kOwnByte1Id));

    // Texts that are no numbers read as 0.
    C<QLineEdit>(Adv::kFirstPowerEditId + 2)->setText(QStringLiteral("zz"));
    // Row 2 held 0x22 before its text was replaced.
    EXPECT_EQ(page.PowerCode(2), 0);
}

TEST_F(CalibrationPage, FailedSwitchOnUnchecksTheTransmitter) {
    // The hook now calls done(false) inside the click, and the page must undo the check it just
    // made.
    acknowledge = false;
    test::Click(C<QAbstractButton>(Adv::kTransmitterId));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(Checked(Adv::kTransmitterId));
}

TEST_F(CalibrationPage, ThreeQuickStepsWhileTransmittingSendOneRequestAfterTheLast) {
    // With the virtual clock given through the hooks, the page measures its delay in test time,
    // and the test alone decides when that time passes.
    VirtualClock clock;
    CTab5_Adv::Hooks hooks = Hooks();
    hooks.clock = &clock;
    page.SetHooks(hooks);
    // Runs the timer's timeout directly, whatever its real interval. Whether anything is sent then
    // depends only on the virtual time since the last step.
    const auto fireTimer = [&] { QMetaObject::invokeMethod(page.ApplyTimer(), "timeout"); };

    test::Click(C<QAbstractButton>(Adv::kTransmitterId));
    ASSERT_EQ(sent.size(), 1u);
    // The row of the level chosen (3.50 W): FF, then 0, 1, 2, 200 ms apart; each step starts the 500 ms
    // anew, so the timer firing in between sends nothing.
    for (int i = 0; i < 3; ++i) {
        // Row 7 is the level checked, so its code goes FF, 0, 1, 2.
        Spin(Adv::kFirstPowerSpinId + 7, +1);
        EXPECT_TRUE(page.ApplyTimer()->isActive()) << "step " << i;
        clock.Advance(200);
        fireTimer();
        EXPECT_EQ(sent.size(), 1u) << "200 ms after step " << i;
        EXPECT_TRUE(page.ApplyTimer()->isActive()) << "still waiting after step " << i;
    }
    // 200 ms have already passed since the third step, so this leaves the clock 1 ms short of the
    // delay; with a 500 ms delay that is 499 ms.
    clock.Advance(Adv::kApplyDelayMs - 200 - 1);
    fireTimer();
    EXPECT_EQ(sent.size(), 1u) << "1 ms before the delay ends";
    clock.Advance(1);
    fireTimer();
    ASSERT_EQ(sent.size(), 2u) << "one request for the three steps";
    // Only the last value is sent; the intermediate codes 0 and 1 never go out.
    EXPECT_EQ(sent[1].powerCode, 0x02);
    EXPECT_FALSE(page.ApplyTimer()->isActive());

    // Off: a step restarts the timer, and the timer sends nothing.
    test::Click(C<QAbstractButton>(Adv::kTransmitterId));
    ASSERT_EQ(sent.size(), 3u);
    // While off, a step still restarts the timer, but its firing sends nothing and leaves it
    // stopped.
    Spin(Adv::kOffsetSpinId, -1);
    EXPECT_TRUE(page.ApplyTimer()->isActive());
    clock.Advance(Adv::kApplyDelayMs);
    fireTimer();
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_FALSE(page.ApplyTimer()->isActive());
}

TEST_F(CalibrationPage, NumericKeypadKeysTheTransmitterAndChoosesLevels) {
    KeypadRelease(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Checked(Adv::kTransmitterId));
    EXPECT_EQ(sent[0].duration, 0xFFFF);
    // Keypad 4 checks level 3, reports it to powerChosen and starts the apply timer, just like a
    // click on that radio.
    KeypadRelease(4);
    EXPECT_TRUE(Checked(Adv::kFirstPowerRadioId + 3));
    EXPECT_EQ(airPower, 3);
    EXPECT_EQ(QApplication::focusWidget(), C(Adv::kFirstPowerRadioId + 3));
    EXPECT_TRUE(page.ApplyTimer()->isActive()) << "as if the radio had been clicked";
    KeypadRelease(0);
    EXPECT_FALSE(Checked(Adv::kTransmitterId));
    EXPECT_EQ(sent.back().duration, 1);

    // The typing fields keep their keys: a keypad digit there is a digit.
    auto* own = C<QLineEdit>(Adv::kOwnByte1Id);
    test::Click(C<QAbstractButton>(Adv::kOwnPatternId));
    own->clear();
    own->setFocus();
    const std::size_t before = sent.size();
    // With the edit focused, keypad digits are typed into the text and do not key the transmitter.
    QTest::keyClick(own, Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(own, Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(own->text(), "10");
    EXPECT_EQ(sent.size(), before);
}

TEST_F(CalibrationPage, HardwareInformationAndEditingRules) {
    // Before any hardware report, the temperature field shows -50.
    EXPECT_EQ(Text(Adv::kTemperatureId), "-50");
    EXPECT_FALSE(Enabled(Adv::kCalibrateId)) << "until the modem has been heard";
    AnswerSet a{};
    a.temperature = 57;
    // hw_status 1 checks the transmitter; 0 at the next report unchecks it.
    a.hw_status = 0x01;
    a.hw_level = 33;
    page.ShowHardwareInfo(a);
    EXPECT_EQ(Text(Adv::kTemperatureId), "57");
    // 57 colours the field's background orange; -20 below gives white text.
    EXPECT_EQ(C<QLineEdit>(Adv::kTemperatureId)->palette().color(QPalette::Base), QColor(0xFF, 0x7F, 0x00));
    EXPECT_TRUE(Checked(Adv::kTransmitterId)) << "follows the modem";
    EXPECT_TRUE(Enabled(Adv::kCalibrateId));
    EXPECT_EQ(page.SeenHardwareLevel(), 33);
    a.hw_status = 0;
    a.temperature = -20;
    page.ShowHardwareInfo(a);
    EXPECT_FALSE(Checked(Adv::kTransmitterId));
    EXPECT_EQ(C<QLineEdit>(Adv::kTemperatureId)->palette().color(QPalette::Text), QColor(Qt::white));
    // Mirroring the modem's state checks the transmitter without calling sendTestTx.
    EXPECT_TRUE(sent.empty()) << "the modem's report sends nothing";

    // Read-only until a local reading allowed editing.
    for (int id : {Adv::kNoteTextId, Adv::kNoteListId, Adv::kNoteWriteId, Adv::kIdentWriteId, Adv::kSerialId,
                   Adv::kTunerCodeId, Adv::kDateId})
        EXPECT_FALSE(Enabled(id)) << id;
    std::array<QString, 7> notes;
    notes[1] = QStringLiteral("замена кварца");
    // Passing true enables the note controls; ResetEditing turns them off again.
    page.SetNotes(notes, true);
    EXPECT_TRUE(Enabled(Adv::kNoteTextId));
    EXPECT_TRUE(Enabled(Adv::kNoteWriteId));
    C<QComboBox>(Adv::kNoteListId)->setCurrentIndex(1);
    EXPECT_EQ(C<QPlainTextEdit>(Adv::kNoteTextId)->toPlainText(), notes[1]);
    // The text is split on '|' into serial, tuner code and a dd.MM.yyyy date, so 05.03.2024
    // becomes 5 March 2024.
    page.ShowIdentification(QStringLiteral("A-17|42|05.03.2024|"));
    EXPECT_EQ(Text(Adv::kSerialId), "A-17");
    EXPECT_EQ(Text(Adv::kTunerCodeId), "42");
    EXPECT_EQ(C<QDateEdit>(Adv::kDateId)->date(), QDate(2024, 3, 5));
    page.ResetEditing();
    EXPECT_FALSE(Enabled(Adv::kNoteTextId));
    // After the reset the note list shows 1.
    EXPECT_EQ(Combo(Adv::kNoteListId), "1");
}

TEST_F(CalibrationPage, NoteHoldsAtMost499Characters) {
    page.SetNotes({}, true);
    auto* note = C<QPlainTextEdit>(Adv::kNoteTextId);
    note->setFocus();
    // 498 characters plus b make 499; the c that would be the 500th is refused.
    QTest::keyClicks(note, QString(498, QLatin1Char('a')));
    QTest::keyClicks(note, QStringLiteral("bc"));
    EXPECT_EQ(note->toPlainText().size(), 499);
    EXPECT_TRUE(note->toPlainText().endsWith(QLatin1Char('b'))) << "the 500th character is refused";
    // Pasted text is cut where the limit is.
    note->clear();
    // Inserting 600 characters at once is cut to the same 499.
    note->insertPlainText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(note->toPlainText().size(), 499);
}

// The identification text the page builds always fits the modem's container: the two typed fields are
// limited, so nothing typed is ever dropped on the way to the modem.
TEST_F(CalibrationPage, IdentificationTextFitsTheModem) {
    QString written;
    CTab5_Adv::Hooks hooks = Hooks();
    hooks.writeIdentification = [&](const QString& text) { written = text; };
    page.SetHooks(hooks);
    page.SetIdentificationEditing(true);
    // QLineEdit::setText truncates to the field's maximum length, so the 600 characters do not all
    // survive.
    C<QLineEdit>(Adv::kSerialId)->setText(QString(600, QLatin1Char('s')));
    auto* code = C<QLineEdit>(Adv::kTunerCodeId);
    // One short of the limit: x fills the field and y is refused.
    code->setText(QString(Adv::kIdentFieldLimit - 1, QLatin1Char('k')));
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("xy"));
    EXPECT_TRUE(code->text().endsWith(QLatin1Char('x'))) << "the character past the limit is refused";
    C<QPushButton>(Adv::kIdentWriteId)->click();
    ASSERT_FALSE(written.isEmpty());
    // The serial and the code fill their limits, and the text built from them still fits in
    // kMaxServiceText exactly, which FormatContainer then accepts.
    EXPECT_EQ(written.size(), int(kMaxServiceText));
    EXPECT_TRUE(FormatContainer(written.toStdString()).has_value());
}

}  // namespace
}  // namespace tavik::gui
