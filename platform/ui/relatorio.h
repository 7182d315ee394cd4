#pragma once
// Printed reports of grouped text lines: a header per group, its lines
// under it, a group kept together on a page where it fits, a dotted rule
// after each group. Shown in a print preview, printed, or written to PDF.

#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

#include "platform/report.h"

namespace plat {

// The plumbing every printed report shares. `render` paints all pages and
// returns how many (0 when the device cannot be painted).
bool writeReportPdf(const std::string& path, const std::string& title,
                    const std::function<int(QPagedPaintDevice&)>& render);
// The print preview, maximized (at 100 % when `actualSize`), from which the
// user prints.
void showReportPreview(QWidget* parent, const std::string& title,
                       const std::function<void(QPrinter&)>& render, bool actualSize = false);

struct ReportLayout {
    QPageSize pageSize{QPageSize::A4};
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};
    QFont headerFont{"Arial", 14, QFont::Bold};
    QFont lineFont{"Arial", 12};
    bool keepGroupTogether = true;
    bool dottedRuleAfterGroup = true;
    std::string title;  // window and document title
};

class GroupedReport {
public:
    explicit GroupedReport(ReportLayout layout = {}) : layout_(std::move(layout)) {}
    void setGroups(std::vector<ReportGroup> groups) { groups_ = std::move(groups); }
    const std::vector<ReportGroup>& groups() const { return groups_; }

    // Paints every page on the device; returns the number of pages.
    int render(QPagedPaintDevice& device) const;
    // Writes the report to a PDF file; false when the file cannot be written.
    bool toPdf(const std::string& path) const;
    // Opens the print preview, maximized, from which the user prints.
    void preview(QWidget* parent) const;

private:
    ReportLayout layout_;
    std::vector<ReportGroup> groups_;
};

}  // namespace plat
