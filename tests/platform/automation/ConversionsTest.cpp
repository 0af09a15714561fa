/*
 * Checks the numeric and boolean conversions of the automation layer against tables of inputs and
 * expected results. The parameterised suites run each TextCase and WholeCase row as its own test.
 * PlainTestName names the rows, and the PrintTo overloads print them. A failing conversion is
 * checked by the error number that errorNumberOf reports for the call, not by any value it
 * returns.
 */
#include "core/AutomationError.h"
#include "automation/Conversions.h"
#include "support/ErrorNumber.h"
#include "support/PlainTestName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

using namespace automation;

namespace {

struct TextCase {
    const char* text;
    std::optional<double> value; // nothing: fails with 13
};

// GoogleTest finds this overload by argument lookup and uses it to show a failing row as its
// quoted text.
void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class TextToDouble : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextToDouble, ReadsNumbersInTheCLocale)
{
    const TextCase& c = GetParam();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // A row with a value compares within a few ulps through EXPECT_DOUBLE_EQ. A row without one
    // must raise TypeMismatch rather than return anything.
    if (c.value) {
        EXPECT_DOUBLE_EQ(textToDouble(QString::fromUtf8(c.text), english), *c.value) << c.text;
    } else {
        EXPECT_EQ(errorNumberOf([&] { textToDouble(QString::fromUtf8(c.text), english); }), ErrorNumber::TypeMismatch)
            << c.text;
    }
}

// Some rows worked through: "2D2" takes D as an exponent marker, so 2 × 10² = 200, and "&O17" is
// octal, 1×8+7 = 15. "&HFFFF" and "&H8000" read as 16-bit signed, giving -1 and -32768, while
// "&H10000" no longer fits 16 bits and stays 65536. "&HFFFFFFFF" reads as 32-bit signed, so it is
// -1. Plain decimals past 16 bits, such as 32768, are never wrapped. A comma counts only as a
// group separator after digits, so ",5" fails.
INSTANTIATE_TEST_SUITE_P(Cases, TextToDouble,
                         ::testing::Values(TextCase{"7.9", 7.9}, TextCase{"-0.5", -0.5}, TextCase{" 12 ", 12},
                                           TextCase{"\t+12\t", 12}, TextCase{"1e3", 1000}, TextCase{"1E-2", 0.01},
                                           TextCase{"2D2", 200}, TextCase{".5", 0.5}, TextCase{"5.", 5},
                                           TextCase{"1,000", 1000}, TextCase{"1,234,567.25", 1234567.25},
                                           TextCase{"&H1F", 31}, TextCase{"&h1f", 31}, TextCase{"&HFFFF", -1},
                                           TextCase{"&H8000", -32768}, TextCase{"&H10000", 65536},
                                           TextCase{"&HFFFFFFFF", -1}, TextCase{"&O17", 15},
                                           TextCase{"32768", 32768}, TextCase{"-32769", -32769},
                                           TextCase{"2147483648", 2147483648.0}, TextCase{"", std::nullopt},
                                           TextCase{"   ", std::nullopt}, TextCase{"abc", std::nullopt},
                                           TextCase{"12abc", std::nullopt}, TextCase{"1e", std::nullopt},
                                           TextCase{"-", std::nullopt}, TextCase{",5", std::nullopt},
                                           TextCase{"1 2", std::nullopt}, TextCase{"&H", std::nullopt},
                                           TextCase{"&HG", std::nullopt}, TextCase{"&O8", std::nullopt}), testnames::PlainTestName());

TEST(TextToDoubleLocale, UsesTheLocaleSeparators)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // German swaps the separators: the comma marks the decimal and the point groups digits, so
    // "1.000,5" is 1000.5.
    EXPECT_DOUBLE_EQ(textToDouble(QStringLiteral("7,9"), german), 7.9);
    EXPECT_DOUBLE_EQ(textToDouble(QStringLiteral("1.000,5"), german), 1000.5);
    // The point is the German group separator, as the platform reads it.
    EXPECT_DOUBLE_EQ(textToDouble(QStringLiteral("1.5"), german), 15);
}

TEST(TextToDoubleRange, BeyondDoubleIsOverflow)
{
    // Text beyond the double range reports Overflow, not TypeMismatch. So does a hex literal wider
    // than 32 bits, while "&HFFFFFFFF" is still accepted.
    EXPECT_EQ(errorNumberOf([] { textToDouble(QStringLiteral("1e999"), QLocale::c()); }), ErrorNumber::Overflow);
    EXPECT_EQ(errorNumberOf([] { textToDouble(QStringLiteral("&H100000000"), QLocale::c()); }), ErrorNumber::Overflow);
}

struct WholeCase {
    double input;
    std::optional<int> rounded; // half to even, 16-bit; nothing: overflow
    std::optional<int> floored; // towards minus infinity, 16-bit; nothing: overflow
};

void PrintTo(const WholeCase& c, std::ostream* out) { *out << c.input; }

class WholeNumbers : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumbers, RoundAndFloorInto16Bits)
{
    const WholeCase& c = GetParam();
    // The two conversions are checked apart, so one row can expect a result from one of them and
    // Overflow from the other.
    if (c.rounded)
        EXPECT_EQ(doubleToInteger(c.input), *c.rounded) << c.input;
    else
        EXPECT_EQ(errorNumberOf([&] { doubleToInteger(c.input); }), ErrorNumber::Overflow) << c.input;
    if (c.floored)
        EXPECT_EQ(floorToInteger(c.input), *c.floored) << c.input;
    else
        EXPECT_EQ(errorNumberOf([&] { floorToInteger(c.input); }), ErrorNumber::Overflow) << c.input;
}

// Rounding goes half to even, so 12.5 gives 12 and 13.5 gives 14, and 2.5000001 is just past the
// half and gives 3. At the edges, 32767.5 rounds to 32768 and overflows, yet floors to 32767.
// -32768.5 rounds to the even -32768 but floors to -32769 and overflows. NaN and infinity overflow
// both ways.
INSTANTIATE_TEST_SUITE_P(Cases, WholeNumbers,
                         ::testing::Values(WholeCase{7.9, 8, 7}, WholeCase{-0.5, 0, -1}, WholeCase{12.5, 12, 12},
                                           WholeCase{-12.5, -12, -13}, WholeCase{13.5, 14, 13},
                                           WholeCase{0.5, 0, 0}, WholeCase{1.5, 2, 1}, WholeCase{2.5000001, 3, 2},
                                           WholeCase{32767, 32767, 32767}, WholeCase{32767.4, 32767, 32767},
                                           WholeCase{32767.5, std::nullopt, 32767},
                                           WholeCase{32768, std::nullopt, std::nullopt},
                                           WholeCase{-32768, -32768, -32768},
                                           WholeCase{-32768.5, -32768, std::nullopt},
                                           WholeCase{-32769, std::nullopt, std::nullopt},
                                           WholeCase{NAN, std::nullopt, std::nullopt},
                                           WholeCase{INFINITY, std::nullopt, std::nullopt}), testnames::PlainTestName());

TEST(LongNumbers, RangeOf32Bits)
{
    EXPECT_EQ(doubleToLong(2147483647.0), 2147483647);
    // Written as -2147483647 - 1 so the expected value stays an int, because the literal
    // 2147483648 alone does not fit one.
    EXPECT_EQ(doubleToLong(-2147483648.0), -2147483647 - 1);
    EXPECT_EQ(errorNumberOf([] { doubleToLong(2147483648.0); }), ErrorNumber::Overflow);
    // Flooring a Long goes towards minus infinity like the 16-bit form, so -2147483648.5 floors
    // below the 32-bit range and overflows.
    EXPECT_EQ(floorToLong(-12.5), -13);
    EXPECT_EQ(errorNumberOf([] { floorToLong(-2147483648.5); }), ErrorNumber::Overflow);
}

TEST(NumberText, DecimalForms)
{
    // Whole values print without a fraction and the locale sets the decimal separator. A large
    // magnitude switches to an exponent form with an upper-case E and a signed exponent.
    EXPECT_EQ(numberToText(-32768), QStringLiteral("-32768"));
    EXPECT_EQ(numberToText(12.0, QLocale::c()), QStringLiteral("12"));
    EXPECT_EQ(numberToText(0.1, QLocale::c()), QStringLiteral("0.1"));
    EXPECT_EQ(numberToText(-7.25, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("-7,25"));
    EXPECT_EQ(numberToText(1e20, QLocale::c()), QStringLiteral("1E+20"));
}

TEST(TextBoolean, WordsAndNumbers)
{
    EXPECT_TRUE(textToBool(QStringLiteral("true")));
    EXPECT_TRUE(textToBool(QStringLiteral("TRUE")));
    EXPECT_FALSE(textToBool(QStringLiteral("False")));
    // Words match whatever their case, and numeric text counts as a number, so "-1" is true and
    // "0" is false. Any other word, such as "yes", is a TypeMismatch.
    EXPECT_TRUE(textToBool(QStringLiteral("-1")));
    EXPECT_FALSE(textToBool(QStringLiteral("0")));
    EXPECT_EQ(errorNumberOf([] { textToBool(QStringLiteral("yes")); }), ErrorNumber::TypeMismatch);
}

} // namespace
