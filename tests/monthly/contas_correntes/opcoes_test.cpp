// A kind told only as data, with the departures the later kinds take: the
// cancel question before the opening balances and at every row, no
// zero-total check, a message with a prefix of its own, an item without
// Entidade.

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

TTipoContaCorrente vencimento() {
    TTipoContaCorrente t = *TIPO(10);
    t.numero = 14;
    t.tabela = "ADP_CCR_VENCIMENTOEMPENHO";
    t.item = "VencimentoEmpenho";
    t.rotulo = "(14)VencimentoEmpenho";
    t.tag = "ERRO TAG: (14)VENCIMENTOEMPENHO";
    t.prefixoCampo = "(14)VENCIMENTOEMPENHO - ERRO: ";
    t.cancelamento = PontoCancelamento::DentroS3AntesAbertura;
    t.laco = LacoCancelamento::Pergunta;
    t.semS2 = true;
    t.limpaErroAposS2 = false;
    for (TRegraColuna& r : t.regras) {
        if (r.coluna == "NUMEROEMPENHO") r.prefixo = "(14)VENCIMENTOEMPENHO  - ERRO: ";
        if (r.coluna == "DATAEMISSAOREFORCO") r.coluna = "DATAVENCIMENTO";
    }
    t.chaveS5.back() = "DATAVENCIMENTO";
    t.elementos.back() = {"DataVencimento", "DATAVENCIMENTO"};
    return t;
}

struct CcOpcoes : Base {
    void SetUp() override {
        Base::SetUp();
        conta("522920105", "(14)");
    }
};

TEST_F(CcOpcoes, TipoSoDeDadosComAsSuasPartidas) {
    lanca(1, "522920105", Date{2013, 3, 5}, 4, "5", "0",
          {{"ANO_DOC", "2013"}, {"DATA_XML", plat::Value(Date{2013, 3, 5})}, {"CODLO", "010101"}});
    lanca(1, "522920105", Date{2013, 2, 5}, 4, "5", "0", {{"ANO_DOC", "2013"}, {"NDOC", "4"},
                                                          {"DATA_XML", plat::Value(Date{2013, 3, 5})},
                                                          {"CODLO", "010101"}});
    g->VERIFICA_DETALHAMENTO = true;
    prepara(3);
    const TTipoContaCorrente t = vencimento();
    GERA_TIPO(ctx, t);
    EXPECT_TRUE(memoTem("(14)VENCIMENTOEMPENHO  - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    EXPECT_FALSE(memoTem("OBS: OS DETALHAMENTOS"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_VENCIMENTOEMPENHO WHERE MES = '03'").asInt(), 1);
    const std::string x = xml();
    EXPECT_NE(x.find("<DataVencimento>2013-03-05</DataVencimento>"), std::string::npos);
    EXPECT_EQ(x.find("<Entidade>"), std::string::npos);
}

TEST_F(CcOpcoes, PerguntaAntesDaAberturaEEmCadaLinha) {
    guardado("ADP_CCR_VENCIMENTOEMPENHO", 1, "03", "2013", "522920105", "3", {{"NUMEROEMPENHO", "9"}});
    empenho(1, "522920105", Date{2013, 3, 5}, "5", "0", "1");
    prepara(3);
    const TTipoContaCorrente t = vencimento();
    // Asked before the opening balances (No) and again at the row (Yes).
    progresso.cancelAt = {1, 2};
    prompts.answers = {plat::Answer::No, plat::Answer::Yes};
    GERA_TIPO(ctx, t);
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(linhas("ADP_CCR_VENCIMENTOEMPENHO", "NUMEROEMPENHO"),
              (std::vector<std::string>{"9|0.00 D|0.00|3.00|3.00 D"}));
}

}  // namespace
}  // namespace cc_teste
