// The Modem page between the profile record and its controls: what a record shows and stores back,
// the bits it must carry through, the enable rules, the address handling, the spin arrows, and the
// two dialogs it opens (filters, password change).

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <random>

#include "core/profile/Profile.h"
#include "gui/Input.h"
#include "gui/access/CPassChangeDlg.h"
#include "gui/controls/CClrButton.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CFilterDlg.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/PageFixture.h"
#include "gui/pages/SpinButton.h"

namespace tavik::gui {
namespace {

using M = CTab1_Main;

// Runs f on the modal dialog of type D as soon as it is open; the dialog must be ended by f.
template <class D>
void WhenOpen(std::function<void(D&)> f) {
    // A zero-delay single shot runs once the event loop turns. The click that opens a modal dialog
    // enters the dialog's own loop, so the callback runs while that dialog is the active modal
    // widget. If f never ends the dialog, exec never returns and the test hangs.
    QTimer::singleShot(0, [f] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        f(*dialog);
    });
}

// The page and the lookup helpers (C, Text, Checked, Combo, Enabled, Spin) come from PageFixture.
// The helpers below are public because the case-table lambdas receive a ModemPageTest& and call
// through it.
class ModemPageTest : public PageFixture<CTab1_Main> {
  public:  // the case tables call the helpers
    // Types into an edit and moves the focus on, as the operator leaving the field.
    void TypeAndLeave(int id, const QString& text) {
        auto* edit = C<QLineEdit>(id);
        edit->setFocus();
        // Selecting all first makes the typed text replace the old value rather than add to it.
        edit->selectAll();
        test::TypeText(edit, text);
        // Moving the focus to the packet length edit is what runs the page's leave-field handling
        // (padding, falling back on a refused MYID). Typing into kPacLenId itself would not move
        // the focus.
        C(M::kPacLenId)->setFocus();
    }
    // Stores the page into a copy of base and returns it. With Profile{} as base, every value that
    // differs from the default was written by the page.
    Profile Stored(Profile base) {
        EXPECT_TRUE(page.StoreProfile(base));
        return base;
    }

    // A point-to-point record: connection set up, repeater 3, concatenation 5 s to the port.
    static Profile Typical() {
        Profile p;
        p.MYID = 0x12AB;
        p.TXID = 0x0034;
        p.PacLen = 200;
        p.AckTimeout = 30;
        p.AckDelay = 7;
        p.BcastPause = 50;
        p.RelayHold = 12;
        // Set(0, v) places v in the field's bits of an empty word; ORing the results builds the
        // whole word. RelayFec code 2 is the item shown as "RS (15.11)".
        p.RadioCfg = RelayFec.Set(0, 2) | RelayInterleave.Set(0, 1) | RelayFecChange.Set(0, 1);
        // The list items are not the codes: BcastCopies code 2 shows "3" and MaxUnacked code 3
        // shows "4", while RelayNum code 3 shows "3".
        p.ProtoCfg = RelayNum.Set(0, 3) | LinkBufferTOsec.Set(0, 5) | LinkBufferTOact.Set(0, 1) |
                     BcastCopies.Set(0, 2) | MaxUnacked.Set(0, 3);
        return p;
    }
};

TEST_F(ModemPageTest, LoadShowsEveryField) {
    page.LoadProfile(Typical());
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("12AB"));
    EXPECT_EQ(Text(M::kTxIdId), QStringLiteral("0034"));
    EXPECT_EQ(Text(M::kPacLenId), QStringLiteral("200"));
    // Timeouts are kept in tenths of a second: AckTimeout 30 shows "3.0" and RelayHold 12 shows
    // "1.2". AckDelay and BcastPause show their codes as they stand.
    EXPECT_EQ(Text(M::kAckTimeoutId), QStringLiteral("3.0"));
    EXPECT_EQ(Text(M::kAckDelayId), QStringLiteral("7"));
    EXPECT_EQ(Text(M::kBcastPauseId), QStringLiteral("50"));
    EXPECT_EQ(Text(M::kRelayHoldId), QStringLiteral("1.2"));
    EXPECT_TRUE(Checked(M::kWithConnectionId));
    EXPECT_FALSE(Checked(M::kWithoutConnectionId));
    EXPECT_EQ(Combo(M::kRelayFecId), QStringLiteral("RS (15.11)"));
    EXPECT_TRUE(Checked(M::kRelayInterleaveId));
    EXPECT_TRUE(Checked(M::kRelayFecChangeId));
    EXPECT_TRUE(Checked(M::kRelayActiveId));
    EXPECT_EQ(Combo(M::kRelayNumId), QStringLiteral("3"));
    EXPECT_TRUE(Checked(M::kConcatEnableId));
    EXPECT_EQ(Text(M::kConcatTimeId), QStringLiteral("5"));
    EXPECT_TRUE(Checked(M::kConcatToPortId));
    EXPECT_EQ(Combo(M::kBcastCopiesId), QStringLiteral("3"));
    EXPECT_EQ(Combo(M::kMaxUnackedId), QStringLiteral("4"));
}

TEST_F(ModemPageTest, CodesOutsideTheListsLoadAndStoreAsSpecified) {
    // Each case: how the record differs from the typical one, what the page shows, what it stores.
    struct Case {
        const char* what;
        std::function<void(Profile&)> change;
        std::function<void(ModemPageTest&)> shown;
        std::function<void(const Profile&)> stored;
    };
    // Each change is made to Typical, so every other field keeps a value the page can show.
    const Case cases[] = {
        {"counts of 256 are kept as 0", [](Profile& p) { p.PacLen = p.AckDelay = p.BcastPause = 0; },
         [](ModemPageTest& t) {
             // A code of 0 in these byte fields means 256: it is shown as 256 and stored back as
             // 0.
             EXPECT_EQ(t.Text(M::kPacLenId), QStringLiteral("256"));
             EXPECT_EQ(t.Text(M::kAckDelayId), QStringLiteral("256"));
             EXPECT_EQ(t.Text(M::kBcastPauseId), QStringLiteral("256"));
         },
         [](const Profile& p) {
             EXPECT_EQ(p.PacLen, 0);
             EXPECT_EQ(p.AckDelay, 0);
             EXPECT_EQ(p.BcastPause, 0);
         }},
        {"25.6 s is kept as 0", [](Profile& p) { p.AckTimeout = p.RelayHold = 0; },
         [](ModemPageTest& t) {
             // A tenths code of 0 means 256 tenths: it is shown as 25.6 and stored back as 0.
             EXPECT_EQ(t.Text(M::kAckTimeoutId), QStringLiteral("25.6"));
             EXPECT_EQ(t.Text(M::kRelayHoldId), QStringLiteral("25.6"));
         },
         [](const Profile& p) {
             EXPECT_EQ(p.AckTimeout, 0);
             EXPECT_EQ(p.RelayHold, 0);
         }},
        {"repeater number 9 is no repeater", [](Profile& p) { p.ProtoCfg = RelayNum.Set(p.ProtoCfg, 9); },
         [](ModemPageTest& t) {
             // RelayNum 9 has no list item: the repeater box is unchecked and no item is selected.
             // Storing then writes 15, the code for no repeater, not the 9 that was loaded.
             EXPECT_FALSE(t.Checked(M::kRelayActiveId));
             EXPECT_EQ(t.C<QComboBox>(M::kRelayNumId)->currentIndex(), -1);
         },
         [](const Profile& p) { EXPECT_EQ(RelayNum.Get(p.ProtoCfg), 15u); }},
        {"relay code 7 has no item and stays 7", [](Profile& p) { p.RadioCfg = RelayFec.Set(p.RadioCfg, 7); },
         [](ModemPageTest& t) { EXPECT_EQ(t.C<QComboBox>(M::kRelayFecId)->currentIndex(), -1); },
         [](const Profile& p) { EXPECT_EQ(RelayFec.Get(p.RadioCfg), 7u); }},
        {"relay code 5 is the second HAM (12.8)",
         [](Profile& p) { p.RadioCfg = RelayFec.Set(p.RadioCfg, 5); },
         [](ModemPageTest& t) { EXPECT_EQ(t.C<QComboBox>(M::kRelayFecId)->currentIndex(), 5); },
         [](const Profile& p) { EXPECT_EQ(RelayFec.Get(p.RadioCfg), 5u); }},
        {"no concatenation shows 0 and discards",
         [](Profile& p) { p.ProtoCfg = LinkBufferTOact.Set(LinkBufferTOsec.Set(p.ProtoCfg, 0), 0); },
         [](ModemPageTest& t) {
             // A concatenation time of 0 leaves the box unchecked, and the action code 0 selects
             // the discard button.
             EXPECT_FALSE(t.Checked(M::kConcatEnableId));
             EXPECT_EQ(t.Text(M::kConcatTimeId), QStringLiteral("0"));
             EXPECT_TRUE(t.Checked(M::kConcatDiscardId));
         },
         [](const Profile& p) {
             EXPECT_EQ(LinkBufferTOsec.Get(p.ProtoCfg), 0u);
             EXPECT_EQ(LinkBufferTOact.Get(p.ProtoCfg), 0u);
         }},
        {"without connection", [](Profile& p) { p.RadioCfg = Connectionless.Set(p.RadioCfg, 1); },
         [](ModemPageTest& t) { EXPECT_TRUE(t.Checked(M::kWithoutConnectionId)); },
         [](const Profile& p) { EXPECT_EQ(Connectionless.Get(p.RadioCfg), 1u); }},
        {"a broadcast MYID from the modem stays", [](Profile& p) { p.MYID = 0xFFFF; },
         [](ModemPageTest& t) { EXPECT_EQ(t.Text(M::kMyIdId), QStringLiteral("FFFF")); },
         [](const Profile& p) { EXPECT_EQ(p.MYID, 0xFFFF); }},
    };
    // Each case loads its record, checks what the page shows, then stores into a blank Profile, so
    // the stored values can only come from the page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile record = Typical();
        c.change(record);
        page.LoadProfile(record);
        c.shown(*this);
        c.stored(Stored(Profile{}));
    }
}

TEST_F(ModemPageTest, StoreKeepsEveryBitThePageDoesNotEdit) {
    std::mt19937 rng(11);
    // The page owns RadioCfg bits 11 to 16 (0x800 is bit 11, 0x1F800 reaches bit 16) and ProtoCfg
    // bits 18 to 31. All other bits must come from the target untouched.
    const uint32_t pageRadioBits = 0x0001F800;  // bits 11-16
    const uint32_t pageProtoBits = 0xFFFC0000;  // bits 18-31
    for (int i = 0; i < 200; ++i) {
        Profile source;
        source.RadioCfg = rng();
        source.ProtoCfg = rng();
        // Relay numbers 0 to 7 and 15 load and store unchanged, so 8 is mapped to 15. A code such
        // as 9 would come back as 15 and break the bit comparison.
        const uint32_t relay = rng() % 9;
        source.ProtoCfg = RelayNum.Set(source.ProtoCfg, relay == 8 ? 15 : relay);
        // The MYID runs from 0x0101 to 0xFE00; any value IsBroadcastId flags is replaced, so the
        // source MYID is one the page stores as loaded.
        source.MYID = uint16_t(0x0101 + rng() % 0xFD00);
        if (IsBroadcastId(source.MYID))
            source.MYID = 0x0101;
        source.TXID = uint16_t(rng());
        // Full byte ranges include 0, which makes the page show 256 or 25.6 and store 0 again.
        source.PacLen = uint8_t(rng());
        source.AckTimeout = uint8_t(rng());
        source.AckDelay = uint8_t(rng());
        source.BcastPause = uint8_t(rng());
        source.RelayHold = uint8_t(rng());
        // These filter fields go into the page's filter copy on load and must come back in the
        // stored record.
        source.FltRepeater = uint16_t(rng());
        source.FltOr = uint16_t(rng());
        source.FltAnd = uint16_t(rng());
        source.FltRx = uint16_t(rng());
        for (auto& id : source.FltId)
            id = uint16_t(rng());
        for (auto& m : source.FltMask)
            m = uint8_t(rng());
        page.LoadProfile(source);

        // The target fills fields the page does not edit with random values, so any write to them
        // shows up as a difference.
        Profile target;
        target.TxFreq = int16_t(rng());
        target.WorkFreq = int16_t(rng());
        target.RadioCfg = rng();
        target.ProtoCfg = rng();
        target.PortCfg = rng();
        target.PortTiming = rng();
        target.MYID = uint16_t(rng());
        target.PortTimeout = uint8_t(rng());
        target.TxDelay = uint8_t(rng());
        target.RssiThr = uint8_t(rng());
        target.TxFreqCorr = int8_t(rng());
        target.FltRepeater = uint16_t(rng());
        target.FltIdIsRcv = uint16_t(rng());
        for (auto& c : target.PowerCal)
            c = uint8_t(rng());
        target.Gain = uint8_t(rng());
        const Profile stored = Stored(target);

        // Within the shared config words, the page's bits come from the loaded source and all
        // other bits from the target.
        EXPECT_EQ(stored.RadioCfg & pageRadioBits, source.RadioCfg & pageRadioBits) << i;
        EXPECT_EQ(stored.RadioCfg & ~pageRadioBits, target.RadioCfg & ~pageRadioBits) << i;
        EXPECT_EQ(stored.ProtoCfg & pageProtoBits, source.ProtoCfg & pageProtoBits) << i;
        EXPECT_EQ(stored.ProtoCfg & ~pageProtoBits, target.ProtoCfg & ~pageProtoBits) << i;
        EXPECT_EQ(stored.MYID, source.MYID) << i;
        EXPECT_EQ(stored.TXID, source.TXID) << i;
        EXPECT_EQ(stored.PacLen, source.PacLen) << i;
        EXPECT_EQ(stored.AckTimeout, source.AckTimeout) << i;
        EXPECT_EQ(stored.AckDelay, source.AckDelay) << i;
        EXPECT_EQ(stored.BcastPause, source.BcastPause) << i;
        EXPECT_EQ(stored.RelayHold, source.RelayHold) << i;
        // The filters come from the page's copy, slot by slot; the target's own filters are gone.
        EXPECT_EQ(RowsFromProfile(stored), RowsFromProfile(source)) << i;

        // Every field the page may write is set back to the target's value. Whatever is left must
        // then equal the target, so a change to any other field fails this check.
        Profile rest = stored;
        rest.RadioCfg = target.RadioCfg;
        rest.ProtoCfg = target.ProtoCfg;
        rest.MYID = target.MYID;
        rest.TXID = target.TXID;
        rest.PacLen = target.PacLen;
        rest.AckTimeout = target.AckTimeout;
        rest.AckDelay = target.AckDelay;
        rest.BcastPause = target.BcastPause;
        rest.RelayHold = target.RelayHold;
        rest.FltRepeater = target.FltRepeater;
        rest.FltRx = target.FltRx;
        rest.FltIdIsRcv = target.FltIdIsRcv;
        rest.FltRetrMask0 = target.FltRetrMask0;
        rest.FltOr = target.FltOr;
        rest.FltAnd = target.FltAnd;
        rest.FltId = target.FltId;
        rest.FltMask = target.FltMask;
        EXPECT_EQ(rest, target) << i;
    }
}

TEST_F(ModemPageTest, EnableRulesFollowAddressModeRepeaterAndConcatenation) {
    // Control groups that are enabled or disabled together, each with its labels, units and group
    // box.
    const std::vector<int> point = {M::kWithConnectionId, M::kWithoutConnectionId, M::kAckTimeoutId,
                                    M::kAckTimeoutSpinId, M::kAckTimeoutLabelId,   M::kAckTimeoutUnitId,
                                    M::kPointGroupId};
    const std::vector<int> ack = {M::kAckDelayId, M::kAckDelayLabelId, M::kAckDelayUnitId, M::kMaxUnackedId,
                                  M::kMaxUnackedLabelId};
    const std::vector<int> broadcast = {M::kBcastPauseId,  M::kBcastPauseLabelId,  M::kBcastPauseUnitId,
                                        M::kBcastCopiesId, M::kBcastCopiesLabelId, M::kBroadcastGroupId};
    const std::vector<int> relay = {M::kRelayNumId,         M::kRelayHoldId,     M::kRelayHoldSpinId,
                                    M::kRelayFecChangeId,   M::kRelayFecId,      M::kRelayInterleaveId,
                                    M::kRelayParamsGroupId, M::kRelayNumLabelId, M::kRelayHoldLabelId,
                                    M::kRelayHoldUnitId,    M::kFecGroupId};
    const std::vector<int> concat = {M::kConcatTimeId,      M::kConcatDiscardId,  M::kConcatToPortId,
                                     M::kConcatTimeLabelId, M::kConcatTimeUnitId, M::kConcatAfterLabelId};
    struct Case {
        const char* txId;  // typed into TXID
        int modeClick;     // radio button clicked afterwards, or 0
        bool point, ack, broadcast;
    };
    // A TXID with an FF byte (12FF, FF34, 00FF) is broadcast: only the broadcast controls are
    // enabled. 1FF2 has no FF byte, so it selects point-to-point, where the acknowledgement
    // controls follow the connection mode.
    const Case cases[] = {
        {"12FF", 0, false, false, true},
        {"FF34", 0, false, false, true},
        {"FF", 0, false, false, true},  // padded to 00FF
        {"1FF2", 0, true, true, false},
        {"1FF2", M::kWithoutConnectionId, true, false, false},
        {"1FF2", M::kWithConnectionId, true, true, false},
        {"12FF", M::kWithConnectionId, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.txId) + " click " + std::to_string(c.modeClick));
        page.LoadProfile(Typical());
        auto* txId = C<QLineEdit>(M::kTxIdId);
        // The text is typed without leaving the field, so the enable rules must follow each
        // keystroke rather than the leave-field handling.
        txId->setFocus();
        txId->selectAll();
        test::TypeText(txId, QString::fromLatin1(c.txId));
        // The mode is clicked after the TXID is typed. Clicking "with connection" under a
        // broadcast TXID does not enable the point-to-point controls.
        if (c.modeClick)
            test::Click(C<QAbstractButton>(c.modeClick));
        for (int id : point)
            EXPECT_EQ(Enabled(id), c.point) << id;
        for (int id : ack)
            EXPECT_EQ(Enabled(id), c.ack) << id;
        for (int id : broadcast)
            EXPECT_EQ(Enabled(id), c.broadcast) << id;
    }

    // The repeater and concatenation boxes switch their own controls, whatever the mode.
    page.LoadProfile(Typical());
    for (int id : relay)
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : concat)
        EXPECT_TRUE(Enabled(id)) << id;
    // Typical has both boxes checked, so these clicks uncheck them.
    test::Click(C<QAbstractButton>(M::kRelayActiveId));
    test::Click(C<QAbstractButton>(M::kConcatEnableId));
    for (int id : relay)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : concat)
        EXPECT_FALSE(Enabled(id)) << id;
    // The boxes themselves stay enabled so the operator can check them again.
    EXPECT_TRUE(Enabled(M::kRelayActiveId));
    EXPECT_TRUE(Enabled(M::kConcatEnableId));
    test::Click(C<QAbstractButton>(M::kRelayActiveId));
    for (int id : relay)
        EXPECT_TRUE(Enabled(id)) << id;

    // "Изменить на:" switches nothing.
    test::Click(C<QAbstractButton>(M::kRelayFecChangeId));
    EXPECT_TRUE(Enabled(M::kRelayFecId));
}

TEST_F(ModemPageTest, AddressesArePaddedAndABroadcastMyIdIsRefused) {
    page.LoadProfile(Typical());
    // A short address is padded to four hex digits on leaving the field: "1" becomes "0001".
    TypeAndLeave(M::kTxIdId, QStringLiteral("1"));
    EXPECT_EQ(Text(M::kTxIdId), QStringLiteral("0001"));
    TypeAndLeave(M::kMyIdId, QStringLiteral("5"));
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("0005"));

    // The upper-case F that would make a broadcast byte is refused while typing; the lower-case one
    // passes, and leaving the field brings back the MYID last accepted (loaded), not the one just padded.
    TypeAndLeave(M::kMyIdId, QStringLiteral("FF"));
    // Typing "FF" into MYID would give 00FF, a broadcast byte, so the second F is refused. The "F"
    // that is left is padded to "000F".
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("000F"));
    // Lower-case ff passes the typing check, but FF12 is broadcast, so leaving the field brings
    // back 12AB, the last accepted MYID. A previously padded value such as 000F is not that
    // fallback.
    TypeAndLeave(M::kMyIdId, QStringLiteral("ff12"));
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("12AB"));
    // "3ff" reads as 03FF, whose low byte is FF, so it too falls back to 12AB.
    TypeAndLeave(M::kMyIdId, QStringLiteral("3ff"));
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("12AB"));

    // Storing makes the shown MYID the one to come back to.
    TypeAndLeave(M::kMyIdId, QStringLiteral("77"));
    // Storing 0077 makes it the value that a later refused MYID falls back to.
    EXPECT_EQ(Stored(Profile{}).MYID, 0x0077);
    TypeAndLeave(M::kMyIdId, QStringLiteral("ff00"));
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("0077"));

    // IsBroadcastText reads the text as hex padded to four digits and flags it when either byte is
    // FF.
    EXPECT_TRUE(M::IsBroadcastText(QStringLiteral("12FF")));
    EXPECT_TRUE(M::IsBroadcastText(QStringLiteral("FF34")));
    EXPECT_FALSE(M::IsBroadcastText(QStringLiteral("1FF2")));
    EXPECT_FALSE(M::IsBroadcastText(QStringLiteral("FF0")));  // read as 0FF0: neither byte is FF
    EXPECT_TRUE(M::IsBroadcastText(QStringLiteral("FFF")));   // read as 0FFF
}

// A pasted MYID meets the rules of a typed one, so what the page stores is what it shows; a MYID with an
// FF byte that comes from the modem is shown as it stands.
TEST_F(ModemPageTest, PastedMyIdMeetsTheTypingRules) {
    page.LoadProfile(Typical());
    auto* myId = C<QLineEdit>(M::kMyIdId);
    const auto paste = [&](const char* text) {
        myId->setFocus();
        myId->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        // Ctrl+V goes through the edit's own paste, so the pasted text meets the same rules as
        // typed text.
        QTest::keyClick(myId, Qt::Key_V, Qt::ControlModifier);
    };
    // Non-hex characters are dropped and the hex digits are shown in upper case. Nothing is padded
    // yet, because the focus has not left the field.
    paste("zz1f");
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("1F"));
    EXPECT_EQ(Stored(Profile{}).MYID, 0x001F);
    // The final F of "12FF" is dropped, since it would make the low byte FF, leaving 12F, which is
    // stored as 0x012F.
    paste("12FF");
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("12F"));
    EXPECT_EQ(Stored(Profile{}).MYID, 0x012F);

    Profile broadcast = Typical();
    broadcast.MYID = 0x12FF;
    // A broadcast MYID that is loaded rather than typed is shown and stored unchanged.
    page.LoadProfile(broadcast);
    EXPECT_EQ(Text(M::kMyIdId), QStringLiteral("12FF"));
    EXPECT_EQ(Stored(Profile{}).MYID, 0x12FF);
}

TEST_F(ModemPageTest, SpinArrowsStepTenthsAndWrapAround) {
    struct Case {
        int spin, edit;
        uint8_t code;
        int direction;
        const char* shown;
    };
    // Steps are one tenth and wrap around: code 0 (25.6) up gives 0.1; code 1 down gives 25.6;
    // code 255 (25.5) up gives 25.6, that is code 0; code 3 down gives 0.2.
    const Case cases[] = {
        {M::kAckTimeoutSpinId, M::kAckTimeoutId, 0, +1, "0.1"},   // 25.6 up
        {M::kAckTimeoutSpinId, M::kAckTimeoutId, 1, -1, "25.6"},  // 0.1 down
        {M::kAckTimeoutSpinId, M::kAckTimeoutId, 10, +1, "1.1"},
        {M::kAckTimeoutSpinId, M::kAckTimeoutId, 255, +1, "25.6"},
        {M::kRelayHoldSpinId, M::kRelayHoldId, 0, +1, "0.1"},
        {M::kRelayHoldSpinId, M::kRelayHoldId, 1, -1, "25.6"},
        {M::kRelayHoldSpinId, M::kRelayHoldId, 3, -1, "0.2"},
    };
    for (const Case& c : cases) {
        Profile record = Typical();
        record.AckTimeout = record.RelayHold = c.code;
        page.LoadProfile(record);
        Spin(c.spin, c.direction);
        EXPECT_EQ(Text(c.edit), QString::fromLatin1(c.shown)) << c.spin << " from code " << int(c.code);
    }
    // What the arrows show is what is stored.
    page.LoadProfile(Typical());
    // AckTimeout 30 (3.0) stepped down five times gives 2.5, which is stored as code 25.
    for (int i = 0; i < 5; ++i)
        Spin(M::kAckTimeoutSpinId, -1);
    EXPECT_EQ(Stored(Profile{}).AckTimeout, 25);
}

TEST_F(ModemPageTest, RepeaterAndConcatenationBoxesSetTheirFields) {
    Profile record = Typical();
    // RelayNum 15 loads with the box unchecked. Checking it selects item "0" and stores 0;
    // unchecking it clears the selection and stores 15 again.
    record.ProtoCfg = RelayNum.Set(record.ProtoCfg, 15);
    page.LoadProfile(record);
    test::Click(C<QAbstractButton>(M::kRelayActiveId));
    EXPECT_EQ(Combo(M::kRelayNumId), QStringLiteral("0"));
    EXPECT_EQ(RelayNum.Get(Stored(Profile{}).ProtoCfg), 0u);
    test::Click(C<QAbstractButton>(M::kRelayActiveId));
    EXPECT_EQ(C<QComboBox>(M::kRelayNumId)->currentIndex(), -1);
    EXPECT_EQ(RelayNum.Get(Stored(Profile{}).ProtoCfg), 15u);

    // Concatenation: the number is kept in five bits, and clearing the box empties it to 0.
    auto* seconds = C<QLineEdit>(M::kConcatTimeId);
    seconds->setText(QStringLiteral("40"));
    // Only the low five bits of the number are stored: 40 is binary 101000, whose low five bits
    // give 8.
    EXPECT_EQ(LinkBufferTOsec.Get(Stored(Profile{}).ProtoCfg), 8u);
    // Typical has concatenation on, so this click turns it off. That sets the seconds to 0 and
    // stores 0.
    test::Click(C<QAbstractButton>(M::kConcatEnableId));
    EXPECT_EQ(seconds->text(), QStringLiteral("0"));
    EXPECT_EQ(LinkBufferTOsec.Get(Stored(Profile{}).ProtoCfg), 0u);
    test::Click(C<QAbstractButton>(M::kConcatDiscardId));  // disabled: the click does nothing
    // The discard click is ignored because the button is disabled, so the action stays 1 (to the
    // port), as loaded from Typical.
    EXPECT_EQ(LinkBufferTOact.Get(Stored(Profile{}).ProtoCfg), 1u);

    // PacLen 256 is stored as 0 and shown as 256 again.
    auto* pacLen = C<QLineEdit>(M::kPacLenId);
    pacLen->setText(QStringLiteral("256"));
    const Profile stored = Stored(Profile{});
    EXPECT_EQ(stored.PacLen, 0);
    // Reloading the stored record checks the other direction: code 0 shows as 256.
    page.LoadProfile(stored);
    EXPECT_EQ(pacLen->text(), QStringLiteral("256"));
}

TEST_F(ModemPageTest, EnterAndEscapeLeaveThePageAlone) {
    page.LoadProfile(Typical());
    // The page must ignore Escape and Return, which would otherwise close or hide a dialog-like
    // widget; it has to stay visible.
    QTest::keyClick(&page, Qt::Key_Escape);
    QTest::keyClick(&page, Qt::Key_Return);
    EXPECT_TRUE(page.isVisible());
}

TEST_F(ModemPageTest, PasswordStateShowsTextCaptionAndIcon) {
    auto* text = C<QLabel>(M::kPasswordTextId);
    auto* button = C<QPushButton>(M::kPasswordButtonId);
    auto* icon = C<QLabel>(M::kPasswordIconId);
    // Before any password state is set, the text label is hidden and the button offers to set a
    // password.
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Установить пароль"));

    // A non-empty password marks it as set. The icon is identified by its iconResource property,
    // and its picture is captured so the image change can be checked as well.
    page.SetPasswordState(QStringLiteral("secret"));
    EXPECT_EQ(page.PasswordText(), QStringLiteral("secret"));
    EXPECT_EQ(text->text(), QStringLiteral("Пароль установлен"));
    EXPECT_EQ(button->text(), QStringLiteral("Изменить (удалить) пароль"));
    EXPECT_EQ(icon->property("iconResource").toInt(), int(M::kPasswordSetIcon));
    const QImage shut = icon->pixmap().toImage();

    // An empty string means no password; the pixmap must then differ from the one shown for a set
    // password.
    page.SetPasswordState(QString());
    EXPECT_EQ(text->text(), QStringLiteral("Пароль отсутствует"));
    EXPECT_EQ(button->text(), QStringLiteral("Установить пароль"));
    EXPECT_EQ(icon->property("iconResource").toInt(), int(M::kPasswordAbsentIcon));
    EXPECT_NE(icon->pixmap().toImage(), shut);
}

TEST_F(ModemPageTest, PasswordButtonAsksTheWindowAndChangesNothingItself) {
    // The spy keeps each request's argument, the password the page asks the window to set.
    QSignalSpy requests(&page, &CTab1_Main::passwordChangeRequested);
    const auto fill = [](CPassChangeDlg& d, const QString& current, bool remove, const QString& next) {
        FindControlAs<QLineEdit>(&d, CPassChangeDlg::kCurrentId)->setText(current);
        if (remove)
            FindControlAs<QRadioButton>(&d, CPassChangeDlg::kRemoveId)->setChecked(true);
        FindControlAs<QLineEdit>(&d, CPassChangeDlg::kNewId)->setText(next);
        FindControlAs<QLineEdit>(&d, CPassChangeDlg::kConfirmId)->setText(next);
    };

    // No password yet: a new one.
    WhenOpen<CPassChangeDlg>([&](CPassChangeDlg& d) {
        fill(d, QString(), false, QStringLiteral("abc"));
        d.accept();
    });
    // The click opens the dialog modally; the WhenOpen callback fills it in and accepts it before
    // exec returns.
    test::Click(C<QPushButton>(M::kPasswordButtonId));
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("abc"));
    // The page does not take the new password itself; only SetPasswordState changes what it shows.
    EXPECT_EQ(page.PasswordText(), QString());  // until the window says so

    // The window confirms; then removal, which asks for an empty password.
    page.SetPasswordState(QStringLiteral("abc"));
    WhenOpen<CPassChangeDlg>([&](CPassChangeDlg& d) {
        // Choosing remove with empty new fields makes the page request an empty password.
        fill(d, QStringLiteral("abc"), true, QString());
        d.accept();
    });
    test::Click(C<QPushButton>(M::kPasswordButtonId));
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests.at(1).at(0).toString(), QString());
    EXPECT_EQ(page.PasswordText(), QStringLiteral("abc"));

    // Cancel asks nothing.
    WhenOpen<CPassChangeDlg>([](CPassChangeDlg& d) { d.reject(); });
    test::Click(C<QPushButton>(M::kPasswordButtonId));
    EXPECT_EQ(requests.count(), 2);
}

TEST_F(ModemPageTest, FiltersButtonEditsThePagesCopyAndShowsWhetherAnyFilterIsSet) {
    Profile record = Typical();
    ResetFilters(record);
    page.LoadProfile(record);
    auto* button = C<CClrButton>(M::kFiltersId);
    // The button's default face is the palette's button colour while every filter slot is empty.
    const QColor systemFace = QApplication::palette(button).color(QPalette::Button);
    EXPECT_EQ(button->FaceColour(), systemFace);

    // OK with slot 4 made a base station: the copy changes, the button turns red.
    WhenOpen<CFilterDlg>([](CFilterDlg& d) {
        // Kind 1 makes slot 4 a base station. Setting the index directly changes only the dialog's
        // copy, which OK hands back.
        d.Row(4)->KindList()->setCurrentIndex(1);
        d.Row(4)->IdEdit()->setText(QStringLiteral("0A0B"));
        d.accept();
    });
    test::Click(button);
    EXPECT_EQ(RowsFromProfile(page.FilterRecord())[4].Kind, 1);
    // Any non-empty slot turns the face red with black text.
    EXPECT_EQ(button->FaceColour(), QColor(255, 0, 0));
    EXPECT_EQ(button->TextColour(), QColor(Qt::black));
    // StoreProfile writes the filter copy, so the slot's ID and kind reach the stored record.
    Profile stored = Stored(Profile{});
    EXPECT_EQ(stored.FltId[4], 0x0A0B);
    EXPECT_EQ(RowsFromProfile(stored)[4].Kind, 1);

    // Cancel keeps the copy but still recomputes the colour (here from a colour someone else set).
    button->SetColours(Qt::white, Qt::blue);
    const Profile before = page.FilterRecord();
    // The slot change is discarded by reject. The copy keeps slot 4 set, so the face goes back to
    // red.
    WhenOpen<CFilterDlg>([](CFilterDlg& d) {
        d.Row(4)->KindList()->setCurrentIndex(0);
        d.reject();
    });
    test::Click(button);
    EXPECT_EQ(page.FilterRecord(), before);
    EXPECT_EQ(button->FaceColour(), QColor(255, 0, 0));

    // "Сбросить все" and OK: every slot empty, the button back to the system colours.
    WhenOpen<CFilterDlg>([](CFilterDlg& d) {
        QTest::mouseClick(FindControlAs<QPushButton>(&d, CFilterDlg::kResetAllId), Qt::LeftButton);
        QTest::mouseClick(FindControlAs<QPushButton>(&d, CFilterDlg::kOkId), Qt::LeftButton);
    });
    test::Click(button);
    EXPECT_EQ(button->FaceColour(), systemFace);
}

TEST_F(ModemPageTest, ControlsCarryTheParameterDescriptions) {
    EXPECT_EQ(C(M::kMyIdId)->toolTip(), QStringLiteral("Собственный адрес модема"));
    EXPECT_EQ(
        C(M::kAckDelayId)->toolTip(),
        QStringLiteral("Время задержки отправки подтверждения в режиме \"точка-точка\"\nс установлением "
                       "соединения в 5 мс интервалах"));
    // For the other controls, the test checks only that each has a description.
    for (int id : {M::kTxIdId, M::kAckTimeoutId, M::kBcastPauseId, M::kRelayHoldId, M::kBcastCopiesId,
                   M::kRelayNumId, M::kMaxUnackedId, M::kPacLenId, M::kRelayFecId, M::kConcatTimeId,
                   M::kRelayInterleaveId, M::kRelayFecChangeId, M::kConcatDiscardId}) {
        EXPECT_FALSE(C(id)->toolTip().isEmpty()) << id;
    }
}

}  // namespace
}  // namespace tavik::gui
