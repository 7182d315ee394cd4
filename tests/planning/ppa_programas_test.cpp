// The updated PPA's programs when their numbers differ by case ('10a',
// '10A') or by a blank at the end ('20 ', '20'): the programs in the order
// the engine gives their numbers, each with the actions of every plan
// program whose number the engine holds equal to its own, as the actions'
// statement filtered by the program's number gives them; with the column's
// default collation and with WIN_PTBR.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_planejamento.h"

namespace plano_teste {
namespace {

// A program of the file: its code and its actions' codes, sorted.
struct ProgramaPPA {
    std::string codigo;
    std::vector<std::string> acoes;
    bool operator==(const ProgramaPPA&) const = default;
};
void PrintTo(const ProgramaPPA& p, std::ostream* os) {
    *os << "'" << p.codigo << "':";
    for (const std::string& a : p.acoes) *os << " " << a;
}

std::string entre(const std::string& t, const std::string& tag, size_t de) {
    const std::string a = "<" + tag + ">", f = "</" + tag + ">";
    const size_t p = t.find(a, de);
    return p == std::string::npos ? std::string() : t.substr(p + a.size(), t.find(f, p) - p - a.size());
}

// The file's programs whose codes start with "10" or "20", in its order.
std::vector<ProgramaPPA> programas(const std::string& t) {
    std::vector<ProgramaPPA> r;
    const std::string abre = "<ProgramaContinuado>", fecha = "</ProgramaContinuado>";
    for (size_t p = t.find(abre); p != std::string::npos; p = t.find(abre, p + 1)) {
        const size_t fim = t.find(fecha, p);
        ProgramaPPA prog{entre(t, "CodigoPrograma", p), {}};
        if (prog.codigo.rfind("10", 0) != 0 && prog.codigo.rfind("20", 0) != 0) continue;
        for (size_t a = t.find("<AcaoDoProgramaPPA>", p); a != std::string::npos && a < fim;
             a = t.find("<AcaoDoProgramaPPA>", a + 1))
            prog.acoes.push_back(entre(t, "CodigoAcao", a));
        std::sort(prog.acoes.begin(), prog.acoes.end());
        r.push_back(prog);
    }
    return r;
}

struct Caso {
    const char* nome;
    bool semCaixa;
    std::vector<ProgramaPPA> esperado;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

struct ProgramasDoPpa : ::testing::TestWithParam<Caso> {
    Ambiente amb;
    void SetUp() override {
        plat::Database& db = amb.db();
        orcamento(db);
        // One register row for '10a' and '10A' (the key allows one where it
        // ignores case) and one for '20 ' and '20'; each plan program with
        // an action of its own.
        tabprograma(db, "10A", "Dez", "A", "1", "Objetivo dez");
        tabprograma(db, "20", "Vinte", "A", "1", "Objetivo vinte");
        programa(db, 60, "10a", "NV", 1);
        programa(db, 61, "10A", "NV", 1);
        programa(db, 62, "20 ", "NV", 1);
        programa(db, 63, "20", "NV", 1);
        acao(db, 160, 60, "2002", "NV", 1, 3);
        acao(db, 161, 61, "2003", "NV", 1, 4);
        acao(db, 162, 62, "2004", "NV", 1, 5);
        acao(db, 163, 63, "1003", "NV", 1, 6);
        for (int k = 0; k < 4; ++k) meta(db, 60 + k, 60 + k, "Meta", "un", 1, "NV", 1);
        if (GetParam().semCaixa) {
            semCaixa(db, "PPA_PROGRAMA", "PROGRAMA", "VARCHAR(4)");
            semCaixa(db, "TABPROGRAMA", "PROGRAMA", "VARCHAR(4)");
        }
    }
};

TEST_P(ProgramasDoPpa, ActionsUnderEveryProgramOfTheirNumber) {
    TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
    g.COMBOTIPO = 1;
    g.RzMes = 2;
    g.RzCheckList1 = {false, true, false, false, false};
    ASSERT_EQ(g.btngerarClick().arquivos, 1);
    const std::string t = testsupport::readFile(amb.saida / "REZERE_PPA_ATUALIZADO_2013_03QUAD_A.XML");
    const std::vector<ProgramaPPA> obtido = programas(t);
    EXPECT_EQ(obtido, GetParam().esperado);
    // Each program's actions are the rows the engine pairs with its number.
    for (const ProgramaPPA& p : obtido) {
        std::vector<std::string> doComando;
        for (const auto& r : amb.db()
                                 .select("SELECT A.PROJATIV FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA C ON C.CODPROG = "
                                         "A.CODPROG WHERE C.PROGRAMA = ? AND A.CODACAO BETWEEN 160 AND 163",
                                         {Value(p.codigo)})
                                 .rows)
            doComando.push_back(r[0].asString());
        std::sort(doComando.begin(), doComando.end());
        EXPECT_EQ(p.acoes, doComando) << "'" << p.codigo << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variantes, ProgramasDoPpa,
    ::testing::Values(Caso{"Default",
                           false,
                           {{"10A", {"2003"}}, {"20 ", {"1003", "2004"}}, {"20", {"1003", "2004"}}}},
                      Caso{"WinPtbr",
                           true,
                           {{"10a", {"2002", "2003"}},
                            {"10A", {"2002", "2003"}},
                            {"20 ", {"1003", "2004"}},
                            {"20", {"1003", "2004"}}}}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace plano_teste
