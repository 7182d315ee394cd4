/*
 * Lays grouped report text onto paged devices and offers PDF export and print preview. render
 * paints each group's header and then its lines from top to bottom, starting a new page when the
 * next group or line would not fit, and returns the number of pages. writeReportPdf and
 * showReportPreview take any render callback. GroupedReport's toPdf and preview pass its own
 * render to them.
 */
#include "platform/ui/relatorio.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace plat {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

int GroupedReport::render(QPagedPaintDevice& device) const {
    device.setPageLayout(QPageLayout(layout_.pageSize, QPageLayout::Portrait, layout_.marginsMm,
                                     QPageLayout::Millimeter));
    QPainter p(&device);
    // Zero pages signals that nothing was painted; writeReportPdf reports that as false.
    if (!p.isActive()) return 0;
    // The device's width and height are in device pixels, inside the page margins, so y runs from
    // 0 to the printable height.
    const QRectF area(0, 0, device.width(), device.height());
    QFont hf = layout_.headerFont, lf = layout_.lineFont;
    const QFontMetricsF hm(hf, &device), lm(lf, &device);
    // Fonts are measured against the device, so the spacing matches the device's resolution. The
    // header row takes 1.3 times its font's line spacing.
    const qreal hh = hm.lineSpacing() * 1.3, lh = lm.lineSpacing();
    const qreal gap = lh * 0.6;
    int pages = 1;
    qreal y = 0;
    auto newPage = [&] {
        device.newPage();
        ++pages;
        y = 0;
    };
    for (const ReportGroup& g : groups_) {
        const qreal needed = hh + lh * qreal(g.lines.size()) + gap;
        // Example: page height 1000, y 900, header 40, 5 lines of 30 and gap 18 give needed = 208.
        // Keeping groups together, 1108 > 1000 breaks the page. Otherwise only the header and one
        // line (70) must fit, and 970 stays. A group taller than a page also uses 70. y > 0 avoids
        // a break at the top of a page.
        if (y > 0 && (y + (layout_.keepGroupTogether && needed <= area.height() ? needed : hh + lh) > area.height()))
            newPage();
        p.setFont(hf);
        p.drawText(QRectF(0, y, area.width(), hh), Qt::AlignLeft | Qt::AlignVCenter, q(g.header));
        y += hh;
        p.setFont(lf);
        for (const std::string& line : g.lines) {
            if (y + lh > area.height()) {
                newPage();
                p.setFont(lf);
            }
            p.drawText(QRectF(0, y, area.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, q(line));
            y += lh;
        }
        if (layout_.dottedRuleAfterGroup) {
            QPen pen(Qt::black);
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            // The dotted rule runs across the middle of the gap that follows the group.
            p.drawLine(QPointF(0, y + gap / 2), QPointF(area.width(), y + gap / 2));
            // The solid pen is restored so later text and rules are not drawn dotted.
            p.setPen(QPen(Qt::black));
        }
        y += gap;
    }
    p.end();
    return pages;
}

bool writeReportPdf(const std::string& path, const std::string& title,
                    const std::function<int(QPagedPaintDevice&)>& render) {
    QPdfWriter pdf(q(path));
    pdf.setTitle(q(title));
    // At 300 dots per inch, device units are 1/300 inch.
    pdf.setResolution(300);
    // Success requires that at least one page was painted.
    return render(pdf) > 0;
}

void showReportPreview(QWidget* parent, const std::string& title,
                       const std::function<void(QPrinter&)>& render, bool actualSize) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(q(title));
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(q(title));
    // paintRequested can fire more than once while the preview is open, and each time it repaints
    // the whole report. Capturing render by reference holds because exec runs within this
    // function.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&render](QPrinter* pr) { render(*pr); });
    // Maximized by its state, not by showing it: a dialog already visible
    // when exec() starts is never made modal.
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    if (actualSize)
        if (auto* w = dlg.findChild<QPrintPreviewWidget*>()) w->setZoomFactor(1.0);
    dlg.exec();
}

bool GroupedReport::toPdf(const std::string& path) const {
    return writeReportPdf(path, layout_.title, [this](QPagedPaintDevice& d) { return render(d); });
}

void GroupedReport::preview(QWidget* parent) const {
    showReportPreview(parent, layout_.title, [this](QPrinter& pr) { render(pr); });
}

}  // namespace plat
