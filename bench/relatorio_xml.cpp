// The data report's walk of a large conta-corrente file into Qrb against
// xmllint's streaming reader on the same file, each in a process of its own
// so that its peak memory (ru_maxrss) is its alone:
//   - `xmllint --noout --stream`: the engine's own pass over the file;
//   - the walk (CARREGA_XML_QRB): its time against xmllint's (goal: within
//     3x) and its peak memory per Qrb row above a baseline process that only
//     creates the data module and reads the file's prolog (goal: under
//     3 KiB per row);
//   - then, in the walk's process, Qrb ordered by "CONTA", the whole
//     RELATORIO_CONTA page plan laid out (goal: within 2x the walk) and
//     painted into a PDF: pages, seconds and pages per second.
//
//   bench_relatorio_xml [FILE]
//
// Without FILE a conta-corrente file of 200,000 items is written through the
// binding and SALVA_XML into a temporary folder (and removed at the end).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/salva_xml.h"
#include "bench/documento_grande.h"
#include "bench/processo.h"
#include "platform/xml.h"
#ifdef REZERE_COM_TELA
#include <QGuiApplication>

#include "app/ui/relatorios_xml.h"
#include "platform/ui/relatorio.h"
#endif

namespace fs = std::filesystem;
using namespace UContasCorrentes;
using Clock = std::chrono::steady_clock;

namespace {

// ---- the steps -------------------------------------------------------------------

using bench::Run;
using bench::inChild;
using bench::xmllint;

// What the walk's process tells the parent.
struct WalkFigures {
    double seconds = 0;  // the walk alone, inside the process
    long rows = 0;
    double walkPeakMiB = 0;  // the process's peak right after the walk, before the report
    double orderSeconds = 0, layoutSeconds = 0, pdfSeconds = 0;  // by CONTA, RELATORIO_CONTA's plan, its PDF
    long pages = 0;
    bool laidOut = false;
};

// Orders Qrb by account, lays out RELATORIO_CONTA and paints it into a PDF.
void report(TDM& dm, WalkFigures& w, const fs::path& pdf) {
#ifdef REZERE_COM_TELA
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_relatorio_xml";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::ClientDataSet cliente("QrCliente");  // no database here: the header without the entity
    TRelatoriosXml relatorios;
    relatorios.liga(&dm.Qrb, &cliente);
    relatorios.defineCaminho(pdf.string());
    auto t = Clock::now();
    dm.Qrb.setIndexFieldNames("CONTA");
    auto t0 = Clock::now();
    const plat::PagePlan plan = relatorios.RELATORIO_CONTA.layout();
    auto t1 = Clock::now();
    int painted = 0;
    plat::writeReportPdf(pdf.string(), plan.title, [&](QPagedPaintDevice& d) {
        return painted = plat::BandedReport::paint(plan, d);
    });
    auto t2 = Clock::now();
    w.orderSeconds = std::chrono::duration<double>(t0 - t).count();
    w.layoutSeconds = std::chrono::duration<double>(t1 - t0).count();
    w.pdfSeconds = std::chrono::duration<double>(t2 - t1).count();
    w.pages = long(plan.pages.size());
    w.laidOut = painted == int(plan.pages.size());
#else
    (void)dm;
    (void)w;
    (void)pdf;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path temp = fs::temp_directory_path() / ("bench_relatorio_xml_" + std::to_string(getpid()));
    fs::create_directories(temp);
    fs::path file;
    if (argc > 1) {
        file = argv[1];
    } else {
        file = temp / "CONTASCORRENTES_2013_05.XML";
        Run w = inChild([&] {
            DEFINE_REGISTRO_RECENTES(nullptr);
            bench::escreveDocumentoGrande(file.string(), 200000);
            return 0;
        });
        if (!w.ok) {
            std::fprintf(stderr, "writing the file failed\n");
            return 1;
        }
        std::printf("wrote 200000 items through the binding and SALVA_XML in %.2f s\n", w.seconds);
    }
    std::error_code ec;
    const double fileMiB = double(fs::file_size(file, ec)) / 1048576.0;
    if (ec) {
        std::fprintf(stderr, "no file %s\n", file.c_str());
        return 1;
    }
    const std::string f = file.string();
    std::printf("%s: %.1f MiB\n", f.c_str(), fileMiB);

    // Warm the page cache so that no step pays for the disk.
    xmllint({"--noout", "--stream", f});
    Run lint = xmllint({"--noout", "--stream", f});

    Run baseline = inChild([&] {
        TDM dm;
        DEFINE_REGISTRO_RECENTES(nullptr);
        return plat::scanXmlProlog(f).error ? 1 : 0;
    });

    int canal[2];
    if (pipe(canal) != 0) return 1;
    Run walk = inChild([&] {
        close(canal[0]);
        TDM dm;
        DEFINE_REGISTRO_RECENTES(nullptr);
        WalkFigures w;
        auto t0 = Clock::now();
        try {
            dm.CARREGA_XML_QRB(f);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "walk: %s\n", e.what());
            return 1;
        }
        w.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        w.rows = dm.Qrb.active() ? dm.Qrb.recordCount() : 0;
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        w.walkPeakMiB = double(ru.ru_maxrss) / 1024.0;
        report(dm, w, temp / "RELATORIO_CONTA.pdf");
        return write(canal[1], &w, sizeof w) == ssize_t(sizeof w) ? 0 : 1;
    });
    close(canal[1]);
    WalkFigures w;
    const bool told = read(canal[0], &w, sizeof w) == ssize_t(sizeof w);
    close(canal[0]);

    const double ratio = lint.seconds > 0 ? w.seconds / lint.seconds : 0;
    const double kibPerRow = w.rows > 0 ? (w.walkPeakMiB - baseline.peakMiB) * 1024.0 / double(w.rows) : 0;
    std::printf("xmllint --noout --stream     %6.2f s %7.1f MiB\n", lint.seconds, lint.peakMiB);
    std::printf("baseline (data module)       %6.2f s %7.1f MiB\n", baseline.seconds, baseline.peakMiB);
    std::printf("walk into Qrb                %6.2f s %7.1f MiB | %ld rows\n", w.seconds, w.walkPeakMiB, w.rows);
    std::printf("ratio %.2fx xmllint (goal 3x) %s | %.2f KiB per row above the baseline (goal < 3 KiB) %s%s\n", ratio,
                ratio <= 3.0 ? "met" : "MISSED", kibPerRow, kibPerRow < 3.0 ? "met" : "MISSED",
                lint.ok && baseline.ok && walk.ok && told ? "" : "  (a run failed)");

    if (w.laidOut) {
        const double pdfMiB = double(fs::file_size(temp / "RELATORIO_CONTA.pdf", ec)) / 1048576.0;
        const double layoutRatio = w.seconds > 0 ? w.layoutSeconds / w.seconds : 0;
        std::printf("order by CONTA %.2f s | process with the report %.2f s %.1f MiB\n", w.orderSeconds, walk.seconds,
                    walk.peakMiB);
        std::printf("RELATORIO_CONTA by CONTA: %ld pages | layout %.2f s (%.0f pages/s) | PDF %.2f s (%.0f pages/s, "
                    "%.1f MiB) | together %.0f pages/s\n",
                    w.pages, w.layoutSeconds, w.layoutSeconds > 0 ? double(w.pages) / w.layoutSeconds : 0,
                    w.pdfSeconds, w.pdfSeconds > 0 ? double(w.pages) / w.pdfSeconds : 0, pdfMiB,
                    w.layoutSeconds + w.pdfSeconds > 0 ? double(w.pages) / (w.layoutSeconds + w.pdfSeconds) : 0);
        std::printf("layout %.2fx the walk (goal 2x) %s\n", layoutRatio, layoutRatio <= 2.0 ? "met" : "MISSED");
    } else {
        std::printf("RELATORIO_CONTA: not laid out (built without the widget layer, or the PDF failed)\n");
    }

    fs::remove_all(temp, ec);
    return 0;
}
