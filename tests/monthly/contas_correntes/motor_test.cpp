// The detail-kind engine on kinds (1), (2), (3), (10) and (11): the rows it
// writes, the comparison with what was sent before, the items, and the
// faults that must keep the old rows.

#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

// Table of kind (10)'s stored rows, the one most tests here write into and read back.
const char* const kReforco = "ADP_CCR_REFORCOEMPENHO";

// Wraps a Date as a plat::Value so a date can sit among a map's column values, as DATA_XML does in
// the lanca detail maps.
plat::Value d(int a, int m, int dia) { return Date{a, m, dia}; }

// Key columns of a stored kind-(10) row. ORGAO 10, UO 5, UE 7, year 2013 and date 2013-02-10 are
// the values the expected log lines and XML items print, so a stored row built here matches the
// journal's group for the same commitment number.
std::map<std::string, plat::Value> chaveReforco(const char* ndoc, const char* data = "2013-02-10") {
    return {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"NUMEROEMPENHO", ndoc}, {"ANOEMPENHO", "2013"},
            {"DATAEMISSAOREFORCO", data}};
}

// Counts non-overlapping matches, because each search resumes past the whole match: "aaaa" holds
// "aa" twice, not three times. The tests use it to count items in the generated XML.
size_t ocorrencias(const std::string& texto, const std::string& parte) {
    size_t n = 0;
    for (size_t at = 0; (at = texto.find(parte, at)) != std::string::npos; at += parte.size()) ++n;
    return n;
}

struct CcReforco : Base {
    // February's balance of commitment 1, its reinforcement in March, a
    // commitment moved in and out in March, and one that did not move.
    void diario() {
        // Values are debit then credit: this February debit of 100 is commitment 1's opening in
        // March, and March's 50 debit brings it to 150 D.
        empenho(1, "522920101", Date{2013, 2, 10}, "100", "0", "1");
        empenho(1, "522920101", Date{2013, 3, 5}, "50", "0", "1");
        // Equal debit and credit: commitment 2 opens at 0, closes at 0 and still gets a row,
        // because it moved.
        empenho(1, "522920101", Date{2013, 3, 6}, "30", "30", "2");
        // Commitment 3 has neither balance nor movement, so no row for it is expected.
        empenho(1, "522920101", Date{2013, 3, 7}, "0", "0", "3");
        // Another entity's journal is not this run's.
        empenho(2, "522920101", Date{2013, 3, 7}, "8", "0", "1");
    }
};

TEST_F(CcReforco, LinhasDiferencaItensEmOrdemGrupoZeradoRemovidoLinhaAntigaSubstituida) {
    diario();
    // A February balance of 90 against the journal's 100 is what produces the one comparison line
    // below.
    guardado(kReforco, 1, "02", "2013", "522920101", "90", chaveReforco("1"));
    // This entity's stale March row for commitment 9 must be replaced; it is absent from the
    // expected rows.
    guardado(kReforco, 1, "03", "2013", "522920101", "999", chaveReforco("9"));
    // Entity 2's row stays in the table but must not reach an isolated package.
    guardado(kReforco, 2, "03", "2013", "522920101", "5", chaveReforco("77"));
    // Turns on the comparison with the most recent stored balance, which is what writes the "SALDO
    // DO XML ANTERIOR" line.
    g->verificasaldo = true;
    prepara(3);
    gera(10);

    // Only commitments 1 and 2: 9 was replaced and 3 never moved. 100 + 50 − 0 = 150 D.
    EXPECT_EQ(linhas(kReforco, "NUMEROEMPENHO"),
              (std::vector<std::string>{"1|100.00 D|0.00|50.00|150.00 D", "2|0.00 D|30.00|30.00|0.00 D"}));
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "REFORCOEMPENHO(10): SALDO DO XML ANTERIOR (90.00) DIFERENTE DO SALDO DO DIÁRIO (100.00) "
                          "PARA O REFORÇO >= ORGÃO: 10, UO: 5, UE: 7, EMPENHO: 1, ANO EMPENHO: 2013, DATA: "
                          "2013-02-10, CONTA CONTABIL: 522920101, ENTIDADE ZORV: 1!"}));
    ASSERT_FALSE(g->lstArqs().empty());
    EXPECT_EQ(g->lstArqs().back().descricao, "(10)ReforçoEmpenho");
    // The balance difference alone marks the file as having incorrect data, though every row was
    // written.
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);

    const std::string x = xml();
    EXPECT_EQ(ocorrencias(x, "<ReforcoEmpenho>"), 2u);
    // 77 is entity 2's commitment number.
    EXPECT_EQ(x.find("<gen:Numero>77</gen:Numero>"), std::string::npos);  // isolated: this entity only
    // The elements of an item in their order.
    std::vector<std::string> ordem{"<ReforcoEmpenho>", "<EntidadeOrcamentaria>", "<gen:Orgao>10</gen:Orgao>",
                                   "<gen:UO>5</gen:UO>", "<gen:UE>7</gen:UE>", "<NumeroEmpenho>",
                                   "<gen:Numero>1</gen:Numero>", "<gen:Ano>2013</gen:Ano>",
                                   "<DataEmissaoReforco>2013-02-10</DataEmissaoReforco>",
                                   "<ContaContabil>522920101</ContaContabil>", "<SaldoInicial>100.00</SaldoInicial>",
                                   "<NatInicial>D</NatInicial>", "<MovimentoCredito>0.00</MovimentoCredito>",
                                   "<MovimentoDebito>50.00</MovimentoDebito>", "<SaldoFinal>150.00</SaldoFinal>",
                                   "<NatFinal>D</NatFinal>", "<gen:Numero>2</gen:Numero>"};
    // Each search starts where the previous element was found, so the elements must appear in this
    // order, not merely somewhere. The last one checks that commitment 2's item follows commitment
    // 1's.
    size_t at = 0;
    for (const std::string& o : ordem) {
        const size_t p = x.find(o, at);
        // Stops at the first missing element and names it.
        ASSERT_NE(p, std::string::npos) << o;
        at = p;
    }
}

// A joint package also carries other entities' stored rows of the same month.
TEST_F(CcReforco, PacoteConjuntoTrazAsOutrasEntidadesEmOrdemDeCodigo) {
    diario();
    guardado(kReforco, 2, "03", "2013", "522920101", "5", chaveReforco("77"));
    // Entity 2's February row belongs to another month and must stay out of the March file.
    guardado(kReforco, 2, "02", "2013", "522920101", "5", chaveReforco("78"));
    TGeracaoMensal::BALANCETE_CONJUNTO = true;
    prepara(3);
    gera(10);
    const std::string x = xml();
    // Three items: this entity's two and entity 2's March row.
    EXPECT_EQ(ocorrencias(x, "<ReforcoEmpenho>"), 3u);
    const size_t outro = x.find("<gen:Numero>77</gen:Numero>");
    ASSERT_NE(outro, std::string::npos);
    // Entity 2's item must come before this entity's first item.
    EXPECT_LT(outro, x.find("<gen:Numero>1</gen:Numero>"));
    EXPECT_EQ(x.find("<gen:Numero>78</gen:Numero>"), std::string::npos);
}

TEST_F(CcReforco, ErrosDoS1NaoPintamALinhaNoReforco) {
    // A kind-(10) entry with no NDOC and no DATA_XML, which produces the framed error block
    // checked below.
    lanca(1, "522920101", Date{2013, 3, 5}, 4, "10", "0", {{"ANO_DOC", "2013"}, {"CODLO", "010101"}});
    prepara(3);
    gera(10);
    const auto l = memo();
    ASSERT_GE(l.size(), 7u);
    // The block opens and closes with a rule of 97 '=' characters.
    EXPECT_EQ(l[0], std::string(97, '='));
    EXPECT_EQ(l[1], "ERRO TAG: (10)REFORCOEMPENHO");
    EXPECT_EQ(l[4], "TIPO DE LANÇAMENTO: LANÇAMENTO DE ROTINA MENSAL -- EVENTO: 1.1.1 -- GRUPO: 1 -- CONTROLE: 1");
    EXPECT_EQ(l[5], "HISTÓRICO: HISTORICO 1");
    EXPECT_EQ(l[7], "**Campo Data de Emissão (DATA_XML) não pode ser vazio");
    EXPECT_EQ(l[8], "**Campo Número do Empenho (NDOC) não pode ser vazio");
    EXPECT_EQ(l[9], std::string(97, '='));
    // Besides the framed block, the missing NDOC also gets its own one-line message.
    EXPECT_TRUE(memoTem("(10)REFORÇOEMPENHO - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    // Cleared after S2; the field lines of S4 set it again.
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
}

TEST_F(CcReforco, AgrupadoPeloCodigoRezereAsLinhasSaoDaEntidadeEscolhida) {
    // Entity 3 shares entity 1's REZERE code: its entries join the same groups.
    empresa(3, 10);
    // Entity 1's 50 and entity 3's 7 fall into the same group; entity 2's 8 does not.
    empenho(1, "522920101", Date{2013, 3, 5}, "50", "0", "1");
    empenho(3, "522920101", Date{2013, 3, 6}, "7", "0", "1");
    empenho(2, "522920101", Date{2013, 3, 7}, "8", "0", "1");
    // Grouping by REZERE code 10 instead of by entity, with the column that supplies the code.
    g->GERA_CODIGO_REZERE = true;
    g->CODREZERE = "10";
    g->CAMPO_ENTIDADE_REZERE = " TABEMPRESA.CODREZERE ";
    prepara(3);
    gera(10);
    // One group for commitment 1: 50 + 7 = 57 D.
    EXPECT_EQ(linhas(kReforco, "NUMEROEMPENHO"), (std::vector<std::string>{"1|0.00 D|0.00|57.00|57.00 D"}));
    // The stored row carries the REZERE code, and no stored row belongs to an entity other than 1.
    EXPECT_EQ(db().scalar("SELECT ENTIDADE_REZERE FROM ADP_CCR_REFORCOEMPENHO").asInt(), 10);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_REFORCOEMPENHO WHERE ENTIDADE_ZORV <> 1").asInt(), 0);
}

TEST_F(CcReforco, DetalhesQueNaoZeramNumaContaZerada) {
    // Commitment 1 ends at 10 and commitment 2 at −10, so the account nets to zero while its two
    // details do not.
    empenho(1, "522920101", Date{2013, 3, 5}, "10", "0", "1");
    empenho(1, "522920101", Date{2013, 3, 6}, "0", "10", "2");
    lanca(1, "711110101", Date{2013, 12, 31}, 34, "0", "0");
    // Enables the check that lists details left non-zero when the account is zero, in month 13.
    g->VERIFICA_DETALHAMENTO = true;
    prepara(13);
    gera(10);
    // The expected solution line embeds carriage returns between its parts.
    const std::string CR = "\r";
    EXPECT_EQ(memo(),
              (std::vector<std::string>{
                  "", std::string(97, '='), "ERRO TAG: (10)REFORCOEMPENHO ",
                  "OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS ", "",
                  "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522920101; EMPENHO: 1; ANO: 2013; ORGÃO.: 10; UO: 5; UE: 7; "
                  "DATA: 2013-02-10 == SALDO: 10.00",
                  "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522920101; EMPENHO: 2; ANO: 2013; ORGÃO.: 10; UO: 5; UE: 7; "
                  "DATA: 2013-02-10 == SALDO: -10.00",
                  "",
                  "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO REZERE, CLIQUE NO MENU \"LANÇAMENTO FINAL\", " + CR +
                      "EM SEGUIDA NA OPÇÃO \"AJUSTE DE DETALHAMENTO NO 13º <TODOS>\" " + CR + "E EFETUE OS ACERTOS",
                  std::string(97, '='), ""}));
    // Kind (10) clears the flag after this check.
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_GERADO);
}

// ---- the comparison with the balances sent before ------------------------------------------

// A kind whose accounts are all unmarked reads no journal, yet replaces its
// month as before: the stale row goes, other entities' rows are still sent.
TEST_F(CcReforco, SemContasApagaOMesEAindaEmiteAsOutrasEntidades) {
    diario();
    // Moves the only kind-(10) account to kind (11), leaving kind (10) with no accounts.
    db().execute("UPDATE CONPLA_TCE SET ESPECIFIC = '(11)' WHERE BALCO = '522920101'");
    guardado(kReforco, 1, "03", "2013", "522920101", "999", chaveReforco("9"));
    guardado(kReforco, 2, "03", "2013", "522920101", "5", chaveReforco("77"));
    TGeracaoMensal::BALANCETE_CONJUNTO = true;
    g->verificasaldo = true;
    prepara(3);
    gera(10);
    // This entity's March rows are gone, the stale commitment 9 included.
    EXPECT_TRUE(linhas(kReforco, "NUMEROEMPENHO").empty());
    // Entity 2's March row is untouched and still reaches the file.
    EXPECT_EQ(linhas(kReforco, "NUMEROEMPENHO", "03", 2), (std::vector<std::string>{"77|0.00 D|0.00|5.00|5.00 D"}));
    // With nothing read there is nothing to compare, so no log line, even with verificasaldo on.
    EXPECT_TRUE(memo().empty());
    ASSERT_FALSE(g->lstArqs().empty());
    EXPECT_EQ(g->lstArqs().back().descricao, "(10)ReforçoEmpenho");
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_GERADO);
    const std::string x = xml();
    EXPECT_EQ(ocorrencias(x, "<ReforcoEmpenho>"), 1u);
    EXPECT_NE(x.find("<gen:Numero>77</gen:Numero>"), std::string::npos);
}

// Without accounts the journal's statements still meet a missing column.
TEST_F(CcReforco, SemContasColunaQueFaltaNoDiarioAindaEErroDeEstrutura) {
    db().execute("UPDATE CONPLA_TCE SET ESPECIFIC = '(11)' WHERE BALCO = '522920101'");
    // Dropping the journal column makes the kind's statement fail even though no account selects
    // it.
    db().execute("ALTER TABLE CONDIA_TCE DROP DATA_XML");
    guardado(kReforco, 1, "03", "2013", "522920101", "999", chaveReforco("9"));
    prepara(3);
    try {
        gera(10);
        ADD_FAILURE() << "no structure error";
    } catch (const std::runtime_error& e) {
        // The error surfaces as a std::runtime_error naming the table and the column.
        EXPECT_EQ(std::string(e.what()), "CONDIA_TCE: Field 'DATA_XML' not found");
    }
    // After the failure, the stale row stays as it was.
    EXPECT_EQ(linhas(kReforco, "NUMEROEMPENHO"), (std::vector<std::string>{"9|0.00 D|0.00|999.00|999.00 D"}));
}

// The final closing reads each kind once: the year up to the closing opens
// a group and the closing entry moves it; an account the closing leaves out
// ("522%") opens groups but never gives a row.
TEST_F(CcReforco, Mes14AberturaEMovimentoNumaLeitura) {
    // Inside this test `d` is this detail map and hides the date helper above.
    const std::map<std::string, plat::Value> d{{"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}};
    // Entries up to the closing make the opening: 100 + 50 − 20 = 130 D. The closing entry then
    // credits 130, giving the expected row 130 D, 130 credit, 0 debit, 0 D.
    lanca(1, "111110100", Date{2013, 1, 1}, 1, "100", "0", d);
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "50", "0", d);
    lanca(1, "111110100", Date{2013, 12, 31}, 32, "0", "20", d);
    lanca(1, "111110100", Date{2013, 12, 31}, 34, "0", "130", d);
    // Another entity's closing is not this run's.
    lanca(2, "111110100", Date{2013, 12, 31}, 34, "0", "7", d);
    // Commitment 15 opens a group from the year, and its closing entry moves it by 40, yet no
    // month-14 row is expected for it.
    empenho(1, "522920101", Date{2013, 3, 7}, "40", "0", "15");
    lanca(1, "522920101", Date{2013, 12, 31}, 34, "0", "40",
          {{"NDOC", "15"}, {"ANO_DOC", "2013"}, {"DATA_XML", Date{2013, 2, 10}}, {"CODLO", "010101"}});
    prepara(14);
    // Kind (1) and then kind (10) are generated in the same closing month.
    gera(1);
    gera(10);
    // FONGRUPO "1" is written as source "01".
    EXPECT_EQ(linhas("ADP_CCR_DISPONIBILIDADE", "FONTERECURSOS", "14"),
              (std::vector<std::string>{"01|130.00 D|130.00|0.00|0.00 D"}));
    EXPECT_TRUE(linhas(kReforco, "NUMEROEMPENHO", "14").empty());
}

// One stored row of a comparison case: its month, year, balance and commitment number.
struct Guardado {
    const char* mes;
    const char* exerc;
    const char* saldo;
    const char* ndoc;
};
// A case generates month `mes` with the listed stored rows. `linha` is the prefix of the single
// comparison line expected, or "" when there must be none.
struct CasoS5 {
    const char* nome;
    int mes;
    std::vector<Guardado> guardados;
    const char* linha;  // "" for none
};
// Gives each instance its case name in the test output.
void PrintTo(const CasoS5& c, std::ostream* os) { *os << c.nome; }
struct CcComparacao : Base, ::testing::WithParamInterface<CasoS5> {};

TEST_P(CcComparacao, MesAnteriorMaisRecente) {
    const CasoS5& c = GetParam();
    // An account the final closing keeps; balances 100 (January), 105 (March),
    // 112 (month 13) and 113 (month 14) before each period.
    conta("631990101", "(10)");
    // Balances before each period: 100 in January, 100 + 5 = 105 in March, 105 + 7 = 112 in month
    // 13, 112 + 1 = 113 in month 14. The last entry then credits those 113.
    const char* k = "631990101";
    empenho(1, k, Date{2013, 1, 1}, "100", "0", "1");
    empenho(1, k, Date{2013, 1, 10}, "5", "0", "1");
    empenho(1, k, Date{2013, 3, 10}, "7", "0", "1");
    lanca(1, k, Date{2013, 12, 31}, 32, "1", "0",
          {{"NDOC", "1"}, {"ANO_DOC", "2013"}, {"DATA_XML", d(2013, 2, 10)}, {"CODLO", "010101"}});
    lanca(1, k, Date{2013, 12, 31}, 34, "0", "113",
          {{"NDOC", "1"}, {"ANO_DOC", "2013"}, {"DATA_XML", d(2013, 2, 10)}, {"CODLO", "010101"}});
    // Every stored row belongs to entity 1 on this account, under the case's commitment number.
    for (const Guardado& gd : c.guardados) {
        auto chave = chaveReforco(gd.ndoc);
        guardado(kReforco, 1, gd.mes, gd.exerc, k, gd.saldo, chave);
    }
    g->verificasaldo = true;
    prepara(c.mes);
    gera(10);
    std::vector<std::string> s5;
    for (const std::string& l : memo())
        if (l.rfind("REFORCOEMPENHO(10): ", 0) == 0) s5.push_back(l);
    if (std::string(c.linha).empty()) {
        // gtest evaluates the streamed message only on failure, when s5 is non-empty, so front()
        // has an element.
        EXPECT_TRUE(s5.empty()) << s5.front();
    } else {
        ASSERT_EQ(s5.size(), 1u);
        EXPECT_EQ(s5[0].rfind(c.linha, 0), 0u) << s5[0];
    }
}

// January compares with month 14 of the year before, not 13. Month 13 compares with 12 (112), and
// month 14 with 13 (113), ignoring its own stored 14. The latest month wins over an earlier one,
// and a previous year loses to the same month. A latest row under another commitment is skipped in
// favour of the latest with the same key, which is 90.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CcComparacao,
    ::testing::Values(
        CasoS5{"JaneiroContraO14DoAnoAnterior", 1, {{"13", "2012", "1", "1"}, {"14", "2012", "100", "1"}}, ""},
        CasoS5{"JaneiroContraO14DiferenteDoAnoAnterior", 1, {{"14", "2012", "99", "1"}},
               "REFORCOEMPENHO(10): SALDO DO XML ANTERIOR (99.00) DIFERENTE DO SALDO DO DIÁRIO (100.00) "},
        CasoS5{"JaneiroSemNadaAntes", 1, {},
               "REFORCOEMPENHO(10): REFORÇO >= ORGÃO: 10, UO: 5, UE: 7, EMPENHO: 1, ANO EMPENHO: 2013, DATA: "
               "2013-02-10, CONTA CONTABIL: 631990101, ENTIDADE ZORV: 1 COM SALDO DE 100.00 E NÃO ENCONTRANDO NO "
               "XML ANTERIOR!"},
        CasoS5{"Mes13Contra12", 13, {{"11", "2013", "1", "1"}, {"12", "2013", "112", "1"}}, ""},
        CasoS5{"Mes14Contra13", 14, {{"12", "2013", "1", "1"}, {"13", "2013", "113", "1"}, {"14", "2013", "5", "1"}},
               ""},
        CasoS5{"OMaisRecenteQueTemAChave", 3, {{"01", "2013", "90", "1"}, {"02", "2013", "105", "2"}},
               "REFORCOEMPENHO(10): SALDO DO XML ANTERIOR (90.00) DIFERENTE DO SALDO DO DIÁRIO (105.00) "},
        CasoS5{"MesMaisRecenteGanha", 3, {{"02", "2013", "105", "1"}, {"01", "2013", "90", "1"}}, ""},
        CasoS5{"AnoAnteriorMaisAntigo", 3, {{"02", "2013", "105", "1"}, {"02", "2012", "105", "1"}}, ""}),
    [](const auto& i) { return std::string(i.param.nome); });

// ---- faults keep the old rows ------------------------------------------------------------

struct CcFalhas : CcReforco {
    // A stale March row of 999 for commitment 9, rendered as kAntiga. Finding it unchanged shows
    // the kind's rows were left as before.
    void antigo() { guardado(kReforco, 1, "03", "2013", "522920101", "999", chaveReforco("9")); }
    std::vector<std::string> antigas() { return linhas(kReforco, "NUMEROEMPENHO"); }
    const std::vector<std::string> kAntiga{"9|0.00 D|0.00|999.00|999.00 D"};
};

TEST_F(CcFalhas, LinhaRecusadaDesfazOTipo) {
    // The check rejects commitment number RECUSA, so writing that group's row fails partway
    // through the kind.
    db().execute("ALTER TABLE ADP_CCR_REFORCOEMPENHO ADD CONSTRAINT CK_TESTE_RECUSA CHECK (NUMEROEMPENHO <> 'RECUSA')");
    diario();
    empenho(1, "522920101", Date{2013, 3, 8}, "1", "0", "RECUSA");
    antigo();
    prepara(3);
    gera(10);
    // The rows written before the failing one are undone as well: only the stale row remains.
    EXPECT_EQ(antigas(), kAntiga);
    EXPECT_TRUE(memoTem("REFORÇOEMPENHO(10): ERRO AO GRAVAR A TABELA DE REFORÇO DE EMPENHO (ADP_CCR_REFORCOEMPENHO)!"));
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
    // None of this entity's rows reaches the file.
    EXPECT_EQ(ocorrencias(xml(), "<ReforcoEmpenho>"), 0u);
}

TEST_F(CcFalhas, LinhaRecusadaNoConjuntoAindaEmiteAsOutrasEntidades) {
    // No diario() here: the only journal row is the one that gets rejected.
    db().execute("ALTER TABLE ADP_CCR_REFORCOEMPENHO ADD CONSTRAINT CK_TESTE_RECUSA CHECK (NUMEROEMPENHO <> 'RECUSA')");
    empenho(1, "522920101", Date{2013, 3, 8}, "1", "0", "RECUSA");
    antigo();
    guardado(kReforco, 2, "03", "2013", "522920101", "5", chaveReforco("77"));
    TGeracaoMensal::BALANCETE_CONJUNTO = true;
    prepara(3);
    gera(10);
    const std::string x = xml();
    // Entity 2's stored row is still emitted although this entity's write failed.
    EXPECT_EQ(ocorrencias(x, "<ReforcoEmpenho>"), 1u);
    EXPECT_NE(x.find("<gen:Numero>77</gen:Numero>"), std::string::npos);
}

TEST_F(CcFalhas, CancelamentoConfirmadoNoContinua) {
    diario();
    antigo();
    // The first progress poll asks to cancel, and the confirmation is answered Yes.
    progresso.cancelAt = {1};
    prompts.answers = {plat::Answer::Yes};
    prepara(3);
    gera(10);
    EXPECT_EQ(antigas(), kAntiga);
    // A confirmed cancel lists no file at all.
    EXPECT_TRUE(g->lstArqs().empty());
    EXPECT_EQ(prompts.last().text, "Cancelar?");
    // The cancel stays visible to the caller after the kind returns.
    EXPECT_TRUE(g->CANCELA());
}

TEST_F(CcFalhas, CancelamentoVistoNoLaco) {
    diario();
    antigo();
    // Cancelling at the second poll stops the loop with no confirmation shown.
    progresso.cancelAt = {2};  // the first poll is the kind's question
    prepara(3);
    gera(10);
    EXPECT_EQ(antigas(), kAntiga);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(g->CANCELA());
}

TEST_F(CcFalhas, CancelamentoDentroDeTransacaoAbertaSoDesfazOTipo) {
    diario();
    antigo();
    // A transaction opened by the caller, with an update made inside it before generation.
    TRANSACAO = DM->Conexao.database().startTransaction();
    DM->Conexao.database().execute("UPDATE CADCLI SET CLNT1 = 'DENTRO'");
    progresso.cancelAt = {2};
    prepara(3);
    gera(10);
    // Committing afterwards keeps CADCLI's update, so the cancel undid only the kind's own work
    // and not the caller's transaction. TRANSACAO is then reset to a default transaction.
    TRANSACAO.commit();
    TRANSACAO = plat::Transaction();
    EXPECT_EQ(antigas(), kAntiga);
    EXPECT_EQ(db().scalar("SELECT CLNT1 FROM CADCLI").asString(), "DENTRO");
}

TEST_F(CcFalhas, ValorNaoNumericoDoDiarioTerminaComOTipoComoEstava) {
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "10", "0",
          {{"FONGRUPO", "1"}, {"VINGRUPO", "ABC"}, {"VINCODIGO", "000"}});
    guardado("ADP_CCR_DISPONIBILIDADE", 1, "03", "2013", "111110100", "7", {{"FONTERECURSOS", "01"}});
    prepara(3);
    try {
        gera(1);
        // FAIL() returns from the test, so the row check below runs only when the exception was
        // thrown.
        FAIL() << "sem erro";
    } catch (const ErroConversao& e) {
        const std::string t = e.what();
        // The message names the kind, the field and the offending value.
        EXPECT_NE(t.find("(1)DisponibilidadeFinanceira"), std::string::npos) << t;
        EXPECT_NE(t.find("VINGRUPO"), std::string::npos) << t;
        EXPECT_NE(t.find("'ABC'"), std::string::npos) << t;
    }
    // The stored row of 7 survives the aborted kind.
    EXPECT_EQ(linhas("ADP_CCR_DISPONIBILIDADE", "FONTERECURSOS"),
              (std::vector<std::string>{"01|0.00 D|0.00|7.00|7.00 D"}));
}

TEST_F(CcFalhas, ContaDosDoisTiposGuardaSuaAberturaEmCada) {
    // An account of both kinds: each kind must keep its own opening of 100 for each commitment.
    conta("522920109", "(10)(11)");
    for (const char* t : {"1", "2"}) {
        empenho(1, "522920109", Date{2013, 2, 10}, "100", "0", t);
        empenho(1, "522920109", Date{2013, 3, 5}, "1", "0", t);
    }
    prepara(3);
    gera(10);
    gera(11);
    // 100 + 1 = 101 D for both commitments, in both tables.
    const std::vector<std::string> esperado{"1|100.00 D|0.00|1.00|101.00 D", "2|100.00 D|0.00|1.00|101.00 D"};
    EXPECT_EQ(linhas(kReforco, "NUMEROEMPENHO"), esperado);
    EXPECT_EQ(linhas("ADP_CCR_ANULACAOEMPENHO", "NUMEROEMPENHO"), esperado);
}

TEST_F(CcFalhas, ChavesQueColamNoMesmoTextoGuardamSuasAberturas) {
    // "11" + "2013" and "112" + "013" join to the same text.
    lanca(1, "522920101", Date{2013, 2, 1}, 4, "100", "0",
          {{"NDOC", "11"}, {"ANO_DOC", "2013"}, {"DATA_XML", d(2013, 2, 10)}, {"CODLO", "010101"}});
    lanca(1, "522920101", Date{2013, 2, 1}, 4, "50", "0",
          {{"NDOC", "112"}, {"ANO_DOC", "013"}, {"DATA_XML", d(2013, 2, 10)}, {"CODLO", "010101"}});
    lanca(1, "522920101", Date{2013, 3, 1}, 4, "1", "0",
          {{"NDOC", "11"}, {"ANO_DOC", "2013"}, {"DATA_XML", d(2013, 2, 10)}, {"CODLO", "010101"}});
    lanca(1, "522920101", Date{2013, 3, 1}, 4, "1", "0",
          {{"NDOC", "112"}, {"ANO_DOC", "013"}, {"DATA_XML", d(2013, 2, 10)}, {"CODLO", "010101"}});
    prepara(3);
    gera(10);
    EXPECT_EQ(linhas(kReforco, "NUMEROEMPENHO"),
              (std::vector<std::string>{"11|100.00 D|0.00|1.00|101.00 D", "112|50.00 D|0.00|1.00|51.00 D"}));
}

// ---- kinds (1) to (3): the edge cases ----------------------------------------------------

struct CasoTipo {
    // Names the instance in test output.
    const char* nome;
    int tipo;
    std::map<std::string, plat::Value> detalhe;  // the month's entry
    const char* coluna;                           // stored column read back
    const char* guardado;                         // its value ("<null>")
    std::vector<std::string> comLinhas;           // lines the log must hold
    std::vector<std::string> semLinhas;           // pieces the log must not hold
    // Expected state of the generated file.
    int estado;
    // Pieces the XML must hold.
    std::vector<std::string> noXml;
    // Pieces the XML must not hold.
    std::vector<std::string> foraDoXml;
};
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << c.nome; }
struct CcTipos13 : Base, ::testing::WithParamInterface<CasoTipo> {};

TEST_P(CcTipos13, Caso) {
    const CasoTipo& c = GetParam();
    // Kind (3) reads a supplier account; kinds (1) and (2) read the cash account.
    const std::string balco = c.tipo == 3 ? "213110100" : "111110100";
    lanca(1, balco, Date{2013, 3, 5}, 4, "10", "0", c.detalhe);
    prepara(3);
    gera(c.tipo);
    // Index 0 is filler, so the kind's number picks its table directly.
    const char* tabelas[] = {"", "ADP_CCR_DISPONIBILIDADE", "ADP_CCR_BANCARIO", "ADP_CCR_FORNECEDOR"};
    const auto l = linhas(tabelas[c.tipo], c.coluna);
    ASSERT_EQ(l.size(), 1u);
    // Only the first field of the rendered row is compared, which is the column named by the case.
    EXPECT_EQ(l[0].substr(0, l[0].find('|')), c.guardado);
    for (const std::string& s : c.comLinhas) EXPECT_TRUE(memoTem(s)) << s;
    for (const std::string& s : c.semLinhas) EXPECT_FALSE(memoTem(s)) << s;
    EXPECT_EQ(g->lstArqs().back().estado, c.estado);
    const std::string x = xml();
    for (const std::string& s : c.noXml) EXPECT_NE(x.find(s), std::string::npos) << s << "\n" << x;
    for (const std::string& s : c.foraDoXml) EXPECT_EQ(x.find(s), std::string::npos) << s;
}

using M = std::map<std::string, plat::Value>;
// Shorthands for the two expected file states.
const int kOk = ESTADO_GERADO, kErro = ESTADO_DADOS_INCORRETOS;
// Prefix of kind (1)'s one-line errors.
const char* const kP1 = "(1)DISPONIBILIDADEFINANCEIRA - ERRO: ";

// Traced codes: group 1/001/001 gives 11000, and 110 with 000 gives 110000. With "01 " trimmed,
// 100 gives 10001, and 100 with no desdobro gives 100. 999 with 000 is stored as 999000 but
// reported invalid. An empty bank becomes 001, and a rejected bank is stored null and drops the
// check digits. Supplier types 1 to 4 are written as 01 to 04, each under its own element, and a
// blank type is stored null.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CcTipos13,
    ::testing::Values(
        CasoTipo{"Grupo001DaOCodigoFixo", 1, M{{"FONGRUPO", "1"}, {"VINGRUPO", "001"}, {"VINCODIGO", "001"}},
                 "CODIGOAPLICACAO", "11000", {}, {"ERRO"}, kOk,
                 {"<FonteRecursos>01</FonteRecursos>", "<CodigoAplicacao>11000</CodigoAplicacao>"}, {}},
        CasoTipo{"GrupoEDesdobroJuntos", 1, M{{"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}},
                 "CODIGOAPLICACAO", "110000", {}, {"ERRO"}, kOk, {"<CodigoAplicacao>110000</CodigoAplicacao>"}, {}},
        CasoTipo{"DesdobroAparado", 1, M{{"FONGRUPO", "12"}, {"VINGRUPO", "100"}, {"VINCODIGO", "01 "}},
                 "CODIGOAPLICACAO", "10001", {}, {"ERRO"}, kOk, {"<FonteRecursos>12</FonteRecursos>"}, {}},
        CasoTipo{"FonteEmBrancoSoLinhaSemIcone", 1, M{{"FONGRUPO", "  "}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}},
                 "FONTERECURSOS", "<null>",
                 {std::string(kP1) + "CAMPO \"FONGRUPO\" DO DIÁRIO NÃO PODE SER VAZIO"}, {}, kOk,
                 {"<FonteRecursos></FonteRecursos>"}, {}},
        CasoTipo{"DesdobroNuloListadoSozinho", 1, M{{"FONGRUPO", "1"}, {"VINGRUPO", "100"}},
                 "CODIGOAPLICACAO", "100",
                 {"**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio",
                  "TIPO DE LANÇAMENTO: LANÇ.ROTINA MENSAL -- EVENTO: 1.1.1 -- GRUPO: 1 -- CONTROLE: 1",
                  "ERRO TAG: (1)DISPONIBILIDADEFINANCEIRA "},
                 {"(VINGRUPO) não pode", "(FONGRUPO) não pode"}, kErro, {}, {}},
        CasoTipo{"GrupoRecusadoDuasLinhas", 1, M{{"FONGRUPO", "1"}, {"VINGRUPO", "999"}, {"VINCODIGO", "000"}},
                 "CODIGOAPLICACAO", "999000",
                 {std::string(kP1) + "GRUPO DO VINCULO 999INVÁLIDO PARA O REZERE",
                  "ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDOGRUPO DO VINCULO 999INVÁLIDO PARA O REZERE"},
                 {}, kErro, {"<CodigoAplicacao>999000</CodigoAplicacao>"}, {}},
        CasoTipo{"BancoVazioViraOPrimeiro", 2,
                 M{{"BANCO", ""}, {"AGENCIA", "1234"}, {"CONTA_XML", "5678"}, {"DVAGENCIA", "X"}, {"DVCONTA_XML", "9"}},
                 "CODIGOBANCO", "001", {}, {"ERRO"}, kOk,
                 {"<Banco>001</Banco>", "<DVAgencia>X</DVAgencia>", "<DVContaCorrente>9</DVContaCorrente>"}, {}},
        CasoTipo{"BancoRecusadoSoLinha", 2, M{{"BANCO", "999"}, {"AGENCIA", "1234"}, {"CONTA_XML", "5678"}},
                 "CODIGOBANCO", "<null>",
                 {"(2)DOMICILIOBANCARIO - ERRO: MÓDULO CONTAS - CONTA CORRENTE - 5678 BANCO INVÁLIDO->999"}, {}, kOk,
                 {"<Banco></Banco>"}, {"DVAgencia", "DVContaCorrente", "999"}},
        CasoTipo{"BancoNuloRotuloLongo", 2, M{{"AGENCIA", "1234"}, {"CONTA_XML", "5678"}}, "CODIGOBANCO", "001",
                 {"TIPO DE LANÇAMENTO: LANÇAMENTO DE ROTINA MENSAL -- EVENTO: 1.1.1 -- GRUPO: 1 -- CONTROLE: 1",
                  "**Campo Código do Banco (BANCO) não pode ser vazio"},
                 {"(AGENCIA) não pode"}, kErro, {}, {}},
        CasoTipo{"Credor01", 3, M{{"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"}}, "TIPO", "01", {}, {"ERRO"},
                 kOk, {"<gen:CNPJ Tipo=\"01\">", "<gen:Numero>12345678000190</gen:Numero>"}, {}},
        CasoTipo{"Credor02", 3, M{{"FORN_TIPO", "2"}, {"FORN_IDENT", "1"}}, "TIPO", "02", {}, {}, kOk,
                 {"<gen:CPF Tipo=\"02\">"}, {}},
        CasoTipo{"Credor03", 3, M{{"FORN_TIPO", "3"}, {"FORN_IDENT", "1"}}, "TIPO", "03", {}, {}, kOk,
                 {"<gen:IdentificacaoEspecial Tipo=\"03\">"}, {}},
        CasoTipo{"Credor04", 3, M{{"FORN_TIPO", "4"}, {"FORN_IDENT", "1"}}, "TIPO", "04", {}, {}, kOk,
                 {"<gen:InscricaoGenerica Tipo=\"04\">"}, {}},
        CasoTipo{"AspasNoDocumentoDoCredor", 3, M{{"FORN_TIPO", "2"}, {"FORN_IDENT", "12'34"}}, "NUMERO", "12'34", {},
                 {}, kOk, {"<gen:Numero>12'34</gen:Numero>"}, {}},
        CasoTipo{"CredorSemTipo", 3, M{{"FORN_TIPO", " "}, {"FORN_IDENT", "1"}}, "TIPO", "<null>",
                 {"(3)CREDORFORNECEDOR - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO NÃO PODE SER VAZIO"}, {}, kOk,
                 {"<gen:InscricaoGenerica Tipo=\"\">"}, {}}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace cc_teste
