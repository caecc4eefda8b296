// The Port page between the profile record and its controls: what a record shows, what the controls
// store back, which bits survive untouched, and which controls the enable rules leave usable.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <random>

#include "core/profile/Profile.h"
#include "gui/Input.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/PageFixture.h"

namespace tavik::gui {
namespace {

using P = CTab2_Com;

// Fixture for the Port page; the tests rely on the base fixture having shown and activated the
// page, so enable state and typed input behave as on screen.
class PortPageTest : public PageFixture<CTab2_Com> {
  protected:
    // Builds a record in which only the three port fields are set and everything else keeps its
    // default; the time-out defaults to 1 so that a test passing 0 does so on purpose.
    static Profile Record(uint32_t portCfg, uint32_t portTiming, uint8_t portTimeout = 1) {
        Profile p;
        p.PortCfg = portCfg;
        p.PortTiming = portTiming;
        p.PortTimeout = portTimeout;
        return p;
    }
    // Takes the base by value and lets the page write over that copy. Any field the page does not
    // edit therefore comes from the base, which is how tests tell page-written bits from
    // leftovers. A failed store is flagged, but the copy is still returned.
    Profile Stored(Profile base) {
        EXPECT_TRUE(page.StoreProfile(base));
        return base;
    }
};

TEST_F(PortPageTest, LoadShowsTheFieldsOfTheRecord) {
    uint32_t cfg = 0;
    cfg = BaudCode.Set(cfg, 7);
    cfg = DataBits.Set(cfg, 1);
    cfg = StopBits2.Set(cfg, 1);
    cfg = ParityOn.Set(cfg, 1);
    cfg = ParityType.Set(cfg, 1);
    cfg = Rs485.Set(cfg, 1);
    cfg = Rs485Term.Set(cfg, 1);
    cfg = NoRtsCheck.Set(cfg, 1);
    cfg = DtePacket.Set(cfg, 1);
    cfg = TxBufCode.Set(cfg, 7);
    cfg = DceMode.Set(cfg, 3);
    cfg = DcdMode.Set(cfg, 3);
    uint32_t timing = 0;
    // A zero on-delay is shown as "1" below, so loading lifts a zero delay to the smallest value.
    timing = TxOnDelay.Set(timing, 0);
    timing = TxOffDelay.Set(timing, 63);
    timing = TxOffDelayMs.Set(timing, 1);
    timing = TurnTime.Set(timing, 17);
    timing = TurnActive.Set(timing, 1);
    timing = EndChar.Set(timing, 0x0D);
    // A time-out of 0 is passed on purpose: it must appear as "256".
    page.LoadProfile(Record(cfg, timing, 0));

    EXPECT_EQ(Combo(P::kBaudId), QStringLiteral("115200"));
    EXPECT_EQ(Combo(P::kDataBitsId), QStringLiteral("6 бит"));
    EXPECT_EQ(Combo(P::kStopBitsId), QStringLiteral("2"));
    EXPECT_EQ(Combo(P::kParityId), QStringLiteral("Even"));  // type 1 one further on: "None" comes first
    EXPECT_TRUE(Checked(P::kRs485Id));
    EXPECT_TRUE(Checked(P::kTerminatorId));
    EXPECT_FALSE(Checked(P::kRtsCheckId));
    EXPECT_EQ(Combo(P::kFromModemId), QStringLiteral("Пакетный"));
    EXPECT_EQ(Combo(P::kToModemId), QStringLiteral("Прозрачный"));
    EXPECT_EQ(Combo(P::kTxBufId), QStringLiteral("8192"));  // code 7 shown as the largest offered
    // The 3 put in DceMode shows as the time-out rule, by first, buffer full, as the code table in
    // the next test also expects.
    EXPECT_TRUE(Checked(P::kTimeoutRuleId));
    EXPECT_TRUE(Checked(P::kByFirstId));
    EXPECT_TRUE(Checked(P::kBufferFullId));
    EXPECT_TRUE(Checked(P::kCharNotSentId));
    EXPECT_TRUE(Checked(P::kDcdInactiveId));
    // Loaded as 0 but shown as 1, matching the store rule that a zero delay becomes 1.
    EXPECT_EQ(Text(P::kTxOnDelayId), QStringLiteral("1"));
    EXPECT_EQ(Text(P::kTxOffDelayId), QStringLiteral("63"));
    EXPECT_TRUE(Checked(P::kTxOff1msId));
    EXPECT_TRUE(Checked(P::kTxOn100usId));
    EXPECT_EQ(Text(P::kTurnTimeId), QStringLiteral("17"));
    EXPECT_TRUE(Checked(P::kTurnActiveId));
    EXPECT_EQ(Text(P::kPortTimeoutId), QStringLiteral("256"));
    // The end character is shown in hex without a prefix or leading zero: 0x0D gives "D".
    EXPECT_EQ(Text(P::kEndCharId), QStringLiteral("D"));
    // The label shows the character itself, between quotes and spaces; here it is a carriage
    // return.
    EXPECT_EQ(C<QLabel>(P::kEndCharShownId)->text(), QStringLiteral("\" \r \""));
}

// Each packet-rule code maps to one set of radio buttons. Codes 6 and 7 both show the time-out
// defaults with "Пакетный" toward the modem, and 7 is stored back as 6, so only codes 0 to 6
// round-trip.
TEST_F(PortPageTest, EachPacketRuleCodeSelectsItsButtonsAndStoresBack) {
    struct Case {
        uint32_t code;
        std::vector<int> selected;
        uint32_t storedAs;
    };
    const Case cases[] = {
        {0, {P::kTimeoutRuleId, P::kByLastId, P::kOnePacketId, P::kCharNotSentId}, 0},
        {1, {P::kTimeoutRuleId, P::kByLastId, P::kBufferFullId, P::kCharNotSentId}, 1},
        {2, {P::kTimeoutRuleId, P::kByFirstId, P::kOnePacketId, P::kCharNotSentId}, 2},
        {3, {P::kTimeoutRuleId, P::kByFirstId, P::kBufferFullId, P::kCharNotSentId}, 3},
        {4, {P::kCharRuleId, P::kByLastId, P::kOnePacketId, P::kCharNotSentId}, 4},
        {5, {P::kCharRuleId, P::kByLastId, P::kOnePacketId, P::kCharSentId}, 5},
        {6, {P::kTimeoutRuleId, P::kByLastId, P::kOnePacketId, P::kCharNotSentId}, 6},
        {7, {P::kTimeoutRuleId, P::kByLastId, P::kOnePacketId, P::kCharNotSentId}, 6},
    };
    // Every button of the rule groups, so each case also checks that the buttons it does not list
    // are cleared.
    const int rule[] = {P::kTimeoutRuleId, P::kCharRuleId,   P::kByLastId,      P::kByFirstId,
                        P::kOnePacketId,   P::kBufferFullId, P::kCharNotSentId, P::kCharSentId};
    for (const Case& c : cases) {
        // Load a different code first, so that nothing is left selected by accident.
        page.LoadProfile(Record(DceMode.Set(0, (c.code + 3) % 8), 0));
        // Example: for code 5 the record with code 0 is loaded first, then the one with code 5.
        page.LoadProfile(Record(DceMode.Set(0, c.code), 0));
        for (int id : rule) {
            const bool expected = std::find(c.selected.begin(), c.selected.end(), id) != c.selected.end();
            EXPECT_EQ(Checked(id), expected) << "code " << c.code << " button " << id;
        }
        EXPECT_EQ(Combo(P::kToModemId),
                  c.code >= 6 ? QStringLiteral("Пакетный") : QStringLiteral("Прозрачный"));
        // The store goes over a record whose DceMode is 0, so the value read back can only come
        // from the page.
        EXPECT_EQ(DceMode.Get(Stored(Record(0, 0)).PortCfg), c.storedAs) << "code " << c.code;
    }
}

TEST_F(PortPageTest, StoreKeepsEveryBitThePageDoesNotEdit) {
    // Random records whose page fields are in the shown ranges: load, then store over a record that
    // differs everywhere else; the page's fields must come back and every other bit must stay.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        Profile source;
        source.PortCfg = rng();
        // The ranges are kept to values that round-trip: TxBufCode 0 to 5, because 7 comes back as
        // 5; DceMode 0 to 6, because 7 comes back as 6; DcdMode 0 to 2.
        source.PortCfg = TxBufCode.Set(source.PortCfg, rng() % 6);
        source.PortCfg = DceMode.Set(source.PortCfg, rng() % 7);
        source.PortCfg = DcdMode.Set(source.PortCfg, rng() % 3);
        // "None" stands for every parity type without the parity bit; it stores type 0.
        if (ParityOn.Get(source.PortCfg) == 0)
            source.PortCfg = ParityType.Set(source.PortCfg, 0);
        source.PortTiming = rng();
        // Delays are drawn from 1 to 63 because a zero delay is stored as 1 and would not come
        // back unchanged.
        for (BitField f : {TxOnDelay, TxOffDelay, TurnTime})
            source.PortTiming = f.Set(source.PortTiming, 1 + rng() % 63);
        // Any byte round-trips, 0 included: it is shown as 256 and stored as 0 again.
        source.PortTimeout = uint8_t(rng());
        page.LoadProfile(source);

        // Every field of the target is random, so a store that touched any field outside the page
        // would show up as a mismatch.
        Profile target;
        target.TxFreq = int16_t(rng());
        target.RadioCfg = rng();
        target.ProtoCfg = rng();
        target.PortCfg = rng();
        target.PortTiming = rng();
        target.MYID = uint16_t(rng());
        target.PortTimeout = uint8_t(rng());
        target.PacLen = uint8_t(rng());
        target.Gain = uint8_t(rng());
        const Profile stored = Stored(target);

        // Masks of the bits the page owns; the checks below need the page's bits to match the
        // source and all other bits to match the target.
        const uint32_t pageCfgBits = 0x001FFFFF;     // bits 0-20
        const uint32_t pageTimingBits = 0xFF3FFFFF;  // all but 22-23
        EXPECT_EQ(stored.PortCfg & pageCfgBits, source.PortCfg & pageCfgBits) << i;
        EXPECT_EQ(stored.PortCfg & ~pageCfgBits, target.PortCfg & ~pageCfgBits) << i;
        EXPECT_EQ(stored.PortTiming & pageTimingBits, source.PortTiming & pageTimingBits) << i;
        EXPECT_EQ(stored.PortTiming & ~pageTimingBits, target.PortTiming & ~pageTimingBits) << i;
        EXPECT_EQ(stored.PortTimeout, source.PortTimeout) << i;
        // The three port fields are copied from the target so that the whole-record comparison
        // only judges the fields the page must leave alone.
        Profile rest = stored;
        rest.PortCfg = target.PortCfg;
        rest.PortTiming = target.PortTiming;
        rest.PortTimeout = target.PortTimeout;
        EXPECT_EQ(rest, target) << i;
    }
}

TEST_F(PortPageTest, StoreEdgeCases) {
    // TxBufCode 7 is shown as the largest item offered, and storing that item writes 5.
    page.LoadProfile(Record(TxBufCode.Set(0, 7), 0));
    EXPECT_EQ(TxBufCode.Get(Stored(Record(0, 0)).PortCfg), 5u);

    // A delay whose low six bits are 0 is stored as 1; an emptied field too.
    C<QLineEdit>(P::kTxOnDelayId)->clear();
    // Clearing the fields must not give a 0 delay; both are stored as the smallest value, 1.
    C<QLineEdit>(P::kTurnTimeId)->clear();
    const Profile p = Stored(Record(0, 0));
    EXPECT_EQ(TxOnDelay.Get(p.PortTiming), 1u);
    EXPECT_EQ(TurnTime.Get(p.PortTiming), 1u);

    // Index 4 stores parity on with type 3, so the items after "None" go in type order, each one
    // index above its type.
    C<QComboBox>(P::kParityId)->setCurrentIndex(4);  // "Space"
    const Profile space = Stored(Record(0, 0));
    EXPECT_EQ(ParityOn.Get(space.PortCfg), 1u);
    EXPECT_EQ(ParityType.Get(space.PortCfg), 3u);
    C<QComboBox>(P::kParityId)->setCurrentIndex(0);
    // The base already has parity on with type 2; "None" must clear both, not only the parity bit.
    const Profile none = Stored(Record(ParityType.Set(ParityOn.Set(0, 1), 2), 0));
    EXPECT_EQ(ParityOn.Get(none.PortCfg), 0u);
    EXPECT_EQ(ParityType.Get(none.PortCfg), 0u);

    // The port time-out of 256 is kept as 0; the end character from its hex text.
    C<QLineEdit>(P::kPortTimeoutId)->setText(QStringLiteral("256"));
    C<QLineEdit>(P::kEndCharId)->setText(QStringLiteral("7E"));
    // The base time-out is 5, so the 0 read back is the page's value for 256.
    const Profile timeout = Stored(Record(0, 0, 5));
    EXPECT_EQ(timeout.PortTimeout, 0);
    EXPECT_EQ(EndChar.Get(timeout.PortTiming), 0x7Eu);
}

TEST_F(PortPageTest, TypedEndCharacterIsShownBesideTheField) {
    // DceMode 4 selects the character rule, which enables the end-character field for typing.
    page.LoadProfile(Record(DceMode.Set(0, 4), EndChar.Set(0, 0x47)));
    EXPECT_EQ(C<QLabel>(P::kEndCharShownId)->text(), QStringLiteral("\" G \""));
    auto* edit = C<QLineEdit>(P::kEndCharId);
    edit->setFocus();
    edit->selectAll();
    // Lowercase hex is accepted and turned to uppercase as it is typed.
    test::TypeText(edit, QStringLiteral("c0"));
    EXPECT_EQ(edit->text(), QStringLiteral("C0"));
    EXPECT_EQ(C<QLabel>(P::kEndCharShownId)->text(), QStringLiteral("\" А \""));  // 0xC0 in the 8-bit set
    // An empty field leaves only the quotes and one space in the label.
    edit->clear();
    EXPECT_EQ(C<QLabel>(P::kEndCharShownId)->text(), QStringLiteral("\" \""));
    // Typing "0" shows the same as an empty field: the zero character is not drawn.
    test::TypeText(edit, QStringLiteral("0"));
    EXPECT_EQ(C<QLabel>(P::kEndCharShownId)->text(), QStringLiteral("\" \""));
}

TEST_F(PortPageTest, InterfaceRulesEnableTheMatchingControls) {
    const int timing[] = {P::kTimingPictureId, P::kTxOnDelayId,  P::kTxOn100usId, P::kTxOn1msId,
                          P::kTxOffDelayId,    P::kTxOff100usId, P::kTxOff1msId};
    // RS232 with reception from the air: no RS485 timing, no turnaround, DCD choice open.
    page.LoadProfile(Record(DcdMode.Set(0, 0), 0));
    for (int id : timing)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {P::kTerminatorId, P::kTurnActiveId, P::kTurnTimeId, P::kTurn1msId})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {P::kDcdAirId, P::kDcd232Id, P::kDcdInactiveId})
        EXPECT_TRUE(Enabled(id)) << id;

    // Choosing DCD from RS232 is what turns on the RS485 timing controls while RS232 is selected.
    test::Click(C<QRadioButton>(P::kDcd232Id));
    for (int id : timing)
        EXPECT_TRUE(Enabled(id)) << id;

    // RS485: the DCD choice goes, the turnaround time follows "Активно".
    test::Click(C<QRadioButton>(P::kRs485Id));
    for (int id : {P::kDcdAirId, P::kDcd232Id, P::kDcdInactiveId})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(P::kTerminatorId));
    EXPECT_TRUE(Enabled(P::kTurnActiveId));
    // The turnaround time stays disabled until "Активно" is checked.
    EXPECT_FALSE(Enabled(P::kTurnTimeId));
    test::Click(C<QAbstractButton>(P::kTurnActiveId));
    for (int id : {P::kTurnTimeId, P::kTurn100usId, P::kTurn1msId})
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : timing)
        EXPECT_TRUE(Enabled(id)) << id;

    // Going back to RS232 disables the turnaround time again and brings back the DCD choice.
    test::Click(C<QRadioButton>(P::kRs232Id));
    EXPECT_FALSE(Enabled(P::kTurnTimeId));
    EXPECT_TRUE(Enabled(P::kDcd232Id));
}

TEST_F(PortPageTest, PacketRulesEnableTheMatchingControls) {
    const int timeoutSide[] = {P::kPortTimeoutId, P::kByLastId, P::kByFirstId, P::kOnePacketId,
                               P::kBufferFullId};
    const int charSide[] = {P::kEndCharId, P::kEndCharShownId, P::kCharNotSentId, P::kCharSentId};
    // Code 1 selects the time-out rule, as the code table above shows.
    page.LoadProfile(Record(DceMode.Set(0, 1), 0));
    for (int id : timeoutSide)
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : charSide)
        EXPECT_FALSE(Enabled(id)) << id;

    test::Click(C<QRadioButton>(P::kCharRuleId));
    for (int id : timeoutSide)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : charSide)
        EXPECT_TRUE(Enabled(id)) << id;

    // "Пакетный" toward the modem disables both rules and both of their groups, and stores the
    // code as 6 whatever rule was picked.
    C<QComboBox>(P::kToModemId)->setCurrentIndex(1);  // "Пакетный"
    for (int id : {P::kTimeoutRuleId, P::kCharRuleId})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : timeoutSide)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : charSide)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(DceMode.Get(Stored(Record(0, 0)).PortCfg), 6u);

    // Going back to "Прозрачный" restores the character rule picked before, stored as 4, the code
    // for the character rule without sending the character.
    C<QComboBox>(P::kToModemId)->setCurrentIndex(0);
    EXPECT_TRUE(Enabled(P::kCharRuleId));
    for (int id : charSide)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(DceMode.Get(Stored(Record(0, 0)).PortCfg), 4u);
}

// Only two tooltips are compared word for word; for the others the test only asks that some text
// is there.
TEST_F(PortPageTest, ControlsCarryTheParameterDescriptions) {
    EXPECT_EQ(C(P::kBaudId)->toolTip(), QStringLiteral("Скорость передачи по последовательному порту"));
    EXPECT_EQ(C(P::kStopBitsId)->toolTip(),
              QStringLiteral("Число стоп бит\n2-Stop Bit (1.5-Stop Bit для 5-ти битного слова)"));
    EXPECT_FALSE(C(P::kPortTimeoutId)->toolTip().isEmpty());
    EXPECT_FALSE(C(P::kTxOffDelayId)->toolTip().isEmpty());
}

}  // namespace
}  // namespace tavik::gui
