#include <gtest/gtest.h>

#include <string>

#include "core/transport/Operator.h"
#include "core/transport/OperatorMessage.h"

namespace tavik {
namespace {

// Every message the core can report has its Russian text, with a place for each value it carries: an id
// added without a text, or a text that lost a value, fails here.
TEST(OperatorMessage, EveryIdHasItsRussianTextWithAPlaceForEachValue) {
    for (MessageId id : kAllMessageIds) {
        const char* text = RussianText(id);
        ASSERT_NE(text, nullptr) << int(id);
        const std::string format(text);
        EXPECT_FALSE(format.empty()) << int(id);
        int places = 0;
        for (std::size_t at = format.find("%s"); at != std::string::npos; at = format.find("%s", at + 2))
            ++places;
        EXPECT_EQ(places, ValueCount(id)) << format;
    }
}

// The list the checks go through holds every id once, in order (ConnectCaption is the last id).
TEST(OperatorMessage, TheListOfIdsHoldsEveryId) {
    ASSERT_EQ(std::size(kAllMessageIds), std::size_t(MessageId::ConnectCaption) + 1);
    for (std::size_t i = 0; i < std::size(kAllMessageIds); ++i)
        EXPECT_EQ(kAllMessageIds[i], MessageId(i)) << i;
}

TEST(OperatorMessage, FillInPutsTheValuesInOrderAndKeepsTheRest) {
    EXPECT_EQ(FillIn("a %s b %s c", {"1", "2"}), "a 1 b 2 c");
    EXPECT_EQ(FillIn("100%% %s", {"x"}), "100% x");
    EXPECT_EQ(FillIn("%s and %s", {"only"}), "only and ");
    EXPECT_EQ(FillIn("value %", {}), "value %");
    // A value is never read as a format itself.
    EXPECT_EQ(FillIn("«%s»", {"%s%%"}), "«%s%%»");
}

// A front end that formats nothing itself shows the Russian originals.
TEST(OperatorMessage, AnOperatorWithoutItsOwnLanguageShowsTheRussianText) {
    struct Shown final : Operator {
        std::string text, caption;
        void ShowMessage(std::string_view t, std::string_view c, MessageIcon, MessageOwner) override {
            text = t;
            caption = c;
        }
        std::optional<std::string> AskPassword(std::string_view c) override {
            caption = c;
            return std::nullopt;
        }
        bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return false; }
    } person;
    person.Report({MessageId::AlreadyLocal, {"0A0B"}, MessageId::ConnectCaption});
    EXPECT_EQ(person.text, "Радиомодем с ID=0A0B уже подключен локально!");
    EXPECT_EQ(person.caption, "Ошибка подключения");
    person.Report({MessageId::Busy, {}, std::nullopt});
    EXPECT_EQ(person.caption, "");
    EXPECT_FALSE(person.AskLoginPassword());
    EXPECT_EQ(person.caption, "Ошибка авторизации");
}

}  // namespace
}  // namespace tavik
