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

QStringList Texts(std::span<const std::string_view> texts) {
    QStringList list;
    for (std::string_view t : texts)
        list << QString::fromUtf8(t.data(), qsizetype(t.size()));
    return list;
}

QString Text(std::string_view t) {
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

struct ListOf {
    int control;
    const char* field;
};

void ExpectListsFollowTheTable(QWidget* page, std::initializer_list<ListOf> lists) {
    for (const ListOf& l : lists) {
        auto* box = FindControlAs<QComboBox>(page, l.control);
        ASSERT_NE(box, nullptr) << l.control;
        EXPECT_EQ(Items(box), Texts(ListTexts(Field(l.field)))) << l.field << " in list " << l.control;
    }
}

struct ButtonFor {
    int control;
    const char* field;
    uint32_t code;
};

void ExpectButtonsCarryTheLabels(QWidget* page, std::initializer_list<ButtonFor> buttons) {
    for (const ButtonFor& b : buttons) {
        auto* button = FindControlAs<QAbstractButton>(page, b.control);
        ASSERT_NE(button, nullptr) << b.control;
        EXPECT_EQ(button->text(), Text(CodeLabel(Field(b.field), b.code))) << b.field << " " << b.code;
    }
}

struct UnitOf {
    int control;
    const char* field;
};

TEST(FieldLists, ModemPage) {
    CTab1_Main page;
    using M = CTab1_Main;
    ExpectListsFollowTheTable(&page, {{M::kMaxUnackedId, "MaxUnacked"},
                                      {M::kBcastCopiesId, "BcastCopies"},
                                      {M::kRelayNumId, "RelayNum"},
                                      {M::kRelayFecId, "RelayFec"}});
    ExpectButtonsCarryTheLabels(&page, {{M::kWithConnectionId, "Connectionless", 0},
                                        {M::kWithoutConnectionId, "Connectionless", 1},
                                        {M::kConcatDiscardId, "LinkBufferTOact", 0},
                                        {M::kConcatToPortId, "LinkBufferTOact", 1}});
    for (const UnitOf& u :
         {UnitOf{M::kAckTimeoutUnitId, "AckTimeout"}, UnitOf{M::kAckDelayUnitId, "AckDelay"},
          UnitOf{M::kBcastPauseUnitId, "BcastPause"}, UnitOf{M::kRelayHoldUnitId, "RelayHold"},
          UnitOf{M::kConcatTimeUnitId, "LinkBufferTOsec"}}) {
        auto* label = FindControlAs<QLabel>(&page, u.control);
        ASSERT_NE(label, nullptr) << u.control;
        EXPECT_EQ(label->text(), Text(Field(u.field).unit)) << u.field;
    }
}

TEST(FieldLists, AirPage) {
    CTab3_Air page;
    using A = CTab3_Air;
    ExpectListsFollowTheTable(&page, {{A::kPowerId, "TxPower"},
                                      {A::kSpeedId, "AirSpeed"},
                                      {A::kRandomizeId, "Randomize"},
                                      {A::kFecId, "Fec"}});
}

TEST(FieldLists, AirPageBandsAreTheTables) {
    CTab3_Air page;
    auto* label = FindControlAs<QLabel>(&page, CTab3_Air::kBandLabelId);
    ASSERT_NE(label, nullptr);
    for (std::size_t i = 0; i < kFrequencyBands.size(); ++i) {
        const FrequencyBand& b = kFrequencyBands[i];
        EXPECT_EQ(page.SelectBandFor(b.maximumKhz), int(i) + 1);
        EXPECT_EQ(label->text(),
                  QString::asprintf("(%i - %i МГц)", b.minimumKhz / 1000, b.maximumKhz / 1000));
        EXPECT_EQ(page.SelectBandFor(b.maximumKhz + 5), 0) << "between the bands";
    }
}

TEST(FieldLists, PortPage) {
    CTab2_Com page;
    using P = CTab2_Com;
    ExpectListsFollowTheTable(&page, {{P::kBaudId, "BaudCode"},
                                      {P::kDataBitsId, "DataBits"},
                                      {P::kStopBitsId, "StopBits2"},
                                      {P::kFromModemId, "DtePacket"},
                                      {P::kTxBufId, "TxBufCode"}});
    EXPECT_EQ(Items(FindControlAs<QComboBox>(&page, P::kParityId)), Texts(kParityListTexts));
    EXPECT_EQ(Items(FindControlAs<QComboBox>(&page, P::kToModemId)), Texts(kPortModeLabels));
    ExpectButtonsCarryTheLabels(&page, {{P::kRs232Id, "Rs485", 0},
                                        {P::kRs485Id, "Rs485", 1},
                                        {P::kRtsCheckId, "NoRtsCheck", 0},
                                        {P::kDcdAirId, "DcdMode", 0},
                                        {P::kDcd232Id, "DcdMode", 1},
                                        {P::kDcdInactiveId, "DcdMode", 2},
                                        {P::kTurn100usId, "TurnTimeMs", 0},
                                        {P::kTurn1msId, "TurnTimeMs", 1},
                                        {P::kTxOn100usId, "TxOnDelayMs", 0},
                                        {P::kTxOn1msId, "TxOnDelayMs", 1},
                                        {P::kTxOff100usId, "TxOffDelayMs", 0},
                                        {P::kTxOff1msId, "TxOffDelayMs", 1}});
}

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
