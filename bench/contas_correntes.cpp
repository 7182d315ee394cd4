// Times the conta-corrente detail document of one month on a demo
// installation, kind by kind, and compares the whole run with one plain
// aggregation of the same journal rows.
//
//   bench_contas_correntes DIR [--month M] [--entity E] [--previous] [--partes P] [--log]
//
// DIR is a demo installation (tools/gera_demo --dir DIR --journal-rows 1000000).
// The run rewrites the month's rows of the ADP_CCR_ tables of the entity and
// repairs the journal's codes, as the program does. --previous generates
// month M-1 first (13 before 14), untimed, so that the comparison finds an
// earlier month, and collects the old versions its code rewrite left.
// --partes P times Parte P alone, against the aggregate of its kinds. Each
// kind's line is followed by its slowest statements, and the steps summed
// over the kinds follow them. The journal's writes (the repairs, kind (4)'s
// code rewrite) are told apart.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "bench/console.h"
#include "bench/instalacao.h"
#include "bench/processo.h"
#include "monthly/UGeracaoMensal.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/database.h"
#include "platform/prompts.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The moments the log rows were added and last given a state.
struct Relogio : TTelaMensal {
    Clock::time_point inicio = Clock::now();
    std::vector<std::string> nomes;
    std::vector<Clock::time_point> fim;
    void insereLinha(int linha, const std::string&, const std::string&, const std::string& descricao) override {
        if (size_t(linha) >= nomes.size()) {
            nomes.resize(size_t(linha) + 1);
            fim.resize(size_t(linha) + 1, Clock::now());
        }
        nomes[size_t(linha)] = descricao;
        if (linha == 0) primeiraLinha = Clock::now();
    }
    void estadoLinha(int linha, int) override {
        if (size_t(linha) < fim.size()) fim[size_t(linha)] = Clock::now();
    }
    Clock::time_point primeiraLinha = Clock::now();
};

double segundos(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The engine's statements, seconds by kind and step.
std::map<int, std::map<std::string, double>> passos;
void anota(int tipo, const char* passo, double s) { passos[tipo][passo] += s; }

struct Parametros {
    std::string dir;
    int mes = 3;
    std::string entidade;
    int parte = 0;     // --partes: one Parte alone; 0 = all
    bool log = false;  // --log: the error log's lines too
    int costliest = 0; // --statements N: the N costliest statement texts
    std::string guarda;  // --keep DIR: the measured run's file is copied there
};

// One run of the driver in this process; prints its figures when `mede`.
int gera(const Parametros& p, int mes, bool mede) {
    bench::PromptsConsole console;
    plat::setPrompts(&console);
    DEFINE_DIRETORIO_PROGRAMA(fs::absolute(p.dir).string() + "/");
    TDM dm;
    plat::Database& db = dm.Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    const std::string entidade =
        p.entidade.empty() ? db.scalar("SELECT EMPRESA FROM CADCLI").asString() : p.entidade;
    const int64_t ug = std::stoll(entidade);
    DEFINE_NOMES_XSD(ano);
    const int a = std::stoi(ano);
    const plat::Date fimMes = mes <= 12 ? plat::Date{a, mes, ULTIMO_DIA_MES(mes, a)} : plat::Date{a, 12, 31};
    // The routine entries count as posted up to the month's end.
    db.execute("UPDATE CADCLI SET TRAVA = ? WHERE TRAVA IS NULL OR TRAVA < ?", {fimMes, fimMes});

    const fs::path saida = fs::temp_directory_path() / ("bench_cc_" + std::to_string(::getpid()));
    fs::create_directories(saida);
    Relogio relogio;
    TGeracaoMensal g(dm, &relogio, &console, nullptr);
    TGeracaoMensal::LIMPA_GLOBAIS();
    TGeracaoMensal::EMPRESA_SELECIONADA = entidade;
    TGeracaoMensal::ENTIDADE_DESCRITOR =
        db.scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {ug}).asString();
    TGeracaoMensal::CODIGO_MUNICIPIO = "3550308";
    TGeracaoMensal::DIRETORIO_XML = saida.string() + "/";
    TGeracaoMensal::VALIDA_LANCAMENTOS = true;
    g.Mes = mes;
    g.TipoPacote = 0;
    g.gravatabela = true;
    if (p.parte > 0)
        for (int k = 1; k <= 7; ++k) g.Partes[size_t(k - 1)] = k == p.parte;
    passos.clear();
    contas_correntes::DEFINE_MEDIDOR(anota);

    // The program as it waits for the user: its data module and the
    // connections it opens at start.
    dm.ConexaoPCASP.database();
    const double ociosa = bench::residentMiB();
    if (mede && p.costliest > 0) db.profileStatements(true);
    struct rusage uso0;
    getrusage(RUSAGE_SELF, &uso0);
    const auto t0 = Clock::now();
    relogio.inicio = t0;
    const bool ok = contas_correntes::GERA_CONTAS_CORRENTES(g);
    const auto t1 = Clock::now();
    struct rusage uso1;
    getrusage(RUSAGE_SELF, &uso1);
    // As the monthly driver ends every run.
    const double picoDaExecucao = bench::residentMiB("VmHWM");
    dm.liberaMemoriaDaExecucao();
    const double depois = bench::residentMiB();
    if (!ok) {
        std::cerr << "month " << mes << ": no file";
        std::cerr << "\n";
        for (const std::string& l : g.Memo1.Lines()) std::cerr << "  | " << l << "\n";
        return 1;
    }
    if (!mede) {
        fs::remove_all(saida);
        // On a fresh demo the earlier month rewrites the revenue codes of
        // every month before it at once; their old versions are collected
        // here, so that the timed month meets a journal as a month after
        // month use leaves it.
        db.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE CODRE IS NOT NULL");
        return 0;
    }

    if (p.costliest > 0) {
        const auto perfil = db.statementProfile();
        db.profileStatements(false);
        std::printf("the costliest statements:\n");
        for (size_t k = 0; k < perfil.size() && k < size_t(p.costliest); ++k)
            std::printf("  %8.3f ms %4dx  %s\n", perfil[k].second.seconds * 1e3, perfil[k].second.executions,
                        perfil[k].first.c_str());
        std::fflush(stdout);
    }
    std::cout << std::fixed << std::setprecision(3);
    const int64_t linhas = db.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE UG = ?", {ug}).asInt();
    std::cout << "Journal: " << db.scalar("SELECT COUNT(*) FROM CONDIA_TCE").asInt() << " rows, " << linhas
              << " of entity " << entidade << "; month " << mes << " of " << ano << "; forced writes "
              << (db.scalar("SELECT MON$FORCED_WRITES FROM MON$DATABASE").asInt() ? "on" : "off")
              << "\n";
    const double reparos = segundos(t0, relogio.primeiraLinha);
    std::cout << "  repairs and checks before the descriptor  " << reparos << " s\n";
    for (size_t i = 1; i < relogio.nomes.size(); ++i) {
        std::cout << "  " << std::left << std::setw(40) << relogio.nomes[i] << std::right << " "
                  << segundos(relogio.fim[i - 1], relogio.fim[i]) << " s\n";
        // The kind's number is the log row's "(N)".
        const std::string& nome = relogio.nomes[i];
        if (nome.size() < 3 || nome[0] != '(') continue;
        const auto it = passos.find(std::atoi(nome.c_str() + 1));
        if (it == passos.end()) continue;
        std::vector<std::pair<double, std::string>> v;
        double medido = 0;
        for (const auto& [passo, t] : it->second) {
            v.emplace_back(t, passo);
            medido += t;
        }
        std::sort(v.rbegin(), v.rend());
        std::cout << "     ";
        for (size_t k = 0; k < v.size() && k < 3 && v[k].first >= 0.01; ++k)
            std::cout << (k ? "; " : " ") << v[k].second << " " << std::setprecision(2) << v[k].first
                      << std::setprecision(3);
        // The unit of work's commit (forced writes) and the log are the rest.
        std::cout << std::setprecision(2) << " | rest " << segundos(relogio.fim[i - 1], relogio.fim[i]) - medido
                  << std::setprecision(3) << "\n";
    }
    // Each step summed over the kinds: where the kinds' time goes.
    {
        std::map<std::string, double> porPasso;
        for (const auto& [tipo, v] : passos)
            for (const auto& [passo, t] : v) porPasso[passo] += t;
        std::vector<std::pair<double, std::string>> v;
        for (const auto& [passo, t] : porPasso) v.emplace_back(t, passo);
        std::sort(v.rbegin(), v.rend());
        std::cout << "  the kinds' steps summed:" << std::setprecision(2);
        for (size_t k = 0; k < v.size(); ++k) std::cout << (k ? "; " : " ") << v[k].second << " " << v[k].first;
        std::cout << std::setprecision(3) << "\n";
    }
    const double salvar = segundos(relogio.fim.back(), t1);
    std::cout << "  save                                      " << salvar << " s\n";
    const double total = segundos(t0, t1);
    // Kind (4) rewrites the journal's revenue codes before its checks: a
    // journal write like the repairs, told apart with them.
    const double reescrita = passos.count(4) && passos[4].count("before S1") ? passos[4]["before S1"] : 0.0;
    std::cout << "  journal writes: the repairs and checks " << reparos << " s, kind (4)'s code rewrite " << reescrita
              << " s\n";
    // The repairs' figure holds the journal's summary (the repair check and
    // the revenue codes, one grouped read of the whole journal): timed again
    // alone.
    {
        TContextoContasCorrentes c;
        c.janela = &g;
        plat::Database& db = DM->Conexao.database();
        const uint64_t n0 = db.statementsPrepared();
        const auto c0 = Clock::now();
        contas_correntes::RESUME_DIARIO(c);
        std::cout << "  the repairs hold the journal's summary: " << segundos(c0, Clock::now()) << " s ("
                  << db.statementsPrepared() - n0 << " statements)\n";
    }

    size_t itens = 0;
    uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(saida)) {
        bytes += e.file_size();
        std::string t(size_t(e.file_size()), '\0');
        FILE* f = std::fopen(e.path().c_str(), "rb");
        if (f) {
            const size_t n = std::fread(t.data(), 1, t.size(), f);
            t.resize(n);
            std::fclose(f);
        }
        for (size_t at = 0; (at = t.find("<MovimentoContabil>", at)) != std::string::npos; at += 19) ++itens;
        if (!p.guarda.empty()) {
            fs::create_directories(p.guarda);
            fs::copy_file(e.path(), fs::path(p.guarda) / e.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    fs::remove_all(saida);
    if (p.log)
        for (const std::string& l : g.Memo1.Lines()) std::cout << "  | " << l << "\n";
    std::cout << "  items " << itens << ", " << std::setprecision(2)
              << (itens ? double(bytes) / 1024.0 / double(itens) : 0.0) << " KiB per item; log lines "
              << g.Memo1.Lines().size() << std::setprecision(3) << "\n";

    // The engine's own aggregate: the entity's journal up to the month's end on
    // the kinds' accounts, by account and every journal column the kinds group
    // by, with the balance before the month and the month's sums.
    std::string marcas;
    std::set<std::string> colunas;
    const std::regex coluna(R"(CONDIA_TCE\.([A-Z0-9_]+))");
    for (const auto& t : contas_correntes::TIPOS()) {
        if (p.parte > 0 && t.parte != p.parte) continue;
        marcas += std::string(marcas.empty() ? "" : " OR ") + "ESPECIFIC LIKE '%(" + std::to_string(t.numero) + ")%'";
        // The joins' journal columns too: the bodies and units come from CODLO.
        std::vector<std::string> textos = t.juncoes;
        for (const auto& c : t.grupo) textos.push_back(c.expressao);
        for (const std::string& e : textos)
            for (std::sregex_iterator m(e.begin(), e.end(), coluna), fim; m != fim; ++m) colunas.insert((*m)[1]);
    }
    colunas.erase("BALCO");
    colunas.erase("UG");
    std::vector<std::string> contas;
    for (const auto& l : db.select("SELECT BALCO FROM CONPLA_TCE WHERE " + marcas).rows)
        contas.push_back(l[0].asString());
    plat::Params par;
    std::string lista;
    for (size_t n = 0; n < contas.size(); ++n) {
        lista += n % 1000 == 0 ? (n == 0 ? "A.BALCO IN (?" : ") OR A.BALCO IN (?") : ",?";
        par.emplace_back(contas[n]);
    }
    lista = contas.empty() ? "1=0" : "(" + lista + "))";
    // Months 1-12: the entries before the month open it. The closing months
    // move by their closing entries, opened by the rest of the year.
    const plat::Date inicio = mes <= 12 ? plat::Date{a, mes, mes == 1 ? 2 : 1} : fimMes.addDays(1);
    const int ieMax = mes <= 12 ? 31 : mes == 13 ? 33 : 34;
    const int ieMes = mes <= 12 ? 99 : mes == 13 ? 32 : 34;
    std::string cols = "A.BALCO";
    for (const std::string& c : colunas) cols += ", A." + c;
    std::cout << "  aggregate by " << cols << "\n";
    plat::Params q{inicio, int64_t(ieMes), inicio, int64_t(ieMes), inicio, int64_t(ieMes), ug, fimMes, int64_t(ieMax)};
    q.insert(q.end(), par.begin(), par.end());
    size_t grupos = 0;
    struct rusage usoA0;
    getrusage(RUSAGE_SELF, &usoA0);
    const auto a0 = Clock::now();
    {
        plat::Cursor c = db.open(
            "SELECT " + cols + ", SUM(CASE WHEN A.DATAE < ? AND A.IE < ? THEN A.DEBIT - A.CREDI ELSE 0 END), "
            "SUM(CASE WHEN A.DATAE >= ? OR A.IE >= ? THEN A.DEBIT ELSE 0 END), "
            "SUM(CASE WHEN A.DATAE >= ? OR A.IE >= ? THEN A.CREDI ELSE 0 END) "
            "FROM CONDIA_TCE A WHERE A.UG = ? AND A.DATAE <= ? AND A.IE <= ? AND " + lista + " GROUP BY " + cols,
            q);
        while (c.next()) ++grupos;
    }
    const double agregado = segundos(a0, Clock::now());
    struct rusage usoA1;
    getrusage(RUSAGE_SELF, &usoA1);
    const double semEscritas = total - reparos - reescrita;
    std::cout << "  whole run " << total << " s (" << total - reparos << " s without the repairs, " << semEscritas
              << " s without the repairs and the rewrite); aggregate " << agregado << " s (" << grupos
              << " groups); ratio " << std::setprecision(2) << total / agregado << " ("
              << (total - reparos) / agregado << " without the repairs, " << semEscritas / agregado
              << " without the repairs and the rewrite)\n";
    // Pages touched for the first time: on a virtual machine each costs
    // microseconds, so the run's memory shows in its time.
    std::cout << "  pages first touched: the run " << uso1.ru_minflt - uso0.ru_minflt << ", the aggregate "
              << usoA1.ru_minflt - usoA0.ru_minflt << "\n";
    std::cout << std::setprecision(1) << "  resident memory: idle " << ociosa << " MiB, peak up to the run's end "
              << picoDaExecucao << " MiB, after the run " << depois << " MiB (" << std::showpos << depois - ociosa
              << std::noshowpos << " MiB over idle)" << std::setprecision(3) << "\n";
    plat::setPrompts(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Parametros p;
    bool anterior = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--month" && i + 1 < argc) p.mes = std::atoi(argv[++i]);
        else if (a == "--entity" && i + 1 < argc) p.entidade = argv[++i];
        else if (a == "--previous") anterior = true;
        else if (a == "--log") p.log = true;
        else if (a == "--partes" && i + 1 < argc) p.parte = std::atoi(argv[++i]);
        else if (a == "--statements" && i + 1 < argc) p.costliest = std::atoi(argv[++i]);
        else if (a == "--keep" && i + 1 < argc) p.guarda = argv[++i];
        else if (!a.empty() && a[0] != '-' && p.dir.empty()) p.dir = a;
        else p.dir.clear(), i = argc;
    }
    if (p.dir.empty() || !fs::exists(fs::path(p.dir) / "ZORV.INI") || p.mes < 1 || p.mes > 14 ||
        p.parte < 0 || p.parte > 7) {
        std::cerr << "usage: bench_contas_correntes DIR [--month M] [--entity E] [--previous] [--partes P] [--log]\n"
                     "                              [--statements N] [--keep DIR]\n"
                     "DIR: a demo installation with ZORV.INI, made by\n"
                     "  tools/gera_demo --dir DIR --journal-rows 1000000\n";
        return 2;
    }
    if (!bench::baseNaPasta(p.dir)) return 2;
    try {
        if (anterior && p.mes > 1) {
            const bench::Run r = bench::inChild([&] { return gera(p, p.mes - 1, false); });
            if (!r.ok) return 1;
            std::cout << "Untimed: month " << p.mes - 1 << ", then one read of the journal that collects the old "
                      << "versions of the codes it rewrote (" << std::fixed << std::setprecision(1) << r.seconds
                      << " s)\n";
        }
        std::cout.flush();
        const bench::Run r = bench::inChild([&] {
            try {
                const int rc = gera(p, p.mes, true);
                std::cout.flush();
                return rc;
            } catch (const std::exception& e) {
                std::cerr << "error: " << e.what() << "\n";
                return 1;
            }
        });
        std::cout << std::fixed << std::setprecision(1) << "  peak memory " << r.peakMiB << " MiB (process "
                  << std::setprecision(3) << r.seconds << " s)\n";
        return r.ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
