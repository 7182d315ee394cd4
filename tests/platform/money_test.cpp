/*
 * Tests Money, an exact decimal amount with four decimal places. The tests cover parsing and
 * formatting, rounding half away from zero, checked arithmetic, and conversion to and from scaled
 * integers. They also cover the win1252 helpers that convert between Windows-1252 bytes and UTF-8.
 */
#include "platform/money.h"

#include <gtest/gtest.h>

#include "platform/win1252.h"

using plat::Money;

namespace {

TEST(Money, ParsesAndFormatsExactly) {
    // shortest is toString() with trailing zeros dropped; two is toString(2), rounded to two
    // decimals.
    struct Case { const char* in; const char* shortest; const char* two; };
    // 922337203685477.5807 is INT64_MAX ten-thousandths, the largest value parse accepts.
    // "0.00005" already rounds to 0.0001 on parsing, and toString(2) shows that as 0.00 with no
    // sign.
    const Case cases[] = {
        {"1234.56", "1234.56", "1234.56"}, {"-0.01", "-0.01", "-0.01"}, {"0", "0", "0.00"},
        {"+3", "3", "3.00"}, {"12.", "12", "12.00"}, {".5", "0.5", "0.50"},
        {"9999999999999.99", "9999999999999.99", "9999999999999.99"},
        {"0.00005", "0.0001", "0.00"},     // fifth decimal rounds half away from zero
        {"-0.00005", "-0.0001", "0.00"},
        {"1.23454", "1.2345", "1.23"},
        {"922337203685477.5807", "922337203685477.5807", "922337203685477.58"},
    };
    for (const Case& c : cases) {
        Money m = Money::parse(c.in);
        EXPECT_EQ(m.toString(), c.shortest) << c.in;
        EXPECT_EQ(m.toString(2), c.two) << c.in;
    }
    // The last case is one ten-thousandth past the largest accepted value.
    for (const char* bad : {"", "-", "1,5", "1.2.3", "abc", "1e5", " 1", "922337203685477.5808"})
        EXPECT_FALSE(Money::tryParse(bad).has_value()) << bad;
    // parse throws where tryParse returns an empty optional.
    EXPECT_THROW(Money::parse("x"), std::invalid_argument);
}

TEST(Money, RoundsHalfAwayFromZero) {
    struct Case { const char* in; int decimals; const char* out; };
    const Case cases[] = {
        {"1.005", 2, "1.01"}, {"-1.005", 2, "-1.01"}, {"1.0049", 2, "1"}, {"2.5", 0, "3"},
        {"-2.5", 0, "-3"}, {"0.125", 2, "0.13"}, {"1.23456", 4, "1.2346"}, {"0.4999", 0, "0"},
    };
    // toString() drops trailing zeros after rounding: 1.0049 rounds to 1.00 and shows "1", while
    // 0.125 rounds to 0.13.
    for (const Case& c : cases) EXPECT_EQ(Money::parse(c.in).round(c.decimals).toString(), c.out) << c.in;
    // truncate cuts toward zero, so -1.239 gives -1.23, not -1.24.
    EXPECT_EQ(Money::parse("-1.239").truncate(2).toString(), "-1.23");
}

TEST(Money, ArithmeticIsExactAndChecked) {
    Money a = Money::parse("0.1"), b = Money::parse("0.2");
    // 0.1 + 0.2 is exactly 0.3 here, unlike in binary floating point.
    EXPECT_EQ(a + b, Money::parse("0.3"));
    EXPECT_EQ(Money::parse("100") - Money::parse("0.01"), Money::parse("99.99"));
    EXPECT_EQ(Money::parse("1.5") * Money::parse("1.5"), Money::parse("2.25"));
    // Quotients round to four decimals: 10/3 = 3.33333… gives 3.3333 and 20/3 = 6.66666… gives
    // 6.6667.
    EXPECT_EQ(Money::parse("10") / Money::parse("3"), Money::parse("3.3333"));
    EXPECT_EQ(Money::parse("20") / Money::parse("3"), Money::parse("6.6667"));
    EXPECT_EQ(Money::parse("-1") / int64_t(8), Money::parse("-0.125"));
    EXPECT_EQ(Money::parse("12.34") * int64_t(3), Money::parse("37.02"));
    // fromScaled(v, e) reads v × 10^e: -123456 × 10^-2 = -1234.56.
    EXPECT_EQ(Money::fromScaled(-123456, -2), Money::parse("-1234.56"));
    // 123456789 × 10^-6 = 123.456789, rounded to four decimals as 123.4568.
    EXPECT_EQ(Money::fromScaled(123456789, -6), Money::parse("123.4568"));
    // toScaled(-2) counts hundredths: -123456.5 rounds away from zero to -123457.
    EXPECT_EQ(Money::parse("-1234.565").toScaled(-2), -123457);
    EXPECT_EQ(Money::parse("-3").abs(), Money(3));
    EXPECT_LT(Money::parse("-0.01"), Money());
    EXPECT_THROW(Money::parse("1") / Money(), std::domain_error);
    EXPECT_THROW(Money::fromRaw(INT64_MAX) + Money::fromRaw(1), std::overflow_error);
    Money sum;
    // A thousand additions of 0.01 land exactly on 10, with no drift.
    for (int i = 0; i < 1000; ++i) sum += Money::parse("0.01");
    EXPECT_EQ(sum, Money(10));
}

TEST(Win1252, RoundTripsEveryByteAndReplacesWhatItLacks) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    EXPECT_EQ(plat::win1252::fromUtf8(plat::win1252::toUtf8(all)), all);
    EXPECT_EQ(plat::win1252::fromUtf8("€ ç Ÿ"), "\x80 \xE7 \x9F");
    // Each character Windows-1252 lacks becomes a single '?', even the four-byte UTF-8 sequence.
    EXPECT_EQ(plat::win1252::fromUtf8("a✓b\xF0\x9F\x98\x80"), "a?b?");
    // A UTF-8 sequence cut short at the end also becomes '?'.
    EXPECT_EQ(plat::win1252::fromUtf8("bad\xC3"), "bad?");
    // length counts characters, not UTF-8 bytes.
    EXPECT_EQ(plat::win1252::length("Ação€"), 5u);
    // ASCII runs before, between and after the accented letters, and none.
    const std::pair<std::string, std::string> casos[] = {
        {"", ""},
        {"PREFEITURA", "PREFEITURA"},
        {"A\xE7\xE3o", "Ação"},
        {"\xC9 S\xE3o Paulo \x80", "É São Paulo €"},
        {"\xE7\xE3", "çã"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // The embedded NUL case shows that conversion does not stop at a zero byte.
    for (const auto& [bytes, texto] : casos) EXPECT_EQ(plat::win1252::toUtf8(bytes), texto) << texto;
}

}  // namespace
