// Account codes stored in more than one way in the journal: the rows come
// out as the per-level statements make them, the engine matching the codes,
// under the default collation and under a case-insensitive one.

#include <gtest/gtest.h>

#include "fixture_balancete.h"

namespace balancete_teste {
namespace {

using plat::Date;

constexpr const char* kConta = "111110100";  // posting account of level 5, indicator "F"

struct Lancamento {
    const char* balco;
    Date data;
    const char* debito;
    const char* credito;
    const char* isf;
};

struct Caso {
    const char* nome;
    std::vector<Lancamento> diario;
};

const Date kFev{2013, 2, 10}, kMar{2013, 3, 5};
constexpr const char* N = nullptr;

// Each case's entries are entered in the order given; the cases that differ
// only in that order come in pairs.
const Caso kCasos[] = {
    {"trailing blank, plain code first",
     {{kConta, kFev, "7.00", "0", N},
      {"111110100 ", kFev, "0", "1.00", N},
      {kConta, kMar, "3.00", "0", N},
      {"111110100 ", kMar, "7.00", "0", N}}},
    {"trailing blank, blank code first",
     {{"111110100 ", kMar, "7.00", "0", N},
      {kConta, kMar, "3.00", "0", N},
      {"111110100 ", kFev, "0", "1.00", N},
      {kConta, kFev, "7.00", "0", N}}},
    {"trailing blanks only",
     {{"111110100   ", kFev, "5.00", "0", N}, {"111110100 ", kMar, "7.00", "0", N}}},
    {"trailing blank with the entry's own indicators",
     {{kConta, kMar, "2.00", "0", "P"},
      {"111110100 ", kMar, "7.00", "0", "P"},
      {"111110100 ", kMar, "0", "4.00", N},
      {kConta, kFev, "1.00", "0", "F"}}},
    {"leading blank, plain code first",
     {{kConta, kMar, "3.00", "0", N}, {" 111110100", kMar, "7.00", "0", N}, {" 111110100", kFev, "1.00", "0", "P"}}},
    {"leading blank, blank code first",
     {{" 111110100", kFev, "1.00", "0", "P"}, {" 111110100", kMar, "7.00", "0", N}, {kConta, kMar, "3.00", "0", N}}},
    // Null parts of the key: the entry's indicator (taken from the account,
    // or "-" when it has none), the levels below an account of level 3.
    {"null indicators and levels",
     {{"121000000", kFev, "4.00", "0", N},
      {"121000000 ", kMar, "0", "1.50", "F"},
      {"122010101", kMar, "9.00", "0", N},
      {"122010101 ", kFev, "0", "2.00", N},
      {"122010101", kMar, "0", "0.50", "F"}}},
    // A code the chart holds in capitals, posted in small letters: the
    // chart's index decides, as in the statements. (Both forms of one code
    // in a case-insensitive journal have no single answer: the engine
    // compares them with the chart's case through its index, without it
    // elsewhere.)
    {"code in another case than the chart's",
     {{"2121101ab", kMar, "6.00", "0", N}, {"2121101ab ", kFev, "1.00", "0", "P"}, {"2121101ab", kMar, "0", "2.00", "F"}}},
    {"code as the chart holds it", {{"2121101AB", kMar, "0", "2.00", N}, {"2121101AB ", kFev, "5.00", "0", N}}},
    // Not in the chart at all, with and without a trailing blank.
    {"code missing from the chart",
     {{"999999999 ", kMar, "6.00", "0", N}, {"999999999", kMar, "1.00", "0", N}, {"999999999", kFev, "0", "2.00", N}}},
};

struct CodigosTest : BalanceteFixture, ::testing::WithParamInterface<bool> {
    void SetUp() override {
        BalanceteFixture::SetUp();
        if (GetParam()) {
            // Codes compared without case or accents, blank-padded as ever.
            db().execute("CREATE DOMAIN D_BALCO_CI AS VARCHAR(18) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
            db().execute("ALTER TABLE CONDIA_TCE ALTER BALCO TYPE D_BALCO_CI");
        }
        analitica(kConta, "F");
        analitica("121000000", "P");   // level 3: no N4 to N6
        analitica("122010101");        // no indicator anywhere
        analitica("2121101AB", "F");
    }

    void lanca(const Caso& c) {
        db().execute("DELETE FROM CONDIA_TCE");
        for (const Lancamento& l : c.diario) lanc(1, l.balco, l.data, 4, l.debito, l.credito, l.isf);
    }

    // The rows stored for the period whose code the engine finds equal to
    // `balco`.
    std::vector<Linha> linhasDe(int mes, const std::string& balco) {
        std::vector<Linha> v;
        for (const auto& r :
             db().select("SELECT BALCO, UG, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL FROM CONPLA_TCE_MES "
                         "WHERE MES = ? AND BALCO = ? ORDER BY ISF",
                         {mes, balco})
                 .rows)
            v.push_back({r[0].asString(), r[1].asInt(), r[2].asString(), r[3].asMoney(), r[4].asMoney(),
                         r[5].asMoney(), r[6].asMoney()});
        return v;
    }

    // Whether the row, as the engine compares it, is that of `balco`, ISF
    // and the amounts given.
    static void confere(const std::vector<Linha>& v, const std::string& isf, const char* si, const char* c,
                        const char* d, const char* sf) {
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].isf, isf);
        EXPECT_EQ(v[0].saldoInicial, plat::Money::parse(si));
        EXPECT_EQ(v[0].credito, plat::Money::parse(c));
        EXPECT_EQ(v[0].debito, plat::Money::parse(d));
        EXPECT_EQ(v[0].saldoFinal, plat::Money::parse(sf));
    }
};

TEST_P(CodigosTest, RowsAreThoseOfThePerLevelStatements) {
    for (const Caso& c : kCasos) {
        lanca(c);
        for (int mes : {2, 3, 4}) {
            SCOPED_TRACE(std::string(c.nome) + ", MES " + std::to_string(mes));
            ASSERT_TRUE(calcula(mes, "1"));
            referencia::Parametros p;
            p.mes = mes;
            p.entidade = "1";
            p.ano = "2013";
            const auto dif = referencia::diferencas(db(), p, 1);
            ASSERT_TRUE(dif.has_value());
            EXPECT_EQ(*dif, std::vector<std::string>{});
            EXPECT_FALSE(linhas(mes).empty());
        }
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// An account's entries count for every account above it, and its row takes
// the chart's indicator, whichever way each entry stores its code and in
// whichever order they were entered.
TEST_P(CodigosTest, TrailingBlankKeepsTheAmountsOfTheLevelsAbove) {
    for (int caso : {0, 1}) {
        SCOPED_TRACE(kCasos[caso].nome);
        lanca(kCasos[caso]);
        ASSERT_TRUE(calcula(3, "1"));
        for (int k = 1; k <= 4; ++k)
            confere(linhasDe(3, ancestral(kConta, k)), "-", "6.00", "0", "10.00", "16.00");
        confere(linhasDe(3, kConta), "F", "6.00", "0", "10.00", "16.00");
        EXPECT_EQ(linhas(3).size(), 5u);
    }
}

// A leading blank makes another code: its own row, no level above it.
TEST_P(CodigosTest, LeadingBlankIsAnotherCode) {
    lanca(kCasos[4]);
    ASSERT_TRUE(calcula(3, "1"));
    for (int k = 1; k <= 4; ++k) confere(linhasDe(3, ancestral(kConta, k)), "-", "0", "0", "3.00", "3.00");
    confere(linhasDe(3, kConta), "F", "0", "0", "3.00", "3.00");
    const std::vector<Linha> v = linhasDe(3, " 111110100");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].isf, "-");
    EXPECT_EQ(v[0].debito, plat::Money::parse("7.00"));
    EXPECT_EQ(v[1].isf, "P");
    EXPECT_EQ(v[1].saldoInicial, plat::Money::parse("1.00"));
}

INSTANTIATE_TEST_SUITE_P(Collations, CodigosTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("CaseInsensitive") : std::string("Default");
                         });

}  // namespace
}  // namespace balancete_teste
