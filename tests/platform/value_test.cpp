/*
 * Tests plat::Value. compare must order integers, Money amounts, doubles, booleans and null by
 * exact value, and the reversed comparison must give the opposite sign. An amount refuses to be
 * read as a double, and an integer outside Money's range refuses to become an amount. Date::toIso
 * writes zero-padded year, month and day.
 */
#include "platform/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using plat::Money;
using plat::Value;

namespace {

// Sorting and locating rest on this order: numbers of any kind compare by
// their exact value, however large, never through a rounded copy.
struct Ordem {
    const char* nome;
    Value a, b;
    int esperado;  // sign of a - b
};

void PrintTo(const Ordem& o, std::ostream* os) { *os << o.nome; }

struct CompareTest : ::testing::TestWithParam<Ordem> {};

TEST_P(CompareTest, NumbersCompareByTheirExactValue) {
    const Ordem& o = GetParam();
    EXPECT_EQ(Value::compare(o.a, o.b), o.esperado);
    // Swapping the operands must negate the sign.
    EXPECT_EQ(Value::compare(o.b, o.a), -o.esperado) << "the order is antisymmetric";
}

constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();
// The largest amount: raw int64 maximum at four decimal places, 922337203685477.5807.
const Money kMaxMoney = Money::fromRaw(kMaxInt);

INSTANTIATE_TEST_SUITE_P(
    Numeros, CompareTest,
    ::testing::Values(
        // An integer above the amount's range (10^15 units need 10^19 scaled).
        Ordem{"IntegerTenToTheFifteenAboveZero", Value(int64_t(1000000000000000)), Value(0), 1},
        Ordem{"IntegerTenToTheFifteenAboveZeroAmount", Value(int64_t(1000000000000000)), Value(Money()), 1},
        Ordem{"IntegerAboveTheLargestAmount", Value(int64_t(922337203685478)), Value(kMaxMoney), 1},
        Ordem{"NegativeIntegerBelowTheSmallestAmount", Value(-int64_t(922337203685478)), Value(-kMaxMoney), -1},
        Ordem{"LargestIntegers", Value(kMaxInt), Value(kMaxInt - 1), 1},
        Ordem{"IntegerEqualToAmount", Value(int64_t(922337203685477)), Value(Money::parse("922337203685477")), 0},
        Ordem{"AmountOneTenThousandthAboveInteger", Value(Money::parse("922337203685477.0001")),
              Value(int64_t(922337203685477)), 1},
        // Amounts that one double cannot tell apart.
        Ordem{"AmountsOneTenThousandthApart", Value(kMaxMoney), Value(Money::fromRaw(kMaxInt - 1)), 1},
        Ordem{"CentsOfLargeAmounts", Value(Money::parse("90071992547409.93")), Value(Money::parse("90071992547409.92")),
              1},
        // A floating value is taken at its exact binary value.
        Ordem{"DoubleTenthAboveAmountTenth", Value(0.1), Value(Money::parse("0.1")), 1},
        Ordem{"DoubleQuarterEqualsAmountQuarter", Value(0.25), Value(Money::parse("0.25")), 0},
        Ordem{"DoubleBelowLargeAmount", Value(9007199254740992.0), Value(int64_t(9007199254740993)), -1},
        Ordem{"NegativeDoubleAboveAmount", Value(-0.00001), Value(Money::parse("-0.0001")), 1},
        Ordem{"TinyDoubleAboveZeroAmount", Value(1e-300), Value(Money()), 1},
        Ordem{"HugeDoubleAboveLargestInteger", Value(1e300), Value(kMaxInt), 1},
        Ordem{"NegativeInfinityBelowSmallestAmount", Value(-std::numeric_limits<double>::infinity()),
              Value(-kMaxMoney), -1},
        Ordem{"NotANumberAfterEveryNumber", Value(std::nan("")), Value(kMaxInt), 1},
        Ordem{"TrueAboveZeroAmount", Value(true), Value(Money()), 1},
        Ordem{"NullBeforeNumbers", Value(), Value(-kMaxMoney), -1}),
    [](const ::testing::TestParamInfo<Ordem>& i) { return std::string(i.param.nome); });

TEST(Value, AmountsAreNeverReadAsFloatingValues) {
    // Reading an amount as a double throws invalid_argument, while an integer and the string "0.5"
    // convert.
    EXPECT_THROW(Value(Money::parse("0.1")).asDouble(), std::invalid_argument);
    EXPECT_EQ(Value(int64_t(1000000000000000)).asDouble(), 1e15) << "an integer converts without an amount";
    EXPECT_EQ(Value("0.5").asDouble(), 0.5);
}

TEST(Value, AnIntegerBeyondTheAmountsRangeIsNoAmount) {
    // 10^15 needs 10^19 in ten-thousandths, beyond int64, so asMoney throws out_of_range;
    // -922337203685477 fits.
    EXPECT_THROW(Value(int64_t(1000000000000000)).asMoney(), std::out_of_range);
    EXPECT_EQ(Value(int64_t(-922337203685477)).asMoney(), Money::parse("-922337203685477"));
}

TEST(Value, DatesWriteAsYearMonthDayWithTheirZeros) {
    EXPECT_EQ((plat::Date{2013, 3, 1}).toIso(), "2013-03-01");
    // Year 1 is padded to four digits.
    EXPECT_EQ((plat::Date{1, 12, 31}).toIso(), "0001-12-31");
    EXPECT_EQ((plat::Date{9999, 10, 9}).toIso(), "9999-10-09");
    EXPECT_EQ((plat::Date{2024, 2, 29}).toIso(), "2024-02-29");
}

}  // namespace
