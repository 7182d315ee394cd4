#pragma once
// A database value as the program handles it: null, integer, exact amount,
// floating number, text (UTF-8), date, time, date-time or boolean.

#include <compare>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/money.h"

namespace plat {

struct Date {
    int year = 0, month = 0, day = 0;
    bool valid() const;
    int dayOfWeek() const;        // 1 = Sunday .. 7 = Saturday
    Date addDays(int n) const;
    static Date today();
    static Date fromDays(int64_t daysSinceEpoch);  // 1970-01-01 = 0
    int64_t toDays() const;
    static int daysInMonth(int year, int month);
    std::string toIso() const;    // "2013-12-31"
    std::string toBr() const;     // "31/12/2013"
    static bool tryParse(const std::string& text, Date& out);  // ISO or DD/MM/YYYY
    friend auto operator<=>(const Date&, const Date&) = default;
};

struct Time {
    int hour = 0, minute = 0, second = 0;
    int fraction = 0;  // ten-thousandths of a second, as Firebird keeps them
    std::string toString() const;  // "HH:MM:SS"
    friend auto operator<=>(const Time&, const Time&) = default;
};

struct Timestamp {
    Date date;
    Time time;
    static Timestamp now();  // local time, whole seconds
    std::string toIso() const;  // "2013-12-31T23:59:59"
    std::string toBr() const;   // "31/12/2013 23:59:59"
    static bool tryParse(const std::string& text, Timestamp& out);
    friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

class Value {
public:
    using Storage = std::variant<std::monostate, int64_t, Money, double, std::string, Date, Time,
                                 Timestamp, bool>;
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(int64_t(v)) {}
    Value(long v) : v_(int64_t(v)) {}
    Value(long long v) : v_(int64_t(v)) {}
    Value(Money v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(Date v) : v_(v) {}
    Value(Time v) : v_(v) {}
    Value(Timestamp v) : v_(v) {}
    Value(bool v) : v_(v) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInt() const { return std::holds_alternative<int64_t>(v_); }
    bool isMoney() const { return std::holds_alternative<Money>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isDate() const { return std::holds_alternative<Date>(v_); }
    bool isTime() const { return std::holds_alternative<Time>(v_); }
    bool isTimestamp() const { return std::holds_alternative<Timestamp>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }

    // Conversions in the manner of a dataset field: null reads as 0 or empty;
    // a text that is not a number raises std::invalid_argument with the text
    // "'x' não é um número inteiro válido"; a real number or a date keeps the text the error translator recognises.
    int64_t asInt() const;
    // An integer beyond the amount's range raises std::out_of_range.
    Money asMoney() const;
    // Never of an amount (std::invalid_argument): amounts stay exact.
    double asDouble() const;
    std::string asString() const&;  // amounts "1234.56", dates "DD/MM/YYYY"
    std::string asString() &&;      // the same; a text is moved out, not copied
    Date asDate() const;
    Timestamp asTimestamp() const;
    bool asBool() const;

    const Storage& storage() const { return v_; }
    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }
    // Total order used by sorting: null first, then by kind, then by value.
    // Integers, amounts and floating values compare by their exact numeric
    // value, whatever their size (a floating value at its binary value, so
    // 0.1 lies above the amount 0.1); not-a-number comes after every number.
    static int compare(const Value& a, const Value& b);

private:
    Storage v_;
};

}  // namespace plat
