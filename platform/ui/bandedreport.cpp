/*
 * Turns a report template and a dataset into a page plan, and paints a plan on a paged device.
 * Layouter walks the rows once, closing group footers and opening headers where a group key
 * changes, placing each band at a millimetre cursor and breaking pages with their page header,
 * footer and chosen group headers, while a fixed-resolution Measurer sizes texts so that the plan
 * is the same on every device. Page-number texts get their numbers only after the last page is
 * known. formatAmount renders Money through sectioned patterns such as "#,0.00;(#,0.00)".
 * BandedReport lays out a copy of its template, and paint draws the finished plan.
 */
#include "platform/ui/bandedreport.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <stdexcept>

#include "platform/ui/relatorio.h"

namespace plat {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// --- Amount patterns ---------------------------------------------------------

struct NumberSection {
    // One ';'-separated section of an amount pattern: the literal text before and after its digit
    // characters, the zeros before the point (minInt), the digits allowed after it (maxDec) and
    // those always shown (minDec), and whether a ',' asks for grouping.
    std::string prefix, suffix;
    int minInt = 0, minDec = 0, maxDec = 0;
    bool thousands = false;
};

// Example: "R$ #,##0.00" gives prefix "R$ ", thousands, minInt 1, maxDec 2 and minDec 2. minDec is
// the position of the last '0' after the point, so "0.#0" also gives minDec 2, while '#' counts
// only toward maxDec.
NumberSection parseSection(std::string_view s) {
    NumberSection n;
    const auto isNum = [](char c) { return c == '#' || c == '0' || c == ',' || c == '.'; };
    size_t a = 0;
    while (a < s.size() && !isNum(s[a])) ++a;
    size_t b = s.size();
    while (b > a && !isNum(s[b - 1])) --b;
    n.prefix = std::string(s.substr(0, a));
    n.suffix = std::string(s.substr(b));
    bool afterPoint = false;
    for (size_t i = a; i < b; ++i) {
        const char c = s[i];
        if (c == '.') afterPoint = true;
        else if (c == ',') n.thousands = true;
        else if (afterPoint) {
            ++n.maxDec;
            if (c == '0') n.minDec = n.maxDec;
        } else if (c == '0') ++n.minInt;
    }
    n.maxDec = std::min(n.maxDec, Money::kDecimals);
    n.minDec = std::min(n.minDec, n.maxDec);
    return n;
}

// Example with '.' for grouping and ',' as decimal point: 1234.5 under "#,##0.00" becomes
// "1234.50", keeps both decimals, groups the integer part to "1.234" and gives "1.234,50". A
// minus, when asked for, goes after the prefix.
std::string formatSection(Money abs, const NumberSection& n, char dec, char thou, bool minus) {
    std::string s = abs.toString(n.maxDec);  // "1234.50"
    std::string ip = s, fp;
    if (const size_t p = s.find('.'); p != std::string::npos) {
        ip = s.substr(0, p);
        fp = s.substr(p + 1);
    }
    while (int(fp.size()) > n.minDec && fp.back() == '0') fp.pop_back();
    // A zero integer part shows nothing when no '0' precedes the point: with '.' as decimal point,
    // "#.##" gives .5 for 0.5.
    if (ip == "0" && n.minInt == 0) ip.clear();
    while (int(ip.size()) < n.minInt) ip.insert(ip.begin(), '0');
    if (n.thousands && thou)
        for (int i = int(ip.size()) - 3; i > 0; i -= 3) ip.insert(ip.begin() + i, thou);
    std::string out = n.prefix;
    if (minus) out += '-';
    out += ip;
    if (!fp.empty()) (out += dec) += fp;
    return out + n.suffix;
}

// --- Measuring ---------------------------------------------------------------

// Texts are measured at a fixed fine resolution, unhinted, so that the plan
// does not depend on the screen and matches what a printer or a PDF shows.
class Measurer {
public:
    static constexpr double kDpi = 1200;
    // The 1x1 image only carries the resolution, set in dots per metre as 1200 / 0.0254 rounded.
    Measurer() : dev_(1, 1, QImage::Format_RGB32) {
        dev_.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
        dev_.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    }
    static QFont qfont(const ReportFont& f) {
        QFont font(q(f.family));
        font.setPointSizeF(f.pointSize);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
    double lineHeightMm(const ReportFont& f) { return QFontMetricsF(qfont(f), &dev_).lineSpacing() * kMm; }
    // Starts (in bytes) of the lines after the first when the text is
    // wrapped to the width.
    std::vector<uint32_t> wrap(const std::string& text, const ReportFont& f, double widthMm) {
        // Offsets are in bytes of the UTF-8 text, as PlanItem keeps it; a text without a line
        // break that fits the width returns none without a layout.
        std::vector<uint32_t> breaks;
        if (text.empty()) return breaks;
        const QString s = q(text);
        const QFont font = qfont(f);
        const double width = widthMm / kMm;
        if (s.indexOf(QLatin1Char('\n')) < 0 && QFontMetricsF(font, &dev_).horizontalAdvance(s) <= width)
            return breaks;
        QTextLayout tl(s, font, &dev_);
        QTextOption opt;
        // A word longer than the width still breaks inside itself instead of overflowing.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        std::vector<int> starts;
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            line.setLineWidth(width);
            starts.push_back(line.textStart());
        }
        tl.endLayout();
        for (size_t i = 1; i < starts.size(); ++i)
            breaks.push_back(uint32_t(s.left(starts[i]).toUtf8().size()));
        return breaks;
    }

private:
    static constexpr double kMm = 25.4 / kDpi;
    QImage dev_;
};

// Drops trailing spaces, CR and LF from each line that PagePlan::lines cuts out.
std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

QDateTime toQt(const Timestamp& t) {
    return QDateTime(QDate(t.date.year, t.date.month, t.date.day), QTime(t.time.hour, t.time.minute, t.time.second));
}

// --- Laying out ----------------------------------------------------------------

class Layouter {
public:
    // An inactive dataset counts as no data: no rows, empty Field and Sum texts, and every group
    // key null.
    Layouter(ReportTemplate& t, ClientDataSet* data, const std::map<std::string, ClientDataSet*, std::less<>>& sources,
             Timestamp now)
        : t_(t), sources_(sources), now_(now) {
        if (data && data->active()) data_ = data;
        plan_.title = t.title;
        plan_.orientation = t.orientation;
        // Width and height follow the orientation whatever order the template gives them: 297 by
        // 210 in portrait becomes 210 wide and 297 high.
        const double a = std::min(t.pageWidthMm, t.pageHeightMm), b = std::max(t.pageWidthMm, t.pageHeightMm);
        const bool land = t.orientation == QPageLayout::Landscape;
        plan_.widthMm = land ? b : a;
        plan_.heightMm = land ? a : b;
        left_ = t.marginMm;
        top_ = t.marginMm;
        bottom_ = plan_.heightMm - t.marginMm;
        // Each group's key field is resolved once; a group without a field name gets -1 and a null
        // key, so it never breaks after the first row.
        for (const BandGroup& g : t.groups) groupField_.push_back(fieldIndex(g.field));
    }

    PagePlan run() {
        const int rows = data_ ? data_->recordCount() : 0;
        const size_t G = t_.groups.size();
        sums_.assign(G, {});
        groupStart_.assign(G, 0);
        open_.assign(G, false);
        startPage();
        for (int r = 0; r < rows; ++r) {
            row_ = r;
            // brk is the outermost level whose key changed, G meaning none; row 0 opens every
            // level.
            size_t brk = G;
            if (r == 0) brk = 0;
            else
                for (size_t l = 0; l < G; ++l)
                    if (!(key(l, r) == key(l, r - 1))) {
                        brk = l;
                        break;
                    }
            // Footers close from the innermost level out to brk, each showing the previous row.
            // Example with groups state and city: rows (SP, A) then (SP, B) give brk 1, close the
            // city footer and open the city header.
            if (r > 0)
                for (size_t l = G; l-- > brk;) closeGroup(l, r - 1);
            // closeGroup moved row_ back to the previous row.
            row_ = r;
            if (brk < G) openGroups(brk, r);
            // The row is added to running sums before its detail band, so a running total includes
            // it.
            addToSums(r);
            placeBand(t_.detail, "detail");
        }
        if (rows > 0)
            for (size_t l = G; l-- > 0;) closeGroup(l, rows - 1);
        endPage();
        const std::string m = std::to_string(plan_.pages.size());
        // Page numbers are filled in last, once the page count m is known: "{n}" becomes the
        // 1-based page and "{m}" the total.
        for (auto [page, item] : pageNumbers_) {
            PlanItem& it = plan_.pages[size_t(page)].items[size_t(item)];
            std::string s = it.text;
            for (size_t p; (p = s.find("{n}")) != std::string::npos;) s.replace(p, 3, std::to_string(page + 1));
            for (size_t p; (p = s.find("{m}")) != std::string::npos;) s.replace(p, 3, m);
            it.text = s;
        }
        return std::move(plan_);
    }

private:
    // A name missing from the dataset throws invalid_argument; an empty name, or no dataset, gives
    // -1.
    int fieldIndex(const std::string& name) const {
        if (name.empty() || !data_) return -1;
        const int i = data_->fieldIndex(name);
        if (i < 0) throw std::invalid_argument("report field not in the dataset: " + name);
        return i;
    }
    const Value& key(size_t level, int row) const {
        static const Value null;
        const int f = groupField_[level];
        return f < 0 ? null : data_->rowValues(row)[size_t(f)];
    }
    bool sameGroup(size_t level, int a, int b) const {
        for (size_t l = 0; l <= level; ++l)
            if (!(key(l, a) == key(l, b))) return false;
        return true;
    }
    Money fieldSum(size_t level, const std::string& field, int from, int to) const {
        const int f = fieldIndex(field);
        Money s;
        for (int r = from; r <= to; ++r) {
            const Value& v = data_->rowValues(r)[size_t(f)];
            if (!v.isNull()) s += v.asMoney();
        }
        return s;
    }
    int groupEnd(size_t level, int start) const {
        const int rows = data_->recordCount();
        int r = start;
        while (r + 1 < rows && sameGroup(level, start, r + 1)) ++r;
        return r;
    }

    void openGroups(size_t from, int r) {
        // A header is not left alone at the foot of a page.
        double need = t_.detail.height;
        for (size_t l = from; l < t_.groups.size(); ++l)
            if (t_.groups[l].header.visible) need += t_.groups[l].header.height;
        // need includes the first detail row, so the headers move to the next page together with
        // it; a page still at its body's top is never broken.
        if (y_ + need > pageBottom() && !atPageTop()) newPage();
        for (size_t l = from; l < t_.groups.size(); ++l) {
            sums_[l].clear();
            groupStart_[l] = r;
            open_[l] = true;
            // inHeader_ tells Sum elements of this header to read the group's rows ahead.
            inHeader_ = int(l);
            placeBand(t_.groups[l].header, t_.groups[l].name + " header");
            inHeader_ = -1;
        }
    }
    void closeGroup(size_t level, int lastRow) {
        row_ = lastRow;
        placeBand(t_.groups[level].footer, t_.groups[level].name + " footer");
        open_[level] = false;
    }
    // Only fields that a Sum element has registered in sums_ are kept running; the others are
    // computed in one pass when first asked for.
    void addToSums(int r) {
        for (size_t l = 0; l < t_.groups.size(); ++l)
            for (auto& [field, sum] : sums_[l]) {
                const Value& v = data_->rowValues(r)[size_t(fieldIndex(field))];
                if (!v.isNull()) sum += v.asMoney();
            }
    }
    size_t groupLevel(const std::string& name) const {
        for (size_t l = 0; l < t_.groups.size(); ++l)
            if (t_.groups[l].name == name) return l;
        throw std::invalid_argument("report group not found: " + name);
    }

    // The text an element shows for the current row.
    std::string textOf(const ReportElement& e) {
        switch (e.kind) {
        case ElementKind::Text:
        case ElementKind::PageNumber: return e.text;
        case ElementKind::PrintTime: return toQt(now_).toString(q(e.format.empty() ? "dd/MM/yyyy hh:mm:ss" : e.format)).toStdString();
        case ElementKind::Field: {
            const Value* v = nullptr;
            static const Value null;
            // An element without a source reads the main dataset at row_; one with a source reads
            // that dataset's current record, copied into extra_ so the pointer stays valid after
            // the lookup.
            if (e.source.empty()) {
                if (data_ && row_ >= 0 && row_ < data_->recordCount()) v = &data_->rowValues(row_)[size_t(fieldIndex(e.field))];
            } else if (auto it = sources_.find(e.source); it != sources_.end() && it->second && it->second->active() &&
                                                           !it->second->isEmpty()) {
                extra_ = it->second->fieldByName(e.field).value();
                v = &extra_;
            }
            if (!v) v = &null;
            if (v->isNull()) return "";
            // A format applies only to money and integer values; other values show their own text.
            if (!e.format.empty() && (v->isMoney() || v->isInt())) return formatAmount(v->asMoney(), e.format);
            return v->asString();
        }
        case ElementKind::Sum: {
            if (!data_) return "";
            const size_t l = groupLevel(e.group);
            Money s;
            // In the header of this group or of an outer one, the sum covers the group's rows from
            // here to its end; registering the field lets addToSums keep it running from this row
            // on.
            if (inHeader_ >= 0 && size_t(inHeader_) <= l) {
                // In a header the group's rows have not printed yet: read ahead.
                s = fieldSum(l, e.field, row_, groupEnd(l, row_));
                sums_[l].try_emplace(e.field);
            } else {
                auto [it, added] = sums_[l].try_emplace(e.field);
                // Elsewhere a first request sums from the group's first row to this one, after
                // which addToSums keeps it current.
                if (added) it->second = fieldSum(l, e.field, groupStart_[l], row_);
                s = it->second;
            }
            return formatAmount(s, e.format.empty() ? "#,0.00;(#,0.00)" : e.format);
        }
        case ElementKind::Shape:
        case ElementKind::Line: return "";
        }
        return "";
    }

    int planElement(const ReportElement& e, const std::string& band) {
        // One PlanElement per template element, keyed by its address and numbered in order of
        // first placement; shapes and lines keep a line height of 0.
        auto [it, added] = elementIndex_.try_emplace(&e, int(plan_.elements.size()));
        if (added) {
            PlanElement pe{e.name, band, e.kind, e.font, e.align, e.gray, 0};
            if (e.kind != ElementKind::Shape && e.kind != ElementKind::Line) pe.lineHeightMm = lineHeight(e.font);
            plan_.elements.push_back(std::move(pe));
        }
        return it->second;
    }
    double lineHeight(const ReportFont& f) {
        const std::string k = f.family + '|' + std::to_string(f.pointSize) + (f.bold ? "b" : "") + (f.italic ? "i" : "");
        auto [it, added] = lineHeights_.try_emplace(k, 0.0);
        if (added) it->second = measure_.lineHeightMm(f);
        return it->second;
    }

    // The lowest y a body band may reach: the bottom margin less a visible page footer.
    double pageBottom() const { return bottom_ - (t_.pageFooter.visible ? t_.pageFooter.height : 0); }
    bool atPageTop() const { return y_ <= bodyTop_ + 1e-6; }
    double width() const { return plan_.widthMm - 2 * t_.marginMm; }

    struct Placed {
        const ReportElement* e;
        int element;
        std::string text;
        std::vector<uint32_t> breaks;
        double lineH;
    };

    // Places a band at the cursor, breaking the page first when it does not
    // fit; a band taller than a whole page continues its texts on the next.
    void placeBand(ReportBand& band, const std::string& bandName, bool fixedPosition = false) {
        // beforePrint may change the band, its visibility and height included, before anything is
        // measured; onPrint does the same for each element.
        if (band.beforePrint) band.beforePrint(band);
        if (!band.visible) return;
        std::vector<Placed> items;
        double h = band.height;
        for (ReportElement& e : band.elements) {
            if (e.onPrint) e.onPrint(e);
            if (!e.visible) continue;
            Placed p{&e, planElement(e, bandName), textOf(e), {}, plan_.elements[size_t(elementIndex_[&e])].lineHeightMm};
            if (e.stretch) {
                p.breaks = measure_.wrap(p.text, e.font, e.rect.width());
                // The band grows to the lowest wrapped text: a top of 2 with 3 lines of 4.5 mm
                // gives 2 + 13.5 + 0.3 = 15.8 mm.
                h = std::max(h, e.rect.top() + double(p.breaks.size() + 1) * p.lineH + 0.3);
            }
            items.push_back(std::move(p));
        }
        // Bands placed at a fixed position never break a page; others move to a new page unless
        // the cursor is at the body's top.
        if (!fixedPosition && y_ + h > pageBottom() && !atPageTop()) newPage();
        // Lines of stretched texts already placed, when the band spans pages.
        const auto stretched = [](const ReportElement& e) {
            return e.stretch && (e.kind == ElementKind::Text || e.kind == ElementKind::Field);
        };
        std::vector<size_t> done(items.size(), 0), upTo(items.size(), 0);
        double offset = 0;  // of this piece from the band's top
        for (bool first = true;; first = false) {
            // avail is what remains on this page; a fixed band gets a height that never runs out.
            const double avail = fixedPosition ? 1e9 : pageBottom() - y_;
            double pieceH = std::min(h - offset, avail);
            bool more = false;
            double used = 0;
            // How many lines of each text this page takes.
            for (size_t i = 0; i < items.size(); ++i) {
                const Placed& p = items[i];
                if (!stretched(*p.e)) continue;
                const size_t n = p.breaks.size() + 1;
                const double top = first ? p.e->rect.top() : 0;
                size_t k = done[i];
                // Example: avail 20, top 2, line height 5: lines fit while 2 + n x 5 <= 20, so 3
                // go on this page and the rest continue. At the body's top one line always goes,
                // so no page takes none and loops.
                while (k < n && (top + double(k - done[i] + 1) * p.lineH <= avail || (k == done[i] && atPageTop())))
                    ++k;
                if (k < n) more = true;
                if (k > done[i]) used = std::max(used, top + double(k - done[i]) * p.lineH);
                upTo[i] = k;
            }
            // A piece is never shorter than the text lines it took.
            if (more) pieceH = std::max(used, std::min(pieceH, avail));
            // Placed in the band's order, so the plan reads as the band does.
            for (size_t i = 0; i < items.size(); ++i) {
                const Placed& p = items[i];
                const ReportElement& e = *p.e;
                if (stretched(e)) {
                    if (upTo[i] > done[i]) emitText(p, first ? e.rect.top() : 0, done[i], upTo[i]);
                    done[i] = upTo[i];
                } else if (e.kind == ElementKind::Shape && e.parentHeight) {
                    place(p, QRectF(e.rect.left(), 0, e.rect.width(), pieceH));
                } else if (first) {
                    place(p, e.rect);
                }
            }
            y_ += pieceH;
            if (!more) break;
            // offset keeps how much of the band is placed, so the last piece takes only the rest
            // of h.
            offset += pieceH;
            newPage();
        }
    }

    // Band-relative rectangles become page millimetres from the left margin and the cursor.
    // PageNumber items are recorded for their numbers; the returned reference holds only until the
    // page's next item is added.
    PlanItem& place(const Placed& p, const QRectF& r) {
        PlanItem it;
        it.element = p.element;
        it.x = float(left_ + r.left());
        it.y = float(y_ + r.top());
        it.w = float(r.width());
        it.h = float(r.height());
        it.text = p.text;
        it.breaks = p.breaks;
        auto& items = plan_.pages.back().items;
        items.push_back(std::move(it));
        if (p.e->kind == ElementKind::PageNumber)
            pageNumbers_.emplace_back(int(plan_.pages.size()) - 1, int(items.size()) - 1);
        return items.back();
    }
    // Lines [from, to) of a stretched text.
    void emitText(const Placed& p, double top, size_t from, size_t to) {
        const auto start = [&](size_t k) -> size_t { return k == 0 ? 0 : p.breaks[k - 1]; };
        const size_t a = start(from), b = to > p.breaks.size() ? p.text.size() : start(to);
        Placed piece{p.e, p.element, p.text.substr(a, b - a), {}, p.lineH};
        for (size_t k = from + 1; k < to; ++k) piece.breaks.push_back(uint32_t(p.breaks[k - 1] - a));
        place(piece, QRectF(p.e->rect.left(), top, p.e->rect.width(), double(to - from) * p.lineH));
    }

    void startPage() {
        plan_.pages.emplace_back();
        // Page header on every page and title on the first only, both at fixed positions; bodyTop_
        // marks where the body starts for atPageTop.
        y_ = top_;
        placeBand(t_.pageHeader, "page header", true);
        if (plan_.pages.size() == 1) placeBand(t_.titleBand, "title", true);
        bodyTop_ = y_;
        // Headers of the groups under way, when they ask to be repeated.
        if (row_ >= 0 && !reprinting_) {
            reprinting_ = true;
            for (size_t l = 0; l < t_.groups.size(); ++l)
                if (t_.groups[l].reprintHeaderOnNewPage && open_[l] && groupStart_[l] < row_) {
                    const int keep = row_;
                    row_ = groupStart_[l];
                    inHeader_ = int(l);
                    placeBand(t_.groups[l].header, t_.groups[l].name + " header", true);
                    inHeader_ = -1;
                    row_ = keep;
                }
            reprinting_ = false;
            // Reprinted headers count as the page top, so a band is not moved off a page holding
            // only them.
            bodyTop_ = y_;
        }
    }
    void endPage() {
        if (!t_.pageFooter.visible) return;
        y_ = bottom_ - t_.pageFooter.height;
        placeBand(t_.pageFooter, "page footer", true);
    }
    void newPage() {
        endPage();
        startPage();
    }

    ReportTemplate& t_;
    ClientDataSet* data_ = nullptr;
    const std::map<std::string, ClientDataSet*, std::less<>>& sources_;
    Timestamp now_;
    PagePlan plan_;
    Measurer measure_;
    double left_ = 0, top_ = 0, bottom_ = 0, y_ = 0, bodyTop_ = 0;
    int row_ = -1;
    int inHeader_ = -1;
    bool reprinting_ = false;
    Value extra_;
    std::vector<int> groupField_;
    std::vector<std::map<std::string, Money>> sums_;
    std::vector<int> groupStart_;
    std::vector<bool> open_;
    std::map<const ReportElement*, int> elementIndex_;
    std::map<std::string, double> lineHeights_;
    std::vector<std::pair<int, int>> pageNumbers_;
};

Qt::Alignment qtAlign(HAlign a) {
    switch (a) {
    case HAlign::Left: return Qt::AlignLeft;
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

}  // namespace

std::string formatAmount(Money v, std::string_view pattern, char decimalSep, char thousandSep) {
    std::vector<std::string_view> sec;
    for (size_t a = 0;;) {
        const size_t b = pattern.find(';', a);
        sec.push_back(pattern.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
        if (b == std::string_view::npos) break;
        a = b + 1;
    }
    const NumberSection pos = parseSection(sec[0]);
    const Money rounded = v.round(pos.maxDec);
    if (rounded.isZero() && sec.size() > 2 && !sec[2].empty())
        return formatSection(Money(), parseSection(sec[2]), decimalSep, thousandSep, false);
    if (rounded.isNegative() && sec.size() > 1 && !sec[1].empty())
        return formatSection(v.abs(), parseSection(sec[1]), decimalSep, thousandSep, false);
    return formatSection(rounded.abs(), pos, decimalSep, thousandSep, rounded.isNegative());
}

ReportElement& ReportBand::element(std::string_view n) {
    for (ReportElement& e : elements)
        if (e.name == n) return e;
    throw std::invalid_argument("report element not found: " + std::string(n));
}

BandGroup& ReportTemplate::group(std::string_view n) {
    for (BandGroup& g : groups)
        if (g.name == n) return g;
    throw std::invalid_argument("report group not found: " + std::string(n));
}

ReportElement* ReportTemplate::findElement(std::string_view n) {
    // Searched in this order: page header, title, detail, page footer, then each group's header
    // and footer; the first element of that name is returned.
    std::vector<ReportBand*> bands{&pageHeader, &titleBand, &detail, &pageFooter};
    for (BandGroup& g : groups) {
        bands.push_back(&g.header);
        bands.push_back(&g.footer);
    }
    for (ReportBand* b : bands)
        for (ReportElement& e : b->elements)
            if (e.name == n) return &e;
    return nullptr;
}

// Splits an item's text at its byte breaks; each line loses trailing blanks and line ends.
std::vector<std::string> PagePlan::lines(const PlanItem& i) const {
    std::vector<std::string> out;
    size_t a = 0;
    for (uint32_t b : i.breaks) {
        out.push_back(trimRight(i.text.substr(a, b - a)));
        a = b;
    }
    out.push_back(trimRight(i.text.substr(a)));
    return out;
}

std::vector<const PlanItem*> PagePlan::named(int page, std::string_view name) const {
    std::vector<const PlanItem*> out;
    for (const PlanItem& i : pages.at(size_t(page)).items)
        if (info(i).name == name) out.push_back(&i);
    return out;
}

std::vector<std::string> PagePlan::texts(int page, std::string_view band) const {
    std::vector<std::string> out;
    for (const PlanItem& i : pages.at(size_t(page)).items) {
        const PlanElement& e = info(i);
        // Shapes and lines carry no text and are left out; an empty band name takes every band.
        if (e.kind == ElementKind::Shape || e.kind == ElementKind::Line) continue;
        if (band.empty() || e.band == band) out.push_back(i.text);
    }
    return out;
}

bool PagePlan::has(int page, std::string_view text) const {
    for (const PlanItem& i : pages.at(size_t(page)).items)
        if (i.text == text) return true;
    return false;
}

void BandedReport::setText(std::string_view element, const std::string& text) {
    ReportElement* e = t_.findElement(element);
    if (!e) throw std::invalid_argument("report element not found: " + std::string(element));
    e->text = text;
}

std::string BandedReport::text(std::string_view element) const {
    ReportElement* e = const_cast<ReportTemplate&>(t_).findElement(element);
    return e ? e->text : std::string();
}

PagePlan BandedReport::layout() const {
    // Layout works on a copy, so what beforePrint and onPrint change never reaches the template
    // and each layout starts alike.
    ReportTemplate copy = t_;
    return Layouter(copy, data_, sources_, fixedTime_ ? printTime_ : Timestamp::now()).run();
}

int BandedReport::paint(const PagePlan& plan, QPagedPaintDevice& device) {
    // The page size is given portrait, shorter side first, and the orientation turns it.
    const double a = std::min(plan.widthMm, plan.heightMm), b = std::max(plan.widthMm, plan.heightMm);
    // Full page on a printer, so plan coordinates count from the paper's edge rather than from the
    // printable area.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(a, b), QPageSize::Millimeter), plan.orientation,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p(&device);
    if (!p.isActive()) return 0;
    const double sx = device.logicalDpiX() / 25.4, sy = device.logicalDpiY() / 25.4;
    const auto px = [&](double x, double y, double w, double h) { return QRectF(x * sx, y * sy, w * sx, h * sy); };
    std::vector<QFont> fonts;
    for (const PlanElement& e : plan.elements) {
        QFont f(q(e.font.family));
        f.setPointSizeF(e.font.pointSize);
        f.setBold(e.font.bold);
        f.setItalic(e.font.italic);
        fonts.push_back(f);
    }
    for (size_t pg = 0; pg < plan.pages.size(); ++pg) {
        if (pg > 0) device.newPage();
        for (const PlanItem& it : plan.pages[pg].items) {
            const PlanElement& e = plan.info(it);
            if (e.kind == ElementKind::Shape) {
                const int g = int(std::clamp(e.gray, 0.0, 1.0) * 255);
                p.fillRect(px(it.x, it.y, it.w, it.h), QColor(g, g, g));
                continue;
            }
            if (e.kind == ElementKind::Line) {
                // Lines are black, 0.2 mm wide but at least one pixel, drawn along the item's top
                // edge.
                p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * sx)));
                p.drawLine(QPointF(it.x * sx, it.y * sy), QPointF((it.x + it.w) * sx, it.y * sy));
                continue;
            }
            p.setFont(fonts[size_t(it.element)]);
            p.setPen(Qt::black);
            const std::vector<std::string> ls = plan.lines(it);
            // Each line is painted in a box one line height tall below the previous one, aligned
            // as the element asks and centred vertically.
            for (size_t k = 0; k < ls.size(); ++k)
                p.drawText(px(it.x, it.y + double(k) * e.lineHeightMm, it.w, e.lineHeightMm),
                           int(qtAlign(e.align) | Qt::AlignVCenter), q(ls[k]));
        }
    }
    p.end();
    return int(plan.pages.size());
}

bool BandedReport::toPdf(const std::string& path) const {
    return writeReportPdf(path, t_.title, [this](QPagedPaintDevice& d) { return render(d); });
}

void BandedReport::print(QPrinter& printer) const { render(printer); }

void BandedReport::preview(QWidget* parent) const {
    // Laid out once; the preview repaints the same plan when the user pages or zooms.
    const PagePlan plan = layout();
    showReportPreview(parent, t_.title, [&plan](QPrinter& pr) { paint(plan, pr); }, true);
}

}  // namespace plat
