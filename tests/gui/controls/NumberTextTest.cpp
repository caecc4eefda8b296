// The pages' two ways of reading a number: the whole text, or its leading number.
#include <gtest/gtest.h>

#include "gui/controls/NumberText.h"

namespace tavik::gui {
namespace {

TEST(NumberText, WholeTextAgainstLeadingNumber) {
    struct Case {
        const char* text;
        int whole;
        int leadingDecimal;
        unsigned leadingHex;
    };
    const Case cases[] = {
        {"42", 42, 42, 0x42},      {"-128", -128, -128, 0}, {"+7", 7, 7, 0},
        {"5Bh", 0, 5, 0x5B},       {"0x1f", 0, 0, 0x1F},    {" 12 ", 12, 12, 0x12},
        {"zz", 0, 0, 0},           {"", 0, 0, 0},           {"12abc", 0, 12, 0x12ABC},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(WholeDecimal(text), c.whole) << c.text;
        EXPECT_EQ(LeadingDecimal(text), c.leadingDecimal) << c.text;
        EXPECT_EQ(LeadingHex(text), c.leadingHex) << c.text;
    }
}

}  // namespace
}  // namespace tavik::gui
