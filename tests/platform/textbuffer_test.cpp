/*
 * Tests TextBuffer, which splits bytes or a file's contents into lines and decodes only the parts
 * asked for. The line index cases cover each terminator and a leading byte order mark. The
 * encoding cases show the first line's XML declaration choosing between Windows-1252 and UTF-8,
 * with each bad byte replaced. The slice cases compare partial decoding with the whole decoded
 * line. The find cases check case-insensitive search from a caret, by character column, on short
 * lines and across the pieces of long ones.
 */
#include "platform/textbuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testdb.h"

using plat::TextBuffer;
using plat::TextPosition;

namespace plat {
// Makes gtest print a position as line.column in failure messages.
inline void PrintTo(const TextPosition& p, std::ostream* os) { *os << p.line << "." << p.column; }
}  // namespace plat

namespace {

// Decodes every line through line(i), so cases can compare with plain UTF-8 strings.
std::vector<std::string> linesOf(const TextBuffer& b) {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < b.lineCount(); ++i) r.push_back(b.line(i).toStdString());
    return r;
}

std::string repeat(std::string_view s, std::size_t n) {
    std::string r;
    r.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) r += s;
    return r;
}

// --- Line index -----------------------------------------------------------

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class LineIndex : public testing::TestWithParam<LinesCase> {};

TEST_P(LineIndex, SplitsAtEveryKindOfTerminator) {
    const auto& c = GetParam();
    const auto b = TextBuffer::fromBytes(c.bytes);
    EXPECT_EQ(linesOf(*b), c.lines);
    std::size_t widest = 0;
    for (const auto& l : c.lines) widest = std::max(widest, l.size());
    // maxLineBytes is the widest line's byte count, without its terminator and without the byte
    // order mark.
    EXPECT_EQ(b->maxLineBytes(), widest);
    // Asking for the line one past the last gives empty bytes and zero length rather than failing.
    EXPECT_TRUE(b->lineBytes(c.lines.size()).empty());
    EXPECT_EQ(b->lineLength(c.lines.size()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Terminators, LineIndex,
    testing::Values(LinesCase{"CrLf", "<a>\r\n<bc/>\r\n</a>\r\n", {"<a>", "<bc/>", "</a>"}},
                    LinesCase{"Lf", "<a>\n<bc/>\n</a>\n", {"<a>", "<bc/>", "</a>"}},
                    LinesCase{"LoneCr", "<a>\r<bc/>\r</a>\r", {"<a>", "<bc/>", "</a>"}},
                    LinesCase{"NoFinalTerminator", "<a>\r\n<bc/>\r\n</a>", {"<a>", "<bc/>", "</a>"}},
                    LinesCase{"Mixed", "a\r\n\rb\nc\r\rd", {"a", "", "b", "c", "", "d"}},
                    LinesCase{"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
                    LinesCase{"LoneCrAtTheEnd", "a\r\n\r", {"a", ""}},
                    LinesCase{"OnlyTerminators", "\n\r\n", {"", ""}},
                    LinesCase{"Empty", "", {}},
                    LinesCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", {}},
                    LinesCase{"ByteOrderMarkNotShown", "\xEF\xBB\xBF<a/>\r\n<b/>", {"<a/>", "<b/>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBufferFile, ReadsTheFileAsItIsAndNamesItWhenItCannot) {
    testsupport::TempDir dir;
    const auto file = dir / "conta.xml";
    testsupport::writeFile(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>Jos\xE9</a>");
    const auto b = TextBuffer::fromFile(file);
    EXPECT_EQ(b->path(), file);
    // byteSize counts raw file bytes: 43 for the declaration, 2 for CRLF and 11 for the second
    // line, 56 in all.
    EXPECT_EQ(b->byteSize(), 56u);
    ASSERT_EQ(b->lineCount(), 2u);
    EXPECT_EQ(b->line(1), QString::fromUtf8("<a>José</a>"));

    // A later read sees the file rewritten; the first buffer keeps its text.
    testsupport::writeFile(file, "<b/>");
    EXPECT_EQ(linesOf(*TextBuffer::fromFile(file)), std::vector<std::string>{"<b/>"});
    EXPECT_EQ(b->line(1), QString::fromUtf8("<a>José</a>"));

    // A missing file and a directory both raise TextBufferError with the path quoted in the
    // message.
    for (const auto& bad : {dir / "falta.xml", dir.path()}) {
        try {
            TextBuffer::fromFile(bad);
            ADD_FAILURE() << bad;
        } catch (const plat::TextBufferError& e) {
            EXPECT_EQ(e.what(), "O arquivo \"" + bad.string() + "\" não pôde ser lido.");
        }
    }

    // Too large to hold: refused before anything is read (a sparse file).
    const auto huge = dir / "enorme.xml";
    testsupport::writeFile(huge, "");
    // resize_file makes a sparse file one byte over MAX_SIZE without writing data, so the refusal
    // must come from the file's size.
    std::filesystem::resize_file(huge, TextBuffer::MAX_SIZE + 1);
    try {
        TextBuffer::fromFile(huge);
        ADD_FAILURE();
    } catch (const plat::TextBufferError& e) {
        EXPECT_EQ(e.what(), "O arquivo \"" + huge.string() + "\" é grande demais para ser exibido (mais de 2 GB).");
    }
}

// --- Encodings ------------------------------------------------------------

struct EncodingCase {
    const char* name;
    std::string bytes;  // the second line is the one checked
    TextBuffer::Encoding encoding;
    const char* text;  // UTF-8
    // The expected lineLength, in characters.
    std::size_t length;
};
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class Encodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, DecodeTheDeclaredEncodingWithBadBytesReplaced) {
    const auto& c = GetParam();
    const auto b = TextBuffer::fromBytes(c.bytes);
    EXPECT_EQ(b->encoding(), c.encoding);
    ASSERT_EQ(b->lineCount(), 2u);
    EXPECT_EQ(b->line(1), QString::fromUtf8(c.text));
    EXPECT_EQ(b->lineLength(1), c.length);
}

using Enc = TextBuffer::Encoding;
const std::string isoDecl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
const std::string utf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Declarations, Encodings,
    testing::Values(
        // REZERE files declare ISO-8859-1 and hold Windows-1252 bytes: 0x80 is the euro sign.
        EncodingCase{"Iso88591AsWindows1252", isoDecl + "<v>\x80 a\xE7\xE3o \x93x\x94</v>", Enc::Windows1252,
                     "<v>€ ação “x”</v>", 17},
        EncodingCase{"Windows1252InSingleQuotesAnyCase",
                     "<?xml version='1.0' encoding = 'windows-1252'?>\n<v>\xC9</v>", Enc::Windows1252, "<v>É</v>", 8},
        EncodingCase{"Latin1UndefinedBytesAsControls", isoDecl + "\x81\x8D", Enc::Windows1252, "\xC2\x81\xC2\x8D", 2},
        EncodingCase{"Utf8", utf8Decl + "<v>€ ação</v>", Enc::Utf8, "<v>€ ação</v>", 13},
        EncodingCase{"NoDeclarationIsUtf8", "<a>\n<v>ação</v>", Enc::Utf8, "<v>ação</v>", 11},
        EncodingCase{"DeclarationNotOnTheFirstLineIgnored",
                     "<a>\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\xE9", Enc::Utf8,
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\xEF\xBF\xBD", 44},
        EncodingCase{"Utf8DeclaredOverWindows1252Bytes", utf8Decl + "a\xE7\xE3o", Enc::Utf8,
                     "a\xEF\xBF\xBD\xEF\xBF\xBDo", 4},
        EncodingCase{"OverlongSurrogateAndTooLargeOneEachPerByte", utf8Decl + "\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80",
                     Enc::Utf8, "\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|"
                                "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 11},
        EncodingCase{"SequenceCutByTheLineEnd", utf8Decl + "x\xE2\x82", Enc::Utf8, "x\xEF\xBF\xBD\xEF\xBF\xBD", 3},
        EncodingCase{"CharacterOutsideTheBasicPlaneIsOneColumn", utf8Decl + "a\xF0\x9F\x98\x80z", Enc::Utf8,
                     "a\xF0\x9F\x98\x80z", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Slices ---------------------------------------------------------------

TEST(TextBufferSlice, EqualsThePartOfTheWholeLineOnShortAndLongLines) {
    // Many-byte characters and bad bytes, so that columns and bytes differ;
    // the long line crosses its column index's steps.
    const std::string unit = "a\xC3\xA7\xE2\x82\xAC\xFF" "b";
    // Each unit is 8 bytes and 5 characters; 3 units stay a short line, 2000 units make a
    // 10,000-character line.
    for (std::size_t units : {3u, 2000u}) {
        const auto b = TextBuffer::fromBytes("<x/>\n" + repeat(unit, units) + "\nfim");
        SCOPED_TRACE(units);
        const QString whole = b->line(1);
        ASSERT_EQ(b->lineLength(1), std::size_t(whole.size()));
        ASSERT_EQ(whole.size(), qsizetype(5 * units));
        // Starts lie around 1024 and 4096 and at, just before and past 10,000, the long line's
        // length, where mid returns a shorter or empty string.
        for (std::size_t first : {0u, 1u, 7u, 1023u, 1024u, 1025u, 4097u, 9999u, 10000u, 10001u})
            for (std::size_t count : {1u, 3u, 80u})
                EXPECT_EQ(b->slice(1, first, count), whole.mid(qsizetype(first), qsizetype(count)))
                    << first << "+" << count;
        // A count of zero gives a null QString.
        EXPECT_EQ(b->slice(1, 2, 0), QString());
        EXPECT_EQ(b->slice(2, 0, 10), "fim");
        EXPECT_EQ(b->slice(3, 0, 10), QString());
    }
}

TEST(TextBufferSlice, TheEndOfAVeryLongLineIsShownWithoutDecodingTheLine) {
    // One line of 20 MB, as another tool writes a document without breaks.
    const std::string unit = "<v>ação€</v>";  // 12 characters, 16 bytes
    // 20 MiB over 16 bytes per unit: 1,310,720 units.
    const std::size_t units = 20 * 1024 * 1024 / unit.size();
    const auto b = TextBuffer::fromBytes("<?xml version=\"1.0\"?><r>" + repeat(unit, units) + "</r>");
    ASSERT_EQ(b->lineCount(), 1u);
    // 24 characters of prefix, "<?xml version="1.0"?>" plus "<r>", then 12 per unit and 4 for
    // "</r>".
    const std::size_t length = 24 + 12 * units + 4;
    EXPECT_EQ(b->lineLength(0), length);
    EXPECT_EQ(b->maxLineBytes(), 24 + unit.size() * units + 4);

    // The last 16 characters are the final unit's 12 plus "</r>"; the count of 100 is cut at the
    // line end.
    EXPECT_EQ(b->slice(0, length - 16, 100), QString::fromUtf8("<v>ação€</v></r>"));
    // The middle unit starts at 24 + 12 × units/2; skipping its 3-character "<v>" leaves the 5
    // characters of its text.
    EXPECT_EQ(b->slice(0, 24 + 12 * (units / 2) + 3, 5), QString::fromUtf8("ação€"));
    // A start at the line's length gives an empty result.
    EXPECT_EQ(b->slice(0, length, 10), QString());
    // What was shown is what was decoded: a few hundred bytes of 20 MB.
    EXPECT_LT(b->decodedBytes(), 200u);
}

// --- Search ---------------------------------------------------------------

struct FindCase {
    const char* name;
    std::string bytes;
    const char* text;  // UTF-8
    TextPosition from;
    // nullopt when nothing matches from the caret on.
    std::optional<TextPosition> found;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class Find : public testing::TestWithParam<FindCase> {};

TEST_P(Find, FindsTheFirstOccurrenceFromTheCaretOn) {
    const auto& c = GetParam();
    const auto b = TextBuffer::fromBytes(c.bytes);
    // The caret is passed as line and column; the result is the first match at or after it.
    EXPECT_EQ(b->find(QString::fromUtf8(c.text), c.from.line, c.from.column), c.found);
}

const std::string three = "<a>\r\n<b>abc x ABC y aBc</b>\r\n<c>abc</c>\r\n";
using P = TextPosition;
using std::nullopt;

// Search does not wrap to the start, treats a caret past a line's end as the start of the next
// line, and never matches across a line break or with empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Find,
    testing::Values(
        FindCase{"TheCaretsOwnLine", three, "abc", {1, 0}, P{1, 3}},
        FindCase{"TheFirstLineToo", three, "<A>", {0, 0}, P{0, 0}},
        FindCase{"AtTheCaretItself", three, "abc", {1, 3}, P{1, 3}},
        FindCase{"SecondOnTheLine", three, "abc", {1, 4}, P{1, 9}},
        FindCase{"ThirdOnTheLine", three, "abc", {1, 10}, P{1, 15}},
        FindCase{"NextLineAfterTheLast", three, "abc", {1, 16}, P{2, 3}},
        FindCase{"NoneAfterTheCaret", three, "abc", {2, 4}, nullopt},
        FindCase{"CaretPastTheLineEnd", three, "<c>", {1, 500}, P{2, 0}},
        FindCase{"CaretPastTheEnd", three, "<a>", {9, 0}, nullopt},
        FindCase{"EmptyText", three, "", {0, 0}, nullopt},
        FindCase{"NeverAcrossLines", three, "</b><c>", {0, 0}, nullopt},
        FindCase{"AccentsInUpperCaseWindows1252",
                 isoDecl + "<v>x</v>\r\n<v>Situa\xC7\xC3O</v>", "situação", {0, 0}, P{2, 3}},
        FindCase{"AccentsInUpperCaseUtf8", utf8Decl + "<v>€ AÇÃO</v>", "ação", {0, 0}, P{1, 5}},
        FindCase{"ColumnsCountCharactersNotBytes", utf8Decl + "çç\xFF\xFFçç ab", "AB", {1, 2}, P{1, 7}},
        FindCase{"EuroInWindows1252", isoDecl + "<v>\x80 10</v>", "€ 1", {0, 0}, P{1, 3}},
        FindCase{"CharacterTheCodePageLacks", isoDecl + "<v>?</v>", "☃", {0, 0}, nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBufferFind, FindsAcrossTheChunksOfALongLine) {
    // The search decodes a long line a piece at a time; a match lying over
    // the seam between two pieces must still be found, at its column.
    for (std::size_t at : {65530u, 65533u, 65536u, 131071u, 200000u}) {
        // `at` two-byte characters come before the needle, so its column is `at` while its byte
        // offset is twice that; values near 65,536 put the needle over a seam.
        std::string line = repeat("\xC3\xA9", at) + "agulha" + repeat("x", 1000);
        const auto b = TextBuffer::fromBytes("<r>\n" + line);
        // From the start, in upper case, the needle is found at its character column.
        EXPECT_EQ(b->find("AGULHA", 0, 0), (P{1, at})) << at;
        EXPECT_EQ(b->find("agulha", 1, at), (P{1, at})) << at;
        // One column past the match start finds nothing.
        EXPECT_EQ(b->find("agulha", 1, at + 1), nullopt) << at;
    }
}

}  // namespace
