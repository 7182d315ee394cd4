// Kinds (4) to (8), (12) and (14) to (17): the journal's revenue codes
// rewritten by kind (4), the groups, stored columns and items of each kind,
// their vínculo variants, and the commitment stages without a number.

#include <algorithm>
#include <ostream>

#include "app/salva_xml.h"
#include "platform/win1252.h"
#include "support/xsd.h"
#include "tests/monthly/contas_correntes/esquema.h"
#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

// Tests kinds (4) to (9), (12) and (14) to (17) of the monthly current-accounts generation. Each
// test writes journal rows through the fixture, runs prepara(3) for March, runs gera for one kind,
// and then checks the stored ADP_CCR_ rows, the XML items, the error memo, the prompts and the
// file state. Partes14 registers every tested account and seeds two revenue codes. Emissao9 and
// Documento14 add the commitment account, the categories and matching expense-module rows.
// Documento14 then drives GERA_CONTAS_CORRENTES over whole months and compares the streamed XML
// writer with the in-memory one.
size_t ocorrencias(const std::string& texto, const std::string& parte) {
    size_t n = 0;
    // Advancing past each match counts non-overlapping matches only: "aa" in "aaaa" gives 2, not
    // 3.
    for (size_t at = 0; (at = texto.find(parte, at)) != std::string::npos; at += parte.size()) ++n;
    return n;
}

// Shared fixture that ties each tested account to its kind label and adds to TABRECEITA the two
// codes the tests use as valid, 11120200 and 11130100; any other code, such as 99999999, is
// reported as invalid.
struct Partes14 : Base {
    void SetUp() override {
        Base::SetUp();
        conta("621310100", "(4)");
        conta("621310200", "(5)");
        conta("621310300", "(6)");
        conta("522110100", "(7)");
        conta("522120100", "(8)");
        conta("522130100", "(12)");
        conta("531100000", "(14)");
        conta("531200000", "(15)");
        conta("631100000", "(16)");
        conta("631200000", "(17)");
        // The revenue table lives in the pcasp database, not in db().
        auto& p = inst.pcasp();
        p.execute("INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11120200', 'SP', '2013', 'A', 'S')");
        p.execute("INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11130100', 'SP', '2013', 'A', 'S')");
    }
    // Returns the CODRE of the first row of one event, taking the rows in DISCRI order; when two
    // rows share the SEQUENCIA, use codres to see both.
    std::string codre(int sequencia) {
        return db().scalar("SELECT CODRE FROM CONDIA_TCE WHERE SEQUENCIA = ? ORDER BY DISCRI", {sequencia}).asString();
    }
    // Rows come in DISCRI order, so "H 11120200" sorts before "H 1113.01.00" because '2' < '3' at
    // the fifth character.
    std::vector<std::string> codres(int sequencia) {
        std::vector<std::string> r;
        for (const auto& l :
             db().select("SELECT CODRE FROM CONDIA_TCE WHERE SEQUENCIA = ? ORDER BY DISCRI", {sequencia}).rows)
            r.push_back(l[0].asString());
        return r;
    }
    // Writes one debit row on the budget account balco with a fixed expense key: CODLO 010101,
    // function 10, subfunction 301, program 0001, action 2001, the given category, source 01 and
    // vínculo 110.000.
    void orcamento(const std::string& balco, Date data, const char* debito, const std::string& catec,
                   std::map<std::string, plat::Value> extra = {}) {
        std::map<std::string, plat::Value> d{{"CODLO", "010101"},   {"CDFUNCAO", "10"},  {"CDSUBFUNCAO", "301"},
                                             {"CDPROGRAMA", "0001"}, {"CDPROJATIV", "2001"}, {"CDCATEC", catec},
                                             {"FONGRUPO", "01"},    {"VINGRUPO", "110"}, {"VINCODIGO", "000"}};
        // Entries of extra are applied after the defaults, so they replace a default or add a
        // column such as DATA_XML.
        for (auto& [k, v] : extra) d[k] = v;
        // The credit is always "0", so every call adds its debit to the group.
        lanca(1, balco, data, 4, debito, "0", d);
    }
};

// ---- (4): the journal's revenue codes -----------------------------------------------

struct CasoReescrita {
    // Both the printed name and the generated test name.
    const char* nome;
    int ug;
    const char* balco;
    Date data;
    // antes is the CODRE written to the journal; depois is the value expected after kind (4) has
    // run.
    const char* antes;
    const char* depois;
};
// Prints only the name, so failure messages don't dump the whole struct.
void PrintTo(const CasoReescrita& c, std::ostream* os) { *os << c.nome; }

struct Reescrita : Partes14, ::testing::WithParamInterface<CasoReescrita> {};

// Kind (4) rewrites the journal's CODRE for rows up to the end of the period, whatever the entity
// or account. It strips the dots and cuts a ten-character result to eight characters. Nine
// characters, or a row after March, stay as written.
TEST_P(Reescrita, CodigoDoDiarioDepoisDoTipo4) {
    const CasoReescrita& c = GetParam();
    // Locks the journal at 28 February, before every row of the cases. This must neither stop the
    // rewrite nor be changed by it, as the last expectation checks.
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 2, 28}});
    lanca(c.ug, c.balco, c.data, 4, "10", "0", {{"CODRE", c.antes}});
    TGeracaoMensal::VALIDA_LANCAMENTOS = false;  // the rewrite runs all the same
    prepara(3);
    gera(4);
    // sequencia is the fixture's number of the event that lanca wrote last.
    EXPECT_EQ(codre(sequencia), c.depois);
    EXPECT_EQ(db().scalar("SELECT TRAVADIARIO FROM CADCLI").asDate(), (Date{2013, 2, 28}));
}

// Traced cases: "1.1.1.2.02.00.00" without dots is "1112020000", ten characters, and keeps
// "11120200". "1112020011" gives the same eight. "111202001" has nine and is left alone. A row
// dated 2 April lies past the March period and keeps its dots.
INSTANTIATE_TEST_SUITE_P(
    Casos, Reescrita,
    ::testing::Values(CasoReescrita{"ComPontosNoPeriodo", 1, "621310100", Date{2013, 3, 5}, "1112.02.00", "11120200"},
                      CasoReescrita{"OutraEntidadeOutraContaMesAnterior", 2, "111110100", Date{2013, 2, 1},
                                    "1.1.1.2.02.00.00", "11120200"},
                      CasoReescrita{"DezCaracteresSemPontos", 1, "621310100", Date{2013, 3, 5}, "1112020011",
                                    "11120200"},
                      CasoReescrita{"DepoisDoFimDoPeriodo", 1, "621310100", Date{2013, 4, 2}, "1112.02.00",
                                    "1112.02.00"},
                      CasoReescrita{"NoveCaracteresFica", 1, "621310100", Date{2013, 3, 5}, "111202001", "111202001"}),
    [](const ::testing::TestParamInfo<CasoReescrita>& i) { return std::string(i.param.nome); });

// Two rows of one event carry different old codes. Each row must be rewritten by its own old
// value, not by SEQUENCIA alone, or one row would take the other's code.
TEST_F(Partes14, ReescritaPeloValorAntigoPreservaAIrmaDeMesmaSequencia) {
    // Two rows of one event share their SEQUENCIA.
    for (const char* cod : {"1113.01.00", "11120200"})
        db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, SEQUENCIA, EVENTO, GRUPO, DISCRI, "
                     "CODRE) VALUES (1, '621310100', ?, 4, 5, 0, 500, '1.1.1', 1, ?, ?)",
                     {Date{2013, 3, 5}, std::string("H ") + cod, cod});
    // The same lock as the parameterised cases, to show that the lock date survives the two-row
    // rewrite too.
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 2, 28}});
    prepara(3);
    gera(4);
    // "11120200" is already clean; "1113.01.00" becomes "11130100". DISCRI order puts the clean
    // one first.
    EXPECT_EQ(codres(500), (std::vector<std::string>{"11120200", "11130100"}));
    EXPECT_EQ(db().scalar("SELECT TRAVADIARIO FROM CADCLI").asDate(), (Date{2013, 2, 28}));
    // Each code forms its own group holding the row's 5.00 debit.
    EXPECT_EQ(linhas("ADP_CCR_IDENTRECEITA", "CLASSIFICACAO"),
              (std::vector<std::string>{"11120200|0.00 C|0.00|5.00|5.00 D", "11130100|0.00 C|0.00|5.00|5.00 D"}));
}

// A code missing from TABRECEITA is still grouped, stored and written to the XML. The memo calls
// it invalid and the last file line is marked with incorrect data.
TEST_F(Partes14, CodigoRecusadoAindaGravadoEEmitido) {
    lanca(1, "621310100", Date{2013, 3, 5}, 4, "10", "0", {{"CODRE", "99999999"}});
    prepara(3);
    gera(4);
    EXPECT_EQ(linhas("ADP_CCR_IDENTRECEITA", "CLASSIFICACAO"),
              (std::vector<std::string>{"99999999|0.00 C|0.00|10.00|10.00 D"}));
    EXPECT_TRUE(memoTem("(4)IDENTIFICADORRECEITAS - ERRO: FICHA DA RECEITA - CODIGO DE RECEITA 99999999 INVÁLIDO "
                        "PARA REZERE"));
    EXPECT_NE(xml().find("<ClassificacaoEconomicaReceita>99999999</ClassificacaoEconomicaReceita>"),
              std::string::npos);
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
}

// ---- (5) and (6): sources, vínculo and the forecast month ----------------------------

struct CasoVinculo {
    const char* nome;
    bool usaVinculo;
    // nullptr leaves the column out of the journal row entirely.
    const char* vingrupo;
    const char* vincodigo;
    const char* fongrupo;
    const char* codigo;  // stored CODIGOAPLICACAO, "<null>" when unset
    // Expected FONTERECURSOS, after padding.
    const char* fonte;
};
void PrintTo(const CasoVinculo& c, std::ostream* os) { *os << c.nome; }

struct Vinculo5 : Partes14, ::testing::WithParamInterface<CasoVinculo> {};

// Kind (5) stores CODIGOAPLICACAO from VINGRUPO and VINCODIGO only when USA_VINCULO is on and both
// columns hold a real vínculo. Otherwise the column is null and the XML has no CodigoAplicacao
// tag. None of these cases may log anything.
TEST_P(Vinculo5, CodigoDeAplicacaoEFonte) {
    const CasoVinculo& c = GetParam();
    std::map<std::string, plat::Value> d{{"CODRE", "11120200"}, {"FONGRUPO", c.fongrupo}};
    if (c.vingrupo) d["VINGRUPO"] = c.vingrupo;
    if (c.vincodigo) d["VINCODIGO"] = c.vincodigo;
    lanca(1, "621310200", Date{2013, 3, 5}, 4, "10", "0", d);
    prepara(3);
    // Set after prepara(3), right before gera, as every test here does.
    ctx.USA_VINCULO = c.usaVinculo;
    gera(5);
    EXPECT_EQ(linhas("ADP_CCR_ARRECRECEITA", "CODIGOAPLICACAO"),
              (std::vector<std::string>{std::string(c.codigo) + "|0.00 C|0.00|10.00|10.00 D"}));
    EXPECT_EQ(linhas("ADP_CCR_ARRECRECEITA", "FONTERECURSOS"),
              (std::vector<std::string>{std::string(c.fonte) + "|0.00 C|0.00|10.00|10.00 D"}));
    // A null code omits the tag rather than writing it empty.
    EXPECT_EQ(ocorrencias(xml(), "<CodigoAplicacao>"), std::string(c.codigo) == "<null>" ? 0u : 1u);
    // gtest streams the message only on failure, so front() is reached only when the memo has a
    // line.
    EXPECT_TRUE(memo().empty()) << memo().front();
}

// Worked cases: source "1" is stored as "01". "999" with "999" counts as no vínculo. "001" with
// "000" gives "11000", and "110" with "000" gives "110000". With the flag off, 110.000 still
// leaves the code null.
INSTANTIATE_TEST_SUITE_P(
    Casos, Vinculo5,
    ::testing::Values(CasoVinculo{"SemVinculoNoDiario", true, nullptr, nullptr, "1", "<null>", "01"},
                      CasoVinculo{"NoveNoveNove", true, "999", "999", "01", "<null>", "01"},
                      CasoVinculo{"Grupo001", true, "001", "000", "01", "11000", "01"},
                      CasoVinculo{"Grupo110", true, "110", "000", "110", "110000", "110"},
                      CasoVinculo{"FlagDesligada", false, "110", "000", "01", "<null>", "01"}),
    [](const ::testing::TestParamInfo<CasoVinculo>& i) { return std::string(i.param.nome); });

// The first row lacks only the vínculo columns and is not listed ("CONTROLE: 1" is absent). The
// second lacks FONGRUPO too, so it is listed with all three missing fields.
TEST_F(Partes14, ReceitaVinculoVazioSoListadoComOutraColunaVazia) {
    lanca(1, "621310200", Date{2013, 3, 5}, 4, "10", "0", {{"CODRE", "11120200"}, {"FONGRUPO", "01"}});
    lanca(1, "621310200", Date{2013, 3, 6}, 4, "10", "0", {{"CODRE", "11120200"}});
    prepara(3);
    ctx.USA_VINCULO = true;
    gera(5);
    const auto l = memo();
    // Stops before indexing past a shorter memo.
    ASSERT_GE(l.size(), 10u);
    // The fixed positions: header at 1, event line at 4, one line per empty field at 7 to 9, and a
    // rule of 97 '=' at 10 closing the block.
    EXPECT_EQ(l[1], "ERRO TAG: (5)RECEITAARRECADAR ");
    EXPECT_EQ(l[4], "TIPO DE LANÇAMENTO: LANÇAMENTO DE ROTINA MENSAL -- EVENTO: 1.1.1 -- GRUPO: 1 -- CONTROLE: 2");
    EXPECT_EQ(l[7], "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio");
    EXPECT_EQ(l[8], "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio");
    EXPECT_EQ(l[9], "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio");
    EXPECT_EQ(l[10], std::string(97, '='));
    EXPECT_FALSE(memoTem("CONTROLE: 1"));
}

// Kind (6) keeps one group per forecast month. A blank MES is stored as null, sorts first in
// linhas, is written as <Mes>0</Mes>, and logs its own error line.
TEST_F(Partes14, PrevisaoDuasMesesDuasLinhasMesVazioEscritoZero) {
    for (const char* mes : {"03", "04"})
        lanca(1, "621310300", Date{2013, 3, 5}, 4, "10", "0", {{"CODRE", "11120200"}, {"FONGRUPO", "01"}, {"MES", mes}});
    lanca(1, "621310300", Date{2013, 3, 6}, 4, "7", "0", {{"CODRE", "11120200"}, {"FONGRUPO", "01"}, {"MES", " "}});
    prepara(3);
    gera(6);
    EXPECT_EQ(linhas("ADP_CCR_PREVRECORC", "MESPREV"),
              (std::vector<std::string>{"<null>|0.00 C|0.00|7.00|7.00 D", "3|0.00 C|0.00|10.00|10.00 D",
                                        "4|0.00 C|0.00|10.00|10.00 D"}));
    const std::string x = xml();
    EXPECT_NE(x.find("<Mes>3</Mes>"), std::string::npos);
    EXPECT_NE(x.find("<Mes>0</Mes>"), std::string::npos);
    EXPECT_TRUE(memoTem("(6)PREVISAORECEITAORCAMENTARIA - ERRO: CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"));
}

// Kind (4) reads no progress step per item; (5), alike otherwise, does.
struct CasoProgresso {
    const char* nome;
    int numero;
    const char* balco;
    // Number of "step:" entries expected after S4's last group step.
    size_t passosS7;
};
void PrintTo(const CasoProgresso& c, std::ostream* os) { *os << c.nome; }

struct ProgressoS7 : Partes14, ::testing::WithParamInterface<CasoProgresso> {};

// Both kinds get two items of two codes. Kind (4) must report no step after "step:2/2", while kind
// (5) reports one per item, so 2.
TEST_P(ProgressoS7, PassosDosItens) {
    const CasoProgresso& c = GetParam();
    for (const char* codre : {"11120200", "11130100"})
        lanca(1, c.balco, Date{2013, 3, 5}, 4, "10", "0", {{"CODRE", codre}, {"FONGRUPO", "01"}});
    prepara(3);
    gera(c.numero);
    // Checked first, so that a missing item fails here and not as a wrong step count.
    ASSERT_EQ(ocorrencias(xml(), "<ClassificacaoEconomicaReceita>"), 2u);
    // The steps reported after S4 reached its last group.
    const auto fimS4 = std::find(progresso.log.begin(), progresso.log.end(), "step:2/2");
    ASSERT_NE(fimS4, progresso.log.end());
    // rfind(x, 0) == 0 is a prefix test: only entries beginning with "step:" are counted.
    EXPECT_EQ(size_t(std::count_if(fimS4 + 1, progresso.log.end(),
                                   [](const std::string& x) { return x.rfind("step:", 0) == 0; })),
              c.passosS7);
}

INSTANTIATE_TEST_SUITE_P(Casos, ProgressoS7,
                         ::testing::Values(CasoProgresso{"Identificador4SemPasso", 4, "621310100", 0},
                                           CasoProgresso{"Arrecadar5UmPassoPorItem", 5, "621310200", 2}),
                         [](const ::testing::TestParamInfo<CasoProgresso>& i) { return std::string(i.param.nome); });

// ---- (7) and (8): budget appropriation ----------------------------------------------

struct CasoCatec {
    const char* nome;
    bool conversao;
    // The stored CLASSIFICACAO values, sorted.
    std::vector<std::string> classificacoes;
};
void PrintTo(const CasoCatec& c, std::ostream* os) { *os << c.nome; }

struct Catec7 : Partes14, ::testing::WithParamInterface<CasoCatec> {};

// Without CONVERSAO_DIARIO the categories 3.3.90.30.01 and 3.3.90.30.02 fall into one group,
// 33903000, holding 15. With it, each keeps its own last digits, 33903001 and 33903002. The XML
// always has one DotacaoOrcamentaria per stored row.
TEST_P(Catec7, ClassificacaoDoGrupo) {
    orcamento("522110100", Date{2013, 3, 5}, "10", "3.3.90.30.01");
    orcamento("522110100", Date{2013, 3, 6}, "5", "3.3.90.30.02");
    // The option sits on g and is set before prepara.
    g->CONVERSAO_DIARIO = GetParam().conversao;
    prepara(3);
    gera(7);
    std::vector<std::string> r;
    for (const auto& l : db().select("SELECT CLASSIFICACAO FROM ADP_CCR_DOTACAOORC ORDER BY CLASSIFICACAO").rows)
        r.push_back(l[0].asString());
    EXPECT_EQ(r, GetParam().classificacoes);
    EXPECT_EQ(ocorrencias(xml(), "<DotacaoOrcamentaria>"), GetParam().classificacoes.size());
}

INSTANTIATE_TEST_SUITE_P(Casos, Catec7,
                         ::testing::Values(CasoCatec{"SemConversao", false, {"33903000"}},
                                           CasoCatec{"ComConversao", true, {"33903001", "33903002"}}),
                         [](const ::testing::TestParamInfo<CasoCatec>& i) { return std::string(i.param.nome); });

// Kind (8) keys the group by DATA_XML as well, so two dates give two rows. The first item's tags
// must appear in the listed order, ending at the account.
TEST_F(Partes14, AlteracaoDuasDatasDuasLinhasComADataDoAto) {
    orcamento("522120100", Date{2013, 3, 5}, "10", "3.3.90.30", {{"DATA_XML", Date{2013, 3, 5}}});
    orcamento("522120100", Date{2013, 3, 9}, "4", "3.3.90.30", {{"DATA_XML", Date{2013, 3, 9}}});
    prepara(3);
    ctx.USA_VINCULO = true;
    gera(8);
    EXPECT_EQ(linhas("ADP_CCR_ALTERACAODOTACAO", "DATAPUBLICACAOATO"),
              (std::vector<std::string>{"2013-03-05|0.00 D|0.00|10.00|10.00 D", "2013-03-09|0.00 D|0.00|4.00|4.00 D"}));
    const std::string x = xml();
    EXPECT_EQ(ocorrencias(x, "<AlteracaoDotacaoOrcamentaria>"), 2u);
    std::vector<std::string> ordem{"<gen:Orgao>10</gen:Orgao>", "<Funcao>10</Funcao>", "<SubFuncao>301</SubFuncao>",
                                   "<Programa>0001</Programa>", "<Acao>2001</Acao>",
                                   "<ClassificacaoEconomicaDespesa>33903000</ClassificacaoEconomicaDespesa>",
                                   "<FonteRecursos>01</FonteRecursos>", "<CodigoAplicacao>110000</CodigoAplicacao>",
                                   "<DataPublicacaoAto>2013-03-05</DataPublicacaoAto>", "<ContaContabil>"};
    // Each search starts at the previous match, so a tag that occurs only before its predecessor
    // fails the order.
    size_t at = 0;
    for (const std::string& o : ordem) {
        const size_t p = x.find(o, at);
        ASSERT_NE(p, std::string::npos) << o;
        at = p;
    }
}

// The zero-total check's line names the vínculo only when the flag is on;
// kind (7) then takes the whole category, kind (8) always its first 9
// characters.
struct CasoDetalheDotacao {
    const char* nome;
    int numero;
    const char* balco;
    bool usaVinculo;
    const char* linha;
};
void PrintTo(const CasoDetalheDotacao& c, std::ostream* os) { *os << c.nome; }

struct DetalheDotacao : Partes14, ::testing::WithParamInterface<CasoDetalheDotacao> {};

// A debit of 10 on category 3.3.90.30.00 and a credit of 10 on 3.3.90.39.00 leave the account at
// zero while each group holds 10. VERIFICA_DETALHAMENTO makes the check list the group line shown
// in each case.
TEST_P(DetalheDotacao, LinhaDoGrupoNaoZerado) {
    const CasoDetalheDotacao& c = GetParam();
    // The account is zero in total, its two groups are not.
    orcamento(c.balco, Date{2013, 3, 5}, "10", "3.3.90.30.00", {{"DATA_XML", Date{2013, 3, 5}}});
    lanca(1, c.balco, Date{2013, 3, 6}, 4, "0", "10",
          {{"CODLO", "010101"}, {"CDFUNCAO", "10"}, {"CDSUBFUNCAO", "301"}, {"CDPROGRAMA", "0001"},
           {"CDPROJATIV", "2001"}, {"CDCATEC", "3.3.90.39.00"}, {"FONGRUPO", "01"}, {"VINGRUPO", "110"},
           {"VINCODIGO", "000"}, {"DATA_XML", Date{2013, 3, 5}}});
    // Without this option the zero-total check would list no group line.
    g->VERIFICA_DETALHAMENTO = true;
    prepara(3);
    ctx.USA_VINCULO = c.usaVinculo;
    gera(c.numero);
    EXPECT_TRUE(memoTem(c.linha)) << (memo().size() > 5 ? memo()[5] : std::string());
}

// DATA appears only in kind (8)'s lines, after the vínculo when the flag is on. The saldo is the
// debit group's 10.00.
INSTANTIATE_TEST_SUITE_P(
    Casos, DetalheDotacao,
    ::testing::Values(
        CasoDetalheDotacao{"Dotacao7ComVinculoCategoriaInteira", 7, "522110100", true,
                           "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522110100; ORGAO: 10; UO: 5; UE: 7; FUNÇÃO: 10; "
                           "SUBFUNÇÃO: 301; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.30.00; FONTE: 01; VINCULO: "
                           "110.000 == SALDO: 10.00"},
        CasoDetalheDotacao{"Dotacao7SemVinculo", 7, "522110100", false,
                           "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522110100; ORGAO: 10; UO: 5; UE: 7; FUNÇÃO: 10; "
                           "SUBFUNÇÃO: 301; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.30; FONTE: 01 == SALDO: "
                           "10.00"},
        CasoDetalheDotacao{"Alteracao8ComVinculo", 8, "522120100", true,
                           "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522120100; ORGAO: 10; UO: 5; UE: 7; FUNÇÃO: 10; "
                           "SUBFUNÇÃO: 301; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.30; FONTE: 01; VINCULO: "
                           "110.000; DATA: 2013-03-05 == SALDO: 10.00"},
        CasoDetalheDotacao{"Alteracao8SemVinculo", 8, "522120100", false,
                           "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522120100; ORGAO: 10; UO: 5; UE: 7; FUNÇÃO: 10; "
                           "SUBFUNÇÃO: 301; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.30; FONTE: 01; DATA: "
                           "2013-03-05 == SALDO: 10.00"}),
    [](const ::testing::TestParamInfo<CasoDetalheDotacao>& i) { return std::string(i.param.nome); });

// ---- (9): commitment issue ------------------------------------------------------------

struct Emissao9 : Partes14 {
    // Adds the kind (9) account and two SP 2013 categories, 33903000 of type A and 31901100 of
    // type S. It also adds the expense record FICHA 10 that emissao's DESPES rows point to.
    void SetUp() override {
        Partes14::SetUp();
        conta("522910100", "(9)");
        inst.pcasp().execute("INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO) VALUES ('33903000', 'SP', '2013', 'A')");
        // The type S category is the one the cases expect to be logged as needing the desdobro.
        inst.pcasp().execute("INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO) VALUES ('31901100', 'SP', '2013', 'S')");
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (10, 1, 'N')");
    }
    // A commitment issued on 5 March with every detail, `extra` replacing some.
    static std::map<std::string, plat::Value> detalhe(std::map<std::string, plat::Value> extra = {}) {
        std::map<std::string, plat::Value> d{
            {"CODLO", "010101"},    {"CDFUNCAO", "10"},       {"CDSUBFUNCAO", "301"},  {"CDPROGRAMA", "0001"},
            {"CDPROJATIV", "2001"}, {"CDCATEC", "3.3.90.30.00"}, {"FONGRUPO", "1"},       {"VINGRUPO", "110"},
            {"VINCODIGO", "000"},   {"NDOC", "15"},           {"ANO_DOC", "2013"},     {"TPEM_NDOC", "1"},
            {"LICIT", "1"},         {"NUMLIC", "12/2013"},    {"REGIMEDESPESA", "1"},  {"FORN_TIPO", "1"},
            {"FORN_IDENT", "12345678000190"}, {"DATA_XML", Date{2013, 3, 5}}};
        // An empty plat::Value in extra replaces the default, which the cases use to leave LICIT,
        // NUMLIC or the vínculo unset.
        for (auto& [k, v] : extra) d[k] = v;
        return d;
    }
    // The expense module's commitment goes with it, so that both agree.
    void emissao(Date data, const char* debito, std::map<std::string, plat::Value> extra = {}) {
        // The journal row is written first, so that sequencia names it. Then a DESPES row of type
        // OR with the same amount is written under that PKEMP, so the module and the journal sum
        // alike in the consistency check.
        lanca(1, "522910100", data, 4, debito, "0", detalhe(std::move(extra)));
        db().execute("INSERT INTO DESPES (PKEMP, FICHA, TPEM, VADEM, DATAE) VALUES (?, 10, 'OR', ?, ?)",
                     {sequencia, m(debito), data});
    }
    // The month's rows, key columns joined by "|".
    std::vector<std::string> guardadas(const char* mes = "03") {
        // COALESCE shows null columns as "-". A row reads: without bidding, with bidding, bidding
        // number, application code, commitment type, creditor type, classification, source,
        // opening balance, debit.
        std::vector<std::string> r;
        for (const auto& l : db().select("SELECT COALESCE(DESPESASEMLICITACAO, '-') || '|' || "
                                         "COALESCE(DESPESACOMLICITACAO, '-') || '|' || COALESCE(NUMEROLICITACAO, "
                                         "'-') || '|' || COALESCE(CODIGOAPLICACAO, '-') || '|' || TIPOEMPENHO || '|' "
                                         "|| TIPOCREDOR || '|' || CLASSIFICACAO || '|' || FONTERECURSOS || '|' || "
                                         "SALDOINICIAL || '|' || MOVIMENTODEBITO FROM ADP_CCR_EMISSAOEMPENHO WHERE "
                                         "MES = ? ORDER BY CODIGO",
                                         {mes})
                 .rows)
            r.push_back(l[0].asString());
        return r;
    }
};

struct CasoEmissao {
    const char* nome;
    // Overrides passed to detalhe().
    std::map<std::string, plat::Value> detalhe;
    const char* guardada;             // see guardadas()
    std::vector<std::string> noItem;  // pieces of the item, in order
    std::vector<std::string> linhas;  // the error log's lines that must be there (none: an empty log)
};
void PrintTo(const CasoEmissao& c, std::ostream* os) { *os << c.nome; }

struct Emissao9Casos : Emissao9, ::testing::WithParamInterface<CasoEmissao> {};

// Each case writes one 10.00 commitment in March. An empty linhas demands an empty memo and a
// generated file; otherwise each listed line must be present and the file marked with incorrect
// data.
TEST_P(Emissao9Casos, LinhaGuardadaItemELog) {
    const CasoEmissao& c = GetParam();
    emissao(Date{2013, 3, 5}, "10", c.detalhe);
    prepara(3);
    gera(9);
    EXPECT_EQ(guardadas(), (std::vector<std::string>{c.guardada}));
    const std::string x = xml();
    size_t at = 0;
    for (const std::string& o : c.noItem) {
        const size_t p = x.find(o, at);
        ASSERT_NE(p, std::string::npos) << o << "\n" << x;
        at = p;
    }
    if (c.linhas.empty()) {
        // The message streams only on failure, so front() never runs on an empty memo.
        EXPECT_TRUE(memo().empty()) << memo().front();
    }
    for (const std::string& l : c.linhas) EXPECT_TRUE(memoTem(l)) << l;
    EXPECT_EQ(g->lstArqs().back().estado, c.linhas.empty() ? ESTADO_GERADO : ESTADO_DADOS_INCORRETOS);
}

// LICIT 1 stores in the with-bidding column, 6 in the without column. An empty LICIT is stored as
// 5 with an error. An empty NUMLIC under LICIT 1 becomes 0/0000 with two errors. FORN_TIPO 2
// writes a CPF of type 02. The type S category is kept but logged. A blank vínculo leaves the code
// null while the item is still written.
INSTANTIATE_TEST_SUITE_P(
    Casos, Emissao9Casos,
    ::testing::Values(
        CasoEmissao{"ComLicitacao",
                    {},
                    "-|1|12/2013|110000|01|01|33903000|01|0.00|10.00",
                    {"<aux:CodigoComLicitacao>1</aux:CodigoComLicitacao>",
                     "<aux:NumeroLicitacao>12/2013</aux:NumeroLicitacao>"},
                    {}},
        CasoEmissao{"Licit6SemNumlic",
                    {{"LICIT", "6"}, {"NUMLIC", plat::Value()}},
                    "6|-|-|110000|01|01|33903000|01|0.00|10.00",
                    {"<DespesaSemLicitacao>6</DespesaSemLicitacao>"},
                    {}},
        CasoEmissao{"LicitVazioE5",
                    {{"LICIT", plat::Value()}, {"NUMLIC", plat::Value()}},
                    "5|-|-|110000|01|01|33903000|01|0.00|10.00",
                    {"<DespesaSemLicitacao>5</DespesaSemLicitacao>"},
                    {"**Campo Código da Licitação (LICIT) não pode ser vazio"}},
        CasoEmissao{"Licit1SemNumlicZeroBarraZeros",
                    {{"NUMLIC", plat::Value()}},
                    "-|1|0/0000|110000|01|01|33903000|01|0.00|10.00",
                    {"<aux:CodigoComLicitacao>1</aux:CodigoComLicitacao>",
                     "<aux:NumeroLicitacao>0/0000</aux:NumeroLicitacao>"},
                    {"**Campo Número da Licitação (NUMLIC) não pode ser vazio",
                     "(9)EMISSÃOEMPENHO - ERRO: CAMPO \"NUMLIC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}},
        CasoEmissao{"Vingrupo001",
                    {{"VINGRUPO", "001"}, {"VINCODIGO", "000"}},
                    "-|1|12/2013|11000|01|01|33903000|01|0.00|10.00",
                    {"<CodigoAplicacao>11000</CodigoAplicacao>"},
                    {}},
        CasoEmissao{"FornTipo2Cpf",
                    {{"FORN_TIPO", "2"}, {"FORN_IDENT", "12345678909"}},
                    "-|1|12/2013|110000|01|02|33903000|01|0.00|10.00",
                    {"<gen:CPF Tipo=\"02\">", "<gen:Numero>12345678909</gen:Numero>"},
                    {}},
        CasoEmissao{"CategoriaDeDesdobroAindaGravada",
                    {{"CDCATEC", "3.1.90.11.00"}},
                    "-|1|12/2013|110000|01|01|31901100|01|0.00|10.00",
                    {"<ClassificacaoDespesa>31901100</ClassificacaoDespesa>"},
                    {"(9)EMISSÃOEMPENHO - ERRO: MÓDULO CONTAS-EMPENHO->(15) CATEGORIA->31901100 INVÁLIDA PARA REZERE "
                     "OU NECESSÁRIO O DESDOBRO!)"}},
        CasoEmissao{"SemAplicacaoColunaVazia",
                    {{"VINGRUPO", " "}, {"VINCODIGO", " "}},
                    "-|1|12/2013|-|01|01|33903000|01|0.00|10.00",
                    {"<FonteRecursos>01</FonteRecursos>", "<gen:Numero>15</gen:Numero>"},
                    {"(9)EMISSÃOEMPENHO - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER "
                     "VAZIO"}}),
    [](const ::testing::TestParamInfo<CasoEmissao>& i) { return std::string(i.param.nome); });

// FORN_TIPO 3 writes the special identification of type 03. The whole item must follow this order,
// and a commitment with bidding writes no DespesaSemLicitacao.
TEST_F(Emissao9, ItemNaOrdemDoTipo) {
    emissao(Date{2013, 3, 5}, "10", {{"FORN_TIPO", "3"}});
    prepara(3);
    gera(9);
    const std::vector<std::string> ordem{
        "<EmissaoEmpenho>", "<EntidadeOrcamentaria>", "<gen:Orgao>10</gen:Orgao>", "<gen:UO>5</gen:UO>",
        "<gen:UE>7</gen:UE>", "<Funcao>10</Funcao>", "<SubFuncao>301</SubFuncao>", "<Programa>0001</Programa>",
        "<Acao>2001</Acao>", "<ClassificacaoDespesa>33903000</ClassificacaoDespesa>", "<FonteRecursos>01</FonteRecursos>",
        "<CodigoAplicacao>110000</CodigoAplicacao>", "<NumeroEmpenho>", "<gen:Numero>15</gen:Numero>",
        "<gen:Ano>2013</gen:Ano>", "<TipoEmpenho>01</TipoEmpenho>", "<Credor>",
        "<gen:IdentificacaoEspecial Tipo=\"03\">", "<gen:Numero>12345678000190</gen:Numero>",
        "<RegimeDespesa>1</RegimeDespesa>", "<DespesaComLicitacao>", "<aux:CodigoComLicitacao>1</aux:CodigoComLicitacao>",
        "<aux:NumeroLicitacao>12/2013</aux:NumeroLicitacao>", "<DataEmissao>2013-03-05</DataEmissao>",
        "<ContaContabil>522910100</ContaContabil>", "<MovimentoContabil>", "</EmissaoEmpenho>"};
    const std::string x = xml();
    size_t at = 0;
    for (const std::string& o : ordem) {
        const size_t p = x.find(o, at);
        ASSERT_NE(p, std::string::npos) << o << "\n" << x;
        at = p;
    }
    EXPECT_EQ(x.find("<DespesaSemLicitacao>"), std::string::npos);
}

// Without bidding (LICIT 9), NUMLIC doesn't split groups. February's 7 + 3 become the opening
// 10.00, and March's 10 + 20 the debit 30.00, all in one row. With bidding there are two rows of
// 1.00 and 2.00, three items in all.
TEST_F(Emissao9, SemLicitacaoDoisNumerosUmGrupoComAAberturaSomada) {
    emissao(Date{2013, 2, 5}, "7", {{"LICIT", "9"}, {"NUMLIC", "1/2013"}});
    emissao(Date{2013, 2, 6}, "3", {{"LICIT", "9"}, {"NUMLIC", "2/2013"}});
    emissao(Date{2013, 3, 5}, "10", {{"LICIT", "9"}, {"NUMLIC", "1/2013"}});
    emissao(Date{2013, 3, 6}, "20", {{"LICIT", "9"}, {"NUMLIC", "2/2013"}});
    // With bidding the number keeps two groups apart.
    emissao(Date{2013, 3, 5}, "1", {{"NUMLIC", "1/2013"}});
    emissao(Date{2013, 3, 6}, "2", {{"NUMLIC", "2/2013"}});
    prepara(3);
    gera(9);
    EXPECT_EQ(guardadas(), (std::vector<std::string>{"-|1|1/2013|110000|01|01|33903000|01|0.00|1.00",
                                                    "-|1|2/2013|110000|01|01|33903000|01|0.00|2.00",
                                                    "9|-|-|110000|01|01|33903000|01|10.00|30.00"}));
    EXPECT_EQ(ocorrencias(xml(), "<EmissaoEmpenho>"), 3u);
}

// The February row stored here has no CODIGOAPLICACAO, like March's group. The null key column
// must still match, so the first run logs only the vínculo error.
TEST_F(Emissao9, ColunaNulaDaChaveAchadaNoMesAnterior) {
    // No application code: the stored column is null in both months.
    const std::map<std::string, plat::Value> sem{{"VINGRUPO", plat::Value()}, {"VINCODIGO", plat::Value()},
                                                 {"LICIT", "6"}, {"NUMLIC", plat::Value()}};
    emissao(Date{2013, 2, 5}, "40", sem);
    emissao(Date{2013, 3, 5}, "10", sem);
    // Its closing 40 equals the February journal event, so nothing differs at first.
    guardado("ADP_CCR_EMISSAOEMPENHO", 1, "02", "2013", "522910100", "40",
             {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"FUNCAO", "10"}, {"SUBFUNCAO", "301"}, {"PROGRAMA", "0001"},
              {"ACAO", "2001"}, {"CLASSIFICACAO", "33903000"}, {"FONTERECURSOS", "01"}, {"NUMEROEMPENHO", "15"},
              {"ANOEMPENHO", "2013"}, {"TIPOEMPENHO", "01"}, {"TIPOCREDOR", "01"}, {"NUMEROCREDOR", "12345678000190"},
              {"REGIMEDESPESA", "1"}, {"DESPESASEMLICITACAO", "6"}, {"DATAEMISSAO", "2013-03-05"}});
    // verificasaldo turns on the comparison with the previous month's stored rows.
    g->verificasaldo = true;
    TGeracaoMensal::VALIDA_LANCAMENTOS = true;
    prepara(3);
    gera(9);
    EXPECT_TRUE(memoTem("CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\""));
    EXPECT_FALSE(memoTem("NÃO ENCONTRANDO")) << memo().back();
    EXPECT_FALSE(memoTem("DIFERENTE")) << memo().back();

    // Another closing balance before: one difference line with the key.
    db().execute("UPDATE ADP_CCR_EMISSAOEMPENHO SET SALDOFINAL = 41 WHERE MES = '02'");
    // Clears the first run's lines so they don't satisfy the second check.
    g->Memo1.Clear();
    prepara(3);
    gera(9);
    EXPECT_TRUE(memoTem(
        "EMISSAOEMPENHO(9): SALDO DO XML ANTERIOR (41.00) DIFERENTE DO SALDO DO DIÁRIO (40.00) PARA O EMPENHO >= "
        "ORGÃO: 10, UO: 5, UE: 7, FUNÇÃO: 10, SUBFUNÇÃO: 301, PROGRAMA: 0001, AÇÃO: 2001, CLASSIFICAÇÃO: 33903000, "
        "FONTE DE RECURSO: 01, CODIGO APLICACAÇÃO: , EMPENHO: 15, ANO EMPENHO: 2013, TIPO CREDOR: 01, NUMERO "
        "CREDOR: 12345678000190, TIPO EMPENHO: 01, DATA EMPENHO: 2013-03-05, CONTA CONTABIL: 522910100, ENTIDADE "
        "ZORV: 1!"));
}

// With the extra GL record of 2.5, the module sums 10 + 2.5 = 12.5 while the journal has 10. The
// report is seven lines, the file is marked incorrect, and the journal's one group is still
// stored.
TEST_F(Emissao9, ConsistenciaComOModuloDeDespesasSeteLinhas) {
    emissao(Date{2013, 3, 5}, "10");
    // A commitment of the module that the journal lacks.
    db().execute("INSERT INTO DESPES (PKEMP, FICHA, TPEM, VADEM, DATAE) VALUES (1000, 10, 'GL', 2.5, ?)",
                 {Date{2013, 3, 6}});
    prepara(3);
    gera(9);
    const auto l = memo();
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no diário Razão. ");
    EXPECT_EQ(l[4], "MODULO CONTAS        =12.5");
    EXPECT_EQ(l[5], "MÓDULO DIÁRIO-REZERE =10");
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_EMISSAOEMPENHO").asInt(), 1);
}

// A March row is stored beforehand. Cancelling at the first progress check and answering Yes to
// the one prompt must write no file line and leave that row as the table's only row.
TEST_F(Emissao9, CancelarAntesDaVerificacaoDeixaATabela) {
    guardado("ADP_CCR_EMISSAOEMPENHO", 1, "03", "2013", "522910100", "3", {{"NUMEROEMPENHO", "9"}});
    // The empty NUMLIC would log an error if verification ran, so an empty memo shows that it was
    // skipped.
    emissao(Date{2013, 3, 5}, "10", {{"NUMLIC", plat::Value()}});
    prepara(3);
    const size_t linhasAntes = g->lstArqs().size();
    progresso.cancelAt = {1};
    prompts.answers = {plat::Answer::Yes};
    gera(9);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(memo().empty());
    EXPECT_EQ(g->lstArqs().size(), linhasAntes);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_EMISSAOEMPENHO").asInt(), 1);
}

// ---- (12): disbursement schedule -----------------------------------------------------

TEST_F(Partes14, CronogramaSemVinculoFonteNaoAparadaMesVazio) {
    // With USA_VINCULO_CRODES off, the vínculo values 110 and 210 neither split groups nor reach
    // the XML. The source " 7" is kept with its space. A blank MES is stored as null, shown here
    // as -1, written as <Mes>0</Mes>, and logged.
    lanca(1, "522130100", Date{2013, 3, 5}, 4, "10", "0",
          {{"FONGRUPO", " 7"}, {"GRUPO_DES", "3"}, {"MES", "03"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    lanca(1, "522130100", Date{2013, 3, 6}, 4, "4", "0",
          {{"FONGRUPO", "01"}, {"GRUPO_DES", "3"}, {"MES", " "}, {"VINGRUPO", "210"}, {"VINCODIGO", "000"}});
    prepara(3);
    ctx.USA_VINCULO_CRODES = false;
    gera(12);
    // The key expression joins source and month, so both are checked in one column.
    EXPECT_EQ(linhas("ADP_CCR_CRODES", "FONTERECURSOS || '/' || COALESCE(MESCRODES, -1)"),
              (std::vector<std::string>{" 7/3|0.00 D|0.00|10.00|10.00 D", "01/-1|0.00 D|0.00|4.00|4.00 D"}));
    const std::string x = xml();
    EXPECT_EQ(x.find("<CodigoAplicacao>"), std::string::npos);
    EXPECT_NE(x.find("<Mes>0</Mes>"), std::string::npos);
    EXPECT_NE(x.find("<GrupoDespesa>3</GrupoDespesa>"), std::string::npos);
    EXPECT_TRUE(memoTem("(12)CRONOGRAMADESEMBOLSOMENSAL - ERRO: CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
}

// A non-numeric GRUPO_DES throws ErroConversao. Its text names the kind, the column and the quoted
// value, and nothing is stored.
TEST_F(Partes14, CronogramaGrupoNaoNumericoTerminaComONomeDaColuna) {
    lanca(1, "522130100", Date{2013, 3, 5}, 4, "10", "0", {{"FONGRUPO", "01"}, {"GRUPO_DES", "X"}, {"MES", "03"}});
    prepara(3);
    try {
        gera(12);
        // Reached only if gera returned without throwing.
        FAIL() << "no error";
    } catch (const ErroConversao& e) {
        const std::string t = e.what();
        EXPECT_NE(t.find("(12)CronogramaDesembolsoMensal"), std::string::npos) << t;
        EXPECT_NE(t.find("GRUPO_DES"), std::string::npos) << t;
        EXPECT_NE(t.find("'X'"), std::string::npos) << t;
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_CRODES").asInt(), 0);
}

// ---- (14) to (17): commitment stages ------------------------------------------------

struct CasoSemNumero {
    const char* nome;
    int numero;
    const char* tabela;
    // Prompts expected; every one carries the manual-inscription text.
    size_t caixas;
    // Rows expected in the kind's table.
    size_t linhas;
};
void PrintTo(const CasoSemNumero& c, std::ostream* os) { *os << c.nome; }

struct SemNumero : Partes14, ::testing::WithParamInterface<CasoSemNumero> {};

// Every kind gets two events without NDOC, on 5 and 6 March, and one with NDOC 9 on the 7th. Kind
// (14) shows one prompt per numberless event and stores one row. Kind (15) stores one row
// silently. Kind (16) stores all three.
TEST_P(SemNumero, DoisGruposSemEmpenho) {
    const CasoSemNumero& c = GetParam();
    // Any number other than 14 or 15 takes kind (16)'s account.
    const std::string conta = c.numero == 14 ? "531100000" : c.numero == 15 ? "531200000" : "631100000";
    for (const Date d : {Date{2013, 3, 5}, Date{2013, 3, 6}})
        lanca(1, conta, d, 4, "10", "0", {{"ANO_DOC", "2013"}, {"DATA_XML", d}, {"CODLO", "010101"}});
    lanca(1, conta, Date{2013, 3, 7}, 4, "3", "0",
          {{"NDOC", "9"}, {"ANO_DOC", "2013"}, {"DATA_XML", Date{2013, 3, 7}}, {"CODLO", "010101"}});
    prepara(3);
    gera(c.numero);
    ASSERT_EQ(prompts.shown.size(), c.caixas);
    for (const auto& p : prompts.shown)
        EXPECT_EQ(p.text, "Existem lançamentos de restos a pagar inscritos manualmente na abertura do diário, isso não "
                          "é permitido! Verifique!");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + std::string(c.tabela)).asInt(), int64_t(c.linhas));
    size_t ndoc = 0;
    for (const std::string& l : memo())
        if (l.find("CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!") != std::string::npos) ++ndoc;
    // One NDOC line per stored row beyond one: 0 for kinds (14) and (15), and 2 for kind (16).
    EXPECT_EQ(ndoc, c.linhas - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SemNumero,
    ::testing::Values(CasoSemNumero{"Vencimento", 14, "ADP_CCR_VENCIMENTOEMPENHO", 2, 1},
                      CasoSemNumero{"Inscricao", 15, "ADP_CCR_RPNPROCESSADO", 0, 1},
                      CasoSemNumero{"Pagamento", 16, "ADP_CCR_PAGEMPENHO", 0, 3}),
    [](const ::testing::TestParamInfo<CasoSemNumero>& i) { return std::string(i.param.nome); });

TEST_F(Partes14, VencimentoCompararSoComSaldoEValoresSimples) {
    std::map<std::string, plat::Value> d{
        {"NDOC", "1"}, {"ANO_DOC", "2013"}, {"DATA_XML", Date{2013, 2, 10}}, {"CODLO", "010101"}};
    lanca(1, "531100000", Date{2013, 2, 10}, 4, "1000", "0", d);
    lanca(1, "531100000", Date{2013, 3, 5}, 4, "5", "0", d);
    d["NDOC"] = "2";
    lanca(1, "531100000", Date{2013, 3, 5}, 4, "5", "0", d);
    const std::map<std::string, plat::Value> k1{{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"NUMEROEMPENHO", "1"},
                                                {"ANOEMPENHO", "2013"}, {"DATAVENCIMENTO", "2013-02-10"}};
    auto k2 = k1;
    k2["NUMEROEMPENHO"] = "2";
    guardado("ADP_CCR_VENCIMENTOEMPENHO", 1, "02", "2013", "531100000", "900.50", k1);
    guardado("ADP_CCR_VENCIMENTOEMPENHO", 1, "02", "2013", "531100000", "40", k2);  // zero now: not compared
    g->verificasaldo = true;
    prepara(3);
    gera(14);
    EXPECT_EQ(memo(), (std::vector<std::string>{"VENCIMENTOEMPENHO (14): SALDO DO XML ANTERIOR (900.5) DIFERENTE DO "
                                                "SALDO DO DIÁRIO (1000) >= EMPENHO N.º 1/2013 VENCIMENTO 2013-02-10!"}));
}

// A blank ANO_DOC is logged under kind (17)'s own prefix, and the item is still written with its
// cancellation date.
TEST_F(Partes14, CancelamentoAnoVazioComOPrefixoProprio) {
    lanca(1, "631200000", Date{2013, 3, 5}, 4, "10", "0",
          {{"NDOC", "4"}, {"ANO_DOC", " "}, {"DATA_XML", Date{2013, 3, 5}}, {"CODLO", "010101"}});
    prepara(3);
    gera(17);
    EXPECT_TRUE(memoTem("(17)CANCELAMENTORR - ERRO: CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    EXPECT_NE(xml().find("<DataCancelamento>2013-03-05</DataCancelamento>"), std::string::npos);
}

// ---- the whole document ------------------------------------------------------------

struct Documento14 : Partes14 {
    // Like Emissao9's setup, but without the type S category.
    void SetUp() override {
        Partes14::SetUp();
        conta("522910100", "(9)");
        inst.pcasp().execute("INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO) VALUES ('33903000', 'SP', '2013', 'A')");
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (10, 1, 'N')");
    }
    // One group of every kind of Partes 1 to 4 in January and in March.
    void diario() {
        // Names source 01 in FONGRUPO.
        db().execute("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPONOME) VALUES ('01', 'TESOURO')");
        // Both dates get the same rows, so January's groups reappear in March.
        for (const Date d : {Date{2013, 1, 10}, Date{2013, 3, 10}}) {
            const std::map<std::string, plat::Value> fonte{{"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}};
            // The availability rows carry the bank, agency and account details on top of the
            // source and vínculo.
            auto disp = fonte;
            disp.insert({{"BANCO", "001"}, {"AGENCIA", "1234"}, {"DVAGENCIA", "5"}, {"CONTA_XML", "998877"},
                         {"DVCONTA_XML", "1"}});
            lanca(1, "111110100", d, 4, "500", "0", disp);
            lanca(1, "213110100", d, 4, "0", "70", {{"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"}});
            auto rec = fonte;
            rec["CODRE"] = "1112.02.00";
            rec["MES"] = "03";
            // The dotted code and MES 03 go to kinds (4), (5) and (6), so the generation must
            // rewrite the code.
            for (const char* c : {"621310100", "621310200", "621310300"}) lanca(1, c, d, 4, "0", "30", rec);
            orcamento("522110100", d, "80", "3.3.90.30");
            orcamento("522120100", d, "20", "3.3.90.30", {{"DATA_XML", d}});
            // A commitment issued in January and issued again in March.
            orcamento("522910100", d, "50", "3.3.90.30.00",
                      {{"NDOC", "15"}, {"ANO_DOC", "2013"}, {"TPEM_NDOC", "1"}, {"LICIT", "6"},
                       {"REGIMEDESPESA", "1"}, {"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"},
                       {"DATA_XML", Date{2013, 1, 10}}});
            // Keeps the expense module in step with each commitment row, so the consistency check
            // logs nothing.
            db().execute("INSERT INTO DESPES (PKEMP, FICHA, TPEM, VADEM, DATAE) VALUES (?, 10, 'OR', 50, ?)",
                         {sequencia, d});
            empenho(1, "522920101", d, "40", "0", "15", d);
            empenho(1, "522920102", d, "0", "10", "15", d);
            auto crodes = fonte;
            crodes.insert({{"GRUPO_DES", "3"}, {"MES", "03"}});
            lanca(1, "522130100", d, 4, "60", "0", crodes);
            for (const char* c : {"531100000", "531200000", "631100000", "631200000"}) empenho(1, c, d, "9", "0", "15", d);
        }
        // A closing entry that moves the availability, for months 13 and 14.
        lanca(1, "111110100", Date{2013, 12, 31}, 33, "0", "100",
              {{"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"BANCO", "001"}, {"AGENCIA", "1234"},
               {"DVAGENCIA", "5"}, {"CONTA_XML", "998877"}, {"DVCONTA_XML", "1"}});
        lanca(1, "711110101", Date{2013, 12, 31}, 33, "0", "0");
        lanca(1, "711110101", Date{2013, 12, 31}, 34, "0", "0");
    }
};

// For months 1, 3, 13 and 14, GERA_CONTAS_CORRENTES must write the named file, and every tag it
// holds must follow the listed order. Regular months must contain every kind and pass the schema.
// Closing months may lack kinds and use tags with a _13 or _14 suffix.
TEST_F(Documento14, MesesUmTresTrezeEQuatorzeNaOrdemDosTiposValidosNoEsquema) {
    diario();
    const fs::path xsd = esquemaContasCorrentes();
    const std::vector<std::string> ordem{
        "<DisponibilidadeFinanceira>", "<DomicilioBancario>",       "<CredorFornecedor>",
        "<IdentificadorReceitas>",     "<ReceitaArrecadar>",        "<PrevisaoReceitaOrcamentaria>",
        "<DotacaoOrcamentaria>",       "<AlteracaoDotacaoOrcamentaria>", "<EmissaoEmpenho>", "<ReforcoEmpenho>",
        "<AnulacaoEmpenho>",           "<CronogramaDesembolsoMensal>", "<VencimentoEmpenho>",
        "<InscricaoRPNaoProcessado>",  "<PagamentoEmpenho>",        "<CancelamentoRP>"};
    struct Mes {
        int mes;
        const char* arquivo;
    };
    for (const Mes m : {Mes{1, "BALANCETE-ISOLADO_2013_01_Janeiro_CONTAS-CORRENTES_A.XML"},
                        Mes{3, "BALANCETE-ISOLADO_2013_03_Março_CONTAS-CORRENTES_A.XML"},
                        Mes{13, "BALANCETE-ISOLADO_2013_13_13º Encerramento Parcial_CONTAS-CORRENTES_A.XML"},
                        Mes{14, "BALANCETE-ISOLADO_2013_14_14º Encerramento Final_CONTAS-CORRENTES_A.XML"}}) {
        SCOPED_TRACE(m.mes);
        g->Mes = m.mes;
        g->Memo1.Clear();
        ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g)) << (g->Memo1.empty() ? "" : g->Memo1.Lines()[0])
                                               << (prompts.shown.empty() ? "" : prompts.last().text);
        const fs::path f = saida / m.arquivo;
        ASSERT_TRUE(fs::exists(f)) << f;
        // The file is read as Windows-1252 and converted to UTF-8 before searching.
        const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
        // The closing months carry the kinds whose accounts the closing keeps.
        size_t at = 0, achados = 0;
        for (const std::string& o : ordem) {
            // For month 13, "<ReceitaArrecadar>" becomes "<ReceitaArrecadar_13>"; the plain tag is
            // tried first.
            const std::string aberto = m.mes == 13 || m.mes == 14 ? o.substr(0, o.size() - 1) + "_" + std::to_string(m.mes) + ">" : o;
            const size_t p = t.find(o) != std::string::npos ? t.find(o) : t.find(aberto);
            if (m.mes <= 12) {
                ASSERT_NE(p, std::string::npos) << o;
            }
            if (p == std::string::npos) continue;
            // Positions must strictly increase. The first tag can't be at 0 because the file
            // starts before it.
            EXPECT_GT(p, at) << o;
            at = p;
            ++achados;
        }
        // Even a closing month must carry at least one kind.
        EXPECT_GT(achados, 0u);
        if (m.mes <= 12) {
            EXPECT_EQ(testsupport::xsdProblemsOfFile(f, xsd), "");
        }
    }
    // Kind (4) left the journal's codes of the year in eight digits.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE CODRE LIKE '%.%'").asInt(), 0);
}

// January is sent first. Every January closing of parts 1 to 4 is then raised by one, and March is
// generated. Each kind whose March group joins January's row logs one difference line; those keyed
// by date find no row and log none.
TEST_F(Documento14, CadaTipoComparaMarcoComOJaneiroEnviado) {
    diario();
    g->Mes = 1;
    ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g));
    // Every row sent for January closes one unit off what the journal says.
    for (const TTipoContaCorrente& t : TIPOS())
        if (t.parte <= 4)
            db().execute("UPDATE " + t.tabela + " SET SALDOFINAL = SALDOFINAL + 1 WHERE MES = '01' AND EXERC = '2013'");
    g->Mes = 3;
    g->Memo1.Clear();
    ASSERT_TRUE(GERA_CONTAS_CORRENTES(*g));
    // The kinds whose March groups carry January's balance find their row;
    // those keyed by the event's date start new groups in March.
    std::vector<int> comparados;
    for (const TTipoContaCorrente& t : TIPOS()) {
        if (t.parte > 4) continue;
        size_t n = 0;
        for (const std::string& l : memo())
            if (l.rfind(t.prefixoS5 + "SALDO DO XML ANTERIOR (", 0) == 0) ++n;
        // Each kind has one group per date in diario, so more than one line means a duplicate.
        EXPECT_LE(n, 1u) << t.rotulo;
        if (n == 1) comparados.push_back(t.numero);
    }
    std::sort(comparados.begin(), comparados.end());
    EXPECT_EQ(comparados, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 12}));
    EXPECT_FALSE(memoTem("NÃO ENCONTRANDO"));
    // Kind (9)'s line shows January's 50.00 raised to 51.00, with application code 110000, which
    // proves that March's emission joined January's group.
    EXPECT_TRUE(memoTem("EMISSAOEMPENHO(9): SALDO DO XML ANTERIOR (51.00) DIFERENTE DO SALDO DO DIÁRIO (50.00) PARA O "
                        "EMPENHO >= ORGÃO: 10, UO: 5, UE: 7, FUNÇÃO: 10, SUBFUNÇÃO: 301, PROGRAMA: 0001, AÇÃO: 2001, "
                        "CLASSIFICAÇÃO: 33903000, FONTE DE RECURSO: 01, CODIGO APLICACAÇÃO: 110000, EMPENHO: 15"));
}

// After nine kinds run, SALVA_XML writes each suffix once from doc.XML() and once from the
// streamed lines. The two files must be byte-equal and over 1000 bytes, so an empty output can't
// pass.
TEST_F(Documento14, GravacaoEmFluxoIgualAoCaminhoAntigo) {
    diario();
    prepara(3);
    ctx.USA_VINCULO = true;
    for (int k : {1, 4, 5, 6, 7, 8, 12, 14, 16}) gera(k);
    for (const std::string sufixo : {"", "_13", "_14"}) {
        SCOPED_TRACE(sufixo);
        const std::string antigo = (saida / ("antigo" + sufixo)).string(), novo = (saida / ("novo" + sufixo)).string();
        SALVA_XML(doc.XML(), antigo, sufixo);
        // ProdutorLinhas wraps doc.WriteLines, handing each line on as it is produced.
        SALVA_XML(ProdutorLinhas([&](const std::function<void(std::string&&)>& l) { doc.WriteLines(l); }), novo,
                  sufixo);
        const std::string a = testsupport::readFile(antigo);
        EXPECT_GT(a.size(), 1000u);
        EXPECT_EQ(testsupport::readFile(novo), a);
    }
}

}  // namespace
}  // namespace cc_teste
