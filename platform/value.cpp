/*
 * Keeps calendar dates as year, month and day, and turns them into a count of days from the Unix
 * epoch for arithmetic and weekdays. Value holds one of several kinds in a std::variant. The as*
 * accessors convert the held kind; those that can fail throw std::invalid_argument or
 * std::out_of_range. compare orders values across kinds: nulls first, then integers, amounts and
 * booleans exactly in 128 bits, floating values against these without rounding, dates with
 * timestamps, and any other mix by its text.
 */
#include "platform/value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace plat {

// --- Date --------------------------------------------------------------

int Date::daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gives 0, which makes valid() reject the date. Leap years are every
    // fourth year except centuries not divisible by 400.
    if (m < 1 || m > 12) return 0;
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return kDays[m - 1];
}

bool Date::valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

// Civil-from-days and days-from-civil (proleptic Gregorian).
int64_t Date::toDays() const {
    // Counts years from March, so the leap day is the last day of its year and January and
    // February belong to the year before. For the epoch day: y = 1969, era 4, yoe 369, doy 306,
    // doe 135080, and 4 × 146097 + 135080 - 719468 = 0.
    int y = year - (month <= 2);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = unsigned(y - era * 400);
    unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

Date Date::fromDays(int64_t z) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = int64_t(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{int(y + (m <= 2)), int(m), int(d)};
}

Date Date::addDays(int n) const { return fromDays(toDays() + n); }

int Date::dayOfWeek() const {
    int64_t d = toDays();  // 1970-01-01 was a Thursday (5)
    // Sunday is 1: day 0 gives (0 + 11) % 7 + 1 = 5. The + 7 keeps a negative remainder from going
    // below 0, so day -1 gives 4.
    return int(((d % 7) + 7 + 4) % 7) + 1;
}

Date Date::today() { return Timestamp::now().date; }

std::string Date::toIso() const {
    char b[16];
    // Years, months or days outside what the fixed two or four digits hold go through snprintf,
    // which widens the field instead of writing wrong digits.
    if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) {
        std::snprintf(b, sizeof b, "%04d-%02d-%02d", year, month, day);
        return b;
    }
    // Written for every date of every row read: formatting it by hand is far
    // cheaper than through printf.
    const char t[10] = {char('0' + year / 1000),     char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                        char('0' + year % 10),       '-',
                        char('0' + month / 10),      char('0' + month % 10),      '-',
                        char('0' + day / 10),        char('0' + day % 10)};
    return std::string(t, 10);
}

std::string Date::toBr() const {
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", day, month, year);
    return b;
}

bool Date::tryParse(const std::string& s, Date& out) {
    Date d;
    char sep1 = 0, sep2 = 0;
    // ISO comes first. The length check and the dash at index 4 reject shorter forms that sscanf
    // alone would accept; text after the tenth character is ignored.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d", &d.year, &d.month, &d.day) == 3 && s.size() >= 10 &&
        s[4] == '-') {
        if (!d.valid()) return false;
        out = d;
        return true;
    }
    // Then day/month/year, where day and month may each have one or two digits and both separators
    // must be slashes.
    if (std::sscanf(s.c_str(), "%2d%c%2d%c%4d", &d.day, &sep1, &d.month, &sep2, &d.year) == 5 &&
        sep1 == '/' && sep2 == '/') {
        if (!d.valid()) return false;
        out = d;
        return true;
    }
    return false;
}

std::string Time::toString() const {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", hour, minute, second);
    return b;
}

Timestamp Timestamp::now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return Timestamp{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
                     Time{tm.tm_hour, tm.tm_min, tm.tm_sec, 0}};
}

std::string Timestamp::toIso() const { return date.toIso() + "T" + time.toString(); }
std::string Timestamp::toBr() const { return date.toBr() + " " + time.toString(); }

bool Timestamp::tryParse(const std::string& s, Timestamp& out) {
    Timestamp ts;
    // The date comes from the first ten characters and the character at index 10 is skipped,
    // whatever it is. A time, when present, needs at least hours and minutes; seconds default to
    // 0.
    std::string datePart = s.substr(0, 10);
    if (!Date::tryParse(datePart, ts.date)) return false;
    if (s.size() > 11) {
        int h = 0, m = 0, sec = 0;
        if (std::sscanf(s.c_str() + 11, "%d:%d:%d", &h, &m, &sec) < 2) return false;
        if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
        ts.time = Time{h, m, sec, 0};
    }
    out = ts;
    return true;
}

// --- Value -------------------------------------------------------------

namespace {

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

int64_t Value::asInt() const {
    return std::visit(
        [](const auto& x) -> int64_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return 0;
            else if constexpr (std::is_same_v<T, int64_t>) return x;
            else if constexpr (std::is_same_v<T, Money>) return x.round(0).raw() / Money::kScale;
            else if constexpr (std::is_same_v<T, double>) return int64_t(x);
            else if constexpr (std::is_same_v<T, bool>) return x ? 1 : 0;
            else if constexpr (std::is_same_v<T, std::string>) {
                std::string t = trimmed(x);
                int64_t v = 0;
                auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
                // The whole trimmed text must be the number, so "12a" or an empty string throws
                // instead of giving 12 or 0.
                if (t.empty() || ec != std::errc() || p != t.data() + t.size())
                    throw std::invalid_argument("'" + x + "' não é um número inteiro válido");
                return v;
            } else if constexpr (std::is_same_v<T, Date>) return x.toDays();
            else throw std::invalid_argument("Value is not an integer");
        },
        v_);
}

Money Value::asMoney() const {
    return std::visit(
        [](const auto& x) -> Money {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return Money();
            else if constexpr (std::is_same_v<T, int64_t>) {
                // Scaling must not wrap: 10^15 units would read as a negative amount.
                constexpr int64_t kLimite = std::numeric_limits<int64_t>::max() / Money::kScale;
                if (x > kLimite || x < -kLimite)
                    throw std::out_of_range(std::to_string(x) + " is out of the range of an amount");
                return Money(x);
            } else if constexpr (std::is_same_v<T, Money>) return x;
            else if constexpr (std::is_same_v<T, double>) return Money::fromDouble(x);
            else if constexpr (std::is_same_v<T, bool>) return Money(x ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::string>) {
                auto m = Money::tryParse(trimmed(x));
                if (!m) throw std::invalid_argument("'" + x + "' is not a valid floating point value");
                return *m;
            } else throw std::invalid_argument("Value is not a number");
        },
        v_);
}

double Value::asDouble() const {
    if (isDouble()) return std::get<double>(v_);
    if (isInt()) return double(std::get<int64_t>(v_));
    if (isBool()) return std::get<bool>(v_) ? 1.0 : 0.0;
    // An amount is exact; a floating copy of it would not be.
    if (isMoney()) throw std::invalid_argument("An amount is not a floating point value");
    if (isString()) {
        std::string t = trimmed(std::get<std::string>(v_));
        try {
            size_t used = 0;
            // std::stod throws on text with no number. The catch turns that, like partly used
            // text, into the same invalid_argument.
            double d = std::stod(t, &used);
            if (used == t.size()) return d;
        } catch (...) {
        }
        throw std::invalid_argument("'" + std::get<std::string>(v_) +
                                    "' is not a valid floating point value");
    }
    throw std::invalid_argument("Value is not a number");
}

// On an rvalue holding a string, the text is moved out and the Value keeps a moved-from string;
// any other kind is formatted by the const overload.
std::string Value::asString() && {
    if (std::string* s = std::get_if<std::string>(&v_)) return std::move(*s);
    return static_cast<const Value&>(*this).asString();
}

std::string Value::asString() const& {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return "";
            else if constexpr (std::is_same_v<T, int64_t>) return std::to_string(x);
            else if constexpr (std::is_same_v<T, Money>) return x.toString();
            else if constexpr (std::is_same_v<T, double>) {
                char b[64];
                // %.15g keeps 15 significant digits and drops trailing zeros, so 0.1 prints as
                // 0.1.
                std::snprintf(b, sizeof b, "%.15g", x);
                return b;
            } else if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, Date>) return x.toBr();
            else if constexpr (std::is_same_v<T, Time>) return x.toString();
            else if constexpr (std::is_same_v<T, Timestamp>) {
                if (x.time == Time{}) return x.date.toBr();
                return x.toBr();
            } else if constexpr (std::is_same_v<T, bool>) return x ? "True" : "False";
        },
        v_);
}

Date Value::asDate() const {
    if (isDate()) return std::get<Date>(v_);
    if (isTimestamp()) return std::get<Timestamp>(v_).date;
    if (isNull()) return Date{};
    if (isString()) {
        Date d;
        if (Date::tryParse(trimmed(std::get<std::string>(v_)), d)) return d;
        throw std::invalid_argument("'" + std::get<std::string>(v_) + "' is not a valid date");
    }
    throw std::invalid_argument("Value is not a date");
}

Timestamp Value::asTimestamp() const {
    if (isTimestamp()) return std::get<Timestamp>(v_);
    if (isDate()) return Timestamp{std::get<Date>(v_), Time{}};
    if (isNull()) return Timestamp{};
    if (isString()) {
        Timestamp t;
        if (Timestamp::tryParse(trimmed(std::get<std::string>(v_)), t)) return t;
        throw std::invalid_argument("'" + std::get<std::string>(v_) + "' is not a valid date and time");
    }
    throw std::invalid_argument("Value is not a date and time");
}

bool Value::asBool() const {
    if (isBool()) return std::get<bool>(v_);
    if (isNull()) return false;
    if (isString()) {
        const std::string& s = std::get<std::string>(v_);
        // Only these five exact strings are true; anything else, "false" and " 1" included, is
        // false. Other kinds go through asInt, so a floating 0.9 is false.
        return s == "True" || s == "TRUE" || s == "true" || s == "1" || s == "S";
    }
    return asInt() != 0;
}

namespace {

using Int128 = __int128;

template <typename T>
int sign(T x, T y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

// An exact number other than a floating one: `raw` / `scale` (scale 1 for
// integers, Money::kScale for amounts).
struct Exact {
    Int128 raw;
    int64_t scale;
};

// Sign of d - e, computed without rounding either side. Not-a-number comes
// after every number.
int compareExact(double d, const Exact& e) {
    // NaN is greater than any exact value. A negative d is mirrored by negating both sides and
    // then the answer.
    if (std::isnan(d)) return 1;
    if (d < 0) return -compareExact(-d, Exact{-e.raw, e.scale});
    if (e.raw < 0) return 1;
    if (d >= 0x1p64) return 1;  // beyond every integer and amount
    // From here d is not negative and below 2^64, so its integer part fits uint64_t and is
    // compared with the exact value's quotient first.
    const double inteira = std::floor(d);
    const double fracao = d - inteira;  // exact: d is not negative
    const Int128 q = e.raw / e.scale, r = e.raw % e.scale;
    const Int128 n = Int128(uint64_t(inteira));
    if (n != q) return n < q ? -1 : 1;
    if (fracao == 0) return r == 0 ? 0 : -1;
    if (r == 0) return 1;
    // fracao = m / 2^deslocamento with m a 53-bit integer; compare it with r / scale.
    int expoente = 0;
    const double mantissa = std::frexp(fracao, &expoente);
    const Int128 m = Int128(int64_t(std::ldexp(mantissa, 53)));
    const int deslocamento = 53 - expoente;
    if (deslocamento > 100) return -1;  // fracao < 2^-47, below any r / scale
    // frexp gives a mantissa in [0.5, 1), so m has 53 bits. For d = 2.5 against two and a half:
    // fracao 0.5 gives mantissa 0.5, expoente 0, m = 2^52 and deslocamento 53. The test is then
    // 2^52 × scale against r × 2^53, equal when r is half the scale.
    return sign(m * e.scale, r << deslocamento);
}

// Amounts keep their raw value at Money::kScale; everything else goes through asInt at scale 1, so
// a bool is 0 or 1.
Exact exactOf(const Value& v) {
    if (v.isMoney()) return Exact{v.asMoney().raw(), Money::kScale};
    return Exact{v.asInt(), 1};
}

}  // namespace

int Value::compare(const Value& a, const Value& b) {
    // The kinds sorts meet most, settled before the general rules (which
    // give these the same answers).
    if (a.v_.index() == b.v_.index()) {
        if (const std::string* x = std::get_if<std::string>(&a.v_)) {
            const int c = x->compare(std::get<std::string>(b.v_));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (const int64_t* x = std::get_if<int64_t>(&a.v_)) return sign(*x, std::get<int64_t>(b.v_));
    }
    bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    bool anum = a.isInt() || a.isMoney() || a.isBool();
    bool bnum = b.isInt() || b.isMoney() || b.isBool();
    if (anum && bnum) {
        // Brought to the finer scale in 128 bits: neither side can wrap.
        const Exact x = exactOf(a), y = exactOf(b);
        // An integer's raw value is multiplied by kScale and an amount's by 1, so the integer 1
        // and an amount of 1.00 compare equal.
        return sign(x.raw * (Money::kScale / x.scale), y.raw * (Money::kScale / y.scale));
    }
    if (a.isDouble() && b.isDouble()) {
        const double x = std::get<double>(a.v_), y = std::get<double>(b.v_);
        // NaN sorts after every other floating value and equals another NaN, unlike the built-in
        // comparison.
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
        return sign(x, y);
    }
    if (a.isDouble() && bnum) return compareExact(std::get<double>(a.v_), exactOf(b));
    if (anum && b.isDouble()) return -compareExact(std::get<double>(b.v_), exactOf(a));
    if ((a.isDate() || a.isTimestamp()) && (b.isDate() || b.isTimestamp())) {
        // A date compares as a timestamp with a default Time, so it equals a timestamp of the same
        // date whose time is the default.
        auto x = a.asTimestamp(), y = b.asTimestamp();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.v_.index() != b.v_.index()) {
        // Any other mix of kinds compares by asString text, byte by byte. A Time against an
        // integer compares "hh:mm:ss" with the integer's digits, and a date against a string uses
        // the day/month/year form.
        std::string x = a.asString(), y = b.asString();
        int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.isString()) {
        int c = std::get<std::string>(a.v_).compare(std::get<std::string>(b.v_));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.isTime()) {
        auto x = std::get<Time>(a.v_), y = std::get<Time>(b.v_);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return 0;
}

}  // namespace plat
