// The planning register's list of indicators of the programs it does not
// send, when program numbers differ by case ('10a', '10A') or by a blank at
// the end ('20 ', '20'), and when a plan program 'ab01' meets the register's
// 'AB01': each indicator under the program the engine pairs it with, none
// lost or doubled, with the column's default collation and with WIN_PTBR.
// Numbers are one program without regard to case, as the register's list
// has always held them. The oracle is the list's own statement of each mode
// run on the fixture, its rows skipped and grouped by the engine's
// comparison of their numbers in capitals.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_planejamento.h"
#include "referencia_planejamento.h"

namespace plano_teste {
namespace {

namespace ref = referencia_planejamento;

// A program's entry in the list: its number and its indicators as
// "name|unit", in the file's order.
struct Grupo {
    std::string numero;
    std::vector<std::string> indicadores;
    bool operator==(const Grupo&) const = default;
};
void PrintTo(const Grupo& g, std::ostream* os) {
    *os << "'" << g.numero << "':";
    for (const std::string& i : g.indicadores) *os << " [" << i << "]";
}

std::string entre(const std::string& t, const std::string& tag, size_t de, size_t ate) {
    const std::string a = "<" + tag + ">", f = "</" + tag + ">";
    const size_t p = t.find(a, de);
    if (p == std::string::npos || p >= ate) return {};
    return t.substr(p + a.size(), t.find(f, p) - p - a.size());
}

// The CadastroIndicadores elements of a written register.
std::vector<Grupo> doArquivo(const std::string& t) {
    std::vector<Grupo> r;
    const std::string abre = "<CadastroIndicadores>", fecha = "</CadastroIndicadores>";
    for (size_t p = t.find(abre); p != std::string::npos; p = t.find(abre, p + 1)) {
        const size_t fim = t.find(fecha, p);
        Grupo g{entre(t, "NumeroPrograma", p, fim), {}};
        for (size_t i = t.find("<Indicador>", p); i != std::string::npos && i < fim; i = t.find("<Indicador>", i + 1)) {
            const size_t fi = t.find("</Indicador>", i);
            g.indicadores.push_back(entre(t, "NomeIndicador", i, fi) + "|" + entre(t, "UnidadeMedida", i, fi));
        }
        r.push_back(g);
    }
    return r;
}

// Programs whose numbers differ by case or by a blank at the end, each with
// indicators of the base plan (marked for the re-send) and of law 11 (first
// quadrimester); and a plan program 'ab01' beside the register's 'AB01',
// which the initial register sends.
void variantes(plat::Database& db) {
    programa(db, 60, "10a", "NV", 1);
    programa(db, 61, "10A", "NV", 1);
    programa(db, 62, "20 ", "NV", 1);
    programa(db, 63, "20", "NV", 1);
    meta(db, 60, 60, "Meta dez a", "un", 1, "NV", 1, "S");
    meta(db, 61, 61, "Meta dez A", "km", 1, "NV", 1, "S");
    meta(db, 62, 62, "Meta vinte branco", "un", 1, "NV", 1, "S");
    meta(db, 63, 63, "Meta vinte", "m2", 1, "NV", 1, "S");
    meta(db, 64, 60, "Alfa dez a", "un", 1, "IN", 11);
    meta(db, 65, 61, "Beta dez A", "km", 1, "IN", 11);
    meta(db, 66, 63, "Gama vinte", "m2", 1, "IN", 11);
    meta(db, 69, 62, "Delta vinte branco", "un", 1, "IN", 11);
    tabprograma(db, "AB01", "Programa AB", "A", "1", "Objetivo AB");
    programa(db, 66, "AB01", "NV", 1);
    programa(db, 67, "ab01", "NV", 1);
    meta(db, 67, 66, "Meta de AB01", "un", 1, "NV", 1);
    meta(db, 68, 67, "Meta de ab01", "un", 1, "NV", 1, "S");
}

// The list's statement of each mode, as the register's data routine runs it.
const char* const kBase =
    "select distinct b.programa as numeroprograma, a.descricao as NOMEINDICADOR, a.unidade as unidademedida from "
    "ppa_metas a inner join ppa_programa b on b.codprog = a.codprog inner join ppa_cadastro c on c.codlei = "
    "a.codlei where ";

plat::ResultSet listaDoModo(plat::Database& db, const std::string& modo) {
    if (modo == "I")
        return db.select(std::string(kBase) +
                             "( (a.tipo_lanc = 'NV') or (a.tipo_lanc = 'IN' and c.dtinialt <= ?)) order by 1 ",
                         {d(2013, 1, 1)});
    if (modo == "A")
        return db.select(std::string(kBase) +
                             "( (a.tipo_lanc = 'IN' and c.dtinialt >= ? and c.dtinialt <= ?)) order by 1 ",
                         {d(2013, 1, 1), d(2013, 4, 30)});
    return db.select(std::string(kBase) + "a.reenvio = 'S' order by 1 ");
}

// Two program numbers the engine holds equal without regard to case.
bool iguais(plat::Database& db, const Value& a, const Value& b) {
    return !db.select("SELECT 1 FROM RDB$DATABASE WHERE UPPER(CAST(? AS VARCHAR(20))) = "
                      "UPPER(CAST(? AS VARCHAR(20)))", {a, b})
                .empty();
}

// The list as the mode's statement gives it: a row is left out when a
// program the register sends (its programs' statement, run as written) has
// its number; the rows kept go, in the statement's order, under the first
// kept number the engine holds equal to theirs.
struct GrupoEsperado {
    Value numero;
    std::vector<std::string> indicadores;
};
std::vector<GrupoEsperado> doComando(Ambiente& amb, const std::string& modo) {
    plat::Database& db = amb.db();
    std::vector<Value> enviados;
    if (modo != "R") {
        plat::ClientDataSet& sumario = amb.dm().Sumario;
        sumario.close();
        sumario.createDataSet();
        sumario.append();
        ref::CARREGA_PROGRAMAS(amb.dm(), "CADASTRO", modo, modo == "A" ? "04" : "", modo == "A" ? "2013" : "");
        plat::ClientDataSet& p = amb.dm().CdsPrograma;
        for (p.first(); !p.eof(); p.next()) enviados.push_back(p.fieldByName("CODPROG").value());
    }
    std::vector<GrupoEsperado> r;
    for (const auto& linha : listaDoModo(db, modo).rows) {
        bool enviado = false;
        for (const Value& codprog : enviados)
            enviado = enviado || !db.select("SELECT CODPROG FROM PPA_PROGRAMA WHERE CODPROG = ? AND UPPER(PROGRAMA) = UPPER(?)",
                                            {codprog, linha[0]})
                                      .empty();
        if (enviado) continue;
        GrupoEsperado* g = nullptr;
        for (GrupoEsperado& e : r)
            if (iguais(db, e.numero, linha[0])) g = &e;
        if (!g) g = &r.emplace_back(GrupoEsperado{linha[0], {}});
        g->indicadores.push_back(TIRA_ACENTOS(linha[1].asString()) + "|" + TIRA_ACENTOS(linha[2].asString()));
    }
    return r;
}

struct Caso {
    const char* nome;
    bool semCaixa;
    int tipo, mes;
    bool reenvio;
    const char* modo;
    const char* arquivo;
    std::vector<Grupo> esperado;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

struct IndicadoresDoCadastro : ::testing::TestWithParam<Caso> {
    Ambiente amb;
    void SetUp() override {
        variantes(amb.db());
        if (GetParam().semCaixa) {
            semCaixa(amb.db(), "PPA_PROGRAMA", "PROGRAMA", "VARCHAR(4)");
            semCaixa(amb.db(), "TABPROGRAMA", "PROGRAMA", "VARCHAR(4)");
        }
    }
};

TEST_P(IndicadoresDoCadastro, EachIndicatorUnderTheProgramTheEngineGives) {
    const Caso& c = GetParam();
    TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
    g.COMBOTIPO = c.tipo;
    g.RzMes = c.mes;
    g.RzCheckList1 = {!c.reenvio, false, false, false, c.reenvio};
    ASSERT_EQ(g.btngerarClick().arquivos, 1);
    const std::vector<Grupo> obtido = doArquivo(testsupport::readFile(amb.saida / c.arquivo));
    EXPECT_EQ(obtido, c.esperado);

    // Against the statement: as many programs, each written with the
    // indicators of the one the engine holds equal to it, every indicator once.
    const std::vector<GrupoEsperado> oraculo = doComando(amb, c.modo);
    ASSERT_EQ(obtido.size(), oraculo.size());
    size_t indicadores = 0, escritos = 0;
    for (const GrupoEsperado& e : oraculo) indicadores += e.indicadores.size();
    for (const Grupo& o : obtido) {
        escritos += o.indicadores.size();
        int pares = 0;
        for (const GrupoEsperado& e : oraculo)
            if (iguais(amb.db(), Value(o.numero), e.numero)) {
                ++pares;
                std::vector<std::string> a = o.indicadores, b = e.indicadores;
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                EXPECT_EQ(a, b) << "'" << o.numero << "'";
            }
        EXPECT_EQ(pares, 1) << "'" << o.numero << "'";
    }
    EXPECT_EQ(escritos, indicadores);
    EXPECT_EQ(g.lstArqs().back().regs, std::to_string(indicadores));
}

INSTANTIATE_TEST_SUITE_P(
    Variantes, IndicadoresDoCadastro,
    ::testing::Values(
        Caso{"InitialDefault", false, 0, -1, false, "I", "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML",
             {{"0003", {"Meta orfa|un"}},
              {"10A", {"Meta dez A|km", "Meta dez a|un"}},
              {"20", {"Meta vinte|m2", "Meta vinte branco|un"}}}},
        Caso{"InitialWinPtbr", true, 0, -1, false, "I", "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML",
             {{"0003", {"Meta orfa|un"}},
              {"10A", {"Meta dez A|km", "Meta dez a|un"}},
              {"20", {"Meta vinte|m2", "Meta vinte branco|un"}}}},
        Caso{"FirstQuadrimesterDefault", false, 1, 0, false, "A", "REZERE_CADASTRO_PLANEJAMENTO_01QUAD.XML",
             {{"0001", {"Nova meta do quadrimestre|un"}},
              {"10A", {"Beta dez A|km", "Alfa dez a|un"}},
              {"20 ", {"Delta vinte branco|un", "Gama vinte|m2"}}}},
        Caso{"FirstQuadrimesterWinPtbr", true, 1, 0, false, "A", "REZERE_CADASTRO_PLANEJAMENTO_01QUAD.XML",
             {{"0001", {"Nova meta do quadrimestre|un"}},
              {"10a", {"Alfa dez a|un", "Beta dez A|km"}},
              {"20 ", {"Delta vinte branco|un", "Gama vinte|m2"}}}},
        Caso{"ResendDefault", false, 0, -1, true, "R", "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML",
             {{"0001", {"Taxa de cobertura|%"}},
              {"0002", {"Meta do programa 2|un"}},
              {"10A", {"Meta dez A|km", "Meta dez a|un"}},
              {"20", {"Meta vinte|m2", "Meta vinte branco|un"}},
              {"ab01", {"Meta de ab01|un"}}}},
        Caso{"ResendWinPtbr", true, 0, -1, true, "R", "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML",
             {{"0001", {"Taxa de cobertura|%"}},
              {"0002", {"Meta do programa 2|un"}},
              {"10A", {"Meta dez A|km", "Meta dez a|un"}},
              {"20", {"Meta vinte|m2", "Meta vinte branco|un"}},
              {"ab01", {"Meta de ab01|un"}}}}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace plano_teste

namespace plano_teste {
namespace {

// More programs sent than the engine takes in one list of values: their
// indicators stay inside them, the removed program's alone are listed.
TEST(IndicadoresDoCadastroMuitos, ProgramsSentBeyondOneListOfValues) {
    Ambiente amb;
    amb.db().execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1600) DO BEGIN "
        "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO, CLASSIF, OBJETIVO) VALUES (5000 + :I, 'P', 'A', '1', 'O'); "
        "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, JUSTIF, TIPO_LANC, CODLEI, PPA, LDO) VALUES "
        "(1000 + :I, 5000 + :I, 'J', 'NV', 1, 'S', 'S'); "
        "INSERT INTO PPA_METAS (CODMETA, CODPROG, DESCRICAO, UNIDADE, INDICER, TIPO_LANC, CODLEI) VALUES "
        "(1000 + :I, 1000 + :I, 'Meta', 'un', 1, 'NV', 1); I = I + 1; END END");
    TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
    g.COMBOTIPO = 0;
    g.RzMes = -1;
    g.RzCheckList1 = {true, false, false, false, false};
    ASSERT_EQ(g.btngerarClick().arquivos, 1);
    EXPECT_EQ(amb.dm().CdsPrograma.recordCount(), 1603);
    EXPECT_EQ(doArquivo(testsupport::readFile(amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML")),
              (std::vector<Grupo>{{"0003", {"Meta orfa|un"}}}));
}

}  // namespace
}  // namespace plano_teste
