// The engine's single aggregation against the per-level UNION statements,
// over a random journal: every period, alone and grouped.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixture_balancete.h"

namespace balancete_teste {
namespace {

// Adds entity 2 (code 10) and entity 3 (code 20), plus a random chart and journal from a fixed
// seed.
struct ReferenciaTest : BalanceteFixture {
    std::vector<std::string> lancaveis;  // accounts the journal posts to

    void SetUp() override {
        BalanceteFixture::SetUp();
        empresa(2, "CÂMARA MUNICIPAL", 10);
        empresa(3, "INSTITUTO DE PREVIDÊNCIA", 20);
        // The fixed seed gives the same data on every run, but every draw below depends on the
        // order of the earlier ones, so adding or moving a draw changes all later data.
        std::mt19937 rng(20130101);
        const char* indicadores[] = {nullptr, "F", "P"};

        // Posting accounts of level 6 under a few branches, and level-5 ones
        // with no level 6 below them.
        std::set<std::string> folhas;
        // Draws until there are 24 distinct nine-digit codes: the draws 2,1,02,03,04 give
        // "211020304", and the third digit is always 1.
        while (folhas.size() < 24) {
            char b[16];
            std::snprintf(b, sizeof b, "%d%d%d%02d%02d%02d", 1 + int(rng() % 4), 1 + int(rng() % 2), 1,
                          1 + int(rng() % 3), 1 + int(rng() % 3), 1 + int(rng() % 4));
            folhas.insert(b);
        }
        for (const std::string& f : folhas) analitica(f, indicadores[rng() % 3]);
        // Both codes end in "00", so nivel gives them level 5, with nothing at level 6 below them.
        for (const char* f : {"512010100", "512020100"}) analitica(f, indicadores[rng() % 3]);
        lancaveis.assign(folhas.begin(), folhas.end());
        lancaveis.push_back("512010100");
        lancaveis.push_back("512020100");

        // A seventh-level account: only its posting rows, its six levels
        // above it.
        for (int k = 1; k <= 6; ++k) conta(ancestral("611010101", k), 'S');
        // Inserted by hand because conta fills only N1..N6; N7 holds the account itself.
        db().execute("INSERT INTO CONPLA_TCE (BALCO, TIPO, IDENTIFICADOR_SUP_FINAN, N1, N2, N3, N4, N5, N6, N7) "
                     "VALUES ('61101010101', 'A', 'F', '600000000', '610000000', '611000000', '611010000', "
                     "'611010100', '611010101', '61101010101')");
        lancaveis.push_back("61101010101");
        lancaveis.push_back("999999999");  // not in the chart

        plat::Database& d = db();
        // Every row goes through one prepared statement inside one transaction, committed at the
        // end.
        plat::Transaction tx = d.startTransaction();
        plat::Statement ins = d.prepare(
            "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, ISF) VALUES (?, ?, ?, ?, ?, ?, ?)");
        auto valor = [&]() { return plat::Money::fromRaw(int64_t(rng() % 10000000) * 100); };
        auto lanca = [&](int ug, plat::Date data, int ie) {
            const std::string& conta = lancaveis[rng() % lancaveis.size()];
            // Each row posts one side only; the other side is a zero Money, not null.
            const bool debito = rng() % 2;
            const char* isf = indicadores[rng() % 3];
            ins.execute({ug, conta, data, ie, debito ? valor() : plat::Money(), debito ? plat::Money() : valor(),
                         isf ? plat::Value(isf) : plat::Value()},
                        &tx);
        };
        for (int ug = 1; ug <= 3; ++ug) {
            // Per UG: 20 rows on Jan 1 with IE 1, then 600 rows spread over 2013, then 8 rows each
            // with IE 32, 33 and 34 on Dec 31, which is 644 rows.
            for (int i = 0; i < 20; ++i) lanca(ug, {2013, 1, 1}, 1);
            for (int i = 0; i < 600; ++i) {
                // Offsets 0..364 from Jan 1 cover all of 2013, a non-leap year, so Jan 1 can also
                // be drawn and is then given IE 1.
                plat::Date data = plat::Date{2013, 1, 1}.addDays(int(rng() % 365));
                lanca(ug, data, data.month == 1 && data.day == 1 ? 1 : 4);
            }
            for (int ie : {32, 33, 34})
                for (int i = 0; i < 8; ++i) lanca(ug, {2013, 12, 31}, ie);
        }
        tx.commit();
    }
};

TEST_F(ReferenciaTest, SingleAggregationGivesTheRowsOfThePerLevelStatements) {
    struct Caso {
        const char* tipoBalanc;
        const char* entidade;
        bool agrupado;
    };
    // Entity 2 grouped and entity 3 alone, both under tipo G, and entity 1 alone under tipo I.
    const Caso casos[] = {{"G", "2", true}, {"G", "3", false}, {"I", "1", false}};
    size_t comparadas = 0;
    for (const Caso& c : casos) {
        parametros("SP", c.tipoBalanc);
        for (int mes = 1; mes <= 14; ++mes) {
            SCOPED_TRACE(std::string("entity ") + c.entidade + " MES " + std::to_string(mes));
            // Cleared before each run so that linhas(mes) holds only this calculation's rows.
            db().execute("DELETE FROM CONPLA_TCE_MES");
            ASSERT_TRUE(calcula(mes, c.entidade));
            referencia::Parametros p;
            p.mes = mes;
            p.entidade = c.entidade;
            p.agrupado = c.agrupado;
            // These match entity 1 from the base SetUp and the journal's year.
            p.codrezere = 10;
            p.empresaCliente = "1";
            p.ano = "2013";
            auto esperado = referencia::calcula(db(), p);
            ASSERT_TRUE(esperado.has_value());
            auto obtido = linhas(mes);
            ASSERT_FALSE(obtido.empty());
            EXPECT_EQ(obtido, *esperado);
            // The same, the rows matched by the engine.
            const auto dif = referencia::diferencas(db(), p, c.agrupado ? 1 : std::stoll(c.entidade));
            ASSERT_TRUE(dif.has_value());
            EXPECT_EQ(*dif, std::vector<std::string>{});
            comparadas += obtido.size();
        }
    }
    // Guards against passing with nothing compared: three cases times 14 months must yield more
    // than 1000 rows.
    EXPECT_GT(comparadas, 1000u);
    // The engine must run without showing any prompt.
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
}  // namespace balancete_teste
