// The Filters dialog: how a record's slots open, which controls each kind and logic shows, what the
// rows store (hidden controls included), "Сбросить все", and that the dialog fits a small screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <random>

#include "core/profile/Profile.h"
#include "gui/Input.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CFilterDlg.h"

namespace tavik::gui {
namespace {

// A record whose slot has the given form, every other slot empty.
Profile WithSlot(int slot, const FilterRow& row) {
    Profile p;
    ResetFilters(p);
    FilterRows rows = RowsFromProfile(p);
    rows[std::size_t(slot)] = row;
    RowsToProfile(rows, p);
    return p;
}

FilterRow Row(uint8_t kind, uint8_t logic, uint16_t id = 0x1234, uint8_t mask = 0x81) {
    FilterRow r;
    r.Kind = kind;
    r.Logic = logic;
    r.Id = id;
    r.Mask = mask;
    r.Rx = 1;
    r.RetrMask0 = 1;
    r.IdIsRcv = 1;
    return r;
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Which of a row's controls are shown: ID, role, masks (all eight alike), logic, "Прием", retransmission.
struct Shown {
    bool id, role, mask, logic, rx, retr;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "id " << s.id << " role " << s.role << " mask " << s.mask << " logic " << s.logic << " rx "
              << s.rx << " retr " << s.retr;
}

// Shown to the operator (isVisible), not merely not hidden: the dialog itself is on screen.
Shown ShownOf(const FilterRowWidgets& r) {
    bool mask = r.MaskBox(0)->isVisible();
    for (int bit = 1; bit < 8; ++bit)
        EXPECT_EQ(r.MaskBox(bit)->isVisible(), mask) << "mask bit " << bit;
    return {r.IdEdit()->isVisible(),    r.RoleList()->isVisible(), mask,
            r.LogicList()->isVisible(), r.RxBox()->isVisible(),    r.RetrMask0Box()->isVisible()};
}

// Chooses a list position as the operator would, so that the dialog's handlers run.
void Choose(QComboBox* box, int position) {
    box->setFocus();
    while (box->currentIndex() < position)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > position)
        QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(box->currentIndex(), position);
}

class FilterDialogTest : public ::testing::Test {
  protected:
    void Open(const Profile& record) {
        dialog = std::make_unique<CFilterDlg>(record);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }
    std::unique_ptr<CFilterDlg> dialog;
};

TEST_F(FilterDialogTest, SlotOpensWithItsValuesInTheRightControls) {
    FilterRow row = Row(2, 0, 0x0ABC, 0x83);
    row.IdIsRcv = 0;
    row.RetrMask0 = 0;
    Open(WithSlot(3, row));
    const FilterRowIds& ids = kFilterRowIds[3];
    EXPECT_EQ(FindControlAs<QComboBox>(dialog.get(), ids.kind)->currentText(),
              QStringLiteral("Ретранслятор"));
    EXPECT_EQ(FindControlAs<QLineEdit>(dialog.get(), ids.id)->text(), QStringLiteral("0ABC"));
    EXPECT_EQ(FindControlAs<QComboBox>(dialog.get(), ids.role)->currentText(), QStringLiteral("Отправитель"));
    EXPECT_EQ(FindControlAs<QComboBox>(dialog.get(), ids.logic)->currentText(), QStringLiteral("Или"));
    EXPECT_TRUE(FindControlAs<QCheckBox>(dialog.get(), ids.rx)->isChecked());
    EXPECT_FALSE(FindControlAs<QCheckBox>(dialog.get(), ids.retrMask0)->isChecked());
    // Mask 0x83: the leftmost box (bit 7) and the two rightmost (bits 1 and 0).
    for (int k = 0; k < 8; ++k) {
        const bool expected = k == 0 || k == 6 || k == 7;
        EXPECT_EQ(FindControlAs<QCheckBox>(dialog.get(), ids.maskBit7To0[std::size_t(k)])->isChecked(),
                  expected)
            << "box " << k;
    }
    // An empty slot 0 shows nothing but its kind.
    EXPECT_EQ(ShownOf(*dialog->Row(0)), (Shown{false, false, false, false, false, false}));
}

TEST_F(FilterDialogTest, KindAndLogicDecideWhatARowShows) {
    struct Case {
        uint8_t kind, logic;
        Shown shown;
        QStringList logicItems;
        QString logicSelected;
    };
    const QStringList two = {QStringLiteral("Или"), QStringLiteral("И")};
    const QStringList three = {QStringLiteral("Или"), QStringLiteral("И"), QStringLiteral("Игнор")};
    const Case cases[] = {
        {0, 2, {false, false, false, false, false, false}, three, QStringLiteral("Игнор")},
        {1, 2, {true, false, false, false, false, false}, three, QStringLiteral("Игнор")},
        {2, 0, {true, true, true, true, true, true}, three, QStringLiteral("Или")},
        {2, 1, {true, true, true, true, true, true}, three, QStringLiteral("И")},
        {2, 2, {true, true, false, true, true, true}, three, QStringLiteral("Игнор")},
        {3, 0, {true, false, true, true, true, false}, two, QStringLiteral("Или")},
        {3, 1, {true, false, true, true, true, false}, two, QStringLiteral("И")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " logic " << int(c.logic));
        Open(WithSlot(7, Row(c.kind, c.logic)));
        const FilterRowWidgets& r = *dialog->Row(7);
        EXPECT_EQ(ShownOf(r), c.shown);
        EXPECT_EQ(Items(r.LogicList()), c.logicItems);
        EXPECT_EQ(r.LogicList()->currentText(), c.logicSelected);
    }
}

TEST_F(FilterDialogTest, OperatorChangesOfKindAndLogicRebuildTheRow) {
    Open(WithSlot(5, Row(2, 2)));
    FilterRowWidgets& r = *dialog->Row(5);
    EXPECT_FALSE(r.MaskBox(3)->isVisible());

    // Repeater with "Игнор" to extended reception: "И", no "Игнор", masks back.
    Choose(r.KindList(), 3);
    EXPECT_EQ(Items(r.LogicList()), (QStringList{QStringLiteral("Или"), QStringLiteral("И")}));
    EXPECT_EQ(r.LogicList()->currentText(), QStringLiteral("И"));
    EXPECT_EQ(ShownOf(r), (Shown{true, false, true, true, true, false}));

    // Back to repeater: "Игнор" offered again, the selection stays; choosing it hides the masks.
    Choose(r.KindList(), 2);
    EXPECT_EQ(r.LogicList()->count(), 3);
    EXPECT_EQ(r.LogicList()->currentText(), QStringLiteral("И"));
    Choose(r.LogicList(), 2);
    EXPECT_FALSE(r.MaskBox(0)->isVisible());
    Choose(r.LogicList(), 0);
    EXPECT_TRUE(r.MaskBox(0)->isVisible());

    // Empty, then base station: the masks and lists go, the ID comes back.
    Choose(r.KindList(), 0);
    EXPECT_EQ(ShownOf(r), (Shown{false, false, false, false, false, false}));
    Choose(r.KindList(), 1);
    EXPECT_EQ(ShownOf(r), (Shown{true, false, false, false, false, false}));
}

TEST_F(FilterDialogTest, StoreReadsEveryControlOfEveryRowHiddenOrNot) {
    Open(WithSlot(2, Row(2, 1, 0x4321, 0x0F)));
    FilterRowWidgets& r = *dialog->Row(2);
    // Change the slot, then make it empty: the hidden controls still hold, and store, the changes.
    r.IdEdit()->setText(QStringLiteral("BEEF"));
    r.MaskBox(7)->setChecked(true);
    r.RxBox()->setChecked(false);
    Choose(r.KindList(), 0);
    ASSERT_FALSE(r.IdEdit()->isVisible());

    // Slot 9: an ID edit left empty stores 0.
    Choose(dialog->Row(9)->KindList(), 1);
    dialog->Row(9)->IdEdit()->clear();

    QTest::mouseClick(FindControlAs<QPushButton>(dialog.get(), CFilterDlg::kOkId), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const Profile& p = dialog->Record();
    EXPECT_EQ(p.FltId[2], 0xBEEF);
    EXPECT_EQ(p.FltMask[2], 0x8F);
    EXPECT_EQ((p.FltRx >> 2) & 1, 0);
    const FilterRows rows = RowsFromProfile(p);
    EXPECT_EQ(rows[2].Kind, 0);
    EXPECT_EQ(rows[9].Kind, 1);
    EXPECT_EQ(p.FltId[9], 0);
}

TEST_F(FilterDialogTest, OkWithoutChangesGivesTheRecordBackByteForByte) {
    // Any record the modem may hold: slots in every form RowsFromProfile gives, and the rest of the
    // record untouched.
    std::mt19937 rng(5);
    for (int i = 0; i < 40; ++i) {
        Profile p;
        p.RadioCfg = rng();
        p.MYID = uint16_t(rng());
        p.FltRepeater = uint16_t(rng());
        p.FltRx = uint16_t(rng());
        p.FltIdIsRcv = uint16_t(rng());
        p.FltRetrMask0 = uint16_t(rng());
        p.FltOr = uint16_t(rng());
        p.FltAnd = uint16_t(rng());
        for (auto& id : p.FltId)
            id = uint16_t(rng());
        for (auto& m : p.FltMask)
            m = uint8_t(rng());
        // A slot empty by its OR and AND bits keeps its repeater bit: it is not the dialog's to change.
        Open(p);
        dialog->accept();
        EXPECT_EQ(dialog->Record(), p) << i;
    }
}

TEST_F(FilterDialogTest, ResetAllEmptiesEverySlotAndCancelKeepsTheCallersRecord) {
    Profile p = WithSlot(1, Row(2, 0));
    p.FltRepeater = 0x0005;
    Open(p);
    QTest::mouseClick(FindControlAs<QPushButton>(dialog.get(), CFilterDlg::kResetAllId), Qt::LeftButton);
    for (int slot = 0; slot < kFilterSlots; ++slot) {
        EXPECT_EQ(dialog->Row(slot)->KindList()->currentText(), QStringLiteral("Пусто")) << slot;
        EXPECT_EQ(ShownOf(*dialog->Row(slot)), (Shown{false, false, false, false, false, false})) << slot;
    }
    QTest::mouseClick(FindControlAs<QPushButton>(dialog.get(), CFilterDlg::kOkId), Qt::LeftButton);
    const Profile& stored = dialog->Record();
    for (uint16_t id : stored.FltId)
        EXPECT_EQ(id, 0xFFFF);
    EXPECT_EQ(stored.FltRx, 0xFFFF);
    EXPECT_EQ(stored.FltOr, 0xFFFF);
    EXPECT_EQ(stored.FltAnd, 0xFFFF);
    EXPECT_EQ(stored.FltRepeater, 0x0005);

    // Cancel: the dialog's record is not taken, and it is the only one that changed.
    const Profile caller = WithSlot(1, Row(2, 0));
    Open(caller);
    QTest::mouseClick(FindControlAs<QPushButton>(dialog.get(), CFilterDlg::kResetAllId), Qt::LeftButton);
    QTest::mouseClick(FindControlAs<QPushButton>(dialog.get(), CFilterDlg::kCancelId), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(RowsFromProfile(caller)[1].Kind, 2);
}

TEST_F(FilterDialogTest, EveryRowCarriesItsControlIdentifiersAndTheDialogFitsASmallScreen) {
    Open(WithSlot(0, Row(2, 0)));
    for (int slot = 0; slot < kFilterSlots; ++slot) {
        const FilterRowIds& ids = kFilterRowIds[std::size_t(slot)];
        const FilterRowWidgets& r = *dialog->Row(slot);
        EXPECT_EQ(FindControl(dialog.get(), ids.kind), r.KindList()) << slot;
        EXPECT_EQ(FindControl(dialog.get(), ids.id), r.IdEdit()) << slot;
        EXPECT_EQ(FindControl(dialog.get(), ids.role), r.RoleList()) << slot;
        EXPECT_EQ(FindControl(dialog.get(), ids.logic), r.LogicList()) << slot;
        EXPECT_EQ(FindControl(dialog.get(), ids.rx), r.RxBox()) << slot;
        EXPECT_EQ(FindControl(dialog.get(), ids.retrMask0), r.RetrMask0Box()) << slot;
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(FindControl(dialog.get(), ids.maskBit7To0[std::size_t(k)]), r.MaskBox(7 - k)) << slot;
        }
        // Rows go down the dialog in slot order.
        if (slot > 0)
            EXPECT_GT(r.KindList()->y(), dialog->Row(slot - 1)->KindList()->y());
    }
    // With a title bar and a task bar of about 40 pixels each, 768 - 80 leaves the dialog's own height.
    EXPECT_LE(dialog->width(), 1366);
    EXPECT_LE(dialog->height(), 768 - 80);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Фильтры"));
}

}  // namespace
}  // namespace tavik::gui
