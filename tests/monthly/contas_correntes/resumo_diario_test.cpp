// The driver's one grouped read of the journal: the source and
// application-code repairs run only when a row needs them, and the revenue
// codes it keeps give the code check and kind (4)'s rewrite what their own
// statements over the journal gave.

#include <map>
#include <ostream>

#include "app/rotinas.h"
#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

const Date kTrava{2013, 2, 28};

struct CcResumoDiario : Base {
    void SetUp() override {
        Base::SetUp();
        conta("621310100", "(4)");
        inst.pcasp().execute(
            "INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11120200', 'SP', '2013', 'A', 'S')");
        db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('01', 'TESOURO')");
        db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {kTrava});
    }
    bool gera(int parte) {
        for (int k = 1; k <= 7; ++k) g->Partes[size_t(k - 1)] = k == parte;
        return GERA_CONTAS_CORRENTES(*g);
    }
    std::string vinculoEFonte(int sequencia) {
        const plat::ResultSet r =
            db().select("SELECT VINGRUPO, VINCODIGO, FONGRUPO FROM CONDIA_TCE WHERE SEQUENCIA = ?", {sequencia});
        std::string t;
        for (const plat::Value& v : r.rows.at(0)) t += (t.empty() ? "" : "|") + (v.isNull() ? "<null>" : v.asString());
        return t;
    }
    std::string codre(int sequencia) {
        return db().scalar("SELECT CODRE FROM CONDIA_TCE WHERE SEQUENCIA = ?", {sequencia}).asString();
    }
};

struct CasoReparo {
    const char* nome;
    plat::Value vingrupo, vincodigo, fongrupo;
    const char* depois;  // VINGRUPO|VINCODIGO|FONGRUPO of the row after the run
};
void PrintTo(const CasoReparo& c, std::ostream* os) { *os << c.nome; }

struct CcReparos : CcResumoDiario, ::testing::WithParamInterface<CasoReparo> {};

// One row that needs one repair, or none, beside a row that needs nothing.
TEST_P(CcReparos, SoOQuePrecisaEReparado) {
    const CasoReparo& c = GetParam();
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0",
          {{"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"FONGRUPO", "01"}});
    lanca(1, "111110100", Date{2013, 3, 6}, 4, "1", "0",
          {{"VINGRUPO", c.vingrupo}, {"VINCODIGO", c.vincodigo}, {"FONGRUPO", c.fongrupo}});
    ASSERT_TRUE(gera(2)) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
    EXPECT_EQ(vinculoEFonte(1), "110|000|01");
    EXPECT_EQ(vinculoEFonte(2), c.depois);
    EXPECT_EQ(db().scalar("SELECT TRAVADIARIO FROM CADCLI").asDate(), kTrava);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CcReparos,
    ::testing::Values(CasoReparo{"FonteNula", "110", "000", plat::Value(), "110|000|01"},
                      CasoReparo{"FonteDesconhecida", "110", "000", "99", "110|000|01"},
                      CasoReparo{"VinculoUmUm", "001", "001", "01", "110|000|01"},
                      CasoReparo{"SoOGrupoUm", "001", "002", "01", "001|002|01"},
                      CasoReparo{"FonteComBrancoADireitaEConhecida", "110", "000", "01 ", "110|000|01 "},
                      CasoReparo{"NadaAReparar", "120", "000", "01", "120|000|01"}),
    [](const ::testing::TestParamInfo<CasoReparo>& i) { return std::string(i.param.nome); });

// With nothing to repair the lock is never lifted: a lock that cannot be
// lifted does not stop the run.
TEST_F(CcResumoDiario, NadaARepararNaoTocaATrava) {
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "1", "0",
          {{"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"FONGRUPO", "01"}});
    db().executeScript("CREATE EXCEPTION E_TESTE_TRAVA 'trava fixa';\n"
                       "SET TERM ^ ;\n"
                       "CREATE TRIGGER T_TESTE_TRAVA FOR CADCLI BEFORE UPDATE AS BEGIN "
                       "IF (NEW.TRAVADIARIO IS DISTINCT FROM OLD.TRAVADIARIO) THEN EXCEPTION E_TESTE_TRAVA; END^\n"
                       "SET TERM ; ^\n");
    EXPECT_TRUE(gera(2)) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0]);
}

struct CasoCodigo {
    const char* nome;
    int ug;
    Date data;
    const char* antes;
    const char* depois;
};
void PrintTo(const CasoCodigo& c, std::ostream* os) { *os << c.nome; }

struct CcCodigosDoResumo : CcResumoDiario, ::testing::WithParamInterface<CasoCodigo> {};

// Kind (4) through the driver, its codes taken from the driver's summary.
TEST_P(CcCodigosDoResumo, ReescritaDoTipo4) {
    const CasoCodigo& c = GetParam();
    lanca(c.ug, "621310100", c.data, 4, "10", "0", {{"CODRE", c.antes}, {"FONGRUPO", "01"}});
    gera(1);
    EXPECT_EQ(codre(1), c.depois);
    EXPECT_EQ(db().scalar("SELECT TRAVADIARIO FROM CADCLI").asDate(), kTrava);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CcCodigosDoResumo,
    ::testing::Values(CasoCodigo{"ComPontosNoPeriodo", 1, Date{2013, 3, 5}, "1112.02.00", "11120200"},
                      CasoCodigo{"OutraEntidadeMesAnterior", 2, Date{2013, 2, 1}, "1.1.1.2.02.00.00", "11120200"},
                      CasoCodigo{"DezCaracteresSemPontos", 1, Date{2013, 3, 5}, "1112020011", "11120200"},
                      CasoCodigo{"DepoisDoFimDoPeriodo", 1, Date{2013, 4, 2}, "1112.02.00", "1112.02.00"},
                      CasoCodigo{"NoveCaracteresFica", 1, Date{2013, 3, 5}, "111202001", "111202001"},
                      CasoCodigo{"DecimoCaracterBrancoFica", 1, Date{2013, 3, 5}, "111202001 ", "111202001 "}),
    [](const ::testing::TestParamInfo<CasoCodigo>& i) { return std::string(i.param.nome); });

// One code on a row of the period and on a row after it: its first date
// lets it be rewritten, only on the row of the period.
TEST_F(CcResumoDiario, CodigoDentroEForaDoPeriodo) {
    lanca(1, "621310100", Date{2013, 4, 2}, 4, "10", "0", {{"CODRE", "1112.02.00"}, {"FONGRUPO", "01"}});
    lanca(1, "621310100", Date{2013, 3, 2}, 4, "10", "0", {{"CODRE", "1112.02.00"}, {"FONGRUPO", "01"}});
    gera(1);
    EXPECT_EQ(codre(1), "1112.02.00");
    EXPECT_EQ(codre(2), "11120200");
}

// The rewrite by code changes the rows, and gives them the new codes, that
// the row-by-row statement over every row up to the period's end gives, rows
// without an entity or a date among them.
struct CcReescritaDoDiario : CcResumoDiario, ::testing::WithParamInterface<bool> {};

TEST_P(CcReescritaDoDiario, MudaAsLinhasDaLeituraDeTodoODiario) {
    struct Linha {
        plat::Value ug;
        const char* balco;
        plat::Value data;
        const char* codre;
    };
    std::vector<Linha> linhas = {{1, "621310100", Date{2013, 1, 10}, "1112.02.00"},
                                 {1, "621310100", Date{2013, 3, 5}, "1112.02.00"},
                                 {1, "621310100", Date{2013, 3, 31}, "1112020011"},
                                 {1, "621310100", Date{2013, 3, 6}, "11120200"},
                                 {1, "111110100", Date{2013, 2, 15}, "1113.05.00"},
                                 {2, "621310100", Date{2013, 2, 1}, "1.1.1.2.02.00.00"},
                                 {2, "621310100", Date{2013, 3, 31}, "1112.08.00"},
                                 {2, "621310100", Date{2013, 4, 1}, "1112.02.00"},
                                 {3, "621310100", Date{2013, 4, 2}, "1721.01.02"},
                                 {3, "621310100", Date{2013, 3, 20}, "111202001 "},
                                 {3, "621310100", Date{2013, 3, 21}, "1112.02.00"}};
    if (GetParam()) {
        // Databases made elsewhere may hold rows without an entity or a date.
        db().execute("ALTER TABLE CONDIA_TCE ALTER COLUMN UG DROP NOT NULL");
        db().execute("ALTER TABLE CONDIA_TCE ALTER COLUMN DATAE DROP NOT NULL");
        linhas.push_back({plat::Value(), "621310100", Date{2013, 2, 2}, "1113.05.00"});
        linhas.push_back({2, "621310100", plat::Value(), "1112.02.00"});
    }
    empresa(3, 30);
    for (const Linha& l : linhas)
        db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, SEQUENCIA, CODRE, FONGRUPO) "
                     "VALUES (?, ?, ?, 4, 10, 0, ?, ?, '01')",
                     {l.ug, l.balco, l.data, ++sequencia, l.codre});
    auto codigos = [&] {
        std::map<int64_t, std::string> r;
        for (const auto& l : db().select("SELECT SEQUENCIA, CODRE FROM CONDIA_TCE").rows)
            r[l[0].asInt()] = l[1].asString();
        return r;
    };
    std::map<int64_t, std::string> esperado = codigos();
    for (const auto& l : db().select("SELECT SEQUENCIA,CODRE FROM CONDIA_TCE WHERE  CONDIA_TCE.DATAE<=? AND "
                                     "(CONDIA_TCE.CODRE LIKE '%.%' OR SUBSTRING(CODRE FROM 10 FOR 1)<>'') ",
                                     {Date{2013, 3, 31}})
                              .rows)
        esperado[l[0].asInt()] = SO_NUMEROS(l[1].asString()).substr(0, 8);
    ASSERT_NE(esperado, codigos());
    gera(1);
    EXPECT_EQ(codigos(), esperado);
}

INSTANTIATE_TEST_SUITE_P(Formas, CcReescritaDoDiario, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "ComLinhasSemEntidadeOuData" : "TodasComEntidadeEData");
                         });

// The code check over the kept codes: an empty code names its accounts.
TEST_F(CcResumoDiario, CodigoVazioNomeiaASuaConta) {
    lanca(1, "621310100", Date{2013, 1, 1}, 1, "10", "0", {{"CODRE", ""}, {"FONGRUPO", "01"}});
    lanca(1, "621310100", Date{2013, 3, 2}, 4, "10", "0", {{"CODRE", "11120200"}, {"FONGRUPO", "01"}});
    gera(1);
    size_t caixas = 0;
    for (const auto& s : prompts.shown)
        caixas += s.text.rfind("O Código de receita na abertura não foi informado para a conta 621310100!", 0) == 0;
    EXPECT_EQ(caixas, 1u);
}

}  // namespace
}  // namespace cc_teste
