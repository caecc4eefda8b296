// tavikctl's language: how a run chooses it, and the table that gives every text of the tool its Russian.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/CliTexts.h"

namespace tavik::cli {
namespace {

// The printf conversions of a format, in order ("%%" is none).
std::vector<std::string> Conversions(const std::string& format) {
    // Walks the format one index at a time. "%%" is skipped as a literal percent. Otherwise flag,
    // width, precision and length characters from the set are taken, and the next character closes
    // the conversion. "%-5d of %s, 100%%" gives {"%-5d", "%s"}.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0123456789.lhz*").find(format[j]) != std::string::npos)
            ++j;
        // j + 1 - i includes the closing letter at j. A lone '%' at the very end yields just "%".
        out.push_back(format.substr(i, j + 1 - i));
        i = j;
    }
    return out;
}

// LanguageOfLocale reads through a lookup function rather than the real environment, so each case
// supplies its own variables and an unset one comes back as nullptr.
TEST(CliLanguage, TheLocaleChoosesEnglishOnlyWhenItIsEnglish) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        Language expected;
    } cases[] = {
        {"no locale at all", {}, Language::Russian},
        {"C", {{"LANG", "C"}}, Language::Russian},
        {"POSIX", {{"LANG", "POSIX"}}, Language::Russian},
        {"C.UTF-8", {{"LANG", "C.UTF-8"}}, Language::Russian},
        {"an English LANG", {{"LANG", "en_GB.UTF-8"}}, Language::English},
        {"plain en", {{"LANG", "en"}}, Language::English},
        {"Russian", {{"LANG", "ru_RU.UTF-8"}}, Language::Russian},
        {"German", {{"LANG", "de_DE.UTF-8"}}, Language::Russian},
        {"a word that starts with en", {{"LANG", "enx_XX"}}, Language::Russian},
        {"LC_ALL outweighs the rest",
         {{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}},
         Language::Russian},
        {"LC_MESSAGES outweighs LANG",
         {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}},
         Language::English},
        {"an empty one is not set", {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
        {"C in LC_ALL over an English LANG", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, Language::Russian},
    };
    // The cases fix the rules: LC_ALL outranks LC_MESSAGES, which outranks LANG; an empty value
    // counts as unset; and only "en" itself or "en" followed by a separator such as "_" is
    // English, while C, POSIX and everything else is Russian.
    for (const auto& c : cases) {
        const auto environment = [&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(LanguageOfLocale(environment), c.expected) << c.name;
    }
    // ParseLanguage is case-sensitive and refuses empty text. EXPECT_FALSE reads a refusal as an
    // empty result.
    EXPECT_EQ(ParseLanguage("en"), Language::English);
    EXPECT_EQ(ParseLanguage("ru"), Language::Russian);
    EXPECT_FALSE(ParseLanguage("EN"));
    EXPECT_FALSE(ParseLanguage(""));
}

// A text and its Russian take the same values in the same order: a lost or swapped value would print
// garbage or crash snprintf.
TEST(CliTexts, EveryTextHasARussianTextWithTheSameValues) {
    std::set<std::string> seen;
    // Each pair must have both texts present and non-empty, and the same conversions in the same
    // order. The English text also serves as the key, so the set catches a duplicate: insert
    // returns false in .second the second time.
    for (const TextPair& t : kTexts) {
        ASSERT_NE(t.english, nullptr);
        ASSERT_NE(t.russian, nullptr);
        EXPECT_NE(std::string(t.english), "") << "an empty text";
        EXPECT_NE(std::string(t.russian), "") << t.english;
        EXPECT_EQ(Conversions(t.english), Conversions(t.russian)) << t.english << " | " << t.russian;
        EXPECT_TRUE(seen.insert(t.english).second) << "twice in the table: " << t.english;
    }
}

TEST(CliTexts, EveryCoreMessageHasItsEnglishWithItsValues) {
    // For every MessageId, the English text holds exactly ValueCount(id) conversions and the
    // Russian text holds the same list.
    for (MessageId id : kAllMessageIds) {
        const char* english = EnglishText(id);
        ASSERT_NE(english, nullptr) << int(id);
        EXPECT_EQ(Conversions(english).size(), std::size_t(ValueCount(id))) << english;
        EXPECT_EQ(Conversions(english), Conversions(RussianText(id))) << english;
    }
    // The single value "0A0B" must appear, in place, in both languages' wording of AlreadyLocal.
    const OperatorMessage local{MessageId::AlreadyLocal, {"0A0B"}, MessageId::ConnectCaption};
    EXPECT_EQ(SayMessage(local, Language::English), "Radio modem ID=0A0B is already connected locally!");
    EXPECT_EQ(SayMessage(local, Language::Russian), "Радиомодем с ID=0A0B уже подключен локально!");
}

TEST(CliTexts, SayFillsTheRunsLanguage) {
    // Say takes the English format as its key and fills whichever language SetLanguage chose last.
    // The Russian text also swaps the straight quotes for «».
    SetLanguage(Language::Russian);
    EXPECT_EQ(Say("no controller named \"%s\" in the list", {"Склад"}),
              "в адресной книге нет контроллера «Склад»");
    SetLanguage(Language::English);
    EXPECT_EQ(Say("no controller named \"%s\" in the list", {"Склад"}),
              "no controller named \"Склад\" in the list");
    // RemoteStateSaid follows the same language setting as Say.
    EXPECT_EQ(RemoteStateSaid(RemoteState::WrongPassword), "Password error");
    SetLanguage(Language::Russian);
    EXPECT_EQ(RemoteStateSaid(RemoteState::WrongPassword), "Ошибка пароля");
    EXPECT_EQ(RemoteStateSaid(RemoteState::NoLink), "Нет связи");
}

}  // namespace
}  // namespace tavik::cli
