/*
 * Reads and writes an INI file stored as Windows-1252 while callers see UTF-8 names and values.
 * Each public call loads the file afresh into a Snapshot, which holds the raw lines and a parse of
 * each at the same index, and finds sections and keys by case-insensitive name. Writes edit the
 * raw line list and replace the whole file through a temporary file in the same folder. Lines a
 * write does not touch keep their bytes and line ends, so comments, blank lines and unrecognised
 * lines survive it.
 */
#include "platform/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/paths.h"
#include "platform/win1252.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// One line of the file as it is on disk: its bytes without the line end, and
// the line end itself ("\r\n", "\n", "\r", stray CRs with them, or nothing on
// the last line).
struct Line {
    // Bytes stay as stored on disk and are converted to UTF-8 only when parsed.
    std::string bytes;
    std::string end;
};

// Other covers blank lines, ';' comments and lines without '=': they are kept but never matched.
enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string name;   // section or key name, UTF-8, trimmed
    std::string value;  // key value, UTF-8, trimmed and unquoted
};

constexpr const char* kBlanks = " \t";

// Only spaces and tabs are trimmed, so " a b\t" gives "a b" and an all-blank string gives "".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// Lower-cases A–Z and code points 0xC0–0xDE, except 0xD7, by adding 32; for example 0xC9 becomes
// 0xE9. Every other code point compares exactly as written.
char32_t fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// Names are compared code point by code point after folding, and they match only when both end
// together. So "Ab" matches "aB", but "ab" does not match "abc".
bool sameName(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (fold(win1252::nextCodePoint(a, i)) != fold(win1252::nextCodePoint(b, j))) return false;
    return i == a.size() && j == b.size();
}

// Any line that starts with '[' is a section, even without ']'; text after the first ']' is
// dropped, so "[Main] x" names "Main". A key is the text before the first '=', and its value is
// everything after that '='.
Parsed parse(const Line& line) {
    Parsed p;
    std::string t = trim(win1252::toUtf8(line.bytes));
    if (t.empty() || t[0] == ';') return p;
    if (t[0] == '[') {
        size_t close = t.find(']');
        p.kind = Kind::Section;
        p.name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return p;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) return p;
    p.kind = Kind::Key;
    p.name = trim(t.substr(0, eq));
    p.value = trim(t.substr(eq + 1));
    // One enclosing pair of matching quotes is stripped: 'abc' gives abc, but a value with
    // mismatched quotes is kept whole.
    if (p.value.size() >= 2 && (p.value.front() == '"' || p.value.front() == '\'') &&
        p.value.back() == p.value.front())
        p.value = p.value.substr(1, p.value.size() - 2);
    return p;
}

// A line ends at LF, CR LF or a lone CR, and any run of CRs before its LF
// belongs to the end too (files copied between systems gather them): no key,
// section or value ever carries a CR.
std::vector<Line> splitLines(const std::string& data) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t stop = data.find_first_of("\r\n", pos);
        Line l;
        if (stop == std::string::npos) {
            l.bytes = data.substr(pos);
            pos = data.size();
        } else {
            // "a\r\r\nb" yields a line "a" ending "\r\r\n", then "b" with an empty end.
            size_t next = stop;
            while (next < data.size() && data[next] == '\r') ++next;
            if (next < data.size() && data[next] == '\n') ++next;
            l.bytes = data.substr(pos, stop - pos);
            l.end = data.substr(stop, next - stop);
            pos = next;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// The file is read in binary so that CRs reach splitLines unchanged; the result is nullopt when it
// cannot be opened.
std::optional<std::string> readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file as read now: its real name on disk (or the name to create) and
// its lines.
struct Snapshot {
    std::string file;
    bool exists = false;
    std::vector<Line> lines;
    std::vector<Parsed> parsed;

    // [begin, end) of the first section of that name: begin is its header.
    bool findSection(const std::string& section, size_t& begin, size_t& end) const {
        for (size_t i = 0; i < parsed.size(); ++i) {
            if (parsed[i].kind == Kind::Section && sameName(parsed[i].name, section)) {
                begin = i;
                end = i + 1;
                while (end < parsed.size() && parsed[end].kind != Kind::Section) ++end;
                return true;
            }
        }
        return false;
    }

    // Only the first matching key in the first matching section is found, so a repeated key
    // further down is invisible.
    std::optional<size_t> findKey(const std::string& section, const std::string& key) const {
        size_t b, e;
        if (!findSection(section, b, e)) return std::nullopt;
        for (size_t i = b + 1; i < e; ++i)
            if (parsed[i].kind == Kind::Key && sameName(parsed[i].name, key)) return i;
        return std::nullopt;
    }
};

// A file that is absent, or found but unreadable, yields a snapshot with no lines.
Snapshot load(const std::string& path) {
    Snapshot s;
    if (auto real = findNoCase(path)) {
        s.file = *real;
        if (auto data = readAll(*real)) {
            s.exists = true;
            s.lines = splitLines(*data);
        }
    } else {
        s.file = resolveCase(path);
    }
    s.parsed.reserve(s.lines.size());
    for (const Line& l : s.lines) s.parsed.push_back(parse(l));
    return s;
}

std::string encodeLine(const std::string& utf8) { return win1252::fromUtf8(utf8); }

// Rejects names that would read back differently once written. For example, key "a=b" would parse
// as key "a", and section "x]y" would parse as "x".
void checkNames(const std::string& section, const std::string& key) {
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    std::string k = trim(key);
    if (hasBreak(section) || section.find(']') != std::string::npos)
        throw std::invalid_argument("invalid INI section name: " + section);
    if (k.empty() || hasBreak(key) || key.find('=') != std::string::npos || k[0] == '[' || k[0] == ';')
        throw std::invalid_argument("invalid INI key name: " + key);
}

// Replaces the file by `lines` through a temporary file in the same folder.
void save(const std::string& file, const std::vector<Line>& lines) {
    std::string data;
    for (const Line& l : lines) data += l.bytes + l.end;

    fs::path target(file);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // For "conf/app.ini" the template is "conf/.app.ini.XXXXXX". It sits on the same file system,
    // so rename swaps the file in one step.
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const std::string failure = "Unable to write to " + file;

    int fd = ::mkstemp(name.data());
    if (fd < 0) throw IniWriteError(failure);
    bool ok = true;
    size_t done = 0;
    // A write interrupted by a signal is retried, and a short write resumes at `done`. A return of
    // zero or an error marks the save failed.
    while (ok && done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    struct stat st {};
    // The replacement keeps the existing file's permission bits.
    if (ok && ::stat(file.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    else if (ok) ::fchmod(fd, 0644);  // mkstemp makes it private
    // fsync runs before rename, so the renamed file already holds its data.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(name.data(), file.c_str()) != 0) ok = false;
    // On any failure the temporary file is removed and the original is left as it was.
    if (!ok) {
        ::unlink(name.data());
        throw IniWriteError(failure);
    }
}

// Every line this code writes or rewrites ends in CR LF, whatever line ends the rest of the file
// uses.
const std::string kCrLf = "\r\n";

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

// Returns "" when no file matches the path in any case.
std::string IniFile::existingFile() const { return findNoCase(path_).value_or(""); }

// A missing file, section or key gives the default, but "key=" gives "".
std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    Snapshot s = load(path_);
    auto i = s.findKey(section, key);
    return i ? s.parsed[*i].value : defaultValue;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    checkNames(section, key);
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("INI value with a line break: " + key);

    Snapshot s = load(path_);
    size_t begin, end;
    if (auto i = s.findKey(section, key)) {
        // Keep the key as the file spells it; only its value changes.
        std::string lineText = win1252::toUtf8(s.lines[*i].bytes);
        std::string existingKey = trim(lineText.substr(0, lineText.find('=')));
        // Spacing around the key and '=' is lost: "  Port = 80" becomes "Port=8080".
        s.lines[*i] = {encodeLine(existingKey + "=" + value), kCrLf};
    } else if (s.findSection(section, begin, end)) {
        // The new key goes after the section's last non-blank line, which may be a comment. Blank
        // lines before the next header therefore stay below it.
        size_t last = begin;
        for (size_t j = begin + 1; j < end; ++j)
            if (!trim(s.lines[j].bytes).empty()) last = j;
        // A final line with no line end gets CR LF, so the inserted line does not join it.
        if (s.lines[last].end.empty()) s.lines[last].end = kCrLf;
        s.lines.insert(s.lines.begin() + long(last + 1), Line{encodeLine(key + "=" + value), kCrLf});
    } else {
        // The new section is appended at the end. It is separated from earlier content by a blank
        // line unless the file already ends with one.
        if (!s.lines.empty()) {
            if (s.lines.back().end.empty()) s.lines.back().end = kCrLf;
            if (!trim(s.lines.back().bytes).empty()) s.lines.push_back({"", kCrLf});
        }
        s.lines.push_back({encodeLine("[" + section + "]"), kCrLf});
        s.lines.push_back({encodeLine(key + "=" + value), kCrLf});
    }
    save(s.file, s.lines);
}

bool IniFile::sectionExists(const std::string& section) const {
    Snapshot s = load(path_);
    size_t b, e;
    return s.findSection(section, b, e);
}

bool IniFile::valueExists(const std::string& section, const std::string& key) const {
    return load(path_).findKey(section, key).has_value();
}

// Each name is listed once, in file order, with the spelling of its first header.
std::vector<std::string> IniFile::readSections() const {
    Snapshot s = load(path_);
    std::vector<std::string> out;
    for (const Parsed& p : s.parsed) {
        if (p.kind != Kind::Section) continue;
        bool seen = false;
        for (const auto& o : out) seen = seen || sameName(o, p.name);
        if (!seen) out.push_back(p.name);
    }
    return out;
}

// Only the first section of that name is read, and a repeated key keeps its first value, as
// readString does.
std::vector<std::pair<std::string, std::string>> IniFile::readSectionValues(const std::string& section) const {
    Snapshot s = load(path_);
    std::vector<std::pair<std::string, std::string>> out;
    size_t b, e;
    if (!s.findSection(section, b, e)) return out;
    for (size_t i = b + 1; i < e; ++i) {
        const Parsed& p = s.parsed[i];
        if (p.kind != Kind::Key) continue;
        bool seen = false;
        for (const auto& o : out) seen = seen || sameName(o.first, p.name);
        if (!seen) out.emplace_back(p.name, p.value);
    }
    return out;
}

std::vector<std::string> IniFile::readSection(const std::string& section) const {
    std::vector<std::string> keys;
    for (auto& kv : readSectionValues(section)) keys.push_back(kv.first);
    return keys;
}

// When the key is absent nothing is written, so a missing file is not created.
void IniFile::deleteKey(const std::string& section, const std::string& key) {
    Snapshot s = load(path_);
    auto i = s.findKey(section, key);
    if (!i) return;
    s.lines.erase(s.lines.begin() + long(*i));
    save(s.file, s.lines);
}

// Removes the header and everything up to the next header, including comments and blank lines in
// between.
void IniFile::eraseSection(const std::string& section) {
    Snapshot s = load(path_);
    size_t b, e;
    if (!s.findSection(section, b, e)) return;
    s.lines.erase(s.lines.begin() + long(b), s.lines.begin() + long(e));
    save(s.file, s.lines);
}

}  // namespace plat
