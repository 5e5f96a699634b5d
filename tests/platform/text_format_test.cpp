/*
 * Pins down how numbers are turned into text, how placeholders in a text are filled, and how typed
 * text is read back as a number. Nearly all tests are tables of input and expected result, run in
 * a loop that prints the failing row. Formatting is tested first on single numbers, then through
 * FormatText, which applies the same format codes to its arguments. Input that cannot be used has
 * a fixed outcome as well: the formatters log one bug and still show something, while the parsers
 * return false or clear a flag and give zero.
 */
#include "platform/text_format.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// An empty format asks for the default form.
struct FloatCase {
    float value;
    const char* format;
    const char* expected;
};

// The first rounding to 7 digits decides these; printf would print 1.0, 0.4, 2.67, 0.12, 2, 12, -2, -0.
TEST(FormatFloat, RoundsTo7DigitsThenHalfAwayFromZero) {
    // Two roundings in a row: 2.675f is stored as about 2.67499995, becomes 2.675000 at 7 digits,
    // and then goes half away from zero to 2.68. The first step also shows in large values, where
    // 12345678 becomes 12,345,680. A result that rounds to zero loses its minus sign, as -0.4 with
    // N0 gives 0.
    const FloatCase cases[] = {
        {1.05f, "F1", "1.1"},         {1.05f, "F2", "1.05"},      {1.05f, "N0", "1"},
        {0.45f, "F1", "0.5"},         {0.45f, "F2", "0.45"},      {0.45f, "N0", "0"},
        {2.675f, "F1", "2.7"},        {2.675f, "F2", "2.68"},     {2.675f, "N0", "3"},
        {0.125f, "F1", "0.1"},        {0.125f, "F2", "0.13"},     {0.125f, "N0", "0"},
        {2.5f, "N0", "3"},            {12.5f, "N0", "13"},        {-2.5f, "N0", "-3"},
        {-0.4f, "N0", "0"},           {-0.004f, "F2", "0.00"},    {12345678.0f, "N0", "12,345,680"},
        {1.5f, "F1", "1.5"},          {2.0f, "F2", "2.00"},       {2000.0f, "N0", "2,000"},
        {10000.0f, "N0", "10,000"},   {1234567.0f, "N0", "1,234,567"}, {-1234.0f, "N0", "-1,234"},
        // a carry that adds a digit, and one that adds a group
        {9.995f, "F2", "10.00"},      {999999.5f, "N0", "1,000,000"},
        {-1234.5f, "N2", "-1,234.50"}, {0.0f, "F1", "0.0"},       {0.5f, "F0", "1"},
        {3.0f, "N1", "3.0"},          {0.1234567f, "F7", "0.1234567"},
        // past the 7 digits come zeros, not binary noise (0.1f is 0.100000001...)
        {0.1f, "F9", "0.100000000"},
        // N and F without a count use 2 decimals; letters in either case
        {1234.5f, "N", "1,234.50"},   {1234.5f, "F", "1234.50"},  {1234.5f, "n0", "1,235"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(FormatFloat, DefaultFormIsUpTo7SignificantDigits) {
    // About 0.30000001 as a float; the extra digit falls beyond the seventh and must not show.
    const float sum = 0.1f + 0.2f;
    // Plain digits are used from 0.0001 up to 7 digits before the point; outside that the form
    // changes to an exponent of at least two digits, so 1234567 stays and 10000000 becomes 1E+07.
    // A count after G moves the upper limit: G3 turns 1234.5678 into 1.23E+03. The case of the
    // letter carries over to the E.
    const FloatCase cases[] = {
        {18.0f, "", "18"},
        {5.0f, "", "5"},
        {2.6000001f, "", "2.6"},
        {sum, "", "0.3"},
        {1234567.0f, "", "1234567"},
        {12345678.0f, "", "1.234568E+07"},
        {12345678.0f, "G", "1.234568E+07"},
        {12345678.0f, "g", "1.234568e+07"},
        {10000000.0f, "", "1E+07"},
        {0.0001f, "", "0.0001"},
        {0.00001f, "", "1E-05"},
        {1.5e-10f, "", "1.5E-10"},
        {1e20f, "", "1E+20"},
        {123456.789f, "", "123456.8"},
        {-0.25f, "", "-0.25"},
        {-0.0f, "", "0"},
        {1234.5678f, "G3", "1.23E+03"},
        {std::numeric_limits<float>::quiet_NaN(), "F2", "NaN"},
        {std::numeric_limits<float>::infinity(), "N0", "Infinity"},
        {-std::numeric_limits<float>::infinity(), "", "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value, c.format), c.expected) << c.value << " " << c.format;
}

// Same two steps as for floats, with 15 digits in the first. 0.1 + 0.2 is 0.30000000000000004 and
// prints as 0.3; a whole number of 16 digits no longer fits and takes the exponent form.
TEST(FormatDouble, Rounds15DigitsThenHalfAwayFromZero) {
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {0.1 + 0.2, "", "0.3"},
        {2.675, "F2", "2.68"},  // printf: 2.67
        {0.125, "F2", "0.13"},  // printf: 0.12
        {123456789.0, "N0", "123,456,789"},
        {123456789012345.0, "", "123456789012345"},
        {1234567890123456.0, "", "1.23456789012346E+15"},
        {1e300, "", "1E+300"},
        {-1e-300, "", "-1E-300"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDouble(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(FormatInt, IsExact) {
    struct Case {
        long long value;
        const char* format;
        const char* expected;
    };
    // No rounding to 7 digits here: 12345678 keeps its last digits, unlike the float of the same
    // value. D pads the digits without counting the sign, so -5 with D2 is -05, and it does not
    // shorten 123. LLONG_MIN is included because its positive counterpart does not fit in a long
    // long.
    const Case cases[] = {
        {12345678, "N0", "12,345,678"},
        {1234567, "N0", "1,234,567"},
        {-1234, "N0", "-1,234"},
        {1000, "N0", "1,000"},
        {999, "N0", "999"},
        {5, "D2", "05"},
        {123, "D2", "123"},
        {-5, "D2", "-05"},
        {0, "D2", "00"},
        {1000, "D", "1000"},
        {100, "D5", "00100"},
        {1234, "", "1234"},
        {0, "", "0"},
        {5, "F2", "5.00"},
        {1234, "N2", "1,234.00"},
        {12345, "G2", "1.2E+04"},
        {LLONG_MIN, "", "-9223372036854775808"},
        {LLONG_MAX, "N0", "9,223,372,036,854,775,807"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatInt(c.value, c.format), c.expected) << c.value << " " << c.format;
}

// A direct call with a format that does not apply still shows the number.
TEST(FormatNumber, BadFormatLogsOneBugAndShowsThePlainForm) {
    struct Case {
        // A function rather than a ready string, so that the formatting runs inside the loop,
        // where the capture is already listening.
        std::string (*call)();
        const char* expected;
    };
    const Case cases[] = {
        {[] { return FormatFloat(1.5f, "D2"); }, "1.5"},
        {[] { return FormatDouble(2.25, "D"); }, "2.25"},
        {[] { return FormatFloat(1.0f, "0.00"); }, "1"},
        {[] { return FormatInt(5, "X"); }, "5"},
        {[] { return FormatInt(5, "N123"); }, "5"},
    };
    for (const auto& c : cases) {
        // A new capture per row, so the count of one bug belongs to this call alone.
        LogCapture log;
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(log.Bugs().size(), 1u) << c.expected;
    }
}

// The table of malformed texts leaves expected null, because there the result must equal the
// composite itself.
struct CompositeCase {
    const char* composite;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(FormatText, FillsPlaceholders) {
    // Doubled braces stand for one: in {{{0}}} the first pair gives {, then the item gives 7, and
    // the last pair gives }. The number after a comma is a minimum width, positive to align right
    // and negative to align left; a longer value is not cut, so 12345 in width 2 stays whole.
    const CompositeCase cases[] = {
        {"{0:D2} : {1:D2}", {1, 5}, "01 : 05"},
        {"{{0}}", {}, "{0}"},
        {"{{{0}}}", {7}, "{7}"},
        {"Stage 3", {}, "Stage 3"},
        {"{0} / {1} / {2}", {18.0f, 5.0f, 0.0f}, "18 / 5 / 0"},
        {"{0:F1} s", {1.05f}, "1.1 s"},
        {"{0:N0} %", {12.5f}, "13 %"},
        {"{0:N0}", {2000}, "2,000"},
        {"{1} {0} {1}", {"a", "b"}, "b a b"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"[{0,5:F1}]", {1.05f}, "[  1.1]"},
        {"[{0 , -4 :D2}]", {7}, "[07  ]"},
        {"[{0,2}]", {12345}, "[12345]"},
        // width counts characters, not UTF-8 bytes
        {"[{0,3}]", {std::string("골드")}, "[ 골드]"},
        // a text argument ignores the format part
        {"{0:D2}", {std::string_view("Gold")}, "Gold"},
        {"{0:0.00}x", {"x"}, "xx"},
        {"{0}", {0.1 + 0.2}, "0.3"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(FormatText(c.composite, c.args), c.expected) << c.composite;
        EXPECT_TRUE(log.Bugs().empty()) << c.composite;
    }
    // Called with a braced list, the way a caller would write it, instead of a ready vector.
    EXPECT_EQ(FormatText("{0:D2} : {1:D2}", {1, 5}), "01 : 05");
}

TEST(FormatText, MalformedTextLogsOneBugAndShowsTheRawText) {
    const CompositeCase cases[] = {
        {"{1} left", {3}, nullptr},         // index past the arguments
        {"{0}", {}, nullptr},
        {"{0:D2} : {1:D2}", {1.0f, 5.0f}, nullptr},  // D on a float
        {"{0:0.00}", {1.5f}, nullptr},      // custom patterns are not supported
        {"{0", {1}, nullptr},               // unbalanced braces
        {"{0:N0", {1}, nullptr},
        {"50}", {}, nullptr},
        {"{0}}", {1}, nullptr},
        {"{}", {1}, nullptr},               // not an item
        {"{a}", {1}, nullptr},
        {"{ 0}", {1}, nullptr},
        {"{0,}", {1}, nullptr},
        {"{0,1000000}", {1}, nullptr},
        {"{0:{1}}", {1, 2}, nullptr},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // The raw text comes back whole, even when some of its items could have been filled.
        EXPECT_EQ(FormatText(c.composite, c.args), c.composite);
        ASSERT_EQ(log.Bugs().size(), 1u) << c.composite;
        // The bug message quotes the text, so the faulty string can be found from the log.
        EXPECT_NE(log.Bugs()[0].find(c.composite), std::string::npos) << log.Bugs()[0];
    }
}

TEST(ParseIntText, AcceptsTheIntegerStyleOnly) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // White space is allowed around the number but not after the sign. Values one past either end
    // of int are refused, not wrapped or clamped.
    const Case cases[] = {
        {"42", true, 42},        {" 42 ", true, 42},     {"+7", true, 7},
        {"-3", true, -3},        {"\t9\r\n", true, 9},   {"007", true, 7},
        {"-0", true, 0},         {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        {"4.0", false, 0},       {"1,000", false, 0},    {"0x10", false, 0},
        {"", false, 0},          {"  ", false, 0},       {"+", false, 0},
        {"- 1", false, 0},       {"+-1", false, 0},      {"1 2", false, 0},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at neither zero nor an expected value, so the check below proves that a refused
        // text sets the result to 0 instead of leaving it alone.
        int out = 123;
        EXPECT_EQ(ParseIntText(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.value) << '"' << c.text << '"';
    }
}

TEST(ParseFloatText, AcceptsFloatStyleWithGroups) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Commas among the whole digits are dropped without checking group sizes, so 1,2,3 reads as
    // 123; a comma before the first digit or after the point is refused. Too small and too large
    // differ: 1e-50 is accepted as 0, but 1e40, beyond the float range, is refused.
    const Case cases[] = {
        {"1,000.5", true, 1000.5f},  {"1e3", true, 1000.0f},   {".5", true, 0.5f},
        {"5.", true, 5.0f},          {"-2.5", true, -2.5f},    {" +3.25 ", true, 3.25f},
        {"1E-2", true, 0.01f},       {"2.5e+1", true, 25.0f},  {"1,2,3", true, 123.0f},
        {"0.1", true, 0.1f},         {"1e-50", true, 0.0f},    {"1e-400", true, 0.0f},
        {"3.4028235e38", true, std::numeric_limits<float>::max()},
        // read as a double first: this lands on the float midpoint and ties to even (a direct
        // float parse would give the next float up)
        {"1.00000005960464478", true, 1.0f},
        {"abc", false, 0},           {"1.5f", false, 0},       {"1 5", false, 0},
        {"", false, 0},              {".", false, 0},          {"e5", false, 0},
        {",5", false, 0},            {"1.000,5", false, 0},    {"1e", false, 0},
        {"1e+", false, 0},           {"--1", false, 0},        {"0x10", false, 0},
        {"1e40", false, 0},          {"1e400", false, 0},      {"-1e40", false, 0},
        {"nan", false, 0},           {"+Infinity", false, 0},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the parser has to write the flag in
        // both outcomes.
        bool ok = !c.ok;
        const float value = ParseFloatText(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    // The flag may be left out by callers who do not need to know.
    EXPECT_EQ(ParseFloatText("12"), 12.0f);
}

// These names are read only in this exact spelling, though spaces around them are allowed; the
// table above refuses nan and +Infinity.
TEST(ParseFloatText, ReadsNaNAndInfinity) {
    bool ok = false;
    // Tested with isnan, because a NaN does not compare equal even to itself.
    EXPECT_TRUE(std::isnan(ParseFloatText(" NaN ", &ok)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ParseFloatText("Infinity", &ok), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ParseFloatText("-Infinity", &ok), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(ok);
}

}  // namespace
