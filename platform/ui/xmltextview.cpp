/*
 * Reads the two scroll bar values as the first visible line and column, so a scroll only repaints,
 * and paintEvent asks the buffer for just the visible slice of each visible line. The caret and
 * anchor together form the selection. Every caret change goes through moveCaret, which clamps,
 * scrolls the caret into view, repaints and emits caretMoved. wantedColumn_ keeps the column for
 * Up and Down.
 */
#include "platform/ui/xmltextview.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace plat {

namespace {

// Blank pixels left of the first column.
constexpr int MARGIN = 3;
// Copying decodes the selection; past this many bytes of the file it is
// refused rather than holding a second copy of a huge file as text.
constexpr std::size_t MAX_COPY_BYTES = 64u << 20;

// C0 controls (tab included), DEL and the C1 range; paintEvent leaves their cell blank.
bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

XmlTextView::XmlTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    setFont(f);
    setFocusPolicy(Qt::StrongFocus);
    // Both bars are always shown, so the viewport size that visibleLines and visibleColumns read
    // does not change when updateScrollBars sets new ranges.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    updateMetrics();
    updateScrollBars();
}

XmlTextView::~XmlTextView() = default;

std::size_t XmlTextView::lineCount() const { return buffer_ ? buffer_->lineCount() : 0; }

std::size_t XmlTextView::lineLength(std::size_t line) const { return buffer_ ? buffer_->lineLength(line) : 0; }

// The ranges are set before the values so that 0 lies inside them. caretMoved is emitted
// unconditionally, because moveCaret stays silent when the caret was already at the start.
void XmlTextView::setBuffer(std::shared_ptr<const TextBuffer> buffer) {
    buffer_ = std::move(buffer);
    caret_ = anchor_ = TextPosition{};
    wantedColumn_ = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit caretMoved(0, 0);
}

// An empty text gives the start. A column may equal the line's length, which is the spot after its
// last character: on a 5-character line, column 9 becomes 5.
TextPosition XmlTextView::clamp(TextPosition p) const {
    const std::size_t n = lineCount();
    if (n == 0) return {};
    p.line = std::min(p.line, n - 1);
    p.column = std::min(p.column, lineLength(p.line));
    return p;
}

// extend keeps the anchor, so a selection grows from where it began. wantedColumn_ is left alone;
// each caller decides whether the move resets it.
void XmlTextView::moveCaret(TextPosition to, bool extend) {
    const TextPosition before = caret_;
    const TextPosition anchorBefore = anchor_;
    caret_ = clamp(to);
    if (!extend) anchor_ = caret_;
    ensureVisible(caret_);
    if (caret_ != before || anchor_ != anchorBefore) viewport()->update();
    if (caret_ != before) emit caretMoved(qint64(caret_.line), qint64(caret_.column));
}

void XmlTextView::setCaret(std::size_t line, std::size_t column) {
    moveCaret({line, column}, false);
    wantedColumn_ = caret_.column;
}

// At or past the line's end, the caret clamps onto the anchor: on a 5-character line, column 7
// gives anchor 5 and caret 5, so nothing is selected. The final update is needed because moveCaret
// compares against the anchor already changed here and may not repaint.
void XmlTextView::selectChar(std::size_t line, std::size_t column) {
    if (line >= lineCount()) return;
    const std::size_t length = lineLength(line);
    const TextPosition at{line, std::min(column, length)};
    center(at);
    anchor_ = at;
    moveCaret({line, std::min(at.column + 1, length)}, true);
    wantedColumn_ = caret_.column;
    viewport()->update();
}

// A selection over several lines joins them with a line feed. One that ends at column 0 of its
// last line ends with the previous line's break and takes nothing of that last line.
QString XmlTextView::selectedText() const {
    if (!buffer_ || !hasSelection()) return {};
    const TextPosition s = selectionStart(), e = selectionEnd();
    if (s.line == e.line) return buffer_->slice(s.line, s.column, e.column - s.column);
    QString out = buffer_->slice(s.line, s.column, std::numeric_limits<std::size_t>::max());
    for (std::size_t l = s.line + 1; l < e.line; ++l) {
        out += QLatin1Char('\n');
        out += buffer_->line(l);
    }
    out += QLatin1Char('\n');
    out += buffer_->slice(e.line, 0, e.column);
    return out;
}

// The size test spans whole lines, from the first byte of the first selected line to the last byte
// of the last, and decodes nothing. Over the limit it beeps and leaves the clipboard as it was.
void XmlTextView::copySelection() {
    if (!buffer_ || !hasSelection()) return;
    const TextPosition s = selectionStart(), e = selectionEnd();
    const char* from = buffer_->lineBytes(s.line).data();
    const char* to = buffer_->lineBytes(e.line).data() + buffer_->lineBytes(e.line).size();
    if (std::size_t(to - from) > MAX_COPY_BYTES) {
        QApplication::beep();
        return;
    }
    QApplication::clipboard()->setText(selectedText());
}

std::size_t XmlTextView::firstVisibleLine() const { return std::size_t(verticalScrollBar()->value()); }

std::size_t XmlTextView::firstVisibleColumn() const { return std::size_t(horizontalScrollBar()->value()); }

int XmlTextView::visibleLines() const { return std::max(1, viewport()->height() / lineHeight_); }

int XmlTextView::visibleColumns() const { return std::max(1, (viewport()->width() - MARGIN) / cellWidth_); }

void XmlTextView::scrollToLine(std::size_t line) {
    QScrollBar* v = verticalScrollBar();
    v->setValue(int(std::min<std::size_t>(line, std::size_t(v->maximum()))));
}

void XmlTextView::ensureVisible(TextPosition p) {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const std::size_t rows = std::size_t(visibleLines()), cols = std::size_t(visibleColumns());
    if (p.line < firstVisibleLine())
        v->setValue(int(p.line));
    else if (p.line >= firstVisibleLine() + rows)
        v->setValue(int(p.line - rows + 1));
    if (p.column < firstVisibleColumn())
        h->setValue(int(p.column));
    else if (p.column >= firstVisibleColumn() + cols)
        h->setValue(int(p.column - cols + 1));
}

void XmlTextView::center(TextPosition p) {
    const std::size_t rows = std::size_t(visibleLines()), cols = std::size_t(visibleColumns());
    if (p.line < firstVisibleLine() || p.line >= firstVisibleLine() + rows)
        verticalScrollBar()->setValue(int(p.line - std::min(p.line, rows / 2)));
    if (p.column < firstVisibleColumn() || p.column >= firstVisibleColumn() + cols)
        horizontalScrollBar()->setValue(int(p.column - std::min(p.column, cols / 2)));
}

void XmlTextView::updateMetrics() {
    const QFontMetrics fm(font());
    cellWidth_ = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    lineHeight_ = std::max(1, fm.lineSpacing());
    ascent_ = fm.ascent();
}

void XmlTextView::updateScrollBars() {
    const int rows = visibleLines(), cols = visibleColumns();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const std::size_t lines = lineCount();
    // The top line can go as far as the last full page: 1000 lines with 40 rows showing give a
    // maximum of 960.
    v->setRange(0, int(lines > std::size_t(rows) ? lines - std::size_t(rows) : 0));
    v->setPageStep(rows);
    v->setSingleStep(1);
    // The longest line in bytes bounds every line's width in characters;
    // one column more leaves room for the caret after its last character.
    const std::size_t width = buffer_ ? buffer_->maxLineBytes() + 1 : 0;
    h->setRange(0, int(width > std::size_t(cols) ? width - std::size_t(cols) : 0));
    h->setPageStep(cols);
    h->setSingleStep(1);
}

TextPosition XmlTextView::positionAt(const QPoint& pt) const {
    if (lineCount() == 0) return {};
    // Uses floor division, so a point above the viewport, as while dragging, maps to lines above
    // it. With 16-pixel lines, y from -1 to -16 gives row -1, and -17 gives -2.
    const int row = pt.y() < 0 ? -1 - (-pt.y() - 1) / lineHeight_ : pt.y() / lineHeight_;
    const std::size_t first = firstVisibleLine();
    TextPosition p;
    p.line = row < 0 ? first - std::min(first, std::size_t(-row)) : first + std::size_t(row);
    p.line = std::min(p.line, lineCount() - 1);
    // The nearer boundary between two characters.
    const int x = pt.x() - MARGIN + cellWidth_ / 2;
    // Same floor division. With 8-pixel cells, x 6 gives 6 - 3 + 4 = 7, which is column 0, and x 8
    // gives 9, which is column 1.
    const int col = x < 0 ? -1 - (-x - 1) / cellWidth_ : x / cellWidth_;
    const std::size_t firstCol = firstVisibleColumn();
    p.column = col < 0 ? firstCol - std::min(firstCol, std::size_t(-col)) : firstCol + std::size_t(col);
    return clamp(p);
}

void XmlTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.base());
    if (!buffer_) return;
    painter.setFont(font());

    const std::size_t first = firstVisibleLine(), firstCol = firstVisibleColumn();
    // One row and one column more than fit whole, so the partly shown ones at the bottom and right
    // edges are drawn too.
    const std::size_t rows = std::size_t(viewport()->height() / lineHeight_ + 1);
    const std::size_t cols = std::size_t(visibleColumns() + 1);
    const TextPosition selS = selectionStart(), selE = selectionEnd();
    const bool selecting = hasSelection();

    for (std::size_t r = 0; r < rows && first + r < buffer_->lineCount(); ++r) {
        const std::size_t line = first + r;
        const int top = int(r) * lineHeight_;
        const QString text = buffer_->slice(line, firstCol, cols);

        // Selected columns of this line, [s, e), in screen cells.
        std::size_t s = 0, e = 0;
        if (selecting && line >= selS.line && line <= selE.line) {
            const std::size_t from = line == selS.line ? selS.column : 0;
            // A line the selection goes past has its line break selected too.
            const std::size_t to = line == selE.line ? selE.column : buffer_->lineLength(line) + 1;
            // s and e are relative to the first visible column and capped at cols. A selection
            // lying wholly left of the view gives e = 0 and no highlight.
            s = std::max(from, firstCol) - firstCol;
            e = to > firstCol ? std::min(to - firstCol, cols) : 0;
            if (e > s)
                painter.fillRect(MARGIN + int(s) * cellWidth_, top, int(e - s) * cellWidth_, lineHeight_,
                                 pal.highlight());
        }

        // Plain ASCII goes out in runs; any other character is placed in
        // its own cell, so that a glyph from a fallback font of another
        // width cannot shift the columns after it.
        QString run;
        std::size_t runCell = 0, cell = 0;
        // Draws the pending ASCII run in one call, coloured by its first cell. Runs are cut at the
        // selection's edges, so every cell of a run shares that colour.
        auto flush = [&] {
            if (run.isEmpty()) return;
            painter.setPen(runCell >= s && runCell < e ? pal.highlightedText().color() : pal.text().color());
            painter.drawText(MARGIN + int(runCell) * cellWidth_, top + ascent_, run);
            run.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i, ++cell) {
            const QChar c = text[i];
            // A surrogate pair is one character and takes one cell; after drawing it, i skips the
            // second half.
            const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const bool selectedCell = cell >= s && cell < e;
            if (!run.isEmpty() && (runCell >= s && runCell < e) != selectedCell) flush();
            if (isControl(c.unicode())) {
                flush();
                continue;
            }
            if (c.unicode() < 0x80) {
                if (run.isEmpty()) runCell = cell;
                run += c;
                continue;
            }
            flush();
            painter.setPen(selectedCell ? pal.highlightedText().color() : pal.text().color());
            const QString one = pair ? text.mid(i, 2) : QString(c);
            painter.drawText(MARGIN + int(cell) * cellWidth_, top + ascent_, one);
            if (pair) ++i;
        }
        flush();
    }

    // The caret is drawn only with focus, including when it stands just after the last visible
    // column. It is a 2-pixel bar centred on the boundary.
    if (hasFocus() && caret_.line >= first && caret_.line < first + rows && caret_.column >= firstCol &&
        caret_.column <= firstCol + cols) {
        const int x = MARGIN + int(caret_.column - firstCol) * cellWidth_;
        const int top = int(caret_.line - first) * lineHeight_;
        painter.fillRect(x - 1, top, 2, lineHeight_, pal.text());
    }
}

void XmlTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Nothing is moved by pixels: paintEvent reads the bar values itself, so a repaint is all a scroll
// needs.
void XmlTextView::scrollContentsBy(int, int) { viewport()->update(); }

void XmlTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        emit findNextRequested();
        return;
    }
    if (event == QKeySequence::Copy) {
        copySelection();
        return;
    }
    // The anchor at the start plus an extending move to the end of the last line selects
    // everything. The extra update covers an anchor that changed while the caret did not.
    if (event == QKeySequence::SelectAll) {
        const std::size_t n = lineCount();
        if (n == 0) return;
        anchor_ = {};
        moveCaret({n - 1, lineLength(n - 1)}, true);
        viewport()->update();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::size_t n = lineCount();
    const std::size_t page = std::size_t(std::max(1, visibleLines() - 1));
    TextPosition to = caret_;
    bool vertical = false;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left at column 0 goes to the end of the line before, and Right at a line's end goes to
        // the next line's start. At the ends of the text both stay put.
        if (to.column > 0)
            --to.column;
        else if (to.line > 0)
            to = {to.line - 1, lineLength(to.line - 1)};
        break;
    case Qt::Key_Right:
        if (to.column < lineLength(to.line))
            ++to.column;
        else if (to.line + 1 < n)
            to = {to.line + 1, 0};
        break;
    case Qt::Key_Up:
        to.line -= std::min<std::size_t>(to.line, 1);
        vertical = true;
        break;
    case Qt::Key_Down:
        ++to.line;
        vertical = true;
        break;
    case Qt::Key_PageUp: {
        to.line -= std::min(to.line, page);
        QScrollBar* v = verticalScrollBar();
        // The view scrolls by the same page as the caret, and QScrollBar keeps the value within
        // its range.
        v->setValue(v->value() - int(page));
        vertical = true;
        break;
    }
    case Qt::Key_PageDown: {
        to.line += page;
        QScrollBar* v = verticalScrollBar();
        v->setValue(v->value() + int(page));
        vertical = true;
        break;
    }
    case Qt::Key_Home:
        to = ctrl ? TextPosition{} : TextPosition{to.line, 0};
        break;
    case Qt::Key_End:
        to = ctrl && n ? TextPosition{n - 1, lineLength(n - 1)} : TextPosition{to.line, lineLength(to.line)};
        break;
    default:
        // Enter, Escape and the rest belong to the window.
        event->ignore();
        return;
    }
    // Vertical moves aim at wantedColumn_ and keep it; other moves reset it. From column 30, Down
    // onto a 10-character line puts the caret at 10, and a further Down onto a long line returns
    // it to 30.
    if (vertical) to.column = wantedColumn_;
    moveCaret(to, extend);
    if (!vertical) wantedColumn_ = caret_.column;
}

void XmlTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    wantedColumn_ = caret_.column;
}

void XmlTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
    // Dragging always extends the selection; a point outside the viewport scrolls the view through
    // ensureVisible in moveCaret.
    moveCaret(positionAt(event->position().toPoint()), true);
    wantedColumn_ = caret_.column;
}

void XmlTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void XmlTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void XmlTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the cell size, so the metrics, the ranges counted in cells and the
    // picture are all redone.
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        updateScrollBars();
        viewport()->update();
    }
}

bool XmlTextView::event(QEvent* event) {
    // The view's own keys win over the window's shortcuts while it has focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll ||
            (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

}  // namespace plat
