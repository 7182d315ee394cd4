/*
 * Loads a file, or a copy of bytes, into one buffer, decides from a byte order mark and the XML
 * declaration whether it reads as UTF-8 or Windows-1252, and indexes where lines start; after
 * construction the buffer is only read. Lines are handed out as byte views and decoded into
 * QString on demand, whole or as a slice from a character column. In UTF-8 a column is found by
 * walking characters from the line start or, on lines past LONG_LINE bytes, from the nearest entry
 * of a per-line column index kept in a mutex-guarded cache. Search upper-cases both sides one code
 * point at a time and scans each line in bounded chunks.
 */
#include "platform/textbuffer.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <limits>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/win1252.h"

namespace plat {

namespace {

using Byte = unsigned char;

constexpr char32_t REPLACEMENT = 0xFFFD;
// Characters between two entries of a long line's column index.
constexpr std::size_t COLUMN_STEP = 1024;
// Long lines whose column index is kept; more than a screenful of them.
constexpr std::size_t KEPT_INDEXES = 512;
// Characters decoded at a time when searching.
constexpr std::size_t SEARCH_CHUNK = 64 * 1024;

// One character of UTF-8 at p (p < end): its code point and length. A byte
// that starts no valid sequence (overlong forms, surrogates and values past
// U+10FFFF included) is one U+FFFD of length 1, so every byte belongs to
// exactly one character and columns never depend on how far one looks.
inline std::size_t decodeUtf8(const Byte* p, const Byte* end, char32_t& cp) {
    const unsigned c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // The bytes still available from p; a continuation test past them fails, so a sequence cut
    // short by the end of the line decodes as U+FFFD of length 1.
    const std::size_t left = std::size_t(end - p);
    auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i < left && p[i] >= lo && p[i] <= hi;
    };
    // Lead bytes C0 and C1 are left out because they could only start overlong two-byte forms.
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    if (c >= 0xC2 && c <= 0xDF) {
        if (cont(1)) {
            cp = ((c & 0x1F) << 6) | (p[1] & 0x3F);
            return 2;
        }
    } else if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be A0 or more, ruling out overlong three-byte forms; after
        // ED it must be 9F or less, ruling out the surrogates D800 to DFFF.
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = c == 0xED ? 0x9F : 0xBF;
        if (cont(1, lo, hi) && cont(2)) {
            cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            return 3;
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        // After F0 the second byte must be 90 or more (no overlong forms); after F4 at most 8F, so
        // nothing passes U+10FFFF. Lead bytes from F5 up fall through to the replacement.
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
        if (cont(1, lo, hi) && cont(2) && cont(3)) {
            cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            return 4;
        }
    }
    cp = REPLACEMENT;
    return 1;
}

// True when no byte of the eight at p has its high bit set, that is when all eight are ASCII;
// memcpy reads them whatever p's alignment.
inline bool eightAscii(const Byte* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

// Walks up to `n` UTF-8 characters from p; returns where it stopped and adds
// the characters passed to `walked`.
const Byte* walkUtf8(const Byte* p, const Byte* end, std::size_t n, std::size_t& walked) {
    std::size_t done = 0;
    while (done < n && p < end) {
        // The eight-byte step is taken only when at least eight characters remain to walk and
        // eight bytes remain, so it never passes the nth character or the end.
        if (n - done >= 8 && end - p >= 8 && eightAscii(p)) {
            p += 8;
            done += 8;
            continue;
        }
        char32_t cp;
        p += decodeUtf8(p, end, cp);
        ++done;
    }
    walked += done;
    return p;
}

const std::array<char16_t, 256>& win1252Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[std::size_t(b)] = char16_t(win1252::codePointOf(Byte(b)));
        return t;
    }();
    return table;
}

// Upper case of one character, as QString::toUpper gives it character by
// character (no change of length).
inline char32_t upper(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    return QChar::toUpper(cp);
}

const std::array<char32_t, 256>& win1252UpperTable() {
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[std::size_t(b)] = upper(win1252::codePointOf(Byte(b)));
        return t;
    }();
    return table;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'a' && a <= 'z') a = char(a - 32);
        if (b >= 'a' && b <= 'z') b = char(b - 32);
        if (a != b) return false;
    }
    return true;
}

std::string displayName(const std::filesystem::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

}  // namespace

// Built by columnIndex for one long UTF-8 line; chars is its whole length in characters, so
// lineLength and byteOfColumn need no walk to the line's end.
struct TextBuffer::ColumnIndex {
    std::size_t chars = 0;
    // Byte offset in the line of characters 0, STEP, 2 STEP, ...
    std::vector<std::uint32_t> offsets;
};

TextBuffer::TextBuffer() = default;
TextBuffer::~TextBuffer() = default;

std::shared_ptr<const TextBuffer> TextBuffer::fromFile(const std::filesystem::path& path) {
    const std::string name = displayName(path);
    const std::string unreadable = "O arquivo \"" + name + "\" não pôde ser lido.";
    std::error_code ec;
    // The error of is_directory is not checked: a path that cannot be examined fails at file_size
    // right after.
    if (std::filesystem::is_directory(path, ec)) throw TextBufferError(unreadable);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw TextBufferError(unreadable);
    // The limit keeps every offset within the 32-bit entries of starts_ and of the column indexes.
    if (size > MAX_SIZE)
        throw TextBufferError("O arquivo \"" + name + "\" é grande demais para ser exibido (mais de 2 GB).");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TextBufferError(unreadable);

    auto b = std::make_shared<TextBuffer>();
    b->path_ = path;
    // One read of what the file holds now; should it shrink meanwhile, what
    // was there is what is shown, and if it grows the rest waits for the
    // next opening.
    b->data_ = std::make_unique_for_overwrite<char[]>(std::size_t(size) + 1);
    in.read(b->data_.get(), std::streamsize(size));
    if (in.bad()) throw TextBufferError(unreadable);
    b->size_ = std::size_t(in.gcount());
    // detectEncoding sets bom_, which index needs to begin the first line after the mark, so the
    // two run in this order.
    b->detectEncoding();
    b->index();
    return b;
}

std::shared_ptr<const TextBuffer> TextBuffer::fromBytes(std::string_view bytes) {
    if (bytes.size() > MAX_SIZE) throw TextBufferError("O texto é grande demais para ser exibido (mais de 2 GB).");
    auto b = std::make_shared<TextBuffer>();
    b->data_ = std::make_unique_for_overwrite<char[]>(bytes.size() + 1);
    std::memcpy(b->data_.get(), bytes.data(), bytes.size());
    b->size_ = bytes.size();
    b->detectEncoding();
    b->index();
    return b;
}

void TextBuffer::detectEncoding() {
    std::string_view s = bytes();
    // The byte order mark is skipped by every later step through bom_; it does not by itself
    // settle the encoding.
    if (s.starts_with("\xEF\xBB\xBF")) {
        bom_ = 3;
        s.remove_prefix(3);
    }
    encoding_ = Encoding::Utf8;
    // Only the XML declaration counts, and it must close on the first line.
    if (!s.starts_with("<?xml")) return;
    // Example: <?xml version="1.0" encoding='latin1'?> is cut to the text before "?>", "encoding"
    // is found, blanks and "=" are skipped, and the quoted value latin1 matches LATIN1 ignoring
    // case.
    s = s.substr(0, 1024);
    s = s.substr(0, std::min(s.find('\n'), s.find('\r')));
    s = s.substr(0, s.find("?>"));
    std::size_t at = std::string_view::npos;
    // The first occurrence of "encoding" in any case is taken; i + 8 <= size keeps the compared
    // part inside the view.
    for (std::size_t i = 0; i + 8 <= s.size(); ++i)
        if (startsWithNoCase(s.substr(i), "encoding")) {
            at = i + 8;
            break;
        }
    if (at == std::string_view::npos) return;
    auto blank = [&](std::size_t i) { return i < s.size() && (s[i] == ' ' || s[i] == '\t'); };
    while (blank(at)) ++at;
    if (at >= s.size() || s[at] != '=') return;
    ++at;
    while (blank(at)) ++at;
    if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return;
    const char quote = s[at++];
    const std::size_t close = s.find(quote, at);
    if (close == std::string_view::npos) return;
    const std::string_view value = s.substr(at, close - at);
    // The value must equal one of these names, not just begin with one: the size test comes first.
    for (std::string_view name : {"ISO-8859-1", "ISO_8859-1", "ISO8859-1", "LATIN1", "WINDOWS-1252", "CP1252"})
        if (value.size() == name.size() && startsWithNoCase(value, name)) {
            encoding_ = Encoding::Windows1252;
            return;
        }
}

// Example: "a\r\nb\rc\n" gives starts 0, 3, 5, 7, that is lines "a", "b" and "c" with 7 as the
// end. An empty file, or one holding only the byte order mark, gets no starts and so no lines.
void TextBuffer::index() {
    starts_.clear();
    maxLineBytes_ = 0;
    if (size_ <= bom_) return;
    const char* d = data_.get();
    // Enough for lines of 48 bytes without growing; growth past that costs
    // a copy of the index, never of the text.
    starts_.reserve(std::min<std::size_t>(size_ / 48 + 16, std::size_t(1) << 26));
    std::size_t pos = bom_;
    starts_.push_back(std::uint32_t(pos));
    while (pos < size_) {
        const void* lf = std::memchr(d + pos, '\n', size_ - pos);
        // nl is the next LF or, when none is left, the end of the text; the CRs before it are
        // handled first.
        const std::size_t nl = lf ? std::size_t(static_cast<const char*>(lf) - d) : size_;
        // A CR ends a line of its own unless the LF follows it.
        std::size_t p = pos;
        while (p < nl) {
            const void* cr = std::memchr(d + p, '\r', nl - p);
            if (!cr) break;
            const std::size_t c = std::size_t(static_cast<const char*>(cr) - d);
            // A CR right before the LF belongs to that CR LF and is left to it; a CR that is the
            // last byte of the text still ends a line.
            if (c + 1 == nl && nl < size_) break;
            starts_.push_back(std::uint32_t(c + 1));
            p = c + 1;
        }
        if (nl >= size_) break;
        starts_.push_back(std::uint32_t(nl + 1));
        pos = nl + 1;
    }
    // A final terminator starts no line: its start is the end.
    if (starts_.back() != size_) starts_.push_back(std::uint32_t(size_));
    if (starts_.size() == 1) starts_.clear();
    for (std::size_t i = 0; i + 1 < starts_.size(); ++i)
        maxLineBytes_ = std::max(maxLineBytes_, lineBytes(i).size());
}

std::string_view TextBuffer::lineBytes(std::size_t line) const {
    if (line >= lineCount()) return {};
    const std::size_t begin = starts_[line];
    std::size_t end = starts_[line + 1];
    const char* d = data_.get();
    // The LF goes first, then a CR before it, so a line ended by a lone CR loses it by the same
    // test.
    if (end > begin && d[end - 1] == '\n') --end;
    if (end > begin && d[end - 1] == '\r') --end;
    return {d + begin, end - begin};
}

// The lock is held only to look up and to store; building runs unlocked, so two threads may build
// the same line's index at once, emplace keeps whichever was stored first, and each caller returns
// its own equal copy.
std::shared_ptr<const TextBuffer::ColumnIndex> TextBuffer::columnIndex(std::size_t line,
                                                                         std::string_view bytes) const {
    {
        std::lock_guard lock(cacheMutex_);
        if (auto it = columnIndexes_.find(line); it != columnIndexes_.end()) return it->second;
    }
    auto ci = std::make_shared<ColumnIndex>();
    const Byte* begin = reinterpret_cast<const Byte*>(bytes.data());
    const Byte* end = begin + bytes.size();
    const Byte* p = begin;
    ci->offsets.reserve(bytes.size() / COLUMN_STEP + 1);
    while (p < end) {
        ci->offsets.push_back(std::uint32_t(p - begin));
        p = walkUtf8(p, end, COLUMN_STEP, ci->chars);
    }
    std::lock_guard lock(cacheMutex_);
    // Past KEPT_INDEXES the cache is emptied whole; a caller still holding a shared_ptr keeps its
    // index alive after that.
    if (columnIndexes_.size() >= KEPT_INDEXES) columnIndexes_.clear();
    columnIndexes_.emplace(line, ci);
    return ci;
}

std::size_t TextBuffer::byteOfColumn(std::size_t line, std::string_view bytes, std::size_t column) const {
    // In Windows-1252 each byte is one character, so the column is the byte offset, clamped to the
    // line.
    if (encoding_ == Encoding::Windows1252) return std::min(column, bytes.size());
    if (column == 0) return 0;
    const Byte* begin = reinterpret_cast<const Byte*>(bytes.data());
    const Byte* end = begin + bytes.size();
    const Byte* from = begin;
    std::size_t left = column;
    // Example: column 2500 on a long line starts at the offset of character 2048 (k = 2) and walks
    // only 452 characters; a column at or past chars gives the line's end.
    if (bytes.size() > LONG_LINE) {
        const auto ci = columnIndex(line, bytes);
        if (column >= ci->chars) return bytes.size();
        const std::size_t k = column / COLUMN_STEP;
        from = begin + ci->offsets[k];
        left = column - k * COLUMN_STEP;
    }
    // walkUtf8 stops at the end as well, so a column past a short line gives its byte length.
    std::size_t walked = 0;
    return std::size_t(walkUtf8(from, end, left, walked) - begin);
}

std::size_t TextBuffer::lineLength(std::size_t line) const {
    const std::string_view bytes = lineBytes(line);
    if (encoding_ == Encoding::Windows1252) return bytes.size();
    if (bytes.size() > LONG_LINE) return columnIndex(line, bytes)->chars;
    const Byte* begin = reinterpret_cast<const Byte*>(bytes.data());
    std::size_t chars = 0;
    walkUtf8(begin, begin + bytes.size(), bytes.size(), chars);
    return chars;
}

// maxChars counts characters, not UTF-16 units: a code point above U+FFFF is appended as a
// surrogate pair, so the result can be longer than maxChars.
QString TextBuffer::decode(std::string_view bytes, std::size_t maxChars) const {
    QString out;
    const Byte* begin = reinterpret_cast<const Byte*>(bytes.data());
    // In Windows-1252 the byte range is cut to maxChars up front, since each byte is one
    // character.
    const Byte* end = begin + std::min(bytes.size(), encoding_ == Encoding::Windows1252 ? maxChars : bytes.size());
    const Byte* p = begin;
    if (encoding_ == Encoding::Windows1252) {
        const auto& table = win1252Table();
        out.resize(qsizetype(end - begin));
        QChar* o = out.data();
        for (; p < end; ++p) *o++ = QChar(table[*p]);
    } else {
        out.reserve(qsizetype(std::min(bytes.size(), maxChars)));
        for (std::size_t n = 0; n < maxChars && p < end; ++n) {
            char32_t cp;
            p += decodeUtf8(p, end, cp);
            if (cp > 0xFFFF) {
                out.append(QChar(QChar::highSurrogate(cp)));
                out.append(QChar(QChar::lowSurrogate(cp)));
            } else {
                out.append(QChar(char16_t(cp)));
            }
        }
    }
    decoded_.fetch_add(std::uint64_t(p - begin), std::memory_order_relaxed);
    return out;
}

QString TextBuffer::line(std::size_t line) const {
    return decode(lineBytes(line), std::numeric_limits<std::size_t>::max());
}

QString TextBuffer::slice(std::size_t line, std::size_t firstColumn, std::size_t count) const {
    const std::string_view bytes = lineBytes(line);
    // An empty line or a zero count returns without decoding; a firstColumn past the end leaves an
    // empty view, which decodes to an empty string.
    if (count == 0 || bytes.empty()) return {};
    return decode(bytes.substr(byteOfColumn(line, bytes, firstColumn)), count);
}

// Needle and text are upper-cased one code point at a time, so a match has the needle's length in
// characters and its column is counted directly in the buffer.
std::optional<TextPosition> TextBuffer::find(const QString& text, std::size_t fromLine, std::size_t fromColumn) const {
    std::vector<char32_t> needle;
    for (char32_t cp : text.toUcs4()) needle.push_back(upper(cp));
    if (needle.empty()) return std::nullopt;
    const std::size_t m = needle.size();
    const bool w1252 = encoding_ == Encoding::Windows1252;
    const auto& upper1252 = win1252UpperTable();

    std::vector<char32_t> buf;
    buf.reserve(SEARCH_CHUNK + m);
    for (std::size_t line = fromLine; line < lineCount(); ++line) {
        const std::string_view bytes = lineBytes(line);
        // A character takes a byte at least.
        if (bytes.size() < m) continue;
        std::size_t column = line == fromLine ? fromColumn : 0;
        const Byte* begin = reinterpret_cast<const Byte*>(bytes.data());
        const Byte* end = begin + bytes.size();
        const Byte* p = begin + (column ? byteOfColumn(line, bytes, column) : 0);
        // The buffer holds upper-cased characters from `column` on, a chunk
        // at a time; the last m - 1 of a chunk stay for a match across it.
        buf.clear();
        while (p < end) {
            const std::size_t limit = buf.size() + SEARCH_CHUNK;
            if (w1252) {
                while (buf.size() < limit && p < end) buf.push_back(upper1252[*p++]);
            } else {
                while (buf.size() < limit && p < end) {
                    char32_t cp;
                    p += decodeUtf8(p, end, cp);
                    buf.push_back(upper(cp));
                }
            }
            const auto hit = std::search(buf.begin(), buf.end(), needle.begin(), needle.end());
            // column is the character column of buf[0], so the hit's index in buf adds to it.
            if (hit != buf.end()) return TextPosition{line, column + std::size_t(hit - buf.begin())};
            if (buf.size() >= m) {
                // Example: with a needle of 3 and a full chunk of 65536, 65534 characters are
                // dropped and column advances by as many, keeping 2 for a match that straddles the
                // next chunk.
                const std::size_t drop = buf.size() - (m - 1);
                buf.erase(buf.begin(), buf.begin() + std::ptrdiff_t(drop));
                column += drop;
            }
        }
    }
    return std::nullopt;
}

}  // namespace plat
