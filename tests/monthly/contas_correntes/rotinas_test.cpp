// The shared routines of the conta-corrente detail and the month's period
// and filters.

#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

// ---- natures and keys ------------------------------------------------------------------

struct CasoNatureza {
    // Case name, printed by PrintTo and returned by the instantiation's name generator, so it must
    // be letters and digits only.
    const char* nome;
    const char* conta;
    const char* valor;
    // Expected side of the balance: "C", "D" or "" when no side is expected. Here a zero balance
    // in class 9 and a zero with no account both give "".
    const char* natureza;
};
// Prints only the case name, so a failing case is reported by name instead of by its raw fields.
void PrintTo(const CasoNatureza& c, std::ostream* os) { *os << c.nome; }
struct CcNatureza : ::testing::TestWithParam<CasoNatureza> {};

// The side comes from the account's leading class together with the value. For example, class 2 at
// zero gives "C", class 7 at zero gives "D", and class 1 at -0.01 gives "C". Class 9 gives "C"
// when negative but "" at zero.
TEST_P(CcNatureza, LadoDoSaldo) {
    EXPECT_EQ(DEVOLVE_NATUREZA(GetParam().conta, m(GetParam().valor)), GetParam().natureza);
}
INSTANTIATE_TEST_SUITE_P(Tabela, CcNatureza,
                         ::testing::Values(CasoNatureza{"Classe2Zero", "218810000", "0", "C"},
                                           CasoNatureza{"Classe1CentavoNegativo", "111110100", "-0.01", "C"},
                                           CasoNatureza{"Classe5Positivo", "522920101", "5", "D"},
                                           CasoNatureza{"Classe7Zero", "711110101", "0", "D"},
                                           CasoNatureza{"Classe8Zero", "811110101", "0", "C"},
                                           CasoNatureza{"Classe9ZeroSemNatureza", "911110000", "0", ""},
                                           CasoNatureza{"SemContaZero", "", "0", ""},
                                           CasoNatureza{"Classe9Negativo", "911110000", "-1", "C"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// CHAVE must keep lists apart that only join to the same text. Plain concatenation would turn both
// {1,23} and {12,3} into "123".
TEST(CcChave, ListasDiferentesNuncaDaoOMesmoTexto) {
    using V = std::vector<plat::Value>;
    // UG 1 with órgão 23 against UG 12 with órgão 3.
    EXPECT_NE(CHAVE(V{1, 23}), CHAVE(V{12, 3}));
    // An empty string and a null value must give different keys.
    EXPECT_NE(CHAVE(V{"", "a"}), CHAVE(V{plat::Value(), "a"}));
    // Moving a character across the element boundary, "ab","" against "a","b", must change the
    // key.
    EXPECT_NE(CHAVE(V{"ab", ""}), CHAVE(V{"a", "b"}));
    // Keys depend only on each element's text. Integer 1 matches "1", and a Date matches its
    // year-month-day string.
    EXPECT_EQ(CHAVE(V{1, "x", Date{2013, 2, 1}}), CHAVE(V{"1", "x", "2013-02-01"}));
}

// Only months 1 and 14 keep the movement set before the call. Months 2, 12 and 13 reset both
// credit and debit to an empty Money.
TEST(CcZeraMovimento, SoJaneiroEOMes14GuardamOPeriodoAnterior) {
    for (int mes : {1, 2, 12, 13, 14}) {
        SCOPED_TRACE(mes);
        TContextoContasCorrentes c;
        c.mes = mes;
        c.MOVIMENTO_CREDITO = m("3");
        c.MOVIMENTO_DEBITO = m("4");
        ZERA_MOVIMENTO_ANTERIOR(c);
        const bool guarda = mes == 1 || mes == 14;
        EXPECT_EQ(c.MOVIMENTO_CREDITO, guarda ? m("3") : Money());
        EXPECT_EQ(c.MOVIMENTO_DEBITO, guarda ? m("4") : Money());
    }
}

// ---- the court's codes ------------------------------------------------------------------

struct CcCodigos : Base {
    // Points the context at the generator's window for March 2013. It then loads court codes where
    // only 11120200 is usable: 11120000 has type S, 11130000 is marked not used, and 11140000
    // belongs to RJ. The category table gets 319011000 with type S and 33903000 with type A.
    // Insere adds the entry whose state the revenue cases read back.
    void SetUp() override {
        Base::SetUp();
        ctx.janela = &*g;
        ctx.EXERCICIO = "2013";
        ctx.mes = 3;
        auto& p = inst.pcasp();
        p.execute("INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11120200', 'SP', '2013', 'A', 'S')");
        p.execute("INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11120000', 'SP', '2013', 'S', 'S')");
        p.execute("INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11130000', 'SP', '2013', 'A', 'N')");
        p.execute("INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11140000', 'RJ', '2013', 'A', 'S')");
        p.execute("INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO) VALUES ('319011000', 'SP', '2013', 'S')");
        p.execute("INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO) VALUES ('33903000', 'SP', '2013', 'A')");
        g->Insere("linha");
    }
};

struct CasoCodigo {
    const char* nome;
    const char* codigo;
    // Expected return of DEVOLVE_CODRE, which also fixes the state expected on the last listed
    // entry.
    bool aceito;
};
void PrintTo(const CasoCodigo& c, std::ostream* os) { *os << c.nome; }
struct CcReceita : CcCodigos, ::testing::WithParamInterface<CasoCodigo> {};

// Checks three things: the result, that the caller's string is left as passed, and that the last
// entry becomes ESTADO_PREENCHENDO on acceptance or ESTADO_DADOS_INCORRETOS on refusal.
TEST_P(CcReceita, DevolveCodre) {
    const CasoCodigo& c = GetParam();
    std::string codigo = c.codigo;
    EXPECT_EQ(DEVOLVE_CODRE(ctx, codigo), c.aceito);
    EXPECT_EQ(codigo, c.codigo);  // never changed
    EXPECT_EQ(g->lstArqs().back().estado, c.aceito ? ESTADO_PREENCHENDO : ESTADO_DADOS_INCORRETOS);
}
// "1.1.1.2.02.00" loses its dots and becomes 11120200. "111202009999" is accepted because only its
// first 8 characters, 11120200, are compared. " . . " holds only dots and blanks, so it matches
// nothing.
INSTANTIATE_TEST_SUITE_P(Tabela, CcReceita,
                         ::testing::Values(CasoCodigo{"SemPontos", "11120200", true},
                                           CasoCodigo{"ComPontosIgualSemPontos", "1.1.1.2.02.00", true},
                                           CasoCodigo{"AlemDeOitoCaracteres", "111202009999", true},
                                           CasoCodigo{"TipoS", "11120000", false},
                                           CasoCodigo{"NaoUtilizado", "11130000", false},
                                           CasoCodigo{"OutroEstado", "11140000", false},
                                           CasoCodigo{"SoPontosEBrancos", " . . ", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(CcCodigos, CategoriaTipoSSoRecusadaQuandoOTipoETestado) {
    // The court's codes are compared on their first 8 characters, the
    // caller's with the dots taken out first.
    EXPECT_TRUE(DEVOLVE_CATEC(ctx, "3.1.90.11.00", false));
    // "3.1.90.11.00" loses its dots and becomes 319011000, whose first 8 characters match the
    // court's type S code. With the last argument true, the type is tested and the code is
    // refused.
    EXPECT_FALSE(DEVOLVE_CATEC(ctx, "3.1.90.11.00", true));
    // "3.3.90.30.00.99" starts with 33903000, a type A code, so it passes even with the type
    // tested.
    EXPECT_TRUE(DEVOLVE_CATEC(ctx, "3.3.90.30.00.99", true));
    EXPECT_FALSE(DEVOLVE_CATEC(ctx, "4.4.90.51", false));
}

// The second call still accepts after the rows are deleted, because the tables are read on the
// first call and kept for the rest of the execution.
TEST_F(CcCodigos, TabelasLidasUmaVezPorExecucao) {
    EXPECT_TRUE(DEVOLVE_CODRE(ctx, "11120200"));
    inst.pcasp().execute("DELETE FROM TABRECEITA");
    EXPECT_TRUE(DEVOLVE_CODRE(ctx, "11120200"));
}

// Four entries have an empty CODRE across three accounts, with 522920101 repeated. A fifth entry
// for 111110100 does have a code.
TEST_F(CcCodigos, CodigoDeAberturaVazioUmaCaixaPorConta) {
    for (const char* c : {"111110100", "213110100", "522920101"})
        lanca(1, c, Date{2013, 1, 1}, 1, "1", "0", {{"CODRE", ""}});
    lanca(1, "522920101", Date{2013, 1, 1}, 1, "1", "0", {{"CODRE", ""}});
    lanca(1, "111110100", Date{2013, 1, 1}, 1, "1", "0", {{"CODRE", "1.1.1.2.02.00"}});
    CORRIGE_CODRE_DIARIO(ctx);
    // One prompt per account, not per entry: the repeated 522920101 adds no second box, and the
    // filled entry for 111110100 neither adds nor removes one.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].text,
              "O Código de receita na abertura não foi informado para a conta 111110100! Entre no Diário-Rezere "
              "lançamento inicial manutenção e altere essa conta informando o código de receita!");
    EXPECT_EQ(prompts.shown[0].caption, "Atenção");
    // Nothing is rewritten.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE CODRE = '1.1.1.2.02.00'").asInt(), 1);
}

// ---- consistency with the budget modules ---------------------------------------------------

TEST_F(CcCodigos, DespesaDoMesDiferenteEscritaNaFormaMaisCurta) {
    // The budget side holds one ordinary commitment of 1000.01 on 5 March. The journal debits only
    // 1000 to 522910100 in March.
    prepara(3);
    db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (10, 1, 0, 'N')");
    db().execute("INSERT INTO DESPES (PKEMP, FICHA, DATAE, TPEM, VADEM, EMPRESA) VALUES (1, 10, ?, 'OR', 1000.01, 1)",
                 {Date{2013, 3, 5}});
    lanca(1, "522910100", Date{2013, 3, 5}, 4, "1000", "0");
    EXPECT_FALSE(VERIFICA_DESPESA_DIARIO(ctx));
    const auto& l = memo();
    ASSERT_EQ(l.size(), 7u);
    // The report shows the budget total as it stands and the journal total as 1000, without
    // trailing zeros.
    EXPECT_EQ(l[4], "MODULO CONTAS        =1000.01");
    EXPECT_EQ(l[5], "MÓDULO DIÁRIO-REZERE =1000");
    EXPECT_EQ(l[6], std::string(71, '-'));
    // A further 0.01 debit brings the journal to 1000.01. The memo is cleared first so that the
    // earlier report does not count against the empty check.
    lanca(1, "522910100", Date{2013, 3, 6}, 4, "0.01", "0");
    g->Memo1.Clear();
    EXPECT_TRUE(VERIFICA_DESPESA_DIARIO(ctx));
    EXPECT_TRUE(memo().empty());
}

// The revenue check sums up to the period's end, so a February receipt counts in March. The budget
// side is printed with a thousands separator, while the journal's zero is printed with two
// decimals.
TEST_F(CcCodigos, ReceitaAteOPeriodoComMilhares) {
    prepara(3);
    db().execute("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (10, 1, 'N')");
    db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (10, ?, 1234.56)", {Date{2013, 2, 5}});
    EXPECT_FALSE(VERIFICA_RECEITA_DIARIO(ctx));
    ASSERT_EQ(memo().size(), 6u);
    EXPECT_EQ(memo()[3], "MODULO CONTAS        =1,234.56");
    EXPECT_EQ(memo()[4], "MÓDULO DIÁRIO-REZERE =0.00");
}

// The journal's totals the two checks read: the rows of the entity, the
// accounts, the dates and the entry types of their plain statements.
TEST_F(CcCodigos, TotaisDoDiarioDasLeiturasSimples) {
    prepara(3);
    struct Linha {
        int ug;
        const char* balco;
        Date data;
        int ie;
        const char* debito;
        const char* credito;
    };
    const Linha linhas[] = {
        // revenue: 6212 and 6213 up to the period's end, types up to 32
        {1, "621200100", Date{2013, 1, 2}, 1, "0", "100"},
        {1, "621310100", Date{2013, 3, 31}, 4, "0", "20.5"},
        {1, "621310100", Date{2013, 4, 1}, 4, "0", "7"},
        {1, "621310100", Date{2013, 3, 10}, 32, "0", "3"},
        {1, "621310100", Date{2013, 3, 10}, 33, "0", "5"},
        {1, "621100100", Date{2013, 3, 10}, 4, "0", "11"},
        {2, "621310100", Date{2013, 3, 10}, 4, "0", "13"},
        {1, "621399999", Date{2013, 2, 1}, 10, "4", "0"},
        // expense: 522910100 in the period, types below 32
        {1, "522910100", Date{2013, 3, 1}, 4, "10", "0"},
        {1, "522910100", Date{2013, 3, 31}, 31, "2.5", "0"},
        {1, "522910100", Date{2013, 2, 28}, 4, "100", "0"},
        {1, "522910100", Date{2013, 4, 1}, 4, "100", "0"},
        {1, "522910100", Date{2013, 3, 5}, 32, "100", "0"},
        {1, "52291010099", Date{2013, 3, 5}, 4, "1", "0"},
        {1, "522910100 ", Date{2013, 3, 7}, 4, "0.25", "0"},
        {1, "5229101000", Date{2013, 4, 2}, 4, "7", "0"},
        {1, "5229101001", Date{2013, 3, 8}, 32, "9", "0"},
        {1, "522910101", Date{2013, 3, 5}, 4, "100", "0"},
        {2, "522910100", Date{2013, 3, 5}, 4, "100", "0"},
        {1, "522910100", Date{2013, 3, 6}, 4, "0", "0.5"},
    };
    for (const Linha& l : linhas) lanca(l.ug, l.balco, l.data, l.ie, l.debito, l.credito);
    // Only UG 1, accounts starting 6212 or 6213, dates up to 31 March and IE up to 32 are counted.
    // That gives 100 + 20.5 + 3 (IE 32) - 4 (the debit on 621399999) = 119.5. The 1 April row, the
    // IE 33 row, the 6211 row and UG 2 are all left out.
    EXPECT_EQ(db().scalar("SELECT SUM(CONDIA_TCE.CREDI)-SUM(CONDIA_TCE.DEBIT) TOTAL FROM CONDIA_TCE WHERE "
                          "CONDIA_TCE.DATAE<=? AND (CONDIA_TCE.BALCO LIKE '6212%' OR CONDIA_TCE.BALCO LIKE '6213%') "
                          "AND CONDIA_TCE.IE <= 32 AND CONDIA_TCE.UG=?",
                          {Date{2013, 3, 31}, 1})
                  .asMoney(),
              m("119.5"));
    // The check reports the same journal total, shown with two decimals.
    EXPECT_FALSE(VERIFICA_RECEITA_DIARIO(ctx));
    ASSERT_EQ(memo().size(), 6u);
    EXPECT_EQ(memo()[4], "MÓDULO DIÁRIO-REZERE =119.50");

    g->Memo1.Clear();
    db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (10, 1, 0, 'N')");
    db().execute("INSERT INTO DESPES (PKEMP, FICHA, DATAE, TPEM, VADEM, EMPRESA) VALUES (1, 10, ?, 'OR', 1000.01, 1)",
                 {Date{2013, 3, 5}});
    // Only March, IE below 32, UG 1 and any account starting 522910100 are counted, including
    // "52291010099" and the one with a trailing blank. That gives 10 + 2.5 + 1 + 0.25 - 0.5
    // (credit) = 13.25.
    EXPECT_EQ(db().scalar("SELECT SUM(CONDIA_TCE.DEBIT)-SUM(CONDIA_TCE.CREDI) TOTAL FROM CONDIA_TCE WHERE "
                          "CONDIA_TCE.DATAE>=? AND CONDIA_TCE.DATAE<=? AND CONDIA_TCE.BALCO LIKE '522910100%' "
                          "AND CONDIA_TCE.IE < 32 AND CONDIA_TCE.UG=?",
                          {Date{2013, 3, 1}, Date{2013, 3, 31}, 1})
                  .asMoney(),
              m("13.25"));
    EXPECT_FALSE(VERIFICA_DESPESA_DIARIO(ctx));
    ASSERT_EQ(memo().size(), 7u);
    EXPECT_EQ(memo()[5], "MÓDULO DIÁRIO-REZERE =13.25");
}

TEST_F(CcCodigos, RotinaDoDiario) {
    prepara(3);
    // A lock date of 30 March falls short of the period's end on 31 March, so the check fails. It
    // names the end date both in the memo and in the prompt.
    db().execute("UPDATE CADCLI SET TRAVA = ?", {Date{2013, 3, 30}});
    EXPECT_FALSE(VERIFICA_ROTINA_DIARIO(ctx));
    EXPECT_EQ(memo()[5], "PELO MENOS ATÉ O DIA 31/03/2013");
    EXPECT_EQ(prompts.last().text,
              "XML não pode ser Gerado! Efetue o lançamento de Rotina do diário pelo menos até o dia 31/03/2013!");
    g->Memo1.Clear();
    // A lock exactly on the period's end is enough.
    db().execute("UPDATE CADCLI SET TRAVA = ?", {Date{2013, 3, 31}});
    EXPECT_TRUE(VERIFICA_ROTINA_DIARIO(ctx));
    db().execute("UPDATE CADCLI SET TRAVA = NULL");
    // In month 13 the check passes even with no lock date. Neither passing call writes to the
    // memo.
    ctx.mes = 13;
    EXPECT_TRUE(VERIFICA_ROTINA_DIARIO(ctx));
    EXPECT_TRUE(memo().empty());
}

// The prompt names the quoted field after "Field" and, as the table, the text before it. The memo
// also gets the whole message prefixed with "ERRO: ".
TEST_F(CcCodigos, VerErroNomeiaCampoETabela) {
    g->VER_ERRO("Dynamic SQL Error: Field 'FONTERECURSOS' not found");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "ERRO DE ESTRUTURA");
    EXPECT_EQ(prompts.shown[0].text.rfind("O Campo 'FONTERECURSOS' não foi encontrado na tabela Dynamic SQL Error!! \r"
                                          "Atualize a estrutura dos arquivos!!!",
                                          0),
              0u);
    EXPECT_EQ(memo().back(), "ERRO: Dynamic SQL Error: Field 'FONTERECURSOS' not found");
    // Positions clamped: "Field" at the start and no closing quote.
    g->VER_ERRO("Field 'X");
    // With no text before "Field" and no closing quote, the field runs to the end and the table is
    // empty.
    EXPECT_EQ(prompts.shown[1].text.rfind("O Campo 'X' não foi encontrado na tabela !! ", 0), 0u);
}

// ---- the period and the filters ------------------------------------------------------------

struct CasoPeriodo {
    const char* nome;
    int mes;
    bool porCodigo;
    // Expected DATA_INICIAL and DATA_FINAL after prepara.
    Date inicial, final_;
    const char* periodo;
    const char* ieAnterior;
    const char* ieMovimento;
    // The three fragments above are each followed by the entity filter.
    const char* verific;
    size_t parametrosMovimento;  // values of FILTRO_PERIODO + FILTRO_IE_MOVIMENTO
    // Whether FILTRO_CONTA is expected to be non-empty. Only month 14 sets it.
    bool filtroConta;
};
void PrintTo(const CasoPeriodo& c, std::ostream* os) { *os << c.nome; }
struct CcPeriodo : Base, ::testing::WithParamInterface<CasoPeriodo> {};

TEST_P(CcPeriodo, FiltrosEValores) {
    const CasoPeriodo& c = GetParam();
    // An entry of type 34 on 31 December. Without one, month 13 is refused, as CcPeriodoRecusado
    // shows.
    lanca(1, "711110101", Date{2013, 12, 31}, 34, "0", "0");
    // Chooses the entity filter: by CODREZERE through TABEMPRESA, with 10 bound, or by UG, with 1
    // bound.
    g->GERA_CODIGO_REZERE = c.porCodigo;
    g->CODREZERE = "10";
    prepara(c.mes);
    EXPECT_EQ(ctx.DATA_INICIAL, c.inicial);
    EXPECT_EQ(ctx.DATA_FINAL, c.final_);
    const std::string ent = c.porCodigo
                                ? " AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = CONDIA_TCE.UG "
                                  "AND Z.CODREZERE = ?) "
                                : " AND CONDIA_TCE.UG=?";
    const plat::Value valor = c.porCodigo ? plat::Value(10) : plat::Value(1);
    EXPECT_EQ(ctx.FILTRO_PERIODO.sql, c.periodo);
    EXPECT_EQ(ctx.FILTRO_IE_ANTERIOR.sql, std::string(c.ieAnterior) + ent);
    EXPECT_EQ(ctx.FILTRO_IE_MOVIMENTO.sql, std::string(c.ieMovimento) + ent);
    EXPECT_EQ(ctx.FILTRO_VERIFIC.sql, std::string(c.verific) + ent);
    EXPECT_EQ(g->FILTRO_VERIFIC, ctx.FILTRO_VERIFIC.sql);
    ASSERT_EQ(ctx.FILTRO_IE_ANTERIOR.params.size(), 1u);
    EXPECT_EQ(ctx.FILTRO_IE_ANTERIOR.params[0], valor);
    // Month-long periods bind two dates plus the entity, giving 3. Up-to-the-end periods bind one
    // date plus the entity, giving 2.
    EXPECT_EQ(ctx.FILTRO_PERIODO.params.size() + ctx.FILTRO_IE_MOVIMENTO.params.size(), c.parametrosMovimento);
    // The period's last bound value is always the final date.
    EXPECT_EQ(ctx.FILTRO_PERIODO.params.back(), plat::Value(c.final_));
    // The detail filter starts with the entity filter, then limits IE to 33.
    EXPECT_EQ(ctx.FILTRO_DETALHAMENTO.sql.rfind(ent + " AND CONDIA_TCE.IE <= 33 ", 0), 0u);
    EXPECT_EQ(!ctx.FILTRO_CONTA.sql.empty(), c.filtroConta);
    if (c.filtroConta) {
        size_t n = 0;
        for (size_t at = 0; (at = ctx.FILTRO_CONTA.sql.find("AND NOT CONDIA_TCE.BALCO LIKE", at)) != std::string::npos;
             ++at)
            ++n;
        // In month 14 the account filter excludes 19 account patterns.
        EXPECT_EQ(n, 19u);
        const std::string& d = ctx.FILTRO_DETALHAMENTO.sql;
        // The detail filter ends with the whole account filter.
        EXPECT_EQ(d.substr(d.size() - ctx.FILTRO_CONTA.sql.size()), ctx.FILTRO_CONTA.sql);
    }
    // Each statement runs with its values bound.
    std::string sql = "SELECT COUNT(*) FROM CONDIA_TCE WHERE 1=1 " + ctx.FILTRO_PERIODO.sql +
                      ctx.FILTRO_IE_MOVIMENTO.sql + ctx.FILTRO_CONTA.sql + " " + ctx.FILTRO_VERIFIC.sql + " ";
    // Values are appended in the same order as the fragments in the statement, because
    // placeholders are bound by position.
    plat::Params p = ctx.FILTRO_PERIODO.params;
    for (const auto* f : {&ctx.FILTRO_IE_MOVIMENTO, &ctx.FILTRO_CONTA, &ctx.FILTRO_VERIFIC})
        p.insert(p.end(), f->params.begin(), f->params.end());
    // Any mismatch between placeholders and values makes the statement throw.
    EXPECT_NO_THROW(db().scalar(sql, p));
}

// The double blank is part of the expected text, since the filters are compared as exact strings.
const char* const kPeriodoMes = " AND CONDIA_TCE.DATAE>=?  AND CONDIA_TCE.DATAE<=? ";
const char* const kAteOFim = " AND CONDIA_TCE.DATAE<=? ";
const char* const kMenos32 = " AND CONDIA_TCE.IE<32 ";
const char* const kFora = " AND CONDIA_TCE.IE NOT IN ('32','33','34') ";

// January starts on the 2nd and counts up to its end. Months 13 and 14 start on 1 January 2014,
// after their final date of 31 December 2013. Month 13 moves IE 32 and 33. Month 14 moves up to 34
// and checks 34 alone.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CcPeriodo,
    ::testing::Values(
        CasoPeriodo{"JaneiroPorUG", 1, false, {2013, 1, 2}, {2013, 1, 31}, kAteOFim, kMenos32, kMenos32, kFora, 2, false},
        CasoPeriodo{"JaneiroPorCodigo", 1, true, {2013, 1, 2}, {2013, 1, 31}, kAteOFim, kMenos32, kMenos32, kFora, 2,
                    false},
        CasoPeriodo{"FevereiroPorUG", 2, false, {2013, 2, 1}, {2013, 2, 28}, kPeriodoMes, kMenos32, kMenos32, kFora, 3,
                    false},
        CasoPeriodo{"FevereiroPorCodigo", 2, true, {2013, 2, 1}, {2013, 2, 28}, kPeriodoMes, kMenos32, kMenos32, kFora,
                    3, false},
        CasoPeriodo{"DezembroPorUG", 12, false, {2013, 12, 1}, {2013, 12, 31}, kPeriodoMes, kMenos32, kMenos32, kFora,
                    3, false},
        CasoPeriodo{"DezembroPorCodigo", 12, true, {2013, 12, 1}, {2013, 12, 31}, kPeriodoMes, kMenos32, kMenos32,
                    kFora, 3, false},
        CasoPeriodo{"Mes13PorUG", 13, false, {2014, 1, 1}, {2013, 12, 31}, kAteOFim, kMenos32,
                    " AND (CONDIA_TCE.IE>=32 AND CONDIA_TCE.IE<=33) ", " AND CONDIA_TCE.IE IN ('32','33') ", 2, false},
        CasoPeriodo{"Mes13PorCodigo", 13, true, {2014, 1, 1}, {2013, 12, 31}, kAteOFim, kMenos32,
                    " AND (CONDIA_TCE.IE>=32 AND CONDIA_TCE.IE<=33) ", " AND CONDIA_TCE.IE IN ('32','33') ", 2, false},
        CasoPeriodo{"Mes14PorUG", 14, false, {2014, 1, 1}, {2013, 12, 31}, kAteOFim, " AND CONDIA_TCE.IE<=33 ",
                    " AND (CONDIA_TCE.IE<=34) ", " AND CONDIA_TCE.IE IN ('34') ", 2, true},
        CasoPeriodo{"Mes14PorCodigo", 14, true, {2014, 1, 1}, {2013, 12, 31}, kAteOFim, " AND CONDIA_TCE.IE<=33 ",
                    " AND (CONDIA_TCE.IE<=34) ", " AND CONDIA_TCE.IE IN ('34') ", 2, true}),
    [](const auto& i) { return std::string(i.param.nome); });

struct CcPeriodoRecusado : Base {};
// Here, unlike CcPeriodo, nothing is journaled before the period is built. The context is set by
// hand instead of through prepara.
TEST_F(CcPeriodoRecusado, EncerramentoSemLancamentoDeFinalizacao) {
    g->Mes = 13;
    ctx.janela = &*g;
    ctx.EXERCICIO = "2013";
    ctx.mes = 13;
    // With no finalization entry for month 13, building the period fails and a prompt explains
    // why.
    EXPECT_FALSE(MONTA_PERIODO(ctx, *g, db()));
    EXPECT_EQ(prompts.last().text,
              "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o balancete!");
}

}  // namespace
}  // namespace cc_teste
