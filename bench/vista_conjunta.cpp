// The joint conta-corrente detail of a month on a demo installation while
// another program loads a corrected file of another entity: the load is
// committed, by a process of its own, as the run reaches its second kind.
// Every kind of the file must hold that entity's rows as they were before
// the load (the run's view), none the corrected ones.
//
//   bench_vista_conjunta DIR [--month M] [--entity E]
//
// DIR is a demo installation (tools/gera_demo --dir DIR --journal-rows 1000000)
// whose entity E (default 3, the institute) has the month loaded. The run
// rewrites the parameter row's entity's rows of the month, and the other
// process rewrites entity E's: every row of E in the 34 tables again, with
// its debit movement one unit higher, in one transaction (what a load of a
// corrected file does to the rows). Per kind the bench prints whether the
// file's debit total is the old version's, the new one's, or neither.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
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
#include "platform/money.h"
#include "platform/prompts.h"
#include "platform/win1252.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Parametros {
    std::string dir;
    std::string programa;
    int mes = 1;
    int entidade = 3;
};

std::vector<const contas_correntes::TTipoContaCorrente*> tipos() {
    std::vector<const contas_correntes::TTipoContaCorrente*> r;
    for (int n = 1; n <= 35; ++n)
        if (const auto* t = contas_correntes::TIPO(n)) r.push_back(t);
    return r;
}

std::string mm(int mes) { return (mes < 10 ? "0" : "") + std::to_string(mes); }

// The other program: entity E's rows of the month written again, one unit
// more of debit movement each, the old ones deleted, in one transaction.
int recarrega(const Parametros& p) {
    DEFINE_DIRETORIO_PROGRAMA(fs::absolute(p.dir).string() + "/");
    TDM dm;
    plat::Database& db = dm.Conexao.database();
    plat::Transaction t = db.startTransaction();
    for (const auto* tipo : tipos()) {
        std::string cols, vals;
        for (const auto& l : db.select("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                       "RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION",
                                       {tipo->tabela})
                                 .rows) {
            const std::string c = l[0].asString();
            cols += (cols.empty() ? "" : ", ") + c;
            vals += (vals.empty() ? "" : ", ") +
                    (c == "CODIGO" ? std::string("0") : c == "MOVIMENTODEBITO" ? "MOVIMENTODEBITO + 1" : c);
        }
        const int64_t maior = db.scalar("SELECT COALESCE(MAX(CODIGO), 0) FROM " + tipo->tabela).asInt();
        db.execute("INSERT INTO " + tipo->tabela + " (" + cols + ") SELECT " + vals + " FROM " + tipo->tabela +
                       " WHERE ENTIDADE_ZORV = ? AND MES = ?",
                   {p.entidade, mm(p.mes)});
        db.execute("DELETE FROM " + tipo->tabela + " WHERE ENTIDADE_ZORV = ? AND MES = ? AND CODIGO <= ?",
                   {p.entidade, mm(p.mes), maior});
    }
    t.commit();
    return 0;
}

// The load started by another program as the run's kind (2) begins, and
// waited for.
struct Gatilho : TTelaMensal {
    const Parametros* p = nullptr;
    bool feito = false;
    double segundos = 0;
    void insereLinha(int, const std::string&, const std::string&, const std::string& descricao) override {
        if (feito || descricao.rfind("(2)", 0) != 0) return;
        feito = true;
        const auto t0 = Clock::now();
        const std::string cmd = "'" + p->programa + "' '" + p->dir + "' --month " + std::to_string(p->mes) +
                                " --entity " + std::to_string(p->entidade) + " --reload";
        if (std::system(cmd.c_str()) != 0) std::cerr << "the other program's load failed\n";
        segundos = std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

// The debit movements of each kind's items in the file.
std::map<std::string, plat::Money> somasDoArquivo(const fs::path& f) {
    std::string t;
    {
        std::ifstream in(f, std::ios::binary);
        t.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::map<std::string, plat::Money> r;
    for (const auto* tipo : tipos()) {
        const std::string abre = "<" + tipo->item + ">", fecha = "</" + tipo->item + ">";
        plat::Money s;
        for (size_t at = 0; (at = t.find(abre, at)) != std::string::npos;) {
            const size_t fim = t.find(fecha, at);
            const size_t d = t.find("<MovimentoDebito>", at);
            if (d < fim) s += plat::Money::parse(t.substr(d + 17, t.find('<', d + 17) - d - 17));
            at = fim;
        }
        r[tipo->tabela] = s;
    }
    return r;
}

int gera(const Parametros& p) {
    bench::PromptsConsole console;
    plat::setPrompts(&console);
    DEFINE_DIRETORIO_PROGRAMA(fs::absolute(p.dir).string() + "/");
    TDM dm;
    plat::Database& db = dm.Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    const std::string entidade = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
    DEFINE_NOMES_XSD(ano);
    const int a = std::stoi(ano);
    const plat::Date fimMes{a, p.mes, ULTIMO_DIA_MES(p.mes, a)};
    db.execute("UPDATE CADCLI SET TRAVA = ? WHERE TRAVA IS NULL OR TRAVA < ?", {fimMes, fimMes});

    const fs::path saida = fs::temp_directory_path() / ("bench_vista_" + std::to_string(::getpid()));
    fs::create_directories(saida);
    Gatilho gatilho;
    gatilho.p = &p;
    TGeracaoMensal g(dm, &gatilho, &console, nullptr);
    TGeracaoMensal::LIMPA_GLOBAIS();
    TGeracaoMensal::EMPRESA_SELECIONADA = entidade;
    TGeracaoMensal::ENTIDADE_DESCRITOR = "0";
    TGeracaoMensal::CODIGO_MUNICIPIO = "3550308";
    TGeracaoMensal::DIRETORIO_XML = saida.string() + "/";
    TGeracaoMensal::VALIDA_LANCAMENTOS = true;
    TGeracaoMensal::BALANCETE_CONJUNTO = true;
    g.Mes = p.mes;
    g.TipoPacote = 1;
    g.gravatabela = true;

    const auto t0 = Clock::now();
    const bool ok = contas_correntes::GERA_CONTAS_CORRENTES(g);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!ok) {
        std::cerr << "no file\n";
        for (const std::string& l : g.Memo1.Lines()) std::cerr << "  | " << l << "\n";
        return 1;
    }
    if (!gatilho.feito) {
        std::cerr << "the run never reached kind (2)\n";
        return 1;
    }
    fs::path arquivo;
    for (const auto& e : fs::directory_iterator(saida)) arquivo = e.path();
    const auto noArquivo = somasDoArquivo(arquivo);

    int velhos = 0, novos = 0, outros = 0;
    std::cout << std::fixed << std::setprecision(2);
    for (const auto* tipo : tipos()) {
        const plat::ResultSet r = db.select(
            "SELECT CAST(COALESCE(SUM(MOVIMENTODEBITO), 0) AS NUMERIC(18,2)), "
            "COUNT(CASE WHEN ENTIDADE_ZORV = ? THEN 1 END) FROM " + tipo->tabela + " WHERE MES = ? AND EXERC = ?",
            {p.entidade, mm(p.mes), ano});
        const plat::Money novo = r.rows[0][0].asMoney();
        const int64_t linhas = r.rows[0][1].asInt();
        const plat::Money velho = novo - plat::Money::parse(std::to_string(linhas));
        const plat::Money f = noArquivo.at(tipo->tabela);
        const char* estado = linhas == 0 ? "-" : f == velho ? "old" : f == novo ? "NEW" : "neither";
        if (linhas > 0) (f == velho ? velhos : f == novo ? novos : outros)++;
        std::cout << "  (" << tipo->numero << ") " << tipo->tabela << ": " << linhas << " rows of entity "
                  << p.entidade << ", file " << estado << "\n";
    }
    std::cout << "Joint month " << p.mes << ": " << s << " s (the other program's load " << gatilho.segundos
              << " s); kinds with the entity's rows: " << velhos << " old, " << novos << " new, " << outros
              << " neither -> " << (novos == 0 && outros == 0 ? "one view" : "MIXED") << "\n";
    fs::remove_all(saida);
    return novos == 0 && outros == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Parametros p;
    p.programa = fs::absolute(argv[0]).string();
    bool recarga = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--month" && i + 1 < argc) p.mes = std::atoi(argv[++i]);
        else if (a == "--entity" && i + 1 < argc) p.entidade = std::atoi(argv[++i]);
        else if (a == "--reload") recarga = true;
        else if (!a.empty() && a[0] != '-' && p.dir.empty()) p.dir = a;
        else p.dir.clear(), i = argc;
    }
    if (p.dir.empty() || !fs::exists(fs::path(p.dir) / "ZORV.INI") || p.mes < 1 || p.mes > 12) {
        std::cerr << "usage: bench_vista_conjunta DIR [--month M] [--entity E]\n"
                     "DIR: a demo installation with ZORV.INI, made by\n"
                     "  tools/gera_demo --dir DIR --journal-rows 1000000\n";
        return 2;
    }
    if (!bench::baseNaPasta(p.dir)) return 2;
    try {
        if (recarga) return recarrega(p);
        const bench::Run r = bench::inChild([&] {
            try {
                const int rc = gera(p);
                std::cout.flush();
                return rc;
            } catch (const std::exception& e) {
                std::cerr << "error: " << e.what() << "\n";
                return 1;
            }
        });
        return r.ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
