#pragma once
// Exact amounts: a 64-bit fixed-point number with four decimals, the currency
// arithmetic the accounting rules are written for. Amounts never pass through
// binary floating point between the database column and the XML text.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plat {

class Money {
public:
    static constexpr int kDecimals = 4;
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    // Whole units: Money(5) is 5.0000.
    constexpr explicit Money(int64_t units) : raw_(units * kScale) {}

    static constexpr Money fromRaw(int64_t raw) { Money m; m.raw_ = raw; return m; }
    // A scaled integer as Firebird stores NUMERIC/DECIMAL: value * 10^scale
    // (scale <= 0). Scales finer than four decimals round half away from zero.
    static Money fromScaled(int64_t value, int scale);
    // Nearest amount to a binary floating value (FLOAT/DOUBLE columns only).
    static Money fromDouble(double v);

    // "1234.56", "-0.01", "+3", "12." and ".5" are accepted; no thousands
    // separators, no exponent. More than four decimals round half away from zero.
    static std::optional<Money> tryParse(std::string_view text);
    static Money parse(std::string_view text);  // throws std::invalid_argument

    constexpr int64_t raw() const { return raw_; }
    // Value as the integer that a NUMERIC of the given scale stores, rounded
    // half away from zero.
    int64_t toScaled(int scale) const;
    double toDouble() const { return double(raw_) / kScale; }

    // Shortest exact text with a point: "1234.56", "10", "-0.5".
    std::string toString() const;
    // Fixed number of decimals (0..4), rounding half away from zero: "1234.50".
    std::string toString(int decimals) const;

    Money round(int decimals) const;  // half away from zero, 0..4 decimals
    Money truncate(int decimals) const;
    Money abs() const { return fromRaw(raw_ < 0 ? -raw_ : raw_); }
    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }
    int sign() const { return raw_ > 0 ? 1 : (raw_ < 0 ? -1 : 0); }

    Money operator-() const { return fromRaw(-raw_); }
    Money& operator+=(Money o) { raw_ = checkedAdd(raw_, o.raw_); return *this; }
    Money& operator-=(Money o) { raw_ = checkedAdd(raw_, -o.raw_); return *this; }
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend Money operator*(Money a, int64_t k);
    friend Money operator*(int64_t k, Money a) { return a * k; }
    // Currency product and quotient, rounded half away from zero to four decimals.
    friend Money operator*(Money a, Money b);
    friend Money operator/(Money a, Money b);  // throws std::domain_error on zero
    Money operator/(int64_t k) const;

    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

private:
    static int64_t checkedAdd(int64_t a, int64_t b);
    int64_t raw_ = 0;
};

}  // namespace plat
