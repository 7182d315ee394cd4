#pragma once
// A read-only view of a TextBuffer: monospaced bold text, a caret, a
// selection, both scroll bars. It paints only the lines on screen and, of a
// long line, only the columns on screen, so a file of any size or a file of
// one enormous line opens and scrolls at once.
//
// Scrolling is by whole lines and whole character columns. A tab shows as
// one blank column and other control characters as blanks, so every
// character is one column wide and a column is a fixed distance across.
//
// Positions count from 0. Keys: arrows, PageUp/PageDown, Home/End, with
// Ctrl for the start and end of the text, Shift to extend the selection;
// Ctrl+C copies the selection, Ctrl+A selects everything. F3 is not handled here: it emits
// findNextRequested(), for the window's search.

#include <QAbstractScrollArea>

#include <cstddef>
#include <memory>

#include "platform/textbuffer.h"

namespace plat {

class XmlTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit XmlTextView(QWidget* parent = nullptr);
    ~XmlTextView() override;

    // Shows a buffer (null: nothing), caret at the start, no selection.
    void setBuffer(std::shared_ptr<const TextBuffer> buffer);
    const std::shared_ptr<const TextBuffer>& buffer() const { return buffer_; }
    void clear() { setBuffer(nullptr); }

    // The caret: where the next search starts. After selectChar it stands
    // just past the selected character, as an edit control's does.
    TextPosition caret() const { return caret_; }
    std::size_t caretLine() const { return caret_.line; }
    std::size_t caretColumn() const { return caret_.column; }
    // Moves the caret (clamped to the text), drops the selection, scrolls
    // the caret into view.
    void setCaret(std::size_t line, std::size_t column);

    // Selects the one character at (line, column), caret after it, and
    // scrolls it into view. A column past the line's end is clamped to it;
    // a line past the end does nothing.
    void selectChar(std::size_t line, std::size_t column);
    bool hasSelection() const { return anchor_ != caret_; }
    // The selection as [start, end) positions; equal when there is none.
    TextPosition selectionStart() const { return std::min(anchor_, caret_); }
    TextPosition selectionEnd() const { return std::max(anchor_, caret_); }
    // The selected text, decoded; empty when there is none.
    QString selectedText() const;

    // Scrolls so that `line` is the first line shown (as far as the end of
    // the text allows); the caret stays where it is.
    void scrollToLine(std::size_t line);
    // Scrolls the least needed to show a position.
    void ensureVisible(TextPosition position);
    // Scrolls so that a position off screen comes to the middle of it.
    void center(TextPosition position);
    std::size_t firstVisibleLine() const;
    std::size_t firstVisibleColumn() const;
    // Whole lines and columns that fit in the viewport (at least 1).
    int visibleLines() const;
    int visibleColumns() const;

    // Width and height of one character cell, in pixels.
    int cellWidth() const { return cellWidth_; }
    int lineHeight() const { return lineHeight_; }

signals:
    // The caret moved (keys, mouse, setCaret, selectChar, setBuffer).
    void caretMoved(qint64 line, qint64 column);
    // F3 was pressed in the view.
    void findNextRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateMetrics();
    void updateScrollBars();
    void moveCaret(TextPosition to, bool extend);
    TextPosition clamp(TextPosition p) const;
    TextPosition positionAt(const QPoint& viewportPoint) const;
    std::size_t lineCount() const;
    std::size_t lineLength(std::size_t line) const;
    void copySelection();

    std::shared_ptr<const TextBuffer> buffer_;
    TextPosition caret_;
    TextPosition anchor_;
    // Column Up/Down try to keep across shorter lines.
    std::size_t wantedColumn_ = 0;
    int cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
};

}  // namespace plat
