/*
 * Tests XmlTextView, a Qt widget that shows a TextBuffer with a caret, a selection, key and mouse
 * handling, scrolling and painting. A Fixture makes a view of fixed size, shows it and records its
 * caretMoved and findNextRequested signals; its helpers send synthesized key and mouse events
 * straight through QCoreApplication::sendEvent, so no event loop has to run, and grab the viewport
 * as an RGB32 image. Positions are TextPosition line and column pairs counted from zero, with the
 * CRLF line endings not counted as columns. Painting tests count pixels that differ from the
 * background in cell rectangles derived from cellWidth, lineHeight and a 3-pixel left margin.
 */
#include "platform/ui/xmltextview.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <string>
#include <vector>

#include "support/qtapp.h"

using plat::TextBuffer;
using plat::TextPosition;
using plat::XmlTextView;

namespace plat {
// Lets gtest print a TextPosition as line.column in failure messages; it sits in namespace plat so
// argument-dependent lookup finds it.
inline void PrintTo(const TextPosition& p, std::ostream* os) { *os << p.line << "." << p.column; }
}  // namespace plat

namespace {

using P = TextPosition;

std::shared_ptr<const TextBuffer> numberedLines(std::size_t n, std::size_t longLine = SIZE_MAX, std::size_t width = 0) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += "<linha n=\"" + std::to_string(i) + "\">texto</linha>";
        if (i == longLine) s += std::string(width, 'x');
        s += "\r\n";
    }
    return TextBuffer::fromBytes(s);
}

// A view of a known size, shown (offscreen), recording its caret signals.
struct Fixture {
    // Declared first so the application exists before the view member is constructed, since
    // members initialize in declaration order.
    QApplication& app = testsupport::qtApp();
    XmlTextView view;
    std::vector<P> moves;
    int findNext = 0;

    // The signals are connected after setBuffer, so moves starts empty and holds only what happens
    // during the test.
    explicit Fixture(std::shared_ptr<const TextBuffer> b, QSize size = {400, 300}) {
        view.resize(size);
        view.show();
        view.setBuffer(std::move(b));
        QObject::connect(&view, &XmlTextView::caretMoved,
                         [this](qint64 l, qint64 c) { moves.push_back({std::size_t(l), std::size_t(c)}); });
        QObject::connect(&view, &XmlTextView::findNextRequested, [this] { ++findNext; });
    }
    // Returns whether the view accepted the key; keys it leaves unaccepted would go on to the
    // parent window.
    bool key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QCoreApplication::sendEvent(&view, &e);
        return e.isAccepted();
    }
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The press names the left button both as the button and in the held buttons, with the
        // given modifiers for shift-clicks, and goes to the viewport, where the view receives
        // mouse input.
        QMouseEvent e(QEvent::MouseButtonPress, p, view.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, m);
        QCoreApplication::sendEvent(view.viewport(), &e);
    }
    void drag(QPoint p) {
        // A move with no button changing but the left one held counts as a drag from the last
        // press.
        QMouseEvent e(QEvent::MouseMove, p, view.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &e);
    }
    // Middle of a character cell on screen.
    QPoint cell(int row, int column) const {
        // For example, with a cell width of 8 and a line height of 16, cell(2, 8) is (69, 40): 3
        // pixels of margin, a quarter cell in and half a line down.
        return {3 + column * view.cellWidth() + view.cellWidth() / 4, row * view.lineHeight() + view.lineHeight() / 2};
    }
    // Converting to RGB32 makes pixel values comparable with palette colours taken through rgb().
    QImage frame() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST(XmlTextView, StartsAtTheTopWithAMonospacedBoldFont) {
    Fixture f(numberedLines(3));
    // Every printable character one cell wide, so columns line up.
    EXPECT_TRUE(f.view.font().bold());
    const QFontMetrics fm(f.view.font());
    for (char16_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(fm.horizontalAdvance(QChar(c)), f.view.cellWidth()) << char(c);
    EXPECT_EQ(f.view.caret(), (P{0, 0}));
    EXPECT_FALSE(f.view.hasSelection());
    EXPECT_EQ(f.view.firstVisibleLine(), 0u);
    // Clearing the buffer is expected to signal 0.0 once even though the caret was already there;
    // it is the only move recorded.
    f.view.setBuffer(nullptr);
    EXPECT_EQ(f.moves, (std::vector<P>{P{0, 0}}));
    EXPECT_FALSE(f.frame().isNull());
}

TEST(XmlTextView, KeysMoveTheCaretAndEveryMoveIsSignalled) {
    Fixture f(TextBuffer::fromBytes("abcd\r\n\r\nabcdefgh\r\nxy"));
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        P caret;
    };
    // Going down through the empty line puts the caret at column 0, and the next Down goes back to
    // column 4, so the view keeps the wanted column across short lines.
    const std::vector<Step> steps{
        {Qt::Key_Right, {}, {0, 1}},
        {Qt::Key_End, {}, {0, 4}},
        {Qt::Key_Right, {}, {1, 0}},          // past the end goes on to the next line
        {Qt::Key_Left, {}, {0, 4}},           // and back to the end of the one before
        {Qt::Key_Down, {}, {1, 0}},           // an empty line holds the caret at its start
        {Qt::Key_Down, {}, {2, 4}},           // the column is taken up again below it
        {Qt::Key_End, {}, {2, 8}},
        {Qt::Key_Down, {}, {3, 2}},
        {Qt::Key_Down, {}, {3, 2}},           // nothing below the last line
        {Qt::Key_Up, {}, {2, 8}},
        {Qt::Key_Home, {}, {2, 0}},
        {Qt::Key_End, Qt::ControlModifier, {3, 2}},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {Qt::Key_Left, {}, {0, 0}},
    };
    std::vector<P> signalled;
    for (const auto& s : steps) {
        const P before = f.view.caret();
        EXPECT_TRUE(f.key(s.key, s.mods));
        EXPECT_EQ(f.view.caret(), s.caret) << "key " << s.key << " from " << before.line << "." << before.column;
        // Only steps that change the caret go into the expected list, so keys that leave it in
        // place, such as Down on the last line or Left at 0.0, must emit nothing.
        if (s.caret != before) signalled.push_back(s.caret);
    }
    EXPECT_EQ(f.moves, signalled);
    EXPECT_FALSE(f.view.hasSelection());

    // Shift extends a selection from where the caret was.
    f.key(Qt::Key_End, Qt::ShiftModifier);
    f.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f.view.selectionStart(), (P{0, 0}));
    EXPECT_EQ(f.view.selectionEnd(), (P{1, 0}));
    EXPECT_EQ(f.view.selectedText(), "abcd\n");
    f.key(Qt::Key_Right);
    EXPECT_FALSE(f.view.hasSelection());
}

TEST(XmlTextView, F3AsksTheWindowToSearchAndOtherKeysGoToTheWindow) {
    Fixture f(numberedLines(3));
    EXPECT_TRUE(f.key(Qt::Key_F3));
    EXPECT_EQ(f.findNext, 1);
    // Return, Escape and letters are left unaccepted and move nothing.
    EXPECT_FALSE(f.key(Qt::Key_Return));
    EXPECT_FALSE(f.key(Qt::Key_Escape));
    EXPECT_FALSE(f.key(Qt::Key_A));
    EXPECT_EQ(f.view.caret(), (P{0, 0}));
}

TEST(XmlTextView, PagesAndTheEndsScrollTheCaretIntoView) {
    Fixture f(numberedLines(1000));
    const std::size_t rows = std::size_t(f.view.visibleLines());
    ASSERT_GT(rows, 3u);
    // A page moves the caret by one row less than the visible rows, so one line stays on screen
    // across pages.
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.view.caretLine(), rows - 1);
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.view.caretLine(), 2 * (rows - 1));
    EXPECT_LE(f.view.firstVisibleLine(), f.view.caretLine());
    EXPECT_LT(f.view.caretLine(), f.view.firstVisibleLine() + rows);
    f.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.view.caret(), (P{999, 28}));
    EXPECT_EQ(f.view.firstVisibleLine(), 1000 - rows);
    f.key(Qt::Key_PageUp);
    EXPECT_EQ(f.view.caretLine(), 999 - (rows - 1));
    f.key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.view.firstVisibleLine(), 0u);

    // Scrolling to a line moves the view, not the caret.
    f.view.scrollToLine(500);
    EXPECT_EQ(f.view.firstVisibleLine(), 500u);
    EXPECT_EQ(f.view.caret(), (P{0, 0}));
    // Scrolling past the end is clamped so the last line sits at the bottom.
    f.view.scrollToLine(5000);
    EXPECT_EQ(f.view.firstVisibleLine(), 1000 - rows);
}

TEST(XmlTextView, SelectCharSelectsOneCharacterAndBringsItIntoView) {
    Fixture f(numberedLines(10000, 7000, 5000));
    f.view.selectChar(5000, 7);
    EXPECT_EQ(f.view.selectionStart(), (P{5000, 7}));
    EXPECT_EQ(f.view.selectionEnd(), (P{5000, 8}));
    EXPECT_EQ(f.view.selectedText(), "n");
    // The caret stands after the character, where the next search starts.
    EXPECT_EQ(f.view.caret(), (P{5000, 8}));
    EXPECT_EQ(f.moves.back(), (P{5000, 8}));
    const std::size_t rows = std::size_t(f.view.visibleLines()), cols = std::size_t(f.view.visibleColumns());
    EXPECT_LE(f.view.firstVisibleLine(), 5000u);
    EXPECT_LT(5000u, f.view.firstVisibleLine() + rows);

    // Far to the right of a long line.
    f.view.selectChar(7000, 4500);
    EXPECT_EQ(f.view.selectedText(), "x");
    EXPECT_LE(f.view.firstVisibleColumn(), 4500u);
    EXPECT_LT(4500u, f.view.firstVisibleColumn() + cols);
    EXPECT_LE(f.view.firstVisibleLine(), 7000u);
    EXPECT_LT(7000u, f.view.firstVisibleLine() + rows);

    // Past the line's end there is no character: the caret goes to the end.
    f.view.selectChar(3, 500);
    EXPECT_FALSE(f.view.hasSelection());
    EXPECT_EQ(f.view.caret(), (P{3, 26}));
    // Past the last line nothing happens.
    f.view.selectChar(10000, 0);
    EXPECT_EQ(f.view.caret(), (P{3, 26}));
}

// Each hit leaves the caret one column past the match's start, so the next search finds the second
// abc at 1.7; ABC at 1.17 is expected too, so matching ignores case.
TEST(XmlTextView, SearchingFromTheCaretAfterAMatchFindsTheNextOnTheSameLine) {
    Fixture f(TextBuffer::fromBytes("<a>x</a>\r\n<b>abc abc</b><b>ABC</b>\r\n<c>abc</c>"));
    std::vector<P> found;
    for (int i = 0; i < 5; ++i) {
        const auto hit = f.view.buffer()->find("abc", f.view.caretLine(), f.view.caretColumn());
        if (!hit) break;
        f.view.selectChar(hit->line, hit->column);
        found.push_back(*hit);
    }
    EXPECT_EQ(found, (std::vector<P>{{1, 3}, {1, 7}, {1, 17}, {2, 3}}));
}

TEST(XmlTextView, ClicksPlaceTheCaretAndDragsSelect) {
    Fixture f(numberedLines(50));
    f.click(f.cell(2, 8));
    EXPECT_EQ(f.view.caret(), (P{2, 8}));
    EXPECT_EQ(f.moves.back(), (P{2, 8}));
    f.drag(f.cell(2, 12));
    EXPECT_EQ(f.view.selectedText(), "=\"2\"");
    f.click(f.cell(3, 200));  // right of the text: its end
    EXPECT_EQ(f.view.caret(), (P{3, 26}));
    EXPECT_FALSE(f.view.hasSelection());
    f.click(f.cell(1, 0), Qt::ShiftModifier);
    EXPECT_EQ(f.view.selectionStart(), (P{1, 0}));
    EXPECT_EQ(f.view.selectionEnd(), (P{3, 26}));

    f.view.scrollToLine(20);
    f.click(f.cell(0, 1));
    EXPECT_EQ(f.view.caret(), (P{20, 1}));
}

// Counts pixels in r, clipped to the image, that differ from the background; QRect's right and
// bottom are inclusive, hence the <= bounds.
int inkIn(const QImage& img, QRect r, QRgb background) {
    int n = 0;
    r &= img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != background) ++n;
    return n;
}

TEST(XmlTextView, PaintsTheVisibleTextAndTheSelection) {
    Fixture f(TextBuffer::fromBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>\x80 a\xE7\xE3o\x01</a>\r\n"));
    const QRgb base = f.view.palette().base().color().rgb();
    const QRgb highlight = f.view.palette().highlight().color().rgb();
    const int cw = f.view.cellWidth(), lh = f.view.lineHeight();

    QImage img = f.frame();
    EXPECT_GT(inkIn(img, {3, 0, 10 * cw, lh}, base), 0);  // the first line has ink
    EXPECT_EQ(inkIn(img, {3, 2 * lh, 300, lh}, base), 0);  // nothing below the text
    // The control character is a blank cell between "o" and "<".
    EXPECT_EQ(inkIn(img, {3 + 9 * cw + 1, lh, cw - 2, lh}, base), 0);
    EXPECT_GT(inkIn(img, {3 + 10 * cw, lh, cw, lh}, base), 0);

    f.view.selectChar(1, 3);  // the euro sign
    img = f.frame();
    // Only cell 3 is highlighted; cells 2 and 4 keep the base colour.
    EXPECT_EQ(img.pixel(3 + 3 * cw + 1, lh + 1), highlight);
    EXPECT_EQ(img.pixel(3 + 4 * cw + 1, lh + 1), base);
    EXPECT_EQ(img.pixel(3 + 2 * cw + 1, lh + 1), base);
}

TEST(XmlTextView, AVeryLongLineScrollsToItsEndWithoutBeingDecoded) {
    // Another tool's output: one line of 20 MB.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>";
    const std::string unit = "<v>ação</v>";
    while (text.size() < 20u * 1024 * 1024) text += unit;
    text += "</r>";
    const auto buffer = TextBuffer::fromBytes(text);
    Fixture f(buffer);
    const QRgb base = f.view.palette().base().color().rgb();
    (void)f.frame();
    // One frame of a 20 MB line must decode only a few kilobytes, the visible part.
    EXPECT_LT(buffer->decodedBytes(), 4096u);

    f.key(Qt::Key_End);
    const std::size_t length = buffer->lineLength(0);
    EXPECT_EQ(f.view.caret(), (P{0, length}));
    EXPECT_GE(f.view.firstVisibleColumn() + std::size_t(f.view.visibleColumns()), length);
    const QImage img = f.frame();
    // endCell is the line end's offset on screen, and the four cells before it hold the closing
    // </r> tag, so they must show ink.
    const std::size_t endCell = length - f.view.firstVisibleColumn();
    EXPECT_GT(inkIn(img, {3 + int(endCell - 4) * f.view.cellWidth(), 0, 4 * f.view.cellWidth(), f.view.lineHeight()},
                    base),
              0);
    EXPECT_EQ(f.view.buffer()->slice(0, length - 4, 4), "</r>");
    // Two frames and a slice: a few hundred bytes of the 20 MB.
    EXPECT_LT(buffer->decodedBytes(), 4096u);

    f.view.selectChar(0, length / 2);
    (void)f.frame();
    EXPECT_EQ(f.view.selectedText().size(), 1);
    // Selecting and painting the middle of the line adds only its visible part, keeping the total
    // under 8192 bytes.
    EXPECT_LT(buffer->decodedBytes(), 8192u);
}

}  // namespace
