/*
 * Converts text between Windows-1252 bytes and UTF-8, using a 32-entry table for bytes 0x80 to
 * 0x9F and the identity for every other byte. codePointOf and byteOf map one character each way,
 * appendUtf8 and nextCodePoint encode and decode one UTF-8 character, and toUtf8, fromUtf8 and
 * length walk whole texts with them. Nothing is shared but the constant table, so calls need no
 * order.
 */
#include "platform/win1252.h"

namespace plat::win1252 {
namespace {

// 0x80..0x9F; the rest of the upper half equals Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t codePointOf(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
    return b;
}

// Direct for ASCII and 0xA0..0xFF; any other code point is found only by a linear search of the
// table, and gives -1 when the table lacks it.
int byteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

// Picks 1 to 4 bytes by range: 0xE9, below 0x800, becomes 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Precondition: pos < s.size(), since s[pos] is read unchecked.
char32_t nextCodePoint(std::string_view s, size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) { ++pos; return c; }
    int extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { ++pos; return 0xFFFD; }
    // A sequence cut short by the end of the text gives U+FFFD and skips only its lead byte.
    if (pos + extra >= s.size()) { ++pos; return 0xFFFD; }
    for (int i = 1; i <= extra; ++i) {
        unsigned char d = static_cast<unsigned char>(s[pos + i]);
        // Only the lead byte is skipped, so the bad byte is read again as a new start on the next
        // call.
        if ((d & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
        cp = (cp << 6) | (d & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

std::string toUtf8(std::string_view bytes) {
    // Most texts a database hands over are plain ASCII: copied at once, and
    // a text with accents copied in ASCII runs between them.
    size_t k = 0;
    while (k < bytes.size() && static_cast<unsigned char>(bytes[k]) < 0x80) ++k;
    if (k == bytes.size()) return std::string(bytes);
    std::string out;
    // Each high byte grows to two or three UTF-8 bytes; an eighth extra covers texts with a few
    // accents.
    out.reserve(bytes.size() + bytes.size() / 8);
    out.assign(bytes.data(), k);
    while (k < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[k]);
        if (b >= 0x80) {
            appendUtf8(out, codePointOf(b));
            ++k;
            continue;
        }
        size_t fim = k;
        while (fim < bytes.size() && static_cast<unsigned char>(bytes[fim]) < 0x80) ++fim;
        out.append(bytes.data() + k, fim - k);
        k = fim;
    }
    return out;
}

std::string fromUtf8(std::string_view s, char replacement) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c < 0x80) { out += char(c); ++pos; continue; }
        // A cut sequence may give several replacements: bytes E2 82 at the end give U+FFFD for the
        // lead, then again for the stray 82, so two replacement bytes.
        int b = byteOf(nextCodePoint(s, pos));
        out += b < 0 ? replacement : char(b);
    }
    return out;
}

// Each malformed byte counts as one character, because nextCodePoint advances one byte for it.
size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) nextCodePoint(s, pos);
    return n;
}

}  // namespace plat::win1252
