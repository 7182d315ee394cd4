#pragma once
// Banded reports over a client dataset: page header, a title band on the
// first page, nested groups with header and footer bands, detail bands whose
// text grows, page footer. The report is first laid out as a page plan of
// positioned texts and shapes (millimetres from the page's top-left corner),
// which is then painted to a preview, a printer or a PDF; the plan is what
// tests read.

#include <QPageLayout>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/money.h"
#include "platform/value.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace plat {

// Delphi-style numeric pattern: sections "positive;negative;zero" of '#',
// '0', ',' (thousands), '.' (decimals) and literal characters, as in
// "#,0.00;(#,0.00)". The negative section prints the absolute value; a value
// that rounds to zero uses the positive (or zero) section. Exact: the amount
// is rounded half away from zero, never through floating point.
std::string formatAmount(Money v, std::string_view pattern, char decimalSep = '.', char thousandSep = ',');

struct ReportFont {
    std::string family = "Arial";
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
};

enum class ElementKind {
    Text,        // fixed text (a caller may change it by the element's name)
    Field,       // a field of the current row (or of a named extra source)
    Sum,         // sum of a field over a group: ahead in the group's header
    PageNumber,  // `text` with "{n}" and "{m}": this page and the page count
    PrintTime,   // `format` in Qt's date-time notation
    Shape,       // filled rectangle
    Line         // horizontal rule along the top of `rect`
};

enum class HAlign { Left, Center, Right };

struct ReportElement {
    ElementKind kind = ElementKind::Text;
    std::string name;
    QRectF rect;  // millimetres, relative to the band (x from the left margin)
    std::string text;
    std::string field;
    std::string source;  // extra data source of a Field; empty: the report's dataset
    std::string group;   // group of a Sum
    std::string format;  // amount pattern of a Field or Sum; date-time format of PrintTime
    ReportFont font;
    HAlign align = HAlign::Left;
    bool stretch = false;     // word-wrapped, growing its band
    bool parentHeight = false;  // a shape as tall as its band once grown
    bool visible = true;
    double gray = 0.9;  // fill of a shape: 0 black .. 1 white
    // Runs each time the element is about to print, visible or not.
    std::function<void(ReportElement&)> onPrint;
};

struct ReportBand {
    std::string name;
    double height = 0;  // millimetres before growth; an unused band takes no room
    bool visible = true;
    std::vector<ReportElement> elements;
    // Runs before the band prints each time.
    std::function<void(ReportBand&)> beforePrint;
    ReportElement& element(std::string_view name);
};

struct BandGroup {
    std::string name;
    std::string field;  // a new group starts where its value changes (or an outer group's does)
    ReportBand header, footer;
    bool reprintHeaderOnNewPage = false;
};

struct ReportTemplate {
    std::string title;  // document and preview window title
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double pageWidthMm = 210, pageHeightMm = 297;  // portrait A4; swapped in landscape
    double marginMm = 10;
    ReportBand pageHeader, titleBand, detail, pageFooter;  // titleBand: first page only
    std::vector<BandGroup> groups;  // outer to inner
    BandGroup& group(std::string_view name);
    // The element of that name in any band.
    ReportElement* findElement(std::string_view name);
};

// --- The page plan --------------------------------------------------------

struct PlanElement {  // what every item placed from one template element shares
    std::string name, band;
    ElementKind kind = ElementKind::Text;
    ReportFont font;
    HAlign align = HAlign::Left;
    double gray = 1;
    double lineHeightMm = 0;
};

struct PlanItem {
    int element = 0;       // into PagePlan::elements
    float x = 0, y = 0, w = 0, h = 0;  // millimetres on the page
    std::string text;
    std::vector<uint32_t> breaks;  // starts of the wrapped lines after the first
    QRectF rect() const { return QRectF(x, y, w, h); }
};

struct PlanPage {
    std::vector<PlanItem> items;
};

struct PagePlan {
    std::string title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double widthMm = 210, heightMm = 297;
    std::vector<PlanElement> elements;
    std::vector<PlanPage> pages;

    const PlanElement& info(const PlanItem& i) const { return elements[size_t(i.element)]; }
    // The wrapped lines of a text item.
    std::vector<std::string> lines(const PlanItem& i) const;
    // Items of a page placed from the element of that name (in placing order).
    std::vector<const PlanItem*> named(int page, std::string_view name) const;
    // Texts of the page's items of a band ("" = every band), in placing order.
    std::vector<std::string> texts(int page, std::string_view band = "") const;
    // Whether any item of the page shows exactly this text.
    bool has(int page, std::string_view text) const;
};

class BandedReport {
public:
    explicit BandedReport(ReportTemplate t = {}) : t_(std::move(t)) {}

    ReportTemplate& layoutTemplate() { return t_; }
    const ReportTemplate& layoutTemplate() const { return t_; }
    // The rows, in the caller's order and filter; a closed dataset is empty.
    void setDataSet(ClientDataSet* ds) { data_ = ds; }
    // A dataset whose current row the Field elements of that source read.
    void setDataSource(const std::string& name, ClientDataSet* ds) { sources_[name] = ds; }
    // Text of a named element of any band (a caller-given value such as a path).
    void setText(std::string_view element, const std::string& text);
    std::string text(std::string_view element) const;
    // The date and time printed; unset: the time the layout starts.
    void setPrintTime(const Timestamp& t) { printTime_ = t; fixedTime_ = true; }

    // Lays the whole report out. Hooks run on a copy of the template, so
    // laying out twice gives the same plan.
    PagePlan layout() const;

    // Paints a plan; returns the pages painted (0 when the device fails).
    static int paint(const PagePlan& plan, QPagedPaintDevice& device);
    int render(QPagedPaintDevice& device) const { return paint(layout(), device); }
    bool toPdf(const std::string& path) const;
    void print(QPrinter& printer) const;
    // The print preview, maximized, at 100 %; the user prints from it.
    void preview(QWidget* parent) const;

private:
    ReportTemplate t_;
    ClientDataSet* data_ = nullptr;
    std::map<std::string, ClientDataSet*, std::less<>> sources_;
    Timestamp printTime_;
    bool fixedTime_ = false;
};

}  // namespace plat
