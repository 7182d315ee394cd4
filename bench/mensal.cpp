// The monthly package's documents as the "Movimentos Contábeis" window runs
// them, against the engine's own aggregate of the journal rows of the month:
//
//   bench_mensal DIR [--mes M]
//
// DIR is a demo installation (tools/gera_demo --dir DIR --journal-rows 1000000),
// the folder with ZORV.INI; M the month (default 12). Each document is a run
// of the driver for the parameter row's entity, isolated, with only its item
// ticked; the trial balance runs twice, answering Yes and then No to
// "Recalcular Balancete?". The yardstick is
//   SELECT UG, BALCO, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE
//   WHERE UG = ? AND DATAE <= ? AND IE < 32 GROUP BY UG, BALCO
// of the month, fetched whole. Every step runs in a process of its own, so
// that its peak memory is its alone; its seconds are those of the work,
// without the process start and the attach. Goal: the run with the
// recalculation within 2x of the aggregate. The registers file of the month
// (CADASTROS-CONTABEIS) is one more run of the driver, its records counted in
// the file; goal within 2x of the aggregate too. Its data problems are lines
// of the error log and do not fail the step.
//
// The runs write what a user's run writes: the file in the output folder,
// the month's balances, DESCRITOR, PCASP_LOG and the journal lock.

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "bench/instalacao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "bench/processo.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/database.h"
#include "platform/progress.h"
#include "platform/prompts.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string g_dir;  // the installation, with its trailing "/"

double desde(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A moment of a run: what the engine showed or asked, and when.
struct Marca {
    double segundos;
    std::string texto;
};

// The user of a run: answers "Recalcular Balancete?" as told, any other
// question Yes (an output folder to create), and notes every message.
struct Usuario : plat::Prompts {
    std::optional<plat::Answer> recalcular;
    bool perguntouRecalculo = false;
    std::vector<std::string> mensagens;
    std::vector<Marca>* marcas = nullptr;
    Clock::time_point t0 = Clock::now();

    plat::Answer message(const std::string& caption, const std::string& text, plat::Icon, plat::Buttons) override {
        mensagens.push_back("[" + caption + "] " + text);
        if (marcas) marcas->push_back({desde(t0), "message: " + text.substr(0, 60)});
        return plat::Answer::Ok;
    }
    plat::Answer ask(const std::string& caption, const std::string& text, plat::Icon, plat::Buttons,
                     plat::Answer) override {
        if (marcas) marcas->push_back({desde(t0), "question: " + caption});
        if (caption == "Recalcular Balancete?") {
            perguntouRecalculo = true;
            return recalcular.value_or(plat::Answer::No);
        }
        mensagens.push_back("[" + caption + "] " + text + " -> Sim");
        return plat::Answer::Yes;
    }
};

// The steps of a run as its progress shows them: the status line's texts and
// the steps the user waits on (the calculation, the save).
struct Linha : plat::Progress {
    std::vector<Marca>* marcas;
    Clock::time_point t0;
    std::string ultimo;
    std::vector<std::string> abertos;
    void setText(const std::string& t) override {
        if (t == ultimo) return;
        ultimo = t;
        marcas->push_back({desde(t0), t});
    }
    void beginStep(const std::string& t) override {
        abertos.push_back(t);
        marcas->push_back({desde(t0), "begin " + t});
    }
    void endStep() noexcept override {
        try {
            marcas->push_back({desde(t0), "end " + (abertos.empty() ? std::string() : abertos.back())});
            if (!abertos.empty()) abertos.pop_back();
        } catch (...) {
        }
    }
};

// What a step reports back to the parent process.
struct Medida {
    double segundos = 0;
    bool ok = false;
};

// A measured step: its body runs in a child process on a data module of its
// own and returns whether it did its work; only the body is timed.
struct Passo {
    std::string nome;
    std::function<bool(TDM&)> corpo;
    bool ehReferencia = false;  // the aggregate every other step is compared with
    double meta = 0;            // goal as a ratio to the aggregate, 0 for none
};

struct Resultado {
    Medida medida;
    bench::Run processo;
};

// `calado`: a run that only prepares the next ones, its output dropped.
Resultado executa(const Passo& p, bool calado = false) {
    int canal[2];
    if (pipe(canal) != 0) return {};
    // What the parent printed must not be printed again by the child.
    std::fflush(stdout);
    std::cout.flush();
    bench::Run r = bench::inChild([&] {
        close(canal[0]);
        if (calado && !std::freopen("/dev/null", "w", stdout)) return 1;
        Medida m;
        try {
            DEFINE_DIRETORIO_PROGRAMA(g_dir);
            TDM dm;
            dm.QrCliente.open();
            CGC_MUNICIPIO = dm.QrCliente.fieldByName("CGC").asString();
            dm.QrCliente.close();
            const auto t0 = Clock::now();
            m.ok = p.corpo(dm);
            m.segundos = desde(t0);
        } catch (const std::exception& e) {
            std::cout << "    error: " << e.what() << "\n";
        }
        std::cout.flush();
        if (write(canal[1], &m, sizeof m) != sizeof m) return 1;
        close(canal[1]);
        return m.ok ? 0 : 1;
    });
    close(canal[1]);
    Resultado res;
    res.processo = r;
    if (read(canal[0], &res.medida, sizeof res.medida) != sizeof res.medida) res.medida = {};
    close(canal[0]);
    return res;
}

// The yardstick: the engine grouping the entity's journal rows up to the
// month's end, every group fetched.
Passo agregado(int64_t ug, plat::Date fim) {
    return {"aggregate (engine's GROUP BY, fetched)", [=](TDM& dm) {
                plat::Database& db = dm.Conexao.database();
                plat::Cursor c = db.open("SELECT UG, BALCO, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE WHERE UG = ? AND "
                                         "DATAE <= ? AND IE < 32 GROUP BY UG, BALCO",
                                         {ug, fim});
                int64_t grupos = 0;
                plat::Money d, cr;
                while (c.next()) {
                    ++grupos;
                    d += c.getMoney(2);
                    cr += c.getMoney(3);
                }
                std::cout << "    " << grupos << " groups, debit " << d.toString(2) << ", credit "
                          << cr.toString(2) << "\n";
                return grupos > 0;
            },
            true};
}

// One document of the package, run by the driver as the window would.
struct Documento {
    const char* nome;  // the item's caption
    int item;          // its index in the window's check list
    bool perguntaRecalculo;
};

Passo geracao(const Documento& doc, int mes, const std::string& empresa, std::optional<plat::Answer> recalcular,
              double meta) {
    std::string nome = doc.nome;
    if (recalcular) nome += std::string(", recalculation ") + (*recalcular == plat::Answer::Yes ? "Yes" : "No");
    return {nome,
            [=](TDM& dm) {
                std::vector<Marca> marcas;
                Usuario usuario;
                usuario.recalcular = recalcular;
                usuario.marcas = &marcas;
                plat::setPrompts(&usuario);
                Linha linha;
                linha.marcas = &marcas;
                TGeracaoMensal::LIMPA_GLOBAIS();
                TGeracaoMensal g(dm, nullptr, &usuario, &linha);
                g.Mes = mes;
                g.TipoPacote = 0;
                g.Documentos = {};
                g.Documentos[size_t(doc.item)] = true;
                TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
                TGeracaoMensal::VALIDA_LANCAMENTOS = true;
                TGeracaoMensal::BALANCETE_CONJUNTO = false;
                usuario.t0 = linha.t0 = Clock::now();
                const auto antes = fs::file_time_type::clock::now();
                g.btngerarClick();
                const double total = desde(usuario.t0);
                plat::setPrompts(nullptr);

                bool sucesso = false;
                for (const std::string& m : usuario.mensagens)
                    if (m.find(TGeracaoMensal::MSG_SUCESSO) != std::string::npos) sucesso = true;
                if (recalcular)
                    std::cout << "    \"Recalcular Balancete?\" "
                              << (usuario.perguntouRecalculo ? "asked" : "not asked (no balances: calculated)")
                              << "\n";
                // Where the time went: from each mark to the next.
                for (size_t k = 0; k < marcas.size(); ++k) {
                    const double ate = k + 1 < marcas.size() ? marcas[k + 1].segundos : total;
                    std::printf("    %7.3f s  +%6.3f s  %s\n", marcas[k].segundos, ate - marcas[k].segundos,
                                marcas[k].texto.c_str());
                }
                std::fflush(stdout);
                if (doc.item == 0) {
                    // The registers file: its data problems are lines of the
                    // error log, not a failure; the step is done when the
                    // month's file was written.
                    const fs::path f = fs::path(TGeracaoMensal::DIRETORIO_XML) /
                                       (std::string(TGeracaoMensal::TIPOS_PACOTE[0]) + "_" + ANO_XSD + "_" + g.MM() +
                                        "_" + g.MES_TEXTO() + "_Cadastros-Contabeis_A.XML");
                    std::error_code ec;
                    const bool escrito = fs::exists(f) && fs::last_write_time(f, ec) >= antes;
                    size_t registros = 0;
                    if (escrito) {
                        std::ifstream in(f, std::ios::binary);
                        const std::string t{std::istreambuf_iterator<char>(in), {}};
                        for (size_t at = 0; (at = t.find("<OperacaoCadastro>", at)) != std::string::npos; ++at)
                            ++registros;
                    }
                    std::cout << "    " << registros << " records, " << g.Memo1.Lines().size()
                              << " error-log lines (data problems)\n";
                    return escrito;
                }
                if (!sucesso || !g.Memo1.empty()) {
                    for (const std::string& m : usuario.mensagens) std::cout << "    " << m << "\n";
                    for (const std::string& l : g.Memo1.Lines()) std::cout << "    error log: " << l << "\n";
                }
                return sucesso && g.Memo1.empty();
            },
            false, meta};
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    int mes = 12;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mes" && i + 1 < argc) {
            mes = std::atoi(argv[++i]);
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            dir.clear();
            break;
        }
    }
    if (dir.empty() || mes < 1 || mes > 14 || !fs::exists(fs::path(dir) / "ZORV.INI")) {
        std::cerr << "usage: bench_mensal DIR [--mes M]\n"
                     "DIR: a demo installation with ZORV.INI, made by\n"
                     "  tools/gera_demo --dir DIR --journal-rows 1000000\n"
                     "M: the month, 1 to 14 (default 12)\n";
        return 2;
    }
    if (!bench::baseNaPasta(dir)) return 2;
    g_dir = fs::absolute(dir).lexically_normal().string();
    if (g_dir.back() != '/') g_dir += '/';

    // What the steps need of the installation, read in a child too: the
    // embedded engine is not carried across a fork.
    struct Dados {
        int64_t ug = 0, linhas = 0, linhasEntidade = 0;
        int ano = 0;
    } dados;
    {
        int canal[2];
        if (pipe(canal) != 0) return 1;
        std::fflush(stdout);
        bench::Run r = bench::inChild([&] {
            close(canal[0]);
            Dados d;
            try {
                DEFINE_DIRETORIO_PROGRAMA(g_dir);
                TDM dm;
                plat::Database& db = dm.Conexao.database();
                d.ug = db.scalar("SELECT EMPRESA FROM CADCLI").asInt();
                d.ano = std::stoi(db.scalar("SELECT MEXER FROM CADCLI").asString().substr(0, 4));
                d.linhas = db.scalar("SELECT COUNT(*) FROM CONDIA_TCE").asInt();
                d.linhasEntidade = db.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE UG = ?", {d.ug}).asInt();
            } catch (const std::exception& e) {
                std::cerr << "error: " << e.what() << "\n";
            }
            const bool ok = write(canal[1], &d, sizeof d) == sizeof d && d.ano > 0;
            close(canal[1]);
            return ok ? 0 : 1;
        });
        close(canal[1]);
        if (read(canal[0], &dados, sizeof dados) != sizeof dados || !r.ok) {
            std::cerr << "cannot read the installation in " << g_dir << "\n";
            return 1;
        }
        close(canal[0]);
    }
    const int mesFim = mes <= 12 ? mes : 12;
    const plat::Date fim{dados.ano, mesFim, ULTIMO_DIA_MES(mesFim, dados.ano)};
    std::printf("Installation %s: journal %lld rows, %lld of entity %lld; month %d (rows up to %s)\n\n",
                g_dir.c_str(), (long long)dados.linhas, (long long)dados.linhasEntidade, (long long)dados.ug, mes,
                fim.toIso().c_str());

    // The documents measured.
    const std::vector<Documento> documentos{{"CONTA-CONTABIL", 1, true}, {"CADASTROS-CONTABEIS", 0, false}};

    const std::string empresa = std::to_string(dados.ug);
    std::vector<Passo> passos{agregado(dados.ug, fim)};
    for (const Documento& d : documentos) {
        if (d.perguntaRecalculo) {
            // Yes first: it leaves the month's balances that the run with No then finds.
            passos.push_back(geracao(d, mes, empresa, plat::Answer::Yes, 2.0));
            passos.push_back(geracao(d, mes, empresa, plat::Answer::No, 0));
        } else {
            passos.push_back(geracao(d, mes, empresa, std::nullopt, 2.0));
        }
    }

    // Once before the figures: the journal's pages in the system's cache for
    // every step alike, and the month's balances in place, so that the
    // recalculation question is asked as in a user's second run.
    for (const Passo& p : passos) executa(p, true);

    std::vector<Resultado> resultados;
    double referencia = 0;
    for (const Passo& p : passos) {
        std::printf("%s\n", p.nome.c_str());
        std::fflush(stdout);
        resultados.push_back(executa(p));
        if (p.ehReferencia) referencia = resultados.back().medida.segundos;
    }

    std::printf("\n%-42s %9s %9s %10s %7s\n", "step", "seconds", "process", "peak MiB", "ratio");
    bool metas = true;
    for (size_t k = 0; k < passos.size(); ++k) {
        const Resultado& r = resultados[k];
        const double razao = referencia > 0 ? r.medida.segundos / referencia : 0;
        std::printf("%-42s %9.3f %9.3f %10.1f %6.2fx", passos[k].nome.c_str(), r.medida.segundos,
                    r.processo.seconds, r.processo.peakMiB, razao);
        if (passos[k].meta > 0) {
            const bool ok = razao <= passos[k].meta;
            metas = metas && ok;
            std::printf("  (goal <= %.1fx: %s)", passos[k].meta, ok ? "met" : "MISSED");
        }
        if (!r.medida.ok || !r.processo.ok) std::printf("  (the run failed)");
        std::printf("\n");
    }
    std::printf("\n\"seconds\": the work alone; \"process\": with the process start and the attach.\n");
    for (const Resultado& r : resultados)
        if (!r.medida.ok) return 1;
    return metas ? 0 : 1;
}
