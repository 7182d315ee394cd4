// An updated PPA of a large municipality's size (200 programs, 5,000 actions
// with their four yearly targets, 1,500 indicators) built through the
// planning binding, turned into lines and saved by SALVA_XML in a process of
// its own, then validated against the test schema by the platform's
// validator and by xmllint, each in a process of its own. The yardstick is
// xmllint's validation of the same file: building and saving should take
// within 2x of its time, and the writer's peak memory within 2x of its peak.
//
//   bench_planejamento [programs actions-per-program indicators-per-program]
//
// With a demo installation instead (tools/gera_demo --dir DIR), the planning
// register of that plan is written by the engine in modes "I", "A" (third
// quadrimester) and "R", the updated PPA, both LDOs, the updated LOA and the
// initial LOA (on a copy of the installation, as it writes the revenue
// deductions), each in a process of its own: the time of every statement it
// ran (the data) apart from the rest (the document and its save), the
// statements counted, the data routines' share shown, then each file
// validated by the platform and by xmllint; the updated LOA's reads are
// also timed one by one, and each writer's costliest statements listed. The goals: every file
// written within 3x of xmllint's validation of that same file, by a number
// of statements that does not grow with the number of programs (the table
// shows it per file), and the largest file's writing peak within 2x of
// xmllint's peak over it.
//
//   bench_planejamento DIR [--runs N] [--only TEXT]
//
// --only writes only the files whose name (as the table shows it) holds TEXT.
//
// Each file is written and validated N times (5 by default), every time in
// a process of its own, and the best time of each side is compared: a
// shared machine's noise only ever adds time.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "planning/FuncoesInicial.h"
#include "planning/GeracaoPlanejamento.h"
#include "bench/instalacao.h"
#include "bench/processo.h"
#include "model/planning/REZERE_PPA_ATUALIZADO_2011_A.h"
#include "platform/win1252.h"
#include "platform/xmlschema.h"

using namespace REZERE_PPA_ATUALIZADO_2011_A;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double desde(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Tamanho {
    // 7 and 8 indicators in turn: 1,500 for 200 programs.
    int programas = 200, acoesPorPrograma = 25, indicadoresPorPrograma = 7;
    int indicadores(int p) const { return indicadoresPorPrograma + p % 2; }
};

// What the child reports back: its steps' times and the file's size.
struct Escrita {
    double montagem = 0, linhas = 0, gravacao = 0;
    double correcoes = 0;  // of the save: the file's fix-ups and code page, measured apart
    long long numLinhas = 0;
    bool ok = false;
};

template <class E>
void entidade(E* e, int n) {
    e->Set_Orgao(2);
    e->Set_UO(200 + n % 12);
    e->Set_UE(20000 + n % 40);
}

// The document in its writer's order (descriptor, laws, summary, programs
// with indicators and actions, revenue estimates).
void monta(TXMLDocument& doc, const Tamanho& t) {
    auto* raiz = NewPPAAtualizado(doc, "REZERE_PPA_ATUALIZADO_2011_A");
    auto* d = raiz->Get_Descritor();
    d->Set_AnoExercicio(2013);
    d->Set_TipoDocumento("PLAN-PPA");
    d->Set_Entidade(7);
    d->Set_Municipio("6101");
    d->Set_DataCriacaoXML(plat::Date{2013, 5, 2});
    d->Set_AnoInicioPPA("2010");
    d->Set_MesExercicio("04");
    auto* c = raiz->Get_PPAConteudoAtualizado();
    for (const char* numero : {"1200/2009", "1380/2012", "1520/2013"}) {
        auto* l = c->Get_Legislacao()->Add();
        l->Set_Tipo("03");
        l->Set_Numero(numero);
    }
    auto* s = c->Get_SumarioPPA();
    s->Set_QuantidadeProgramas(t.programas);
    s->Set_PrevisaoTotalReceitas(plat::Money(987654321));
    s->Set_DespesaTotalProgramas(plat::Money(876543210));
    s->Set_DespesaTotalAcoes(plat::Money(876543210));
    int n = 0;
    for (int p = 0; p < t.programas; ++p) {
        auto* pr = c->Get_ProgramaContinuado()->Add();
        pr->Set_CodigoPrograma(std::to_string(1000 + p));
        entidade(pr->Get_EntidadeOrcamentaria(), p);
        pr->Set_CustoTotalPrograma(plat::Money::fromRaw(int64_t(p + 1) * 123456789));
        for (int i = 0; i < t.indicadores(p); ++i) {
            auto* ind = pr->Get_IndicadorPlurianual()->Add();
            ind->Set_NomeIndicador("Taxa de cobertura do serviço " + std::to_string(i + 1));
            ind->Set_IndiceRecente(std::to_string(40 + i));
            ind->Set_IndiceFuturo(std::to_string(60 + i));
            ind->Set_QuantidadeAno1("1500");
            ind->Set_QuantidadeAno2("1550");
            ind->Set_QuantidadeAno3("12.5");
            ind->Set_QuantidadeAno4("1600");
        }
        for (int a = 0; a < t.acoesPorPrograma; ++a, ++n) {
            auto* ac = pr->Get_AcaoDoProgramaPPA()->Add();
            entidade(ac->Get_EntidadeOrcamentaria(), n);
            ac->Set_CodigoAcao(std::to_string(2000 + n % 8000));
            TXMLMFCF_t* metas[] = {ac->Get_MFCFAno1(), ac->Get_MFCFAno2(), ac->Get_MFCFAno3(), ac->Get_MFCFAno4()};
            for (int k = 0; k < 4; ++k) {
                // Each target is touched once, in order: its getter made it.
                metas[k]->Set_QuantidadeMetaFisica(std::to_string(10 + k + n % 90));
                metas[k]->Set_ValorCustoFinanceiro(plat::Money::fromRaw(int64_t(n + k + 1) * 98765));
            }
        }
    }
    for (int r = 0; r < 14; ++r) {
        auto* e = c->Get_EstimativaReceitasPPA()->Add();
        auto* rec = e->Get_Receita();
        rec->Set_Tipo("DIRETA");
        rec->Set_Codigo(std::to_string(11000000 + r * 1000000));
        e->Set_ReceitaDeducao(r < 12 ? "1" : "2");
        for (int y = 0; y < 4; ++y) {
            const plat::Money v = plat::Money(int64_t(1000000) * (r + 1) + y);
            if (y == 0) e->Set_ValorAno1(v);
            if (y == 1) e->Set_ValorAno2(v);
            if (y == 2) e->Set_ValorAno3(v);
            if (y == 3) e->Set_ValorAno4(v);
        }
    }
}


// ---- the register on a demo installation -------------------------------------------------

struct Cadastro {
    double total = 0, dados = 0;
    int comandos = 0;         // of the data routines
    long long todos = 0;      // every statement the writer prepared, its own included
    double sql = 0;           // the time of all of them: the data part of the writing
    long faltas = 0;          // pages the writing touched for the first time (minor faults)
    bool ok = false;
};

// A copy of a demo installation whose database the initial LOA may change
// (it writes the revenue deductions once): the settings point at the copy.
std::string copiaInstalacao(const std::string& dir, const fs::path& destino) {
    fs::create_directories(destino);
    for (const char* f : {"REZERE.INI", "KOVRA81.EXE"})
        if (fs::exists(fs::path(dir) / f)) fs::copy_file(fs::path(dir) / f, destino / f);
    fs::copy(fs::path(dir) / "ZORV_8", destino / "ZORV_8", fs::copy_options::recursive);
    std::ifstream in(fs::path(dir) / "ZORV.INI", std::ios::binary);
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string novo = destino.string();
    if (novo.back() != '/') novo += '/';
    for (size_t k; (k = ini.find(dir)) != std::string::npos;) ini.replace(k, dir.size(), novo);
    std::ofstream(destino / "ZORV.INI", std::ios::binary) << ini;
    return novo;
}

// The updated LOA's reads of the third quadrimester one by one, in the
// writer's order, each with its rows, statements and engine time, and the
// sizes of the tables they read: where its data part goes. The statements
// the writer runs as they stand are repeated here as it words them.
void leiturasLoa(const std::string& dir) {
    DEFINE_DIRETORIO_PROGRAMA(dir);
    TDM dm;
    dm.QrCliente.open();
    plat::Database& db = dm.Conexao.database();
    const int ano = std::stoi(dm.QrCliente.fieldByName("MEXER").asString().substr(0, 4));
    const plat::Date fechamento{ano, 12, 31};
    std::printf("  the updated LOA's reads (12), one by one:\n");
    for (const char* t : {"DESDIS", "DESALD", "CADDECRETO", "PPA_ACOES", "PPA_ACAOALT"})
        std::printf("    %-12s %7lld rows\n", t,
                    (long long)db.scalar(std::string("SELECT COUNT(*) FROM ") + t).asInt());
    auto mede = [&](const char* nome, const std::function<size_t()>& f) {
        const uint64_t n0 = db.statementsPrepared();
        const double s0 = db.statementSeconds();
        const auto t0 = Clock::now();
        const size_t linhas = f();
        std::printf("    %-36s %6zu row(s) %2llu statement(s) %.3f s (engine %.3f s)\n", nome, linhas,
                    (unsigned long long)(db.statementsPrepared() - n0), desde(t0), db.statementSeconds() - s0);
    };
    // Each "?" is the closing date.
    auto sql = [&](const char* nome, const char* texto) {
        plat::Params p;
        for (const char* c = texto; *c; ++c)
            if (*c == '?') p.push_back(plat::Value(fechamento));
        mede(nome, [&] { return db.select(texto, p).rows.size(); });
    };
    sql("reserve repair's check (lines)", "SELECT * FROM DESDIS WHERE CATEC='9.9.99.99.99'");
    sql("decrees up to the date (S2)", "SELECT * FROM CADDECRETO WHERE DTLAN <= ?");
    // The programs with their indicators, actions and targets are one
    // statement of the writer's own: its time is in the writer's list above.
}

// The best time of two runs of one side, the highest peak, valid only when both were.
bench::Run melhor(const bench::Run& ate, const bench::Run& nova, bool primeira) {
    if (primeira) return nova;
    bench::Run r = ate;
    r.seconds = std::min(ate.seconds, nova.seconds);
    r.peakMiB = std::max(ate.peakMiB, nova.peakMiB);
    r.ok = ate.ok && nova.ok;
    return r;
}

int cadastroDemo(const std::string& dirArg, int vezes, const std::string& so) {
    std::string dir = fs::absolute(dirArg).lexically_normal().string();
    if (dir.back() != '/') dir += '/';
    if (!fs::exists(fs::path(dir) / "ZORV.INI")) {
        std::fprintf(stderr,
                     "usage: bench_planejamento DIR [--runs N] [--only TEXT]\nDIR: a demo installation with ZORV.INI, made by\n"
                     "  tools/gera_demo --dir DIR --journal-rows 1000000\n");
        return 2;
    }
    if (!bench::baseNaPasta(dir)) return 2;
    const fs::path pasta = fs::temp_directory_path() / ("bench_planejamento_" + std::to_string(getpid()));
    fs::create_directories(pasta);
    const fs::path esquemas = fs::path(REZERE_SOURCE_DIR) / "tests/model/planning/xsd";
    // Every planning file: the three registers, the updated PPA, both LDOs and
    // both LOAs. The initial LOA writes the revenue deductions into the
    // database, so it runs on a copy of the installation.
    struct Modo {
        const char* nome;
        const char* modo;
        const char* quadrimestre;
        const char* arquivo;  // "%s" stands for the year
        const char* xsd;
        std::function<void(TGeracaoPlanejamento&, const std::string&)> escreve;
        bool naCopia = false;
    };
    auto registro = [](const char* modo, const char* q) {
        return [modo, q](TGeracaoPlanejamento& g, const std::string& ano) {
            g.CADASTRO_PLANEJAMENTO(modo, q, *q ? ano : "");
        };
    };
    const Modo modos[] = {
        {"initial register (I)", "I", "", "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML", "cadastro_planejamento.xsd",
         registro("I", "")},
        {"third quadrimester (A 12)", "A", "12", "REZERE_CADASTRO_PLANEJAMENTO_03QUAD.XML",
         "cadastro_planejamento.xsd", registro("A", "12")},
        {"re-send register (R)", "R", "", "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML", "cadastro_planejamento.xsd",
         registro("R", "")},
        {"updated PPA (12)", "A", "12", "REZERE_PPA_ATUALIZADO_%s_03QUAD_A.XML", "ppa_atualizado.xsd",
         [](TGeracaoPlanejamento& g, const std::string&) { g.PPA_ATUAL("12"); }},
        {"initial LDO", "I", "", "REZERE_LDO_INICIAL_%s_A.XML", "ldo_inicial.xsd",
         [](TGeracaoPlanejamento& g, const std::string&) { g.LDO_INICIAL(); }},
        {"updated LDO (12)", "A", "12", "REZERE_LDO_ATUALIZADO_%s_03QUAD_A.XML", "ldo_atualizada.xsd",
         [](TGeracaoPlanejamento& g, const std::string&) { g.LDO_ATUAL("12"); }},
        {"updated LOA (12)", "A", "12", "REZERE_LOA_ATUALIZADO_%s_03QUAD_A.XML", "loa_atualizada.xsd",
         [](TGeracaoPlanejamento& g, const std::string&) { g.LOA_ATUAL("12"); }},
        {"initial LOA (on a copy)", "I", "", "REZERE_LOA_INICIAL_%s_A.XML", "loa_inicial.xsd",
         [](TGeracaoPlanejamento& g, const std::string&) { g.LOA_INICIAL(); }, true},
    };
    const std::string copia = copiaInstalacao(dir, pasta / "copia");
    std::string anoDemo;
    {
        DEFINE_DIRETORIO_PROGRAMA(dir);
        TDM dm;
        dm.QrCliente.open();
        anoDemo = dm.QrCliente.fieldByName("MEXER").asString().substr(0, 4);
    }
    double escritaTotal = 0, lintTotal = 0, plataformaTotal = 0;
    double maiorArquivo = 0, picoMaior = 0, picoLintMaior = 0;
    std::string nomeMaior;
    bool tudoValido = true;
    struct Linha {
        std::string nome;
        double kB, escrita, sql, plataforma, lint, pico, picoLint;
        long long comandos;
    };
    std::vector<Linha> tabela;
    for (const Modo& m : modos) {
        if (!so.empty() && std::string(m.nome).find(so) == std::string::npos) continue;
        // Each file is written and validated `vezes` times, each time in a
        // fresh process: the best time of each side counts (the machine's noise
        // only ever adds), the highest peak. Only the first writing tells its
        // statements and routines.
        Cadastro c;
        bench::Run processo;
        for (int vez = 0; vez < vezes; ++vez) {
            int canal[2];
            if (pipe(canal) != 0) return 1;
            std::fflush(stdout);
            const bool detalhe = vez == 0;
            bench::Run run = bench::inChild([&] {
                close(canal[0]);
                Cadastro c;
                try {
                    DEFINE_DIRETORIO_PROGRAMA(m.naCopia ? copia : dir);
                    TDM dm;
                    dm.QrCliente.open();
                    CGC_MUNICIPIO = dm.QrCliente.fieldByName("CGC").asString();
                    const std::string ano = dm.QrCliente.fieldByName("MEXER").asString().substr(0, 4);
                    TGeracaoPlanejamento g(dm);
                    g.Ano = ano;
                    g.COMBOTIPO = std::string(m.modo) == "A" ? 1 : 0;
                    g.RzMes = std::string(m.modo) == "A" ? 2 : -1;
                    TGeracaoPlanejamento::DIRETORIO_PLANEJAMENTO = pasta.string() + "/";
                    TGeracaoPlanejamento::CODIGO_MUNICIPIO_SIAFI = "6101";
                    TGeracaoPlanejamento::ENTIDADE_REZERE_PLANEJAMENTO =
                        std::to_string(g.RETORNA_ENTIDADE(dm.QrCliente.fieldByName("EMPRESA").asString(), "BENCH:"));
                    plat::Database& db = dm.Conexao.database();
                    const uint64_t antes = db.statementsPrepared();
                    const double sqlAntes = db.statementSeconds();
                    // Only the first writing reports its statements: the others are timed bare.
                    db.profileStatements(detalhe);
                    struct rusage uso0;
                    getrusage(RUSAGE_SELF, &uso0);
                    const auto t0 = Clock::now();
                    m.escreve(g, ano);
                    struct rusage uso1;
                    getrusage(RUSAGE_SELF, &uso1);
                    c.faltas = uso1.ru_minflt - uso0.ru_minflt;
                    c.total = desde(t0);
                    c.todos = (long long)(db.statementsPrepared() - antes);
                    c.sql = db.statementSeconds() - sqlAntes;
                    if (detalhe) {
                        std::printf("%s: %zu problem lines\n", m.nome, g.Memo1().size());
                        // The costliest statements, preparing included: where the data part goes.
                        const auto perfil = db.statementProfile();
                        for (size_t k = 0; k < perfil.size() && k < 8; ++k)
                            std::printf("    %7.3f ms %3dx  %.110s\n", perfil[k].second.seconds * 1e3,
                                        perfil[k].second.executions, perfil[k].first.c_str());
                        for (const auto& [rotina, med] : g.Funcoes().medidas()) {
                            std::printf("    %-30s %3d call(s), %3d statement(s), %.3f s\n", rotina.c_str(),
                                        med.chamadas, med.comandos, med.segundos);
                            c.dados += med.segundos;
                            c.comandos += med.comandos;
                        }
                    }
                    db.profileStatements(false);
                    c.ok = true;
                } catch (const std::exception& ex) {
                    std::printf("  error: %s\n", ex.what());
                }
                std::fflush(stdout);
                if (write(canal[1], &c, sizeof c) != sizeof c) return 1;
                close(canal[1]);
                return c.ok ? 0 : 1;
            });
            close(canal[1]);
            Cadastro esta;
            if (read(canal[0], &esta, sizeof esta) != sizeof esta || !run.ok) {
                std::printf("  writing failed\n");
                return 1;
            }
            close(canal[0]);
            if (vez == 0 || esta.total < c.total) {
                // The routines' figures are the first writing's.
                esta.dados = vez == 0 ? esta.dados : c.dados;
                esta.comandos = vez == 0 ? esta.comandos : c.comandos;
                c = esta;
                processo.seconds = run.seconds;
            }
            processo.peakMiB = std::max(processo.peakMiB, run.peakMiB);
        }
        char nomeArquivo[128];
        std::snprintf(nomeArquivo, sizeof nomeArquivo, m.arquivo, anoDemo.c_str());
        const fs::path arquivo = pasta / nomeArquivo;
        const fs::path xsd = esquemas / m.xsd;
        if (!fs::exists(arquivo)) {
            std::printf("  %s not written\n", nomeArquivo);
            tudoValido = false;
            continue;
        }
        bench::Run plataforma, lint;
        for (int vez = 0; vez < vezes; ++vez) {
            const bench::Run p = bench::inChild([&] {
                plat::SchemaValidation v = plat::validateFileAgainst(arquivo, xsd);
                if (!v.ok()) std::fprintf(stderr, "%s\n", v.report().c_str());
                return v.ok() ? 0 : 1;
            });
            const bench::Run l = bench::xmllint({"--noout", "--schema", xsd.string(), arquivo.string()});
            plataforma = melhor(plataforma, p, vez == 0);
            lint = melhor(lint, l, vez == 0);
        }
        tudoValido = tudoValido && plataforma.ok && lint.ok;
        std::printf("  file %s: %.1f kB\n", nomeArquivo, double(fs::file_size(arquivo)) / 1e3);
        std::printf("  writing %.3f s: data %.3f s (%lld statements, %d of them in the data routines, %.3f s), "
                    "document and the rest %.3f s; %ld pages first touched; writer's process %.3f s, peak %.1f "
                    "MiB\n",
                    c.total, c.sql, c.todos, c.comandos, c.dados, c.total - c.sql, c.faltas, processo.seconds,
                    processo.peakMiB);
        std::printf("  validation: platform %.3f s, peak %.1f MiB (%s); xmllint %.3f s, peak %.1f MiB (%s)\n",
                    plataforma.seconds, plataforma.peakMiB, plataforma.ok ? "valid" : "INVALID", lint.seconds,
                    lint.peakMiB, lint.ok ? "valid" : "INVALID");
        escritaTotal += c.total;
        lintTotal += lint.seconds;
        plataformaTotal += plataforma.seconds;
        const double kB = double(fs::file_size(arquivo)) / 1e3;
        tabela.push_back({m.nome, kB, c.total, c.sql, plataforma.seconds, lint.seconds, processo.peakMiB,
                          lint.peakMiB, c.todos});
        if (std::string(m.nome).rfind("updated LOA", 0) == 0) {
            std::fflush(stdout);
            bench::inChild([&] {
                leiturasLoa(dir);
                std::fflush(stdout);
                return 0;
            });
        }
        if (kB > maiorArquivo) {
            maiorArquivo = kB;
            nomeMaior = m.nome;
            picoMaior = processo.peakMiB;
            picoLintMaior = lint.peakMiB;
        }
    }
    std::printf("\n%-26s %9s %8s %8s %8s %6s %9s %9s %9s %9s %7s\n", "file", "kB", "write s", "data s", "doc s",
                "stmts", "platf. s", "xmllint s", "peak MiB", "lint MiB", "ratio");
    int acima = 0;
    for (const Linha& l : tabela) {
        const double razao = l.escrita / l.lint;
        if (razao > 3) ++acima;
        std::printf("%-26s %9.1f %8.3f %8.3f %8.3f %6lld %9.3f %9.3f %9.1f %9.1f %6.2fx%s\n", l.nome.c_str(), l.kB,
                    l.escrita, l.sql, l.escrita - l.sql, l.comandos, l.plataforma, l.lint, l.pico, l.picoLint, razao,
                    razao > 3 ? "  over 3x" : "");
    }
    std::printf("every file within 3x of xmllint's validation of it (goal): %d of %zu over\n", acima,
                tabela.size());
    std::printf("largest file (%s): writer's peak %.1f MiB, xmllint's %.1f MiB: %.2fx (goal 2x)\n",
                nomeMaior.c_str(), picoMaior, picoLintMaior, picoMaior / picoLintMaior);
    std::printf("every file: written in %.3f s; validated by the platform in %.3f s, by xmllint in %.3f s\n",
                escritaTotal, plataformaTotal, lintTotal);
    fs::remove_all(pasta);
    return tudoValido ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 || (argc >= 4 && std::string(argv[2]).rfind("--", 0) == 0)) {
        int vezes = 5;
        std::string so;
        for (int i = 2; i + 1 < argc; i += 2) {
            const std::string opcao = argv[i];
            if (opcao == "--runs") vezes = std::max(1, std::atoi(argv[i + 1]));
            else if (opcao == "--only") so = argv[i + 1];
        }
        return cadastroDemo(argv[1], vezes, so);
    }
    Tamanho t;
    if (argc == 4) {
        t.programas = std::atoi(argv[1]);
        t.acoesPorPrograma = std::atoi(argv[2]);
        t.indicadoresPorPrograma = std::atoi(argv[3]);
    }
    const fs::path pasta = fs::temp_directory_path() / ("bench_planejamento_" + std::to_string(getpid()));
    fs::create_directories(pasta);
    const fs::path arquivo = pasta / "PPA-ATUALIZADO-1-QUADRIMESTRE-2013.XML";
    const fs::path xsd = fs::path(REZERE_SOURCE_DIR) / "tests/model/planning/xsd/ppa_atualizado.xsd";

    int canal[2];
    if (pipe(canal) != 0) return 1;
    std::fflush(stdout);
    bench::Run escrita = bench::inChild([&] {
        close(canal[0]);
        Escrita e;
        try {
            auto t0 = Clock::now();
            TXMLDocument doc;
            monta(doc, t);
            e.montagem = desde(t0);
            t0 = Clock::now();
            std::vector<std::string> linhas = doc.XML();
            e.linhas = desde(t0);
            e.numLinhas = (long long)linhas.size();
            t0 = Clock::now();
            SALVA_XML(linhas, arquivo.string(), "");
            e.gravacao = desde(t0);
            t0 = Clock::now();
            size_t bytes = 0;
            for (const std::string& l : LINHAS_ARQUIVO_REZERE(linhas, ""))
                bytes += plat::win1252::fromUtf8(l, '?').size();
            e.correcoes = desde(t0);
            e.ok = bytes > 0;
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "error: %s\n", ex.what());
        }
        if (write(canal[1], &e, sizeof e) != sizeof e) return 1;
        close(canal[1]);
        return e.ok ? 0 : 1;
    });
    close(canal[1]);
    Escrita e;
    if (read(canal[0], &e, sizeof e) != sizeof e || !escrita.ok) {
        std::printf("writing failed\n");
        return 1;
    }
    close(canal[0]);
    const double mb = double(fs::file_size(arquivo)) / 1e6;

    bool valido = false;
    bench::Run plataforma = bench::inChild([&] {
        plat::SchemaValidation v = plat::validateFileAgainst(arquivo, xsd);
        if (!v.ok()) std::fprintf(stderr, "%s\n", v.report().c_str());
        return v.ok() ? 0 : 1;
    });
    valido = plataforma.ok;
    bench::Run lint = bench::xmllint({"--noout", "--schema", xsd.string(), arquivo.string()});

    const int acoes = t.programas * t.acoesPorPrograma;
    int indicadores = 0;
    for (int p = 0; p < t.programas; ++p) indicadores += t.indicadores(p);
    std::printf("updated PPA: %d programs, %d actions with four targets, %d indicators: %lld lines, %.2f MB\n",
                t.programas, acoes, indicadores, e.numLinhas, mb);
    std::printf("  build %.3f s, lines %.3f s, save (SALVA_XML) %.3f s (its fix-ups and code page %.3f s, the rest "
                "the write and sync); writer's process %.3f s, peak %.1f MiB\n",
                e.montagem, e.linhas, e.gravacao, e.correcoes, escrita.seconds, escrita.peakMiB);
    std::printf("  validation: platform %.3f s, peak %.1f MiB (%s); xmllint %.3f s, peak %.1f MiB (%s)\n",
                plataforma.seconds, plataforma.peakMiB, valido ? "valid" : "INVALID", lint.seconds, lint.peakMiB,
                lint.ok ? "valid" : "INVALID");
    const double escrever = e.montagem + e.linhas + e.gravacao;
    std::printf("  per line: %.2f us to build, line and save\n", escrever * 1e6 / double(e.numLinhas));
    std::printf("  against xmllint's validation: build+lines+save %.2fx its time (goal 2x), writer's peak %.2fx its "
                "peak (goal 2x)\n",
                escrever / lint.seconds, escrita.peakMiB / lint.peakMiB);
    fs::remove_all(pasta);
    return valido && lint.ok ? 0 : 1;
}
