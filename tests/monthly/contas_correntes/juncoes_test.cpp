// The entity's, body's and unit's REZERE codes come from the joins the
// kinds' statements name: the rows a kind writes are the groups of its
// month statement as written for the kind, each with the balance of the
// statement of the months before, both run here on the same journal: a unit
// code stored with trailing blanks, locations without a code or none, an
// entity without a code or missing from TABEMPRESA, a number without a value,
// one stored with trailing blanks and one in a case- and accent-insensitive
// collation.

#include <algorithm>
#include <cctype>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

const plat::Value N{};

// A journal row of kind (10)'s account: where it is, its amounts, its
// location and its commitment number.
struct Linha {
    int ug;
    Date data;
    int ie;
    const char* debito;
    const char* credito;
    plat::Value codlo;
    plat::Value uo;
    plat::Value ue;
    plat::Value ndoc;
};

const Linha kDiario[] = {
    // March.
    {1, {2013, 3, 5}, 4, "10", "0", "010101", N, N, "1"},
    {1, {2013, 3, 6}, 4, "5", "0", "010301", N, N, "1"},  // another unit of the same codes
    {1, {2013, 3, 7}, 4, "2", "0", N, 5, 7, "1"},         // no location, the codes of the row
    {1, {2013, 3, 8}, 4, "7", "0", "010102", N, N, "2"},
    {1, {2013, 3, 9}, 4, "3", "1", "0101", N, N, "2"},      // the body only
    {1, {2013, 3, 10}, 4, "4", "0", "01", N, N, "3"},       // too short for either
    {1, {2013, 3, 11}, 4, "6", "0", N, N, N, "3"},          // no location at all
    {1, {2013, 3, 12}, 4, "8", "0", "999999", N, N, "4"},   // unknown
    {1, {2013, 3, 13}, 4, "9", "0", "010201", N, N, "4"},   // a unit without a code
    {1, {2013, 3, 14}, 4, "1", "0", "020101", N, N, "1"},   // a body without a code
    {1, {2013, 3, 15}, 4, "2", "0", "010101", 11, N, "1"},  // UO kept, UE from the unit
    {1, {2013, 3, 16}, 4, "3", "0", "010102", N, N, N},     // no number
    {1, {2013, 3, 17}, 4, "5", "0", "010401", N, N, "5"},   // the unit stored as "010401  "
    {1, {2013, 3, 18}, 4, "1", "0", "010101", N, N, "ab"},  // one number under the collation
    {1, {2013, 3, 19}, 4, "2", "0", "010101", N, N, "AB"},
    {1, {2013, 3, 20}, 4, "4", "0", "010101", N, N, "7"},  // its opening's number is "7  "
    // The months before.
    {1, {2013, 1, 1}, 1, "100", "0", "010101", N, N, "1"},
    {1, {2013, 2, 10}, 4, "50", "0", "010301", N, N, "1"},
    {1, {2013, 1, 20}, 4, "0", "20", N, N, N, "3"},
    {1, {2013, 2, 11}, 4, "30", "0", "010401", N, N, "5"},
    {1, {2013, 2, 12}, 4, "12", "0", "010101", N, N, "7  "},
    {1, {2013, 1, 1}, 1, "9", "0", "010102", N, N, N},
    // An entity without a REZERE code.
    {3, {2013, 1, 1}, 1, "40", "0", "010101", N, N, "1"},
    {3, {2013, 3, 5}, 4, "10", "0", "010101", N, N, "1"},
    {3, {2013, 3, 6}, 4, "1", "0", N, N, N, "3"},
    // An entity without a row in TABEMPRESA.
    {9, {2013, 1, 1}, 1, "40", "0", "010101", N, N, "1"},
    {9, {2013, 3, 5}, 4, "10", "0", "010101", N, N, "1"},
    {9, {2013, 3, 6}, 4, "1", "0", "0101", N, N, "2"},
    // Entity 1's REZERE code shared: one with it when grouped by the code.
    {4, {2013, 1, 1}, 1, "60", "0", "010101", N, N, "1"},
    {4, {2013, 3, 5}, 4, "6", "0", "010301", N, N, "1"},
    // Another entity's, never this run's.
    {2, {2013, 3, 5}, 4, "99", "0", "010101", N, N, "1"},
};

std::string maiusculas(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string valor(const plat::Value& v) { return v.isNull() ? "<null>" : maiusculas(v.asString()); }

// A value as the database compares it here: trailing blanks do not count.
std::string semBrancos(const plat::Value& v) {
    std::string t = v.isNull() ? "<null>" : v.isDate() ? v.asDate().toIso() : v.asString();
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

struct CcJuncoes : Base {
    void SetUp() override {
        Base::SetUp();
        empresa(3, 0);
        db().execute("UPDATE TABEMPRESA SET CODREZERE = NULL WHERE EMPRESA = 3");
        empresa(4, 10);
        // The unit code in a column that keeps trailing blanks, and the
        // commitment number compared without case or accents.
        db().execute("ALTER TABLE TABUNIDADE ALTER CODLO TYPE VARCHAR(10)");
        db().execute("CREATE DOMAIN D_NDOC_CI AS VARCHAR(20) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
        db().execute("ALTER TABLE CONDIA_TCE ALTER NDOC TYPE D_NDOC_CI");
        for (const char* o : {"('01', '02', 'ORGAO 2', 6)", "('01', '03', 'ORGAO 3', 5)",
                              "('02', '01', 'ORGAO SEM CODIGO', NULL)", "('01', '04', 'ORGAO 4', 14)"})
            db().execute(std::string("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ") + o);
        for (const char* u :
             {"('01', '01', '02', '010102', 'UNIDADE 2', 8)",
              "('01', '02', '01', '010201', 'UNIDADE SEM CODIGO', NULL)",
              "('01', '03', '01', '010301', 'UNIDADE 3', 7)", "('02', '01', '01', '020101', 'UNIDADE 9', 9)",
              "('01', '04', '01', '010401  ', 'UNIDADE EM BRANCOS', 21)"})
            db().execute(std::string("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) VALUES ") +
                         u);
        for (const Linha& l : kDiario)
            lanca(l.ug, "522920101", l.data, l.ie, l.debito, l.credito,
                  {{"CODLO", l.codlo},
                   {"UO", l.uo},
                   {"UE", l.ue},
                   {"NDOC", l.ndoc},
                   {"ANO_DOC", "2013"},
                   {"DATA_XML", Date{2013, 2, 10}},
                   {"FONGRUPO", "1"},
                   {"VINGRUPO", "110"},
                   {"VINCODIGO", "000"}});
        for (const Linha& l : kDiario)
            lanca(l.ug, "111110100", l.data, l.ie, l.debito, l.credito,
                  {{"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    }

    // The entity of the run, grouped by REZERE code (entity 1's, 10) or not.
    void entidade(const char* numero, bool porCodigo) {
        TGeracaoMensal::EMPRESA_SELECIONADA = numero;
        g->GERA_CODIGO_REZERE = porCodigo;
        g->CODREZERE = porCodigo ? "10" : "";
        g->CAMPO_ENTIDADE_REZERE = porCodigo ? " TABEMPRESA.CODREZERE " : " CONDIA_TCE.UG ";
    }

    // Kind (10)'s grouped statement as its generator writes it, over the
    // period's `onde` (filters bound).
    plat::ResultSet reforco(const std::string& onde, const plat::Params& p) {
        const std::string sql =
            "SELECT " + g->CAMPO_ENTIDADE_REZERE + " AS UG, " + "CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC, " +
            "CONDIA_TCE.DATA_XML, TABEMPRESA.CODREZERE AS ORGAO, " +
            "COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE) AS UO, " +
            "COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE) AS UE, " +
            "CONDIA_TCE.BALCO, SUM(CONDIA_TCE.CREDI) CREDI,SUM(CONDIA_TCE.DEBIT) DEBIT " + "FROM CONDIA_TCE " +
            "INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO=CONDIA_TCE.BALCO " +
            "LEFT JOIN TABORGAO ON TABORGAO.PODER = SUBSTRING(CONDIA_TCE.CODLO FROM 1 FOR 2) AND TABORGAO.ORGAO = "
            "SUBSTRING(CONDIA_TCE.CODLO FROM 3 FOR 2) " +
            "LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO " +
            "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG " +
            "WHERE CONPLA_TCE.ESPECIFIC LIKE '%(10)%' " + onde + "GROUP BY 1,2,3,4,5,6,7,8 " + "ORDER BY 2 ";
        return db().select(sql, p);
    }

    // March's rows as the statements give them: "ORGAO/UO/UE/NDOC/ANO/DATA/
    // BALCO|opening|credit|debit|closing", the numbers in the statement's order.
    std::pair<std::vector<std::string>, std::vector<std::string>> esperado() {
        plat::Params pm;
        std::string mes;
        for (const TFiltroSql* f : {&ctx.FILTRO_PERIODO, &ctx.FILTRO_IE_MOVIMENTO, &ctx.FILTRO_CONTA}) {
            mes += f->sql;
            pm.insert(pm.end(), f->params.begin(), f->params.end());
        }
        plat::Params pa{ctx.DATA_INICIAL};
        pa.insert(pa.end(), ctx.FILTRO_IE_ANTERIOR.params.begin(), ctx.FILTRO_IE_ANTERIOR.params.end());
        const plat::ResultSet m = reforco(mes + " ", pm);
        const plat::ResultSet a = reforco("AND CONDIA_TCE.DATAE<? " + ctx.FILTRO_IE_ANTERIOR.sql + " ", pa);
        std::vector<std::string> linhas, numeros;
        for (const auto& l : m.rows) {
            // The opening: the row of the months before with the same values,
            // as the database compares them.
            Money si;
            for (const auto& b : a.rows) {
                bool igual = true;
                for (size_t c = 0; c < 8 && igual; ++c) igual = semBrancos(l[c]) == semBrancos(b[c]);
                if (igual) si = b[9].asMoney() - b[8].asMoney();
            }
            const Money credito = l[8].asMoney(), debito = l[9].asMoney();
            const Money f = si + debito - credito;
            auto saldo = [](Money s) { return (s.isNegative() ? -s : s).toString(2) + (s.isNegative() ? " C" : " D"); };
            linhas.push_back(valor(l[4]) + "/" + valor(l[5]) + "/" + valor(l[6]) + "/" + valor(l[1]) + "/" +
                             valor(l[2]) + "/" + l[3].asDate().toIso() + "/" + valor(l[7]) + "|" + saldo(si) + "|" +
                             credito.toString(2) + "|" + debito.toString(2) + "|" + saldo(f));
            numeros.push_back(valor(l[1]));
        }
        return {linhas, numeros};
    }

    // What kind (10) wrote for the entity, in the same form.
    std::pair<std::vector<std::string>, std::vector<std::string>> escrito(int empresa) {
        std::vector<std::string> linhas, numeros;
        for (const auto& l :
             db().select("SELECT ORGAO, UO, UE, NUMEROEMPENHO, ANOEMPENHO, DATAEMISSAOREFORCO, CONTACONTABIL, "
                         "SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL FROM "
                         "ADP_CCR_REFORCOEMPENHO WHERE MES = '03' AND ENTIDADE_ZORV = ? ORDER BY CODIGO",
                         {empresa})
                 .rows) {
            linhas.push_back(valor(l[0]) + "/" + valor(l[1]) + "/" + valor(l[2]) + "/" + valor(l[3]) + "/" +
                             valor(l[4]) + "/" + valor(l[5]) + "/" + valor(l[6]) + "|" + l[7].asMoney().toString(2) +
                             " " + l[8].asString() + "|" + l[9].asMoney().toString(2) + "|" +
                             l[10].asMoney().toString(2) + "|" + l[11].asMoney().toString(2) + " " + l[12].asString());
            numeros.push_back(valor(l[3]));
        }
        return {linhas, numeros};
    }
};

struct Cenario {
    const char* nome;
    const char* empresa;
    bool porCodigo;
};
void PrintTo(const Cenario& c, std::ostream* os) { *os << c.nome; }

struct CcJuncoesPorEntidade : CcJuncoes, ::testing::WithParamInterface<Cenario> {};

TEST_P(CcJuncoesPorEntidade, LinhasDoReforcoSaoOsGruposDasSuasConsultas) {
    const Cenario& c = GetParam();
    entidade(c.empresa, c.porCodigo);
    prepara(3);
    gera(10);
    auto [esperadas, numerosEsperados] = esperado();
    auto [escritas, numerosEscritos] = escrito(std::atoi(c.empresa));
    ASSERT_FALSE(esperadas.empty());
    // The groups in the statement's order of the number; within a number the
    // database's own.
    EXPECT_EQ(numerosEscritos, numerosEsperados);
    std::sort(esperadas.begin(), esperadas.end());
    std::sort(escritas.begin(), escritas.end());
    EXPECT_EQ(escritas, esperadas);
}

INSTANTIATE_TEST_SUITE_P(Tabela, CcJuncoesPorEntidade,
                         ::testing::Values(Cenario{"Entidade", "1", false}, Cenario{"EntidadeSemCodigo", "3", false},
                                           Cenario{"EntidadeSemCadastro", "9", false},
                                           Cenario{"PorCodigoRezere", "1", true}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The cases are in the fixture: what each join gives for them, by hand.
TEST_F(CcJuncoes, CadaBuscaDaSeuCodigo) {
    entidade("1", false);
    prepara(3);
    gera(10);
    const std::vector<std::string> l = escrito(1).first;
    auto tem = [&](const std::string& s) {
        return std::find_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(s, 0) == 0; }) != l.end();
    };
    // Two locations meet on UO 5 and UE 7 in March (10 + 5 + 2), two in the
    // openings (100 + 50).
    EXPECT_TRUE(tem("10/5/7/1/2013/2013-02-10/522920101|150.00 D|0.00|17.00|167.00 D")) << ::testing::PrintToString(l);
    // The unit stored with trailing blanks is the journal's unit.
    EXPECT_TRUE(tem("10/14/21/5/2013/2013-02-10/522920101|30.00 D|0.00|5.00|35.00 D")) << ::testing::PrintToString(l);
    // No location: neither code; a body alone: its code only.
    EXPECT_TRUE(tem("10/<null>/<null>/3/")) << ::testing::PrintToString(l);
    EXPECT_TRUE(tem("10/5/<null>/2/")) << ::testing::PrintToString(l);
    // "ab" and "AB" are one number; "7" finds its opening stored as "7  ".
    EXPECT_TRUE(tem("10/5/7/AB/2013/2013-02-10/522920101|0.00 D|0.00|3.00|3.00 D")) << ::testing::PrintToString(l);
    EXPECT_TRUE(tem("10/5/7/7/2013/2013-02-10/522920101|12.00 D|0.00|4.00|16.00 D")) << ::testing::PrintToString(l);
    EXPECT_TRUE(
        memoTem("(10)REFORÇOEMPENHO - ERRO: CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS "
                "CLASSIFICAÇÕES INICIAIS!!!"));

    // An entity unknown to TABEMPRESA: kept without its code by the left join
    // of kind (10), gone with the inner one of kind (1).
    entidade("9", false);
    prepara(3);
    gera(10);
    gera(1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_REFORCOEMPENHO WHERE MES = '03' AND ENTIDADE_ZORV = 9 AND "
                          "ORGAO IS NULL")
                  .asInt(),
              2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE WHERE ENTIDADE_ZORV = 9").asInt(), 0);
    entidade("1", false);
    prepara(3);
    gera(1);
    EXPECT_EQ(linhas("ADP_CCR_DISPONIBILIDADE", "FONTERECURSOS"),
              (std::vector<std::string>{"01|181.00 D|1.00|72.00|252.00 D"}));
}

}  // namespace
}  // namespace cc_teste
