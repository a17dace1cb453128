/*
 * Checks that cNumberText rounds and formats doubles exactly as glibc's printf and strtod do in
 * the C locale. Generated or hand-picked values pass through cReferenceText to get the expected
 * text and double, and rounded results are compared by their bits. The large comparison is cut
 * into slices on separate threads, each with its own generator and reference, and failures are
 * reported after the threads have joined. Further tests cover which texts Read accepts and the
 * effect of a comma locale.
 */
#include "language/cExpression.h"
#include "language/cNumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// glibc's printf "%f" and strtod in the C locale: the plain text semantics.
class cReferenceText
{
public:
    cReferenceText()
        : m_locale(newlocale(LC_ALL_MASK, "C", locale_t(nullptr)))
    { }
    ~cReferenceText() { freelocale(m_locale); }
    cReferenceText(const cReferenceText &) = delete;
    cReferenceText &operator=(const cReferenceText &) = delete;

    std::string Format(double value) const
    {
        // uselocale switches the calling thread alone, so slices that format at the same time do
        // not disturb each other.
        const locale_t previous = uselocale(m_locale);
        // The longest text is that of the largest negative double: a sign, 309 digits, the point
        // and six decimals make 317 characters, plus the terminating null.
        char buffer[400];
        const int length = std::snprintf(buffer, sizeof buffer, "%f", value);
        uselocale(previous);
        return std::string(buffer, std::size_t(length));
    }
    double Read(const std::string &text) const { return strtod_l(text.c_str(), nullptr, m_locale); }
    double Round6(double value) const { return Read(Format(value)); }

private:
    locale_t m_locale;
};

// Values where rounding to six decimals is delicate, plus a spread over all magnitudes.
class cValueSource
{
public:
    // Of 32 draws on average, 1 is any bit pattern, 4 are exact ties, 4 are one step beside a tie,
    // 6 are near a half of the sixth decimal, 2 are near a power of two and 15 are spread out.
    double Next()
    {
        // Few arbitrary bit patterns: most are huge, print hundreds of digits and are slow.
        switch (m_engine() % 32) {
        case 0: return AnyBits();
        case 1:
        case 2:
        case 3:
        case 4: return Tie();
        case 5:
        case 6:
        case 7:
        case 8: return std::nextafter(Tie(), Sign() * kInf);
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: return NearDecimal();
        case 15:
        case 16: return NearLimit();
        default: return InRange();
        }
    }

private:
    double Sign() { return (m_engine() & 1) ? -1.0 : 1.0; }
    double AnyBits() { return std::bit_cast<double>(std::uint64_t(m_engine())); }
    // Exact halves of the sixth decimal: the odd multiples of 2^-7.
    double Tie() { return Sign() * double(2 * (m_engine() % (1ull << 40)) + 1) / 128.0; }
    // A six-decimal number below 20000 plus half a unit of the sixth decimal, such as 1.234567 +
    // 0.0000005 = 1.2345675. Up to three steps up or down then put the value on either side of the
    // half.
    double NearDecimal()
    {
        const double decimal = double(std::int64_t(m_engine() % 20000000000ull)) / 1e6 + 5e-7;
        double value = decimal;
        for (int steps = int(m_engine() % 4); steps > 0; --steps)
            value = std::nextafter(value, (m_engine() & 1) ? kInf : -kInf);
        return Sign() * value;
    }
    double NearLimit()
    {
        const int exponent = std::vector<int>{-21, -20, 31, 32, 33, 34, 52, 53, 63}[m_engine() % 9];
        double value = std::ldexp(1.0, exponent);
        for (int steps = int(m_engine() % 3); steps > 0; --steps)
            value = std::nextafter(value, (m_engine() & 1) ? kInf : -kInf);
        return Sign() * value;
    }
    double InRange()
    {
        const int exponent = int(m_engine() % 60) - 26; // 2^-26 to 2^34
        const double mantissa = double(m_engine() >> 11) * 0x1p-53;
        return Sign() * std::ldexp(1.0 + mantissa, exponent);
    }

public:
    explicit cValueSource(std::uint64_t seed)
        : m_engine(seed)
    { }

private:
    std::mt19937_64 m_engine;
};

// Comparison by bits tells -0.0 from 0.0 and lets a NaN equal the same NaN, neither of which ==
// does.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

std::size_t DifferentialCount()
{
    // TALLYFLOW_ROUND6_VALUES raises the count for a deeper run by hand.
    if (const char *count = std::getenv("TALLYFLOW_ROUND6_VALUES"))
        return std::strtoull(count, nullptr, 10);
    return 5000000;
}

} // namespace

// The first mismatches of one slice of the values, as messages.
std::vector<std::string> CompareSlice(std::uint64_t seed, std::size_t count)
{
    const cReferenceText reference;
    cValueSource source(seed);
    std::vector<std::string> failures;
    for (std::size_t i = 0; i < count && failures.size() < 10; ++i) {
        const double value = source.Next();
        const std::string text = reference.Format(value);
        const double expected = reference.Read(text);
        const double rounded = cNumberText::Round6(value);
        const double positive = cNumberText::Round6Positive(value);
        const std::string formatted = cNumberText::FormatFixed6(value);
        if (Bits(rounded) != Bits(expected) || Bits(positive) != Bits(expected) ||
            formatted != text) {
            char line[240];
            // %a shows a double exactly. The texts can run past 300 characters, so each is cut to
            // 40; with four %a fields of at most 24 characters the message then fits the 240
            // bytes.
            std::snprintf(line, sizeof line,
                          "value %a printf %.40s format %.40s round6 %a positive %a expected %a",
                          value, text.c_str(), formatted.c_str(), rounded, positive, expected);
            failures.emplace_back(line);
        }
    }
    return failures;
}

TEST(NumberText, Round6AndFormatMatchPrintfOverManyValues)
{
    const std::size_t count = DifferentialCount();
    // hardware_concurrency may return 0, which the clamp turns into one slice.
    const std::size_t slices = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    // Sized before the threads start, so each thread writes its own element and no lock is needed.
    std::vector<std::vector<std::string>> failures(slices);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < slices; ++i)
        threads.emplace_back([&failures, i, slices, count] {
            // The first count % slices slices take one value more: 5000000 values over 6 slices
            // are 833333 each with 2 left, so slices 0 and 1 get 833334. The slice number shifts
            // the seed, so the slices draw different sequences.
            failures[i] = CompareSlice(20240607 + i, count / slices + (i < count % slices));
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const auto &slice : failures)
        for (const std::string &failure : slice)
            ADD_FAILURE() << failure;
}

TEST(NumberText, SpecialValuesRoundLikeTheirText)
{
    const cReferenceText reference;
    const double quiet = std::numeric_limits<double>::quiet_NaN();
    const double cases[] = {0.0, -0.0, 1e-300, -4e-324, 4.9e-7, -4.9e-7, 5.1e-7, 0.0078125,
                            -0.0078125, 0.0234375, 2147483648.5, 9007199254740993.0, 1e300,
                            -1.7976931348623157e308, kInf, -kInf, quiet, -quiet, 1.0, -1.0, 7.0,
                            200000.0, -123456789.0, 4294967295.0, 8589934591.0, 0.5,
                            std::bit_cast<double>(std::uint64_t(0x7ff0000000000123)),
                            // the edges of the range that Round6Positive settles inline
                            0x1p-21, 0x1.fffffffffffffp-22, 0x1p33, 0x1.fffffffffffffp32,
                            4503599627.370496, 4503599627.3704967, 4503599627.3704953};
    for (const double value : cases) {
        SCOPED_TRACE(reference.Format(value));
        EXPECT_EQ(Bits(cNumberText::Round6(value)), Bits(reference.Round6(value)));
        EXPECT_EQ(Bits(cNumberText::Round6Positive(value)), Bits(reference.Round6(value)));
        EXPECT_EQ(Bits(cNumberText::Round6ViaText(value)), Bits(reference.Round6(value)));
        EXPECT_EQ(cNumberText::FormatFixed6(value), reference.Format(value));
    }
}

TEST(NumberText, NonFiniteTextsReadBackAsTheSameValues)
{
    EXPECT_EQ(cNumberText::FormatFixed6(kInf), "inf");
    EXPECT_EQ(cNumberText::FormatFixed6(-kInf), "-inf");
    EXPECT_EQ(cNumberText::FormatFixed6(std::numeric_limits<double>::quiet_NaN()), "nan");
    double value = 0;
    ASSERT_TRUE(cNumberText::Read("inf", value));
    EXPECT_EQ(value, kInf);
    ASSERT_TRUE(cNumberText::Read("-inf", value));
    EXPECT_EQ(value, -kInf);
    ASSERT_TRUE(cNumberText::Read("nan", value));
    EXPECT_TRUE(std::isnan(value));
}

// Leading spaces, a plus sign and hexadecimal are accepted. Whatever is left after the number
// rejects the whole text, be it one trailing space or the e of 1e, whose exponent has no digits.
TEST(NumberText, ReadAcceptsOnlyAWholeStandardNumber)
{
    struct Case
    {
        const char *text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},    {" 5", true, 5},         {"2.5", true, 2.5},
        {"1e3", true, 1000}, {"-3.000000", true, -3}, {"+4", true, 4},
        {".5", true, 0.5},   {"0x10", true, 16},      {"5 ", false, 0},
        {"1.5 ", false, 0},  {"", false, 0},          {"  ", false, 0},
        {"3abc", false, 0},  {"1e", false, 0},        {"Q1.CurCount", false, 0},
        {"2,5", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a Read that returns true without storing a value is caught.
        double value = -1;
        EXPECT_EQ(cNumberText::Read(c.text, value), c.number);
        if (c.number) {
            EXPECT_EQ(value, c.value);
        }
    }
    const std::string longText(100, ' ');
    double value = 0;
    EXPECT_TRUE(cNumberText::Read(longText + "7.25", value));
    EXPECT_EQ(value, 7.25);
}

// Some locale with a decimal comma, or null when the machine has none.
const char *FindCommaLocale()
{
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE",
                             "nl_NL.UTF-8", "it_IT.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            const bool comma = std::localeconv()->decimal_point[0] == ',';
            // setlocale changes the whole process, so C is restored before the next name is tried;
            // the separator has to be read first.
            std::setlocale(LC_ALL, "C");
            if (comma)
                return name;
        }
    }
    return nullptr;
}

TEST(NumberText, CommaLocaleChangesNothing)
{
    const char *name = FindCommaLocale();
    if (!name)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    std::setlocale(LC_ALL, name);
    double value = 0;
    // Everything is computed under the comma locale and checked only after C is back, so the
    // checks and later tests run in the usual locale.
    const bool read = cNumberText::Read("2.5", value);
    const bool commaRead = cNumberText::Read("2,5", value);
    const std::string text = cNumberText::FormatFixed6(2.5);
    const double rounded = cNumberText::Round6ViaText(1.0 / 3.0);
    // 2.75 needs a real division, 0.25 + 2.5, and is exact in binary.
    const double evaluated = cExpression("1/4+2.5").Evaluate();
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(evaluated, 2.75);
    EXPECT_TRUE(read);
    EXPECT_FALSE(commaRead);
    EXPECT_EQ(text, "2.500000");
    EXPECT_EQ(rounded, 0.333333);
}
