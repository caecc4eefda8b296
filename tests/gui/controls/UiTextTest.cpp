// The interface's language: which one the locale and --lang choose, and how a text the core filled in
// is shown in English with the values it holds.
#include <gtest/gtest.h>

#include <QLocale>

#include "core/data/Settings.h"
#include "core/service/StatisticsTexts.h"
#include "core/transport/SerialTexts.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {
namespace {

TEST(UiLanguageChoice, LocaleAndOptionChooseTheLanguage) {
    EXPECT_EQ(ParseUiLanguage(QStringLiteral("ru")), UiLanguage::Russian);
    EXPECT_EQ(ParseUiLanguage(QStringLiteral("en")), UiLanguage::English);
    for (const char* bad : {"", "EN", "de", "english", "ru "})
        EXPECT_FALSE(ParseUiLanguage(QString::fromLatin1(bad))) << bad;

    const struct {
        const char* locale;
        UiLanguage language;
    } locales[] = {{"en_US", UiLanguage::English}, {"en_GB", UiLanguage::English},
                   {"ru_RU", UiLanguage::Russian}, {"C", UiLanguage::Russian},
                   {"de_DE", UiLanguage::Russian}, {"uk_UA", UiLanguage::Russian}};
    for (const auto& c : locales)
        EXPECT_EQ(LanguageOfLocale(QLocale(QString::fromLatin1(c.locale))), c.language) << c.locale;
}

class English : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(LoadLanguage(UiLanguage::English)); }
    void TearDown() override { UnloadLanguage(); }
};

TEST_F(English, CatalogueTextsAndTheCoresValuesAreTranslated) {
    // The core hands over a format and its values; the window fills the translated format.
    const OperatingTime operating = OperatingTimeOf(2 * 60 * 25 + 2 * 7);
    EXPECT_EQ(TFormat(kOperatingTimeFormat, operating.hours, operating.minutes), QStringLiteral("25h 7m"));
    EXPECT_EQ(TFill(settings_text::kReadOnlyFormat, {"/home/a b/tavik-setup.ini", "Is a directory"}),
              QStringLiteral("Could not read the settings file /home/a b/tavik-setup.ini (Is a directory). The "
                             "settings of this session will not be written to it."));
    // A value that looks like a conversion is put in as it is, not filled in again.
    EXPECT_EQ(TFill(settings_text::kReadOnlyFormat, {"%s.ini", "x"}),
              QStringLiteral("Could not read the settings file %s.ini (x). The settings of this session will not "
                             "be written to it."));
    const struct {
        std::string shown;
        const char* english;
    } cases[] = {
        {serial_text::kNoAnswer, "The radio modem is not responding."},
        // Lines of the catalogue joined by the transport.
        {std::string(serial_text::kNoAnswer) + "\n" + serial_text::kNoFurtherWork,
         "The radio modem is not responding.\nThe radio modem cannot be used any further!"},
        // The operators' own words are not the window's and stay as they are.
        {"Мачта 1", "Мачта 1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T(c.shown).toStdString(), c.english) << c.shown;
    EXPECT_EQ(TFormat("(%i - %i МГц)", 433, 447), QStringLiteral("(433 - 447 MHz)"));
    EXPECT_EQ(T(serial_text::kLinkErrorCaption), QStringLiteral("Link error"));
}

TEST_F(English, UnloadingGivesTheRussianOriginalsBack) {
    UnloadLanguage();
    EXPECT_EQ(CurrentLanguage(), UiLanguage::Russian);
    EXPECT_EQ(T(serial_text::kNoAnswer), QString::fromUtf8(serial_text::kNoAnswer));
    EXPECT_EQ(T(std::string("Радиомодем с ID=0A0B уже подключен локально!")),
              QString::fromUtf8("Радиомодем с ID=0A0B уже подключен локально!"));
}

}  // namespace
}  // namespace tavik::gui
