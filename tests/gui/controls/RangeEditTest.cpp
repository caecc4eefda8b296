// CRangeEdit keeps its value inside the range while the operator types.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "gui/controls/CRangeEdit.h"

namespace tavik::gui {
namespace {

class RangeEditTest : public ::testing::Test {
  protected:
    // Each test gets a fresh edit limited to 1..256, shown, active and focused before any key is
    // typed; the spy counts every beeped signal from then on.
    RangeEditTest() {
        edit.SetRange(1, 256);
        edit.show();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
    }
    CRangeEdit edit;
    QSignalSpy beeps{&edit, &CRangeEdit::beeped};
};

TEST_F(RangeEditTest, SetRangeMakesTheMinimumTheLastValidValue) {
    EXPECT_EQ(edit.LastValid(), 1);
    edit.SetRange(7, 9);
    EXPECT_EQ(edit.LastValid(), 7);
}

// "30" lies in 1..256 and is kept. One more "0" would give 300, which is above 256, so the text
// goes back to "30" with the caret at its end and one beep.
TEST_F(RangeEditTest, AValueAboveTheRangeGoesBackToTheLastValidOneWithABeep) {
    QTest::keyClicks(&edit, QStringLiteral("30"));
    EXPECT_EQ(edit.LastValid(), 30);
    QTest::keyClick(&edit, Qt::Key_0);
    EXPECT_EQ(edit.text(), QStringLiteral("30"));
    EXPECT_EQ(edit.cursorPosition(), 2);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(edit.LastValid(), 30);
}

// Typing "0" in front of "5" gives "05". Its value is 5, which is in range, so the zero is dropped
// without a beep and the caret stays where the zero went.
TEST_F(RangeEditTest, LeadingZeroIsDroppedWithTheCaretAtTheStart) {
    QTest::keyClick(&edit, Qt::Key_5);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_0);
    EXPECT_EQ(edit.text(), QStringLiteral("5"));
    EXPECT_EQ(edit.cursorPosition(), 0);
    EXPECT_EQ(edit.LastValid(), 5);
    EXPECT_EQ(beeps.count(), 0);
}

// After the backspace the field is empty. A lone "0" has the value 0, which is below the minimum
// of 1, so it is refused with a beep and the field stays empty for the "5".
TEST_F(RangeEditTest, ZeroIntoAnEmptiedFieldIsRefusedAndTheNextDigitStands) {
    QTest::keyClick(&edit, Qt::Key_7);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_0);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(beeps.count(), 1);
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(edit.text(), QStringLiteral("5"));
    EXPECT_EQ(edit.LastValid(), 5);
}

TEST_F(RangeEditTest, ClearingTheFieldIsAllowedAndRememberedAsEmpty) {
    QTest::keyClicks(&edit, QStringLiteral("42"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString());
    // -1 is how LastValid reports an emptied field.
    EXPECT_EQ(edit.LastValid(), -1);
    // An out-of-range value after that leaves the field empty.
    QTest::keyClicks(&edit, QStringLiteral("0"));
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(beeps.count(), 1);
}

// The cases run in order on one edit, and each falls back to the value the case before it left.
// "-12" loses its minus and shows "12". "999" is above 256, so "12" comes back.
TEST_F(RangeEditTest, TextsSetByTheProgramObeyTheSameRules) {
    struct Case {
        const char* set;
        const char* shown;
        int last;
    };
    const Case cases[] = {
        {"256", "256", 256}, {"007", "7", 7}, {"000", "7", 7}, {"-12", "12", 12}, {"999", "12", 12}};
    // "000" becomes "0", which is outside the range, so the last valid value comes back.
    for (const Case& c : cases) {
        edit.setText(QString::fromUtf8(c.set));
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.set;
        EXPECT_EQ(edit.LastValid(), c.last) << c.set;
    }
}

// "a" and "-" are each refused with a beep, so two beeps, while "1" and "2" are kept.
TEST_F(RangeEditTest, OnlyDigitsCanBeTyped) {
    QTest::keyClicks(&edit, QStringLiteral("1a-2"));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(beeps.count(), 2);
}

}  // namespace
}  // namespace tavik::gui
