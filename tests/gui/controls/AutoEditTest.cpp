// What the operator gets when typing into a CAutoEdit: refused characters, the next-field jump and the
// broadcast-ID check, driven through real key events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/Input.h"
#include "gui/controls/CAutoEdit.h"

namespace tavik::gui {
namespace {

class AutoEditTest : public ::testing::Test {
  protected:
    AutoEditTest() {
        auto* layout = new QVBoxLayout(&window);
        edit = new CAutoEdit(&window);
        next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
    }
    QWidget window;
    CAutoEdit* edit;
    QLineEdit* next;
};

struct TypingCase {
    const char* name;
    bool hexOnly;
    bool idCheck;
    const char* before;
    const char* typed;
    const char* after;
    int beeps;
};

class AutoEditTyping : public AutoEditTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(AutoEditTyping, GivesTheExpectedText) {
    const TypingCase& c = GetParam();
    if (c.hexOnly)
        edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    edit->EnableIdCheck(c.idCheck);
    edit->setText(QString::fromUtf8(c.before));
    QSignalSpy beeps(edit, &CAutoEdit::beeped);
    test::TypeText(edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->text().toStdString(), c.after);
    EXPECT_EQ(beeps.count(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoEditTyping,
    ::testing::Values(TypingCase{"AnyCharacterWithoutASet", false, false, "", "aZ-9я", "aZ-9я", 0},
                      TypingCase{"HexSetRefusesOthersWithABeep", true, false, "", "1g2Z3", "123", 2},
                      TypingCase{"IdCheckRefusesTheSecondF", true, true, "F", "F", "F", 0},
                      TypingCase{"IdCheckRefusesFFInTheLowByteOfFourDigits", true, true, "12F", "F", "12F",
                                 0},
                      TypingCase{"IdCheckRefusesFFInTheHighByte", true, true, "FF", "", "FF", 0},
                      TypingCase{"ThreeDigitsAreNotChecked", true, true, "1F", "F", "1FF", 0},
                      TypingCase{"LowerCaseFIsNotChecked", true, true, "F", "f", "Ff", 0},
                      TypingCase{"WithoutIdCheckFFIsAllowed", true, false, "", "FF", "FF", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoEditTest, HighByteFFIsRefusedAsTheFourthCharacterIsTyped) {
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    edit->EnableIdCheck();
    test::TypeText(edit, QStringLiteral("FF0F"));
    // "FF" is refused at once, so the text never reaches a high byte of FF either.
    EXPECT_EQ(edit->text(), QStringLiteral("F0F"));
    edit->setText(QStringLiteral("F"));
    edit->setCursorPosition(0);
    // The check reads the text with the letter appended at its end, wherever the caret is.
    test::TypeText(edit, QStringLiteral("F"));
    EXPECT_EQ(edit->text(), QStringLiteral("F"));
}

TEST_F(AutoEditTest, DotMovesToTheNextFieldAndIsNotInserted) {
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    QSignalSpy beeps(edit, &CAutoEdit::beeped);
    test::TypeText(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Period, Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(AutoEditTest, UpperCaseFieldShowsTypedLettersInUpperCase) {
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    edit->SetUpperCase(true);
    edit->setMaxLength(2);
    test::TypeText(edit, QStringLiteral("dab"));
    EXPECT_EQ(edit->text(), QStringLiteral("DA"));
}

TEST_F(AutoEditTest, ControlKeysKeepTheirUsualMeaning) {
    edit->SetAllowedChars(QStringLiteral("01"));
    QSignalSpy beeps(edit, &CAutoEdit::beeped);
    test::TypeText(edit, QStringLiteral("101"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(beeps.count(), 0);
}

}  // namespace
}  // namespace tavik::gui
