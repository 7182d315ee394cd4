// What a window's progress costs a long task. The journal is fetched in full
// (the seven key columns a generator reads) bare, and again with the window
// side of plat::Progress (a plat::WidgetProgress over a status line, two bars
// and "Cancelar", offscreen) told the step position and polled for a cancel
// on every row, in the same run. Goal: within 1.05x of the bare fetch.
// A last fetch is cancelled by a click that reaches the window through the
// progress's own pump, as the user's would.
//
//   bench_progresso [DATABASE] [--runs N]
//
// DATABASE defaults to the demo installation (tools/gera_demo) of the source
// tree; "host:path" or "host/port:path" reads it through a Firebird server.
// The bare and the reported fetch alternate N times each (default 5) and the
// best of each counts.

#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/configuracao.h"
#include "bench/busca_diario.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/ui/widgetprogress.h"

using bench_diario::Resultado;

namespace {

double picoMemoriaMiB() {
    struct rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

double segundos(std::chrono::steady_clock::time_point desde) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// The window's progress, counting the pumps it makes.
class ProgressoContado : public plat::WidgetProgress {
public:
    using WidgetProgress::WidgetProgress;
    int bombeamentos = 0;

protected:
    void pumpEvents() override {
        ++bombeamentos;
        WidgetProgress::pumpEvents();
    }
};

// The part of a generator's window a run reports to.
struct Janela {
    QWidget w;
    QLabel* status;
    QProgressBar *passo, *total;
    QPushButton* cancelar;
    Janela() {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(status = new QLabel("Status"));
        l->addWidget(passo = new QProgressBar);
        l->addWidget(total = new QProgressBar);
        l->addWidget(cancelar = new QPushButton("Cancela&r"));
        w.resize(400, 150);
        w.show();
        QApplication::processEvents();
    }
};

// The fetch with the progress told the position and polled once per row.
Resultado buscaComProgresso(plat::Database& db, plat::Progress& p, int total) {
    p.setText("Diário");
    return bench_diario::buscaTipada(db, bench_diario::SQL_CHAVE, [&p, total](int64_t linha) {
        p.setStep(total, int(linha));
        return !p.cancelRequested();
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string arquivo = bench_diario::baseDemo();
    int vezes = 5;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) vezes = std::max(1, std::atoi(argv[++i]));
        else if (a == "-h" || a == "--help") {
            std::cout << "Usage: bench_progresso [DATABASE] [--runs N]\n";
            return 0;
        } else if (a.rfind("-", 0) != 0) arquivo = a;
    }
    if (!plat::isServerLocation(arquivo) && !std::filesystem::exists(arquivo)) {
        std::cerr << "No database at " << arquivo << "\nCreate one with: gera_demo --journal-rows 1000000\n";
        return 1;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char nome[] = "bench_progresso";
    char* qtArgv[] = {nome, nullptr};
    QApplication app(qtArgc, qtArgv);

    try {
        plat::Database db = plat::Database::attach(PARAMETROS_CONEXAO(arquivo));
        Janela janela;
        ProgressoContado progresso(janela.status, janela.passo, janela.total);
        QObject::connect(janela.cancelar, &QPushButton::clicked, [&progresso] { progresso.requestCancel(); });

        // The aggregate first also brings the database's pages into the cache.
        Resultado ra;
        const double ta = bench_diario::melhor(1, [&] { return bench_diario::agregado(db); }, ra);
        const int total = int(ra.linhas);
        const double memoriaAntes = picoMemoriaMiB();

        // Alternated, so that both meet the same cache and the same machine.
        double tNua = 1e100, tProgresso = 1e100;
        Resultado rNua, rProgresso;
        int bombeamentos = 0;
        for (int i = 0; i < vezes; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            rNua = bench_diario::buscaTipada(db, bench_diario::SQL_CHAVE);
            tNua = std::min(tNua, segundos(t0));

            const int antes = progresso.bombeamentos;
            t0 = std::chrono::steady_clock::now();
            rProgresso = buscaComProgresso(db, progresso, total);
            const double t = segundos(t0);
            if (t < tProgresso) {
                tProgresso = t;
                bombeamentos = progresso.bombeamentos - antes;
            }
        }
        progresso.refresh();
        const bool barraNoFim = janela.passo->value() == janela.passo->maximum() && janela.passo->maximum() == total;

        // A click on "Cancelar" while the fetch runs: it arrives at a pump and
        // the next poll stops the fetch.
        const int depoisDe = 200;
        QTimer::singleShot(depoisDe, janela.cancelar, &QPushButton::click);
        auto t0 = std::chrono::steady_clock::now();
        const Resultado rCancelada = buscaComProgresso(db, progresso, total);
        const double tCancelada = segundos(t0);
        const bool cancelada = progresso.cancelRequested();
        progresso.clearCancel();
        db.detach();

        const double memoriaDepois = picoMemoriaMiB();
        auto linha = [&](const char* nome, double t, const Resultado& r, double base) {
            std::printf("%-52s %9lld rows %8.3f s %12.0f rows/s  %6.3fx  sums %s\n", nome, (long long)r.linhas, t,
                        double(r.linhas) / t, t / base, r.mesmosTotais(ra) ? "ok" : "DIFFER");
        };
        std::printf("Database %s (%s), best of %d alternated runs\n", arquivo.c_str(),
                    plat::isServerLocation(arquivo) ? "through the server" : "embedded engine", vezes);
        std::printf("%-52s %9lld rows %8.3f s\n", "engine: COUNT(*), SUM(DEBIT), SUM(CREDI)", (long long)ra.linhas,
                    ta);
        linha("bare fetch, 7 key columns", tNua, rNua, tNua);
        linha("fetch with window progress (position + poll per row)", tProgresso, rProgresso, tNua);
        std::printf("Progress cost: %.1f ns per row; %d pumps in %.3f s (one per %.0f ms); step bar at the end: %s\n",
                    (tProgresso - tNua) * 1e9 / std::max(1, total), bombeamentos, tProgresso,
                    bombeamentos ? tProgresso * 1000.0 / bombeamentos : 0.0, barraNoFim ? "full" : "NOT full");
        std::printf("Cancel clicked after %d ms: fetch stopped after %lld rows in %.3f s (%s)\n", depoisDe,
                    (long long)rCancelada.linhas, tCancelada,
                    cancelada && rCancelada.linhas < ra.linhas ? "stopped" : "NOT stopped");
        std::printf("Peak memory: %.1f MiB before fetching, %.1f MiB after every run\n", memoriaAntes, memoriaDepois);
        const double razao = tProgresso / tNua;
        std::printf("Goal: the fetch with window progress within 1.05x the bare fetch: %s (%.3fx)\n",
                    razao <= 1.05 ? "met" : "NOT met", razao);
        return rNua.mesmosTotais(ra) && rProgresso.mesmosTotais(ra) ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "bench_progresso: " << e.what() << "\n";
        return 1;
    }
}
