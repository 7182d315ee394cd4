#include "platform/ui/xmltextview.h"

namespace plat {

XmlTextView::XmlTextView(QWidget* parent) : QAbstractScrollArea(parent) {}
XmlTextView::~XmlTextView() = default;

void XmlTextView::setBuffer(std::shared_ptr<const TextBuffer> buffer) { buffer_ = std::move(buffer); }
void XmlTextView::setCaret(std::size_t, std::size_t) {}
void XmlTextView::selectChar(std::size_t, std::size_t) {}
QString XmlTextView::selectedText() const { return {}; }
void XmlTextView::scrollToLine(std::size_t) {}
void XmlTextView::ensureVisible(TextPosition) {}
std::size_t XmlTextView::firstVisibleLine() const { return 0; }
std::size_t XmlTextView::firstVisibleColumn() const { return 0; }
int XmlTextView::visibleLines() const { return 1; }
int XmlTextView::visibleColumns() const { return 1; }
void XmlTextView::paintEvent(QPaintEvent*) {}
void XmlTextView::resizeEvent(QResizeEvent* e) { QAbstractScrollArea::resizeEvent(e); }
void XmlTextView::keyPressEvent(QKeyEvent* e) { QAbstractScrollArea::keyPressEvent(e); }
void XmlTextView::mousePressEvent(QMouseEvent* e) { QAbstractScrollArea::mousePressEvent(e); }
void XmlTextView::mouseMoveEvent(QMouseEvent* e) { QAbstractScrollArea::mouseMoveEvent(e); }
void XmlTextView::focusInEvent(QFocusEvent* e) { QAbstractScrollArea::focusInEvent(e); }
void XmlTextView::focusOutEvent(QFocusEvent* e) { QAbstractScrollArea::focusOutEvent(e); }
void XmlTextView::changeEvent(QEvent* e) { QAbstractScrollArea::changeEvent(e); }
bool XmlTextView::event(QEvent* e) { return QAbstractScrollArea::event(e); }

}  // namespace plat
