// A profile text the window cannot import is said in the window's language, line and field named.
#include <gtest/gtest.h>

#include "core/profile/ProfileText.h"
#include "gui/app/ProfileErrorText.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {
namespace {

// One profile text the parser must reject, with the message expected in the default language and
// in English.
struct Case {
    const char* text;
    const char* russian;
    const char* english;
};

TEST(ProfileErrorText, SaysWhatTheTextGotWrongInTheWindowsLanguage) {
    const Case cases[] = {
        {"MYID = 0002\nPacLen = 300\n",
         "строка 2: PacLen: «300» вне допустимых значений (ожидается от 1 до 256, байт)",
         "line 2: PacLen: \"300\" is out of range (expected 1 to 256, байт)"},
        {"MYID 0002\n", "строка 1: ожидается «Имя = значение»", "line 1: expected \"Name = value\""},
        {"TXID = 1\nTXID = 2\n", "строка 2: TXID задано дважды (впервые в строке 1)",
         "line 2: TXID is given twice (first on line 1)"},
        {"MYID = 12FF\n", "строка 1: MYID: 12FF — широковещательный адрес",
         "line 1: MYID: 12FF is a broadcast address"},
        {"TXID = 12345\n",
         "строка 1: TXID: «12345» вне допустимых значений (ожидается шестнадцатеричное число из 4 цифр)",
         "line 1: TXID: \"12345\" is out of range (expected 4 hexadecimal digits)"},
    };
    Profile base;
    SetDefaultProfile(base, 1, 0, 0);
    for (const Case& c : cases) {
        Profile out;
        ProfileError error;
        // Every text must fail to parse; otherwise error would hold no fault to render, so the
        // test stops here.
        ASSERT_FALSE(ParseProfileText(c.text, &base, out, error)) << c.text;
        // The same error is rendered twice with different results, so the wording comes from the
        // loaded language at call time, not from parsing.
        EXPECT_EQ(ProfileErrorText(error), QString::fromUtf8(c.russian));
        ASSERT_TRUE(LoadLanguage(UiLanguage::English));
        EXPECT_EQ(ProfileErrorText(error), QString::fromUtf8(c.english));
        // Restores the default language, so the next case's first check again expects the Russian
        // text.
        UnloadLanguage();
    }
}

}  // namespace
}  // namespace tavik::gui
