// The pages' lists, buttons and units say what the profile's field table says, item by item, so the window
// and tavikctl name a code alike.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include "core/profile/ProfileFields.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CFilterDlg.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/CTab3_Air.h"

namespace tavik::gui {
namespace {

// Collects a combo box's item texts in list order, so two lists compare equal only when they hold
// the same texts in the same order.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList Texts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& t : texts)
        list << QString::fromStdString(t);
    return list;
}

// The string_view overload passes the size explicitly, since a string_view need not end in a null
// character.
QStringList Texts(std::span<const std::string_view> texts) {
    QStringList list;
    for (std::string_view t : texts)
        list << QString::fromUtf8(t.data(), qsizetype(t.size()));
    return list;
}

QString Text(std::string_view t) {
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// Pairs a page's control identifier with the field whose list texts that combo box must show.
struct ListOf {
    int control;
    FieldId field;
};

// For each pair, finds the combo by its identifier and compares its items with the field's
// ListTexts. A missing control fails the ASSERT, which returns from this helper, so the pairs
// after it in the same call go unchecked.
void ExpectListsFollowTheTable(QWidget* page, std::initializer_list<ListOf> lists) {
    for (const ListOf& l : lists) {
        auto* box = FindControlAs<QComboBox>(page, l.control);
        ASSERT_NE(box, nullptr) << l.control;
        EXPECT_EQ(Items(box), Texts(ListTexts(Field(l.field))))
            << FieldName(l.field) << " in list " << l.control;
    }
}

// A button that must show the label the field table gives for one code of one field.
struct ButtonFor {
    int control;
    FieldId field;
    uint32_t code;
};

// Compares each button's text with CodeLabel for its field and code. The failure message names the
// field and the code, so a wrong label points straight at its table entry.
void ExpectButtonsCarryTheLabels(QWidget* page, std::initializer_list<ButtonFor> buttons) {
    for (const ButtonFor& b : buttons) {
        auto* button = FindControlAs<QAbstractButton>(page, b.control);
        ASSERT_NE(button, nullptr) << b.control;
        EXPECT_EQ(button->text(), Text(CodeLabel(Field(b.field), b.code)))
            << FieldName(b.field) << " " << b.code;
    }
}

// A label that must show the unit text of a field.
struct UnitOf {
    int control;
    FieldId field;
};

// The page is checked as constructed, with no profile loaded, so the texts must come from building
// the controls.
TEST(FieldLists, ModemPage) {
    CTab1_Main page;
    using M = CTab1_Main;
    ExpectListsFollowTheTable(&page, {{M::kMaxUnackedId, FieldId::MaxUnacked},
                                      {M::kBcastCopiesId, FieldId::BcastCopies},
                                      {M::kRelayNumId, FieldId::RelayNum},
                                      {M::kRelayFecId, FieldId::RelayFec}});
    // Each radio pair carries the labels of codes 0 and 1 of a single field; Connectionless code 0
    // is the "with connection" button.
    ExpectButtonsCarryTheLabels(&page, {{M::kWithConnectionId, FieldId::Connectionless, 0},
                                        {M::kWithoutConnectionId, FieldId::Connectionless, 1},
                                        {M::kConcatDiscardId, FieldId::LinkBufferTOact, 0},
                                        {M::kConcatToPortId, FieldId::LinkBufferTOact, 1}});
    // The concatenation time unit comes from LinkBufferTOsec, the field that holds the seconds,
    // not from LinkBufferTOact.
    for (const UnitOf& u :
         {UnitOf{M::kAckTimeoutUnitId, FieldId::AckTimeout}, UnitOf{M::kAckDelayUnitId, FieldId::AckDelay},
          UnitOf{M::kBcastPauseUnitId, FieldId::BcastPause}, UnitOf{M::kRelayHoldUnitId, FieldId::RelayHold},
          UnitOf{M::kConcatTimeUnitId, FieldId::LinkBufferTOsec}}) {
        auto* label = FindControlAs<QLabel>(&page, u.control);
        ASSERT_NE(label, nullptr) << u.control;
        EXPECT_EQ(label->text(), Text(Field(u.field).unit)) << FieldName(u.field);
    }
}

TEST(FieldLists, AirPage) {
    CTab3_Air page;
    using A = CTab3_Air;
    ExpectListsFollowTheTable(&page, {{A::kPowerId, FieldId::TxPower},
                                      {A::kSpeedId, FieldId::AirSpeed},
                                      {A::kRandomizeId, FieldId::Randomize},
                                      {A::kFecId, FieldId::Fec}});
}

// SelectBandFor returns the 1-based position of the band that holds a frequency, or 0 if none
// does, and sets the band label. The label gives the band's limits in MHz, cut down from kHz by
// integer division.
TEST(FieldLists, AirPageBandsAreTheTables) {
    CTab3_Air page;
    auto* label = FindControlAs<QLabel>(&page, CTab3_Air::kBandLabelId);
    ASSERT_NE(label, nullptr);
    for (std::size_t i = 0; i < kFrequencyBands.size(); ++i) {
        const FrequencyBand& b = kFrequencyBands[i];
        // The band's own maximum counts as inside it, so the upper limit is inclusive.
        EXPECT_EQ(page.SelectBandFor(b.maximumKhz), int(i) + 1);
        // The label is checked right after a successful selection, so it must show band i.
        EXPECT_EQ(label->text(),
                  QString::asprintf("(%i - %i МГц)", b.minimumKhz / 1000, b.maximumKhz / 1000));
        // Five kHz above each band's maximum must fall in no band, including above the last one.
        EXPECT_EQ(page.SelectBandFor(b.maximumKhz + 5), 0) << "between the bands";
    }
}

TEST(FieldLists, PortPage) {
    CTab2_Com page;
    using P = CTab2_Com;
    ExpectListsFollowTheTable(&page, {{P::kBaudId, FieldId::BaudCode},
                                      {P::kDataBitsId, FieldId::DataBits},
                                      {P::kStopBitsId, FieldId::StopBits2},
                                      {P::kFromModemId, FieldId::DtePacket},
                                      {P::kTxBufId, FieldId::TxBufCode}});
    // These two lists are not field lists; their texts come from their own tables,
    // kParityListTexts and kPortModeLabels.
    EXPECT_EQ(Items(FindControlAs<QComboBox>(&page, P::kParityId)), Texts(kParityListTexts));
    EXPECT_EQ(Items(FindControlAs<QComboBox>(&page, P::kToModemId)), Texts(kPortModeLabels));
    // RTS check has a single box, so only its code 0 label is checked. DCD mode has three radio
    // buttons, for codes 0 to 2.
    ExpectButtonsCarryTheLabels(&page, {{P::kRs232Id, FieldId::Rs485, 0},
                                        {P::kRs485Id, FieldId::Rs485, 1},
                                        {P::kRtsCheckId, FieldId::NoRtsCheck, 0},
                                        {P::kDcdAirId, FieldId::DcdMode, 0},
                                        {P::kDcd232Id, FieldId::DcdMode, 1},
                                        {P::kDcdInactiveId, FieldId::DcdMode, 2},
                                        {P::kTurn100usId, FieldId::TurnTimeMs, 0},
                                        {P::kTurn1msId, FieldId::TurnTimeMs, 1},
                                        {P::kTxOn100usId, FieldId::TxOnDelayMs, 0},
                                        {P::kTxOn1msId, FieldId::TxOnDelayMs, 1},
                                        {P::kTxOff100usId, FieldId::TxOffDelayMs, 0},
                                        {P::kTxOff1msId, FieldId::TxOffDelayMs, 1}});
}

// ResetFilters empties every slot, so row 0 is an empty slot. For an empty slot, the logic list
// holds the full label table.
TEST(FieldLists, FilterRows) {
    Profile p;
    ResetFilters(p);
    CFilterDlg dialog(p);
    const FilterRowWidgets& row = *dialog.Row(0);
    EXPECT_EQ(Items(row.KindList()), Texts(kFilterKindLabels));
    EXPECT_EQ(Items(row.RoleList()), Texts(kFilterRoleLabels));
    EXPECT_EQ(Items(row.LogicList()), Texts(kFilterLogicLabels)) << "an empty slot offers all three";
}

}  // namespace
}  // namespace tavik::gui
