#include <gtest/gtest.h>

#include <algorithm>

#include "fixture_balancete.h"
#include "support/scripted_progress.h"

namespace balancete_teste {
namespace {

using plat::Date;

constexpr const char* kConta = "111010101";  // posting account of level 6

Date D(int m, int d) { return Date{2013, m, d}; }

// The rows of a posting account and of the five synthetic accounts above it,
// all with the same amounts.
std::vector<Linha> caminho(const std::string& balco, int64_t ug, const std::string& isf, const char* si, const char* c,
                           const char* d, const char* sf) {
    std::vector<Linha> v;
    for (int k = 1; k < nivel(balco); ++k) v.push_back(L(ancestral(balco, k), ug, "-", si, c, d, sf));
    v.push_back(L(balco, ug, isf, si, c, d, sf));
    return v;
}

std::vector<Linha> ordena(std::vector<Linha> v) {
    std::sort(v.begin(), v.end(), [](const Linha& a, const Linha& b) {
        return std::tie(a.balco, a.ug, a.isf) < std::tie(b.balco, b.ug, b.isf);
    });
    return v;
}

struct BalanceteTest : BalanceteFixture {
    std::vector<Linha> linhasOrdenadas(int mes) { return ordena(linhas(mes)); }
};

TEST_F(BalanceteTest, EntriesOfFirstJanuaryFormJanuarysOpeningBalance) {
    analitica(kConta, "F");
    lanc(1, kConta, D(1, 1), 1, "1000.00", "0");
    lanc(1, kConta, D(1, 2), 4, "0", "250.10");
    lanc(1, kConta, D(1, 31), 4, "0.20", "0");
    lanc(1, kConta, D(2, 1), 4, "5.00", "0");

    ASSERT_TRUE(calcula(1, "1"));
    EXPECT_EQ(linhasOrdenadas(1), caminho(kConta, 1, "F", "1000.00", "250.10", "0.20", "750.10"));
    ASSERT_TRUE(calcula(2, "1"));
    EXPECT_EQ(linhasOrdenadas(2), caminho(kConta, 1, "F", "750.10", "0", "5.00", "755.10"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(BalanceteTest, PostingAccountGetsOneRowPerIndicatorAndSyntheticAccountsOneSummingRow) {
    analitica("111010101", "F");  // indicator of the account: entries without one take it
    analitica("111010102");       // no indicator anywhere: "-"
    lanc(1, "111010101", D(3, 10), 4, "100.00", "0");
    lanc(1, "111010101", D(3, 11), 4, "0", "40.00", "P");
    lanc(1, "111010102", D(3, 12), 4, "7.00", "0");

    ASSERT_TRUE(calcula(3, "1"));
    std::vector<Linha> esperado;
    for (int k = 1; k <= 5; ++k) esperado.push_back(L(ancestral("111010101", k), 1, "-", "0", "40.00", "107.00", "67.00"));
    esperado.push_back(L("111010101", 1, "F", "0", "0", "100.00", "100.00"));
    esperado.push_back(L("111010101", 1, "P", "0", "40.00", "0", "-40.00"));
    esperado.push_back(L("111010102", 1, "-", "0", "0", "7.00", "7.00"));
    EXPECT_EQ(linhasOrdenadas(3), ordena(esperado));
}

TEST_F(BalanceteTest, ClosingPeriodsTakeTheirEntriesByKind) {
    analitica(kConta, "F");
    lanc(1, kConta, D(6, 15), 4, "100.00", "0");
    lanc(1, kConta, D(12, 31), 4, "0", "30.00");   // ordinary, on the closing day
    lanc(1, kConta, D(12, 31), 32, "7.00", "0");   // partial closing
    lanc(1, kConta, D(12, 31), 33, "0", "2.00");   // partial closing
    lanc(1, kConta, D(12, 31), 34, "0", "75.00");  // final closing

    struct Caso {
        int mes;
        const char *si, *c, *d, *sf;
    };
    const Caso casos[] = {
        {12, "100.00", "30.00", "0", "70.00"},  // closings count in no month
        {13, "70.00", "2.00", "7.00", "75.00"},
        {14, "75.00", "75.00", "0", "0"},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(calcula(c.mes, "1")) << c.mes;
        EXPECT_EQ(linhasOrdenadas(c.mes), caminho(kConta, 1, "F", c.si, c.c, c.d, c.sf)) << "MES " << c.mes;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(BalanceteTest, ClosingPeriodWithoutFinalClosingEntryKeepsItsRowsAndSaysWhy) {
    analitica(kConta);
    empresa(2, "CÂMARA MUNICIPAL", 20);
    lanc(1, kConta, D(6, 15), 4, "100.00", "0");
    lanc(1, kConta, D(12, 31), 32, "0", "100.00");
    lanc(2, kConta, D(12, 31), 34, "0", "1.00");  // another entity's closing does not count

    struct Caso {
        int mes;
        const char* texto;
    };
    const Caso casos[] = {
        {13, "Não foi encontrado nenhum lançamento de encerramento! Portanto não será possível calcular o balancete!"},
        {14, "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o balancete!"},
    };
    for (const Caso& c : casos) {
        linhaGravada(c.mes, 1, kConta, "12.34");
        const auto antes = linhasOrdenadas(c.mes);
        prompts.shown.clear();
        const TCalculoBalancete r = calcula(c.mes, "1");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.recusa, c.texto) << "the refusal's reason comes back";
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().caption, "Atenção");
        EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
        EXPECT_EQ(prompts.last().text, c.texto);
        EXPECT_EQ(linhasOrdenadas(c.mes), antes) << c.mes;
    }
}

TEST_F(BalanceteTest, ChartNeedingUpdateIsReportedAndNothingIsTouched) {
    analitica(kConta);
    db().execute("INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('222000000', 'S')");  // no N1
    lanc(1, kConta, D(3, 5), 4, "1.00", "0");
    linhaGravada(3, 1, kConta, "55.00");

    const TCalculoBalancete r = calcula(3, "1");
    EXPECT_FALSE(r);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text,
              "É necessário atualizar o plano de contas! Entre no módulo de prestação de contas Rezere, no menu "
              "plano de contas, opção atualizar plano, e efetue a atualização! ");
    EXPECT_EQ(r.recusa, prompts.last().text);
    EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
    EXPECT_EQ(linhasOrdenadas(3), (std::vector<Linha>{L(kConta, 1, "", "55.00", "0", "0", "55.00")}));
}

TEST_F(BalanceteTest, AccountMissingFromTheChartGetsItsOwnRowsOnly) {
    analitica(kConta);
    lanc(1, "999999999", D(4, 1), 4, "3.00", "0", "F");
    lanc(1, "999999999", D(4, 2), 4, "0", "1.00");

    ASSERT_TRUE(calcula(4, "1"));
    EXPECT_EQ(linhasOrdenadas(4), (std::vector<Linha>{L("999999999", 1, "-", "0", "1.00", "0", "-1.00"),
                                                      L("999999999", 1, "F", "0", "0", "3.00", "3.00")}));
}

TEST_F(BalanceteTest, OpeningThatCancelsOutStillGivesARowAndLaterEntriesGiveNone) {
    analitica("111010101");
    analitica("211010101");
    lanc(1, "111010101", D(1, 10), 4, "50.00", "0");
    lanc(1, "111010101", D(1, 20), 4, "0", "50.00");
    lanc(1, "211010101", D(3, 1), 4, "9.00", "0");  // after February

    ASSERT_TRUE(calcula(2, "1"));
    EXPECT_EQ(linhasOrdenadas(2), caminho("111010101", 1, "-", "0", "0", "0", "0"));
}

TEST_F(BalanceteTest, EntityWithoutEntriesEndsWithoutRows) {
    empresa(2, "CÂMARA MUNICIPAL", 20);
    analitica(kConta);
    lanc(2, kConta, D(5, 3), 4, "1.00", "0");
    linhaGravada(5, 1, kConta, "10.00");
    linhaGravada(5, 2, kConta, "20.00");

    ASSERT_TRUE(calcula(5, "1"));
    EXPECT_EQ(linhasOrdenadas(5), (std::vector<Linha>{L(kConta, 2, "", "20.00", "0", "0", "20.00")}));
}

TEST_F(BalanceteTest, AmountsAreExactToTheCent) {
    analitica("111010101");
    analitica("211010101");
    for (int i = 0; i < 10; ++i) lanc(1, "111010101", D(7, 1 + i), 4, "0.10", "0");
    lanc(1, "111010101", D(7, 20), 4, "0.20", "0.01");
    lanc(1, "211010101", D(6, 30), 4, "9999999999999.99", "0");
    lanc(1, "211010101", D(6, 30), 4, "9999999999999.99", "0");
    lanc(1, "211010101", D(7, 31), 4, "0", "0.01");

    ASSERT_TRUE(calcula(7, "1"));
    auto v = linhas(7);
    auto acha = [&](const std::string& balco) {
        auto it = std::find_if(v.begin(), v.end(), [&](const Linha& l) { return l.balco == balco; });
        return it == v.end() ? Linha{} : *it;
    };
    EXPECT_EQ(acha("111010101"), L("111010101", 1, "-", "0", "0.01", "1.20", "1.19"));
    EXPECT_EQ(acha("211010101"), L("211010101", 1, "-", "19999999999999.98", "0.01", "0", "19999999999999.97"));
}

TEST_F(BalanceteTest, GroupedEntitiesAreStoredUnderTheParameterRowsEntity) {
    empresa(2, "CÂMARA MUNICIPAL", 10);
    empresa(3, "INSTITUTO DE PREVIDÊNCIA", 20);
    analitica(kConta, "F");
    lanc(1, kConta, D(3, 1), 4, "100.00", "0");
    lanc(2, kConta, D(3, 2), 4, "0", "30.00");
    lanc(3, kConta, D(3, 3), 4, "999.00", "0");

    struct Caso {
        const char *est, *tipoBalanc, *entidade;
        int ug;            // entity the rows are stored under
        const char *c, *d, *sf;
        std::vector<int> restantes;  // loaded rows (UG) left in place
    };
    const Caso casos[] = {
        // The group of code 10 (entities 1 and 2), computed for either of them.
        {"SP", "G", "2", 1, "30.00", "100.00", "70.00", {3}},
        {"SP", "G", "1", 1, "30.00", "100.00", "70.00", {3}},
        // Another code than the parameter row's entity: alone.
        {"SP", "G", "3", 3, "0", "999.00", "999.00", {1, 2}},
        // No grouping outside SP or without "G".
        {"SP", "I", "2", 2, "30.00", "0", "-30.00", {1, 3}},
        {"MG", "G", "2", 2, "30.00", "0", "-30.00", {1, 3}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.est) + " " + c.tipoBalanc + " entity " + c.entidade);
        db().execute("DELETE FROM CONPLA_TCE_MES");
        parametros(c.est, c.tipoBalanc);
        for (int ug : {1, 2, 3}) linhaGravada(3, ug, "888000000", "7.00");

        ASSERT_TRUE(calcula(3, c.entidade));
        std::vector<Linha> esperado = caminho(kConta, c.ug, "F", "0", c.c, c.d, c.sf);
        for (int ug : c.restantes) esperado.push_back(L("888000000", ug, "", "7.00", "0", "0", "7.00"));
        EXPECT_EQ(linhasOrdenadas(3), ordena(esperado));
    }
}

TEST_F(BalanceteTest, GroupedCalculationRefusesAnEntityWithoutRezereCode) {
    parametros("SP", "G");
    empresa(2, "CÂMARA MUNICIPAL", std::nullopt);
    empresa(3, "INSTITUTO DE PREVIDÊNCIA", 0);
    analitica(kConta);
    lanc(2, kConta, D(3, 1), 4, "1.00", "0");

    struct Caso {
        const char* entidade;
        const char* inicio;
    };
    const Caso casos[] = {
        {"2", "A entidade 2 - CÂMARA MUNICIPAL está sem o código REZERE!"},
        {"3", "A entidade 3 - INSTITUTO DE PREVIDÊNCIA está sem o código REZERE!"},
        {"7", "A entidade 7 não está cadastrada!"},
    };
    for (const Caso& c : casos) {
        db().execute("DELETE FROM CONPLA_TCE_MES");
        for (int ug : {1, 2, 3, 7}) linhaGravada(3, ug, kConta, "5.00");
        const auto antes = linhasOrdenadas(3);
        prompts.shown.clear();
        const TCalculoBalancete r = calcula(3, c.entidade);
        EXPECT_FALSE(r) << c.entidade;
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().text.rfind(c.inicio, 0), 0u) << prompts.last().text;
        EXPECT_EQ(r.recusa, prompts.last().text);
        EXPECT_EQ(linhasOrdenadas(3), antes) << c.entidade;
    }
}

TEST_F(BalanceteTest, RefusedRowUndoesTheWholePeriod) {
    analitica(kConta);
    lanc(1, kConta, D(3, 1), 4, "1.00", "0");
    linhaGravada(3, 1, kConta, "44.00");
    db().execute("CREATE EXCEPTION E_TESTE_RECUSA 'linha recusada'");
    db().execute("CREATE TRIGGER TESTE_RECUSA FOR CONPLA_TCE_MES BEFORE INSERT AS BEGIN "
                 "IF (NEW.BALCO = '111010101') THEN EXCEPTION E_TESTE_RECUSA; END");
    const auto antes = linhasOrdenadas(3);

    EXPECT_THROW(calcula(3, "1"), plat::DbError);
    EXPECT_EQ(linhasOrdenadas(3), antes);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text.rfind("Atenção: O seguinte erro ocorreu: \n\n", 0), 0u);
    EXPECT_NE(prompts.last().text.find("linha recusada"), std::string::npos);
    EXPECT_NE(prompts.last().text.find("\n\nOperação Cancelada !!!"), std::string::npos);
}

TEST_F(BalanceteTest, InsideTheWritersTransactionTheRowsStandOrFallWithIt) {
    analitica(kConta);
    lanc(1, kConta, D(3, 1), 4, "1.00", "0");
    linhaGravada(3, 1, kConta, "44.00");
    const auto antes = linhasOrdenadas(3);

    plat::Database& conexao = inst.dm().Conexao.database();
    TRANSACAO = conexao.startTransaction();
    ASSERT_TRUE(calcula(3, "1"));
    EXPECT_TRUE(TRANSACAO.active());
    EXPECT_EQ(conexao.scalar("SELECT SUM(DEBIT) FROM CONPLA_TCE_MES WHERE MES = 3 AND BALCO = ?", {kConta}).asMoney(),
              plat::Money(1));
    // A refusal inside the transaction leaves it usable.
    EXPECT_FALSE(calcula(13, "1"));
    EXPECT_TRUE(TRANSACAO.active());
    TRANSACAO.rollback();
    EXPECT_EQ(linhasOrdenadas(3), antes);
}

// Where the journal or the chart is not what the court's chart promises, the
// rows still add up: nothing is taken twice or lost.
TEST_F(BalanceteTest, EntriesOnSyntheticAccountsBlankIndicatorsAndNullAmountsAddUp) {
    analitica(kConta);
    lanc(1, kConta, D(3, 1), 4, "100.00", "0");
    lanc(1, "111010100", D(3, 1), 4, "5.00", "0");  // posted on the synthetic account above
    lanc(1, kConta, D(3, 2), 4, "2.00", "0", " ");   // blank indicator, same row as none
    lanc(1, kConta, D(2, 1), 4, "10.00", nullptr);   // no credit amount at all

    ASSERT_TRUE(calcula(3, "1"));
    std::vector<Linha> esperado;
    for (int k = 1; k <= 5; ++k) esperado.push_back(L(ancestral(kConta, k), 1, "-", "10.00", "0", "107.00", "117.00"));
    esperado.push_back(L(kConta, 1, "-", "10.00", "0", "102.00", "112.00"));
    EXPECT_EQ(linhasOrdenadas(3), ordena(esperado));
}

TEST_F(BalanceteTest, UnmarkedCallerDecidesTheGroupingItself) {
    empresa(2, "CÂMARA MUNICIPAL", 10);
    parametros("SP", "G");
    analitica(kConta);
    lanc(1, kConta, D(3, 1), 4, "100.00", "0");
    lanc(2, kConta, D(3, 2), 4, "0", "30.00");

    TfrmBalanceteREZERE f;
    ASSERT_TRUE(f.CALCULA_BALANCETE(3, BALANCETE_ISOLADO, "2"));
    EXPECT_EQ(linhasOrdenadas(3), caminho(kConta, 2, "-", "0", "30.00", "0", "-30.00"));

    f.CALCULA_MESMO_CODREZERE = true;
    f.CODREZERE = 0;
    EXPECT_FALSE(f.CALCULA_BALANCETE(3, BALANCETE_ISOLADO, "2"));
    EXPECT_EQ(linhasOrdenadas(3), caminho(kConta, 2, "-", "0", "30.00", "0", "-30.00"));

    f.CODREZERE = 10;
    ASSERT_TRUE(f.CALCULA_BALANCETE(3, BALANCETE_ISOLADO, "2"));
    EXPECT_EQ(linhasOrdenadas(3), caminho(kConta, 1, "-", "0", "30.00", "100.00", "70.00"));
}

// Only the begin and end of steps, in order.
std::vector<std::string> passos(const testsupport::ScriptedProgress& p) {
    std::vector<std::string> v;
    for (const std::string& l : p.log)
        if (l == "end" || l.rfind("begin:", 0) == 0) v.push_back(l);
    return v;
}

TEST_F(BalanceteTest, WaitPanelIsRemovedOnEveryWayOut) {
    analitica(kConta);
    lanc(1, kConta, D(3, 1), 4, "1.00", "0");
    testsupport::ScriptedProgress progresso;
    TfrmBalanceteREZERE f(nullptr, &progresso);
    f.Tag = TAG_BALANCETE_GERACAO;

    EXPECT_TRUE(f.CALCULA_BALANCETE(3, BALANCETE_ISOLADO, "1"));
    EXPECT_FALSE(f.CALCULA_BALANCETE(14, BALANCETE_ISOLADO, "1"));
    db().execute("CREATE EXCEPTION E_TESTE_RECUSA 'linha recusada'");
    db().execute("CREATE TRIGGER TESTE_RECUSA FOR CONPLA_TCE_MES BEFORE INSERT AS BEGIN "
                 "EXCEPTION E_TESTE_RECUSA; END");
    EXPECT_THROW(f.CALCULA_BALANCETE(3, BALANCETE_ISOLADO, "1"), plat::DbError);
    const std::string inicio = std::string("begin:") + TfrmBalanceteREZERE::TEXTO_CALCULANDO;
    EXPECT_EQ(passos(progresso), (std::vector<std::string>{inicio, "end", inicio, "end", inicio, "end"}));
    EXPECT_EQ(progresso.depth, 0);
    EXPECT_EQ(progresso.maxDepth, 1);
}

TEST_F(BalanceteTest, ReportsTheRowsWrittenAsTheStepsPositionInsideItsStep) {
    analitica(kConta);
    analitica("111010102");
    lanc(1, kConta, D(3, 1), 4, "1.00", "0");
    lanc(1, "111010102", D(3, 2), 4, "2.00", "0");
    testsupport::ScriptedProgress progresso;
    ASSERT_TRUE(calcula(3, "1", &progresso));
    // Five synthetic accounts and the two posting accounts.
    ASSERT_EQ(linhas(3).size(), 7u);
    std::vector<std::pair<int, int>> esperado;
    for (int k = 0; k <= 7; ++k) esperado.emplace_back(7, k);
    EXPECT_EQ(progresso.steps, esperado);
    EXPECT_EQ(progresso.log.front(), std::string("begin:") + TfrmBalanceteREZERE::TEXTO_CALCULANDO);
    EXPECT_EQ(progresso.log.back(), "end");
    // A poll per row read and per row written.
    EXPECT_EQ(progresso.polls, 7 + 7);
}

// Wherever the cancel comes, reading the journal or writing the rows, the
// period keeps its earlier rows; the request stays for the caller.
TEST_F(BalanceteTest, CancelSeenAtAnyPollLeavesThePeriodAsItWas) {
    analitica(kConta);
    analitica("111010102");
    lanc(1, kConta, D(3, 1), 4, "1.00", "0");
    lanc(1, "111010102", D(3, 2), 4, "2.00", "0");
    linhaGravada(3, 1, kConta, "44.00");
    const auto antes = linhasOrdenadas(3);

    for (int poll : {1, 2, 3, 6, 9}) {
        SCOPED_TRACE("cancel at poll " + std::to_string(poll));
        testsupport::ScriptedProgress progresso;
        progresso.cancelAt = {poll};
        const TCalculoBalancete r = calcula(3, "1", &progresso);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.recusa, "") << "a cancel is no refusal";
        EXPECT_EQ(progresso.polls, poll);
        EXPECT_TRUE(progresso.requested());
        EXPECT_EQ(progresso.clears, 0);
        EXPECT_EQ(progresso.depth, 0);
        EXPECT_EQ(linhasOrdenadas(3), antes);
    }
    EXPECT_TRUE(prompts.shown.empty());

    // Inside the writer's transaction only the calculation's own work goes.
    plat::Database& conexao = inst.dm().Conexao.database();
    TRANSACAO = conexao.startTransaction();
    conexao.execute("DELETE FROM CONPLA_TCE_MES WHERE MES = 3 AND UG = 1");
    testsupport::ScriptedProgress progresso;
    progresso.cancelAt = {6};
    EXPECT_FALSE(calcula(3, "1", &progresso));
    EXPECT_TRUE(TRANSACAO.active());
    EXPECT_EQ(conexao.scalar("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE MES = 3").asInt(), 0);
    TRANSACAO.rollback();
    EXPECT_EQ(linhasOrdenadas(3), antes);
}

TEST_F(BalanceteTest, InvalidArgumentsChangeNothing) {
    analitica(kConta);
    lanc(1, kConta, D(3, 1), 4, "1.00", "0");
    linhaGravada(3, 1, kConta, "44.00");
    const auto antes = linhasOrdenadas(3);
    EXPECT_THROW(calcula(0, "1"), std::invalid_argument);
    EXPECT_THROW(calcula(15, "1"), std::invalid_argument);
    EXPECT_THROW(calcula(3, "1 OR 1=1"), std::invalid_argument);
    EXPECT_THROW(calcula(3, ""), std::invalid_argument);
    EXPECT_EQ(linhasOrdenadas(3), antes);
}

}  // namespace
}  // namespace balancete_teste
