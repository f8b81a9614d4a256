// The small rules: trimming, the message-box answers, the centring formula.
#include <gtest/gtest.h>

#include "forms.h"
#include "rules.h"

namespace {

TEST(Rules, TrimRemovesAsciiAndFullWidthBlanksAtBothEnds)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {" 2 ", "2"},
        {"\xA1\xA1" "3\xA1\xA1", "3"},
        {" \xA1\xA1 \xA1\xA1" "4", "4"},
        {"\t5\t", "\t5\t"},             // tabs stay
        {"1 2", "1 2"},                 // inner blanks stay
        {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},  // a character ending in A1, then one full-width blank
        {"\xB0\xA1", "\xB0\xA1"},          // ends in A1 but is no blank
        {"\xA1", "\xA1"},                  // a lone A1 byte is no blank
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::trim(c.in), c.out) << "input: \"" << c.in << "\"";
}

TEST(Rules, MessageBoxAnswersFollowTheButtonIds)
{
    struct Case {
        int id, answer;
    } cases[] = {
        {IDOK, forms::kOk},       {IDCANCEL, forms::kCancel}, {IDABORT, forms::kAbort}, {IDRETRY, forms::kRetry},
        {IDIGNORE, forms::kIgnore}, {IDYES, forms::kYes},       {IDNO, forms::kNo},       {0, -1},
        {8 /* IDCLOSE */, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::answerFromButtonId(c.id), c.answer) << "button id " << c.id;
}

TEST(Rules, CentringTruncatesTowardZero)
{
    struct Case {
        int screen, size, origin;
    } cases[] = {
        {1024, 343, 340}, {768, 156, 306}, {768, 489, 139}, {1025, 343, 341},
        {400, 489, -44},  // (400 - 489) / 2 = -44.5: truncated, not floored
        {300, 489, -94},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::centredOrigin(c.screen, c.size), c.origin) << "screen " << c.screen << ", size " << c.size;
}

}  // namespace
