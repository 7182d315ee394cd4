// Kinds (10) and (11) group the journal alike and differ only in their
// accounts: a run reads their month groups together, each kind taking the
// groups of its own accounts as the engine tells them. Each kind writes what
// its own statement gives: the same rows as when it reads alone, with an
// account of both, of one only, written with a trailing blank in the journal
// or, under a case-insensitive collation, in another case.

#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

struct Caso {
    const char* nome;
    bool contaSemMaiusculas;  // BALCO of the journal compared without case
    // Each kind's March rows, by hand: "NUMBER|opening|credit|debit|closing".
    std::vector<std::string> reforco, anulacao;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

struct CcLeituraPartilhada : Base, ::testing::WithParamInterface<Caso> {
    void SetUp() override {
        Base::SetUp();
        if (GetParam().contaSemMaiusculas) {
            db().execute("CREATE DOMAIN D_TESTE_CONTA AS VARCHAR(18) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
            db().execute("ALTER TABLE CONDIA_TCE ALTER BALCO TYPE D_TESTE_CONTA");
        }
        // Beside the fixture's (10) and (11) accounts: one of both kinds and
        // one of (10) that the journal writes in lower case.
        conta("52292010A", "(10)(11)");
        conta("52292010B", "(10)");
        empenho(1, "52292010A", Date{2013, 2, 10}, "10", "0", "E1");
        empenho(1, "52292010A ", Date{2013, 3, 10}, "3", "0", "E1");
        empenho(1, "52292010a", Date{2013, 3, 11}, "4", "0", "E2");
        empenho(1, "52292010B", Date{2013, 3, 12}, "5", "0", "E3");
        empenho(1, "522920101", Date{2013, 3, 13}, "6", "0", "E4");
        empenho(1, "522920102", Date{2013, 3, 14}, "7", "1", "E5");
        TGeracaoMensal::EMPRESA_SELECIONADA = "1";
    }

    struct Escrito {
        std::vector<std::string> reforco, anulacao, memo;
    };
    Escrito gerado(bool partilhada) {
        prepara(3);
        const std::vector<const TTipoContaCorrente*> tipos{TIPO(10), TIPO(11)};
        if (partilhada) {
            PLANEJA_LEITURAS(ctx, tipos);
            EXPECT_EQ(ctx.LEITURAS_PARTILHADAS.size(), 1u);
        }
        g->Memo1.Clear();
        gera(10);
        gera(11);
        // The last kind to read it let it go.
        EXPECT_TRUE(ctx.LEITURAS_PARTILHADAS.empty());
        return {linhas("ADP_CCR_REFORCOEMPENHO", "CONTACONTABIL||'/'||NUMEROEMPENHO"),
                linhas("ADP_CCR_ANULACAOEMPENHO", "CONTACONTABIL||'/'||NUMEROEMPENHO"), memo()};
    }
};

TEST_P(CcLeituraPartilhada, CadaTipoEscreveOQueLeriaSozinho) {
    const Escrito juntos = gerado(true);
    const Escrito sos = gerado(false);
    EXPECT_EQ(juntos.reforco, sos.reforco);
    EXPECT_EQ(juntos.anulacao, sos.anulacao);
    EXPECT_EQ(juntos.memo, sos.memo);
    EXPECT_EQ(juntos.reforco, GetParam().reforco);
    EXPECT_EQ(juntos.anulacao, GetParam().anulacao);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CcLeituraPartilhada,
    ::testing::Values(
        // The blank at the end is the chart's account, written as the
        // month's entries hold it; the lower case is another account, of no
        // kind.
        Caso{"ColacaoPadrao",
             false,
             {"52292010A /E1|10.00 D|0.00|3.00|13.00 D", "52292010B/E3|0.00 D|0.00|5.00|5.00 D",
              "522920101/E4|0.00 D|0.00|6.00|6.00 D"},
             {"52292010A /E1|10.00 D|0.00|3.00|13.00 D", "522920102/E5|0.00 D|1.00|7.00|6.00 D"}},
        // Without case the lower case is the chart's account too.
        Caso{"ContaSemMaiusculas",
             true,
             {"52292010A /E1|10.00 D|0.00|3.00|13.00 D", "52292010a/E2|0.00 D|0.00|4.00|4.00 D",
              "52292010B/E3|0.00 D|0.00|5.00|5.00 D", "522920101/E4|0.00 D|0.00|6.00|6.00 D"},
             {"52292010A /E1|10.00 D|0.00|3.00|13.00 D", "52292010a/E2|0.00 D|0.00|4.00|4.00 D",
              "522920102/E5|0.00 D|1.00|7.00|6.00 D"}}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace cc_teste
