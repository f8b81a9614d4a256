/*
 * Checks the number conversions in both directions: decimal text to double, factor text to float,
 * and double to text with three or five decimals. Fixed tables cover the limits, where overflow,
 * underflow, signs and rounding decide the result. Outside Windows, a further test compares the
 * formatting with snprintf on many random values.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <random>
#include <string>

#include "numbers.h"

namespace {

std::string printed(double value, NumberFormat format)
{
    std::string out;
    appendNumber(out, value, format);
    return out;
}

TEST(ParseDecimal, CSubsetOfStrtod)
{
    // Reading stops at the first character that does not fit, and an exponent without digits is
    // ignored, so "1e+" gives 1. Hexadecimal, inf and nan, which strtod accepts, give 0 here.
    // Range must be judged on the whole value: 1e330 alone would overflow, but with 21 zeros after
    // the point before the 1 it is 1e308.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"1.5", 1.5},        {"  \t\n\v\f\r-2.25", -2.25}, {"+3", 3},           {".5", 0.5},
        {"5.", 5},           {"5.e1", 50},                 {"1e", 1},           {"1e+", 1},
        {"1e-2x", 0.01},     {"-5.01967e-006", -5.01967e-6}, {"1E+2", 100},     {"0x10", 0},
        {"abc", 0},          {"", 0},                      {"-", 0},            {".", 0},
        {"+.e3", 0},         {"inf", 0},                   {"nan", 0},          {"3.4abc", 3.4},
        {"1,5", 1},          {"--1", 0},                   {"- 1", 0},          {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL}, {"1e-400", 0},              {"0.000001e-400", 0}, {"123456789e-330", 1.23456789e-322},
        {"1e99999999999999999999", HUGE_VAL},               {"1e-99999999999999999999", 0},
        {"0000000000000000000000000000001e308", 1e308},     {"0.0000000000000000000001e330", 1e308},
        // 16 digits times a power of ten: one rounding, not two, also on a 32-bit build.
        {"5907348073992675e5", 5907348073992675e5},         {"590734807399267.5e6", 5907348073992675e5},
        {"4985480896437642e20", 4985480896437642e20},       {"7478532850975236e9", 7478532850975236e9},
    };
    for (const auto& c : cases) {
        double actual = parseDecimal(c.text);
        EXPECT_EQ(actual, c.expected) << "text \"" << c.text << "\": expected " << std::setprecision(17) << c.expected
                                      << ", actual " << actual;
    }
    // Needs signbit, because the comparisons above treat -0.0 and 0.0 as equal.
    EXPECT_TRUE(std::signbit(parseDecimal("-0"))) << "\"-0\" keeps its sign";
    EXPECT_TRUE(std::signbit(parseDecimal("-1e-400"))) << "an underflow keeps its sign";
}

TEST(FactorFromText, RoundsToFloat)
{
    // The largest float is about 3.40282347e38, and values round up to infinity from about
    // 3.40282357e38. So 3.40282356e38 still falls back to FLT_MAX, while 3.4028236e38 becomes
    // infinite.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"3.4", 3.4000000953674316}, {"0.1", 0.10000000149011612}, {"6", 6}, {"-1", -1}, {"abc", 0},
        {"1e39", HUGE_VAL},          {"-1e39", -HUGE_VAL},         {"3.4028235e38", FLT_MAX},
        {"3.40282356e38", FLT_MAX},  {"3.4028236e38", HUGE_VAL},   {"1e-50", 0},
    };
    for (const auto& c : cases) {
        double actual = double(factorFromText(c.text));
        EXPECT_EQ(actual, c.expected) << "factor \"" << c.text << "\"";
    }
}

TEST(AppendNumber, FixedDecimals)
{
    // A negative value that rounds to zero keeps its minus sign, as -0.0001 does with three
    // decimals.
    struct Case {
        double value;
        NumberFormat format;
        const char* expected;
    } cases[] = {
        {0.0, NumberFormat::Fixed3, "0.000"},
        {-0.0, NumberFormat::Fixed3, "-0.000"},
        {-0.0001, NumberFormat::Fixed3, "-0.000"},
        {3400.0000953674316, NumberFormat::Fixed5, "3400.00010"},
        {3400.0000953674316, NumberFormat::Fixed3, "3400.000"},
        {1.0005, NumberFormat::Fixed3, "1.000"},  // just below the half on the binary value
        {0.0005, NumberFormat::Fixed3, "0.001"},  // just above it
        {2.5e-6, NumberFormat::Fixed5, "0.00000"},
        {0.125, NumberFormat::Fixed5, "0.12500"},
        {123456789012.5, NumberFormat::Fixed3, "123456789012.500"},
        {HUGE_VAL, NumberFormat::Fixed3, "inf"},
        {-HUGE_VAL, NumberFormat::Fixed5, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printed(c.value, c.format), c.expected) << "value " << c.value;
    // The largest double, about 1.8e308, has 309 digits before the point; the point and five
    // decimals add 6.
    EXPECT_EQ(printed(DBL_MAX, NumberFormat::Fixed5).size(), 309u + 6u) << "all digits of the largest double";
}

#ifndef _WIN32
// glibc's printf is the reference for the formatting; here it is at hand.
TEST(AppendNumber, AgreesWithGlibcPrintf)
{
    // The fixed seed gives the same values on every run, so a mismatch can be repeated.
    std::mt19937_64 random(20240101);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    // Scaling by 2^-20 to 2^40 covers values that round to zero as well as values near 1.1e12,
    // which easily fit the 512-byte buffer.
    std::uniform_int_distribution<int> exponent(-20, 40);
    int mismatches = 0;
    for (int i = 0; i < 20000 && mismatches < 5; ++i) {
        double value = std::ldexp(mantissa(random), exponent(random));
        for (NumberFormat format : {NumberFormat::Fixed3, NumberFormat::Fixed5}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, format == NumberFormat::Fixed3 ? "%.3f" : "%.5f", value);
            std::string actual = printed(value, format);
            if (actual != expected) {
                ++mismatches;
                ADD_FAILURE() << "value " << value << ": expected " << expected << ", actual " << actual;
            }
        }
    }
}
#endif

}  // namespace
