#pragma once
// Case rules of the program's own text handling: only the letters a to z
// change case; accented letters stay as they are.

#include <string>
#include <string_view>

namespace plat {

inline std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return r;
}

// Every character up to the space: the blanks of a trim that also drops
// control characters.
inline constexpr std::string_view kControlAndSpace{
    "\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17\20\21\22\23\24\25\26\27\30\31\32\33\34\35\36\37 ", 33};

// `s` without the characters of `blanks` at either end.
inline std::string trimmed(std::string_view s, std::string_view blanks) {
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(blanks) - a + 1));
}

// The trim the program means when it says "trimmed": blanks and every
// control character (tab, CR, LF, NUL...) go at both ends, so a value typed
// with a stray tab is the same value everywhere.
inline std::string apara(std::string_view s) { return trimmed(s, kControlAndSpace); }

// Only spaces go, for the few places that must keep a tab or CR at the ends.
inline std::string aparaBrancos(std::string_view s) { return trimmed(s, " "); }

inline bool iequalsAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace plat
