// The password dialogs as the operator uses them: typed keys, clicked buttons, refusals.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/Input.h"
#include "gui/access/CPassChangeDlg.h"
#include "gui/access/CPassDlg.h"
#include "gui/access/PasswordEdit.h"
#include "gui/controls/ControlTag.h"

namespace tavik::gui {
namespace {

// Looks up a control of type W by its id. When nothing is found it records a non-fatal failure
// naming the id and returns the pointer it found.
template <class W>
W* Control(QWidget* root, int id) {
    W* w = FindControlAs<W>(root, id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Focuses the edit before typing, as an operator's click into it would.
void Type(QWidget* root, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(root, id);
    edit->setFocus();
    test::TypeText(edit, text);
}

TEST(PassDlgTest, OkGivesTheTypedTextAndCancelNothing) {
    CPassDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ошибка авторизации"));
    auto* edit = Control<QLineEdit>(&dialog, CPassDlg::kPasswordId);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    Type(&dialog, CPassDlg::kPasswordId, QStringLiteral("Пароль 1"));
    // Control 1 is the button that accepts the dialog.
    QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), QStringLiteral("Пароль 1"));

    CPassDlg cancelled;
    cancelled.show();
    Type(&cancelled, CPassDlg::kPasswordId, QStringLiteral("abc"));
    // Control 2 rejects the dialog, and the text typed before it is not handed back.
    QTest::mouseClick(Control<QPushButton>(&cancelled, 2), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.Password(), QString());
}

TEST(PasswordEditTest, SeventeenthCharacterAndCharactersOutsideTheModemSetAreRefused) {
    PasswordEdit edit;
    edit.show();
    // The edit is shown as its own active window and given focus before keys are sent.
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    test::TypeText(&edit, QStringLiteral("0123456789abcdefg"));
    // Seventeen characters are typed. The g is refused, leaving the sixteen before it.
    EXPECT_EQ(edit.text(), QStringLiteral("0123456789abcdef"));
    EXPECT_TRUE(edit.LastRefusal().isEmpty());  // the length limit is no character fault

    edit.clear();
    test::TypeText(&edit, QStringLiteral("ключ"));
    // A Chinese character has no place in Windows-1251; the letters around it do.
    test::TypeText(&edit, QStringLiteral("中"));
    test::TypeText(&edit, QStringLiteral("№1"));
    // ключ and № are both taken, and 中 between them is dropped without breaking the text around
    // it.
    EXPECT_EQ(edit.text(), QStringLiteral("ключ№1"));
    EXPECT_TRUE(edit.LastRefusal().isEmpty());  // typing on clears the message

    test::TypeText(&edit, QStringLiteral("中"));
    // The refusal quotes the refused character in «».
    EXPECT_TRUE(edit.LastRefusal().contains(QStringLiteral("«中»")));
    EXPECT_TRUE(edit.LastRefusal().startsWith(QStringLiteral("Символ")));
}

class PassChangeDlgTest : public ::testing::Test {
  protected:
    void Open(const QString& current) {
        dialog = std::make_unique<CPassChangeDlg>(current);
        // Warnings go into a list instead of message boxes, so each test can count them and read
        // their text.
        dialog->SetWarningSink([this](QWidget*, const QString& text) { warnings.push_back(text); });
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }
    void ClickOk() { QTest::mouseClick(Control<QPushButton>(dialog.get(), 1), Qt::LeftButton); }
    bool Enabled(int id) { return Control<QWidget>(dialog.get(), id)->isEnabled(); }

    std::unique_ptr<CPassChangeDlg> dialog;
    std::vector<QString> warnings;
};

TEST_F(PassChangeDlgTest, WithoutACurrentPasswordOnlyChangingIsOffered) {
    Open(QString());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Изменение пароля доступа..."));
    // With no current password, the current-password edit and Remove are both disabled.
    EXPECT_FALSE(Enabled(CPassChangeDlg::kCurrentId));
    EXPECT_FALSE(Enabled(CPassChangeDlg::kRemoveId));
    EXPECT_TRUE(Control<QRadioButton>(dialog.get(), CPassChangeDlg::kChangeId)->isChecked());
    Type(dialog.get(), CPassChangeDlg::kNewId, QStringLiteral("secret"));
    Type(dialog.get(), CPassChangeDlg::kConfirmId, QStringLiteral("secret"));
    ClickOk();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Selection(), CPassChangeDlg::kChange);
    EXPECT_EQ(dialog->NewPassword(), QStringLiteral("secret"));
}

TEST_F(PassChangeDlgTest, RemovingNeedsOnlyTheRightCurrentPassword) {
    Open(QStringLiteral("Старый"));
    EXPECT_TRUE(Enabled(CPassChangeDlg::kRemoveId));
    // Choosing Remove disables both new-password edits, leaving only the current password to be
    // checked.
    test::Click(Control<QRadioButton>(dialog.get(), CPassChangeDlg::kRemoveId));
    EXPECT_FALSE(Enabled(CPassChangeDlg::kNewId));
    EXPECT_FALSE(Enabled(CPassChangeDlg::kConfirmId));
    Type(dialog.get(), CPassChangeDlg::kCurrentId, QStringLiteral("Старый"));
    ClickOk();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Selection(), CPassChangeDlg::kRemove);
}

TEST_F(PassChangeDlgTest, WrongCurrentPasswordAndMismatchKeepTheDialogOpen) {
    Open(QStringLiteral("Старый"));
    // Another case of the same letters is another password.
    Type(dialog.get(), CPassChangeDlg::kCurrentId, QStringLiteral("старый"));
    Type(dialog.get(), CPassChangeDlg::kNewId, QStringLiteral("new"));
    Type(dialog.get(), CPassChangeDlg::kConfirmId, QStringLiteral("new"));
    ClickOk();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], QStringLiteral("Текущий пароль введен неверно."));
    EXPECT_TRUE(dialog->isVisible());

    auto* current = Control<QLineEdit>(dialog.get(), CPassChangeDlg::kCurrentId);
    current->clear();
    Type(dialog.get(), CPassChangeDlg::kCurrentId, QStringLiteral("Старый"));
    // Type appends, so the confirmation becomes new2 and no longer matches new.
    Type(dialog.get(), CPassChangeDlg::kConfirmId, QStringLiteral("2"));
    ClickOk();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], QStringLiteral("Введеные пароли не совпадают."));
    EXPECT_TRUE(dialog->isVisible());
    // The typed values stay for correcting.
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), CPassChangeDlg::kNewId)->text(), QStringLiteral("new"));

    // The backspace removes the 2, leaving new in both edits, and the next OK passes without a
    // third warning.
    QTest::keyClick(Control<QLineEdit>(dialog.get(), CPassChangeDlg::kConfirmId), Qt::Key_Backspace);
    ClickOk();
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->NewPassword(), QStringLiteral("new"));
}

TEST_F(PassChangeDlgTest, CancelEndsWithoutEffect) {
    Open(QStringLiteral("x"));
    Type(dialog.get(), CPassChangeDlg::kCurrentId, QStringLiteral("wrong"));
    // A wrong current password brings no warning on Cancel, because it is only checked on OK.
    QTest::mouseClick(Control<QPushButton>(dialog.get(), 2), Qt::LeftButton);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace tavik::gui
