/*
 * Keeps each amount as a signed 64-bit count of ten-thousandths and does every scaling, product
 * and quotient in 128-bit integers, narrowing back through one check that throws
 * std::overflow_error. Rounding of scaled values goes through divRound, half away from zero, so
 * fromScaled, toScaled, round, toString and the currency operators agree on ties; truncate alone
 * cuts toward zero. tryParse builds the raw count digit by digit without floating point and rounds
 * on the fifth decimal itself; parse and both toString forms sit on top of tryParse and round.
 */
#include "platform/money.h"

#include <cmath>
#include <limits>

namespace plat {
namespace {

// Index k holds 10^k, from 0 through 18, the largest power of ten an int64_t holds.
constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                              100000000, 1000000000, 10000000000, 100000000000,
                              1000000000000, 10000000000000, 100000000000000,
                              1000000000000000, 10000000000000000, 100000000000000000,
                              1000000000000000000};

// Integer quotient rounded half away from zero.
__int128 divRound(__int128 n, __int128 d) {
    // A positive divisor lets the sign of n alone pick the rounding direction: -7 / 2 gives q = -3
    // and r = 1, 2 * 1 >= 2, so q becomes -4, half away from zero.
    if (d < 0) { n = -n; d = -d; }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) r = -r;
    if (2 * r >= d) q += (n < 0 ? -1 : 1);
    return q;
}

// Every 128-bit intermediate comes back through here, so a result outside int64_t throws instead
// of wrapping.
int64_t narrow(__int128 v) {
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw std::overflow_error("Money overflow");
    return int64_t(v);
}

}  // namespace

int64_t Money::checkedAdd(int64_t a, int64_t b) {
    int64_t r;
    // The builtin reports the overflow instead of wrapping, so += and -= throw rather than keep a
    // wrapped sum.
    if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("Money overflow");
    return r;
}

Money Money::fromScaled(int64_t value, int scale) {
    if (scale > 0) return fromRaw(narrow(__int128(value) * kPow10[scale] * kScale));
    int decimals = -scale;
    // Scale -2 multiplies by 10^(4-2): a stored 12345 becomes raw 1234500, that is 123.45.
    if (decimals <= kDecimals) return fromRaw(narrow(__int128(value) * kPow10[kDecimals - decimals]));
    if (decimals > 18) return Money();
    // Scale -6 divides by 100 with rounding: 1234550 becomes raw 12346, that is 1.2346.
    return fromRaw(narrow(divRound(value, kPow10[decimals - kDecimals])));
}

Money Money::fromDouble(double v) {
    double scaled = std::round(v * kScale);
    // 9.2e18 lies below the int64_t limit of about 9.22e18, so the cast that follows is defined;
    // NaN and infinities fail isfinite.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18) throw std::overflow_error("Money overflow");
    return fromRaw(int64_t(scaled));
}

int64_t Money::toScaled(int scale) const {
    int decimals = -scale;
    // Scale -6 is finer than the stored four decimals and multiplies exactly; scale -2 divides
    // with rounding, raw 12345 (1.2345) giving 123.
    if (decimals >= kDecimals) return narrow(__int128(raw_) * kPow10[decimals - kDecimals]);
    return narrow(divRound(raw_, kPow10[kDecimals - decimals]));
}

std::optional<Money> Money::tryParse(std::string_view s) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; ++i; }
    __int128 whole = 0;
    int digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        whole = whole * 10 + (s[i] - '0');
        // Checking after each digit keeps whole within int64_t, so whole * kScale below cannot
        // overflow 128 bits; a total too large is caught at the end.
        if (whole > std::numeric_limits<int64_t>::max()) return std::nullopt;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
            // Four decimals are kept, the fifth decides rounding and later ones are read but
            // ignored: "0.12345" gives raw 1234 + 1 = 1235.
            if (fracDigits < kDecimals) { frac = frac * 10 + (s[i] - '0'); ++fracDigits; }
            else if (fracDigits == kDecimals) { roundUp = s[i] >= '5'; ++fracDigits; }
        }
    }
    // digits counts both sides of the point, so "12." and ".5" pass while "", "-" and "." fail, as
    // does any other trailing character.
    if (i != s.size() || digits == 0) return std::nullopt;
    // Pads a short fraction to four places: ".5" has frac 5 and becomes 5000.
    for (int k = std::min(fracDigits, kDecimals); k < kDecimals; ++k) frac *= 10;
    __int128 raw = whole * kScale + frac + (roundUp ? 1 : 0);
    // The sign comes after rounding the magnitude, so "-0.00005" gives raw -1, away from zero.
    if (neg) raw = -raw;
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return fromRaw(int64_t(raw));
}

Money Money::parse(std::string_view text) {
    auto m = tryParse(text);
    if (!m) throw std::invalid_argument("'" + std::string(text) + "' não é um valor válido");
    return *m;
}

std::string Money::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > kDecimals) decimals = kDecimals;
    // Rounds first, then splits: 1.05 with two decimals is raw 10500, whole 1, frac 10500 % 10000
    // / 100 = 5.
    int64_t r = round(decimals).raw_;
    // The magnitude is taken in 128 bits so the most negative raw value negates without overflow.
    unsigned __int128 a = r < 0 ? -(__int128)r : r;
    uint64_t whole = uint64_t(a / kScale);
    uint64_t frac = uint64_t(a % kScale) / kPow10[kDecimals - decimals];
    std::string out = r < 0 ? "-" : "";
    out += std::to_string(whole);
    if (decimals > 0) {
        std::string f = std::to_string(frac);
        out += '.';
        // Left-pads the fraction with zeros: frac 5 at two decimals prints as "05".
        out.append(decimals - f.size(), '0');
        out += f;
    }
    return out;
}

std::string Money::toString() const {
    std::string s = toString(kDecimals);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

Money Money::round(int decimals) const {
    if (decimals >= kDecimals) return *this;
    if (decimals < 0) decimals = 0;
    int64_t unit = kPow10[kDecimals - decimals];
    // Rounds to a multiple of the unit: 1.2350 to two decimals is divRound(12350, 100) * 100 =
    // 12400, that is 1.24.
    return fromRaw(narrow(divRound(raw_, unit) * unit));
}

Money Money::truncate(int decimals) const {
    if (decimals >= kDecimals) return *this;
    if (decimals < 0) decimals = 0;
    int64_t unit = kPow10[kDecimals - decimals];
    // Integer division cuts toward zero for both signs: -1.2399 to two decimals is -12399 / 100 *
    // 100 = -12300.
    return fromRaw(raw_ / unit * unit);
}

Money operator*(Money a, int64_t k) { return Money::fromRaw(narrow(__int128(a.raw_) * k)); }

Money operator*(Money a, Money b) {
    // The raw product carries eight decimals and is divided back by kScale: 1.5 * 2 is 15000 *
    // 20000 / 10000 = 30000.
    return Money::fromRaw(narrow(divRound(__int128(a.raw_) * b.raw_, Money::kScale)));
}

Money operator/(Money a, Money b) {
    if (b.raw_ == 0) throw std::domain_error("Division by zero");
    // Scaling the dividend first keeps four decimals in the quotient: 1 / 3 is 100000000 / 30000,
    // rounded to 3333.
    return Money::fromRaw(narrow(divRound(__int128(a.raw_) * Money::kScale, b.raw_)));
}

Money Money::operator/(int64_t k) const {
    if (k == 0) throw std::domain_error("Division by zero");
    // k is a plain count, so raw divides directly: raw 10 / 4 rounds half away from zero to 3.
    return fromRaw(narrow(divRound(raw_, k)));
}

}  // namespace plat
