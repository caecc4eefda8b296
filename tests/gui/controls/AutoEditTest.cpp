// What the operator gets when typing into a CAutoEdit: refused characters, the next-field jump and the
// broadcast-ID check, driven through real key events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/Input.h"
#include "gui/controls/CAutoEdit.h"

namespace tavik::gui {
namespace {

// Fixture for every test here: a shown, active window with the CAutoEdit above a plain QLineEdit,
// so a test can see whether focus leaves the edit for the next field in the layout.
class AutoEditTest : public ::testing::Test {
  protected:
    AutoEditTest() {
        auto* layout = new QVBoxLayout(&window);
        edit = new CAutoEdit(&window);
        next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        // Key clicks reach only the widget with keyboard focus, and hasFocus is true only inside
        // the active window, so both calls are needed before any typing or focus check.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
    }
    QWidget window;
    CAutoEdit* edit;
    QLineEdit* next;
};

// One typing case: whether the hex set and the ID check are on, the text the program puts in
// first, the keys typed, the expected text, and how many times beeped is emitted.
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
    // The starting text is set before the spy exists, so only beeps caused by the typed keys are
    // counted.
    edit->setText(QString::fromUtf8(c.before));
    QSignalSpy beeps(edit, &CAutoEdit::beeped);
    test::TypeText(edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->text().toStdString(), c.after);
    EXPECT_EQ(beeps.count(), c.beeps);
}

// With "12F" and F typed, the text would become "12FF", four digits whose low byte is FF, so the F
// is dropped; "1F" plus F gives three digits and is kept. Refusals by the ID check never beep,
// unlike refusals by the set: "1g2Z3" keeps "123" and beeps twice, for g and Z.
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

// Typing F, F, 0, F: the second F would make "FF" and is dropped, then 0 and F give "F0F".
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

// The period is outside the hex set, yet it gives no beep; it only moves focus on to the next
// field.
TEST_F(AutoEditTest, DotMovesToTheNextFieldAndIsNotInserted) {
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    QSignalSpy beeps(edit, &CAutoEdit::beeped);
    test::TypeText(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Period, Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(beeps.count(), 0);
}

// With a maximum length of 2, the third letter of "dab" is dropped; the two kept letters show in
// upper case.
TEST_F(AutoEditTest, UpperCaseFieldShowsTypedLettersInUpperCase) {
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    edit->SetUpperCase(true);
    edit->setMaxLength(2);
    test::TypeText(edit, QStringLiteral("dab"));
    EXPECT_EQ(edit->text(), QStringLiteral("DA"));
}

// Typed "101"; Backspace removes the last 1 to give "10", Home moves the caret to the start and
// Delete removes the 1, leaving "0". No control key counts as a refused character.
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

// Text that arrives by other ways than typing meets the same rules, character by character, as if
// typed: refused characters are dropped with one beep, the ID check applies, upper case is kept to.
enum class Entry { Paste, Drop };

struct PastingCase {
    const char* name;
    Entry entry;
    bool idCheck;
    const char* before;
    const char* incoming;
    const char* after;
    int beeps;
};

// Enter brings text in by the chosen route: the clipboard with Ctrl+V, or a drag from outside that
// ends in a drop.
class AutoEditPasting : public AutoEditTest, public ::testing::WithParamInterface<PastingCase> {
  protected:
    void Enter(Entry entry, const QString& incoming) {
        switch (entry) {
            case Entry::Paste:
                QGuiApplication::clipboard()->setText(incoming);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                break;
            case Entry::Drop: {
                // Dropped from another application onto the end of the text.
                QMimeData data;
                data.setText(incoming);
                // Four pixels in from the right edge at mid-height, so the drop point lies after
                // the last character.
                const QPoint at(edit->width() - 4, edit->height() / 2);
                // Enter and move events go first, in the order a real drag delivers them, before
                // the drop itself.
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(edit, &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(edit, &move);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(edit, &drop);
                break;
            }
        }
    }
};

// Every case shares the hex set, upper case and a maximum length of 4; end(false) puts the caret
// after the text with nothing selected, so the incoming text is added at the end.
TEST_P(AutoEditPasting, GoesThroughTheSameRulesAsTyping) {
    const PastingCase& c = GetParam();
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    edit->SetUpperCase(true);
    edit->setMaxLength(4);
    edit->EnableIdCheck(c.idCheck);
    edit->setText(QString::fromUtf8(c.before));
    edit->end(false);
    QSignalSpy beeps(edit, &CAutoEdit::beeped);
    Enter(c.entry, QString::fromUtf8(c.incoming));
    EXPECT_EQ(edit->text().toStdString(), c.after);
    EXPECT_EQ(beeps.count(), c.beeps);
}

// "zz1f" drops both z with a single beep for the whole paste, keeps 1 and shows f as F, giving
// "1F". In "FF00" the second F is dropped as if typed, giving "F00". The drop onto "1" of "z2FF"
// beeps once for z, adds 2 and F, then drops the last F because "12FF" would end in FF.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoEditPasting,
    ::testing::Values(
        PastingCase{"PasteDropsRefusedCharactersWithOneBeep", Entry::Paste, true, "", "zz1f", "1F", 1},
        PastingCase{"PasteMeetsTheIdCheck", Entry::Paste, true, "", "12FF", "12F", 0},
        PastingCase{"PasteOfAHighByteFF", Entry::Paste, true, "", "FF00", "F00", 0},
        PastingCase{"PasteKeepsToTheMaximumLength", Entry::Paste, false, "12", "3456", "1234", 0},
        PastingCase{"PasteSkipsTheNextFieldCharacter", Entry::Paste, false, "", "12.34", "1234", 0},
        PastingCase{"PasteOfAllowedTextInUpperCase", Entry::Paste, false, "", "abcd", "ABCD", 0},
        PastingCase{"DropMeetsTheSameRules", Entry::Drop, true, "1", "z2FF", "12F", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoEditTest, ContextMenuPasteMeetsTheSameRules) {
    edit->SetAllowedChars(QStringLiteral("01"));
    QGuiApplication::clipboard()->setText(QStringLiteral("1a0"));
    QSignalSpy beeps(edit, &CAutoEdit::beeped);
    // The test owns the menu through the unique_ptr; the paste action is found by its object name
    // rather than by its position in the menu.
    std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QStringLiteral("edit-paste"))
            paste = action;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(beeps.count(), 1);
}

// What a program puts in the field (a value read from the modem or a file) is shown as it stands.
TEST_F(AutoEditTest, TextSetByTheProgramIsShownAsItStands) {
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    edit->EnableIdCheck();
    // Typed, the last F would be refused, but text set by the program passes through unchanged.
    edit->setText(QStringLiteral("12FF"));
    EXPECT_EQ(edit->text(), QStringLiteral("12FF"));
}

}  // namespace
}  // namespace tavik::gui
