// Kinds (12) and (14) to (17): the disbursement schedule's application code
// and source, and the commitment stages' groups by day, their comparison of
// a zero opening with the month sent before, and kind (17)'s groups without
// the commitment's number.

#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

// Before each test, links the five accounts to kinds (12) and (14) to (17), the kinds these tests
// generate.
struct Estagios : Base {
    void SetUp() override {
        Base::SetUp();
        conta("522130100", "(12)");
        conta("531100000", "(14)");
        conta("531200000", "(15)");
        conta("631100000", "(16)");
        conta("631200000", "(17)");
    }
    // The commitment detail of an entry: document number, commitment year 2013, the commitment's
    // day and CODLO "010101".
    static std::map<std::string, plat::Value> empenhoDe(const char* ndoc, Date dia) {
        return {{"NDOC", ndoc}, {"ANO_DOC", "2013"}, {"DATA_XML", dia}, {"CODLO", "010101"}};
    }
};

struct Estagio {
    const char* nome;
    int numero;
    const char* conta;
    const char* tabela;
    const char* colunaData;
    const char* prefixoS5;  // "" when a zero opening is not compared
};
void PrintTo(const Estagio& e, std::ostream* os) { *os << e.nome; }

// Kind (14) has an empty prefix because its zero opening is not compared with the month sent
// before.
const Estagio kEstagios[] = {
    {"Vencimento14", 14, "531100000", "ADP_CCR_VENCIMENTOEMPENHO", "DATAVENCIMENTO", ""},
    {"Inscricao15", 15, "531200000", "ADP_CCR_RPNPROCESSADO", "DATAINSCRICAO", "INSCRICAORPNAOPROCESSADO(15): "},
    {"Pagamento16", 16, "631100000", "ADP_CCR_PAGEMPENHO", "DATAPAGAMENTO", "PAGAMENTOEMPENHO(16): "},
    {"Cancelamento17", 17, "631200000", "ADP_CCR_CANCELRP", "DATACANCELAMENTO", "CANCELAMENTORP(17): "}};

struct EstagiosCasos : Estagios, ::testing::WithParamInterface<Estagio> {};

TEST_P(EstagiosCasos, UmaLinhaPorDiaDoEmpenho) {
    const Estagio& e = GetParam();
    // Two entries on 5 March (10 and 2) and one on 9 March (4), all on commitment 1. They group by
    // day into 12.00 and 4.00, each closing as a debit.
    lanca(1, e.conta, Date{2013, 3, 5}, 4, "10", "0", empenhoDe("1", Date{2013, 3, 5}));
    lanca(1, e.conta, Date{2013, 3, 5}, 4, "2", "0", empenhoDe("1", Date{2013, 3, 5}));
    lanca(1, e.conta, Date{2013, 3, 9}, 4, "4", "0", empenhoDe("1", Date{2013, 3, 9}));
    prepara(3);
    gera(e.numero);
    // A zero opening takes the side of the account's class.
    const std::string zero = e.conta[0] == '5' ? "0.00 D" : "0.00 C";
    EXPECT_EQ(linhas(e.tabela, e.colunaData),
              (std::vector<std::string>{"2013-03-05|" + zero + "|0.00|12.00|12.00 D",
                                        "2013-03-09|" + zero + "|0.00|4.00|4.00 D"}));
}

TEST_P(EstagiosCasos, AberturaZeroComparadaSoForaDoVencimento) {
    const Estagio& e = GetParam();
    const Date dia{2013, 2, 10};
    // In February, a debit of 10 and a credit of 10 net to zero, so March opens at 0.00.
    // February's stored row says 7, which gives the reported mismatch of 7.00 against 0.00.
    lanca(1, e.conta, dia, 4, "10", "0", empenhoDe("1", dia));
    lanca(1, e.conta, Date{2013, 2, 20}, 4, "0", "10", empenhoDe("1", dia));
    lanca(1, e.conta, Date{2013, 3, 5}, 4, "5", "0", empenhoDe("1", dia));
    guardado(e.tabela, 1, "02", "2013", e.conta, "7",
             {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"NUMEROEMPENHO", "1"}, {"ANOEMPENHO", "2013"},
              {e.colunaData, "2013-02-10"}});
    // Turns on the comparison with the previous month's stored rows.
    g->verificasaldo = true;
    prepara(3);
    gera(e.numero);
    // Kind (14) must stay silent. Kinds (15) to (17) each log one mismatch line with their own
    // prefix.
    if (std::string(e.prefixoS5).empty()) {
        EXPECT_TRUE(memo().empty()) << memo().front();
    } else {
        ASSERT_EQ(memo().size(), 1u);
        EXPECT_EQ(memo()[0].rfind(std::string(e.prefixoS5) +
                                      "SALDO DO XML ANTERIOR (7.00) DIFERENTE DO SALDO DO DIÁRIO (0.00) ",
                                  0),
                  0u)
            << memo()[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Familia, EstagiosCasos, ::testing::ValuesIn(kEstagios),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Estagios, CancelamentoSemNumeroGuardadoComALinhaENumeroVazio) {
    // The two entries have no NDOC, so kind (17) has no commitment number. Each one still gives a
    // stored row with a NULL number, a memo error line and an empty gen:Numero, without any
    // prompt.
    for (const Date d : {Date{2013, 3, 5}, Date{2013, 3, 6}})
        lanca(1, "631200000", d, 4, "10", "0", {{"ANO_DOC", "2013"}, {"DATA_XML", d}, {"CODLO", "010101"}});
    prepara(3);
    gera(17);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_CANCELRP WHERE NUMEROEMPENHO IS NULL").asInt(), 2);
    size_t linhasNdoc = 0;
    for (const std::string& l : memo())
        linhasNdoc += l == "(17)CANCELAMENTORP - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!";
    EXPECT_EQ(linhasNdoc, 2u);
    const std::string x = xml();
    size_t vazios = 0;
    for (size_t at = 0; (at = x.find("<gen:Numero></gen:Numero>", at)) != std::string::npos; ++at) ++vazios;
    EXPECT_EQ(vazios, 2u) << x;
}

// ---- (12): application code and source ------------------------------------------------------

struct CasoCronograma {
    const char* nome;
    std::map<std::string, plat::Value> detalhe;  // besides GRUPO_DES and MES
    const char* codigo;                          // stored CODIGOAPLICACAO ("<null>")
    const char* fonte;
    std::vector<std::string> log;  // the whole error log
};
void PrintTo(const CasoCronograma& c, std::ostream* os) { *os << c.nome; }

struct CronogramaCasos : Estagios, ::testing::WithParamInterface<CasoCronograma> {};

TEST_P(CronogramaCasos, CodigoDeAplicacaoEFonte) {
    const CasoCronograma& c = GetParam();
    // A copy is taken, so the fixed GRUPO_DES "3" and MES "03" can be added without changing the
    // case's map.
    auto d = c.detalhe;
    d["GRUPO_DES"] = "3";
    d["MES"] = "03";
    lanca(1, "522130100", Date{2013, 3, 5}, 4, "10", "0", d);
    prepara(3);
    ctx.USA_VINCULO_CRODES = true;
    gera(12);
    // COALESCE writes a NULL code as "<null>", which is the marker the cases use for a missing
    // code.
    EXPECT_EQ(linhas("ADP_CCR_CRODES", "COALESCE(CODIGOAPLICACAO, '<null>') || '/' || FONTERECURSOS"),
              (std::vector<std::string>{std::string(c.codigo) + "/" + c.fonte + "|0.00 D|0.00|10.00|10.00 D"}));
    const std::string x = xml();
    // The CodigoAplicacao element is absent exactly when the stored code is NULL.
    EXPECT_EQ(x.find("<CodigoAplicacao>") == std::string::npos, std::string(c.codigo) == "<null>") << x;
    EXPECT_NE(x.find("<FonteRecursos>" + std::string(c.fonte) + "</FonteRecursos>"), std::string::npos) << x;
    EXPECT_EQ(memo(), c.log);
}

using M = std::map<std::string, plat::Value>;

// Group 001 always gives the five-digit code "11000", and a refused split only adds a log line.
// "110" with "000" joins into "110000". The pair 999/999 and a missing pair both store NULL.
// FONGRUPO "7" is stored as "07".
INSTANTIATE_TEST_SUITE_P(
    Casos, CronogramaCasos,
    ::testing::Values(
        // Both checks run: a split the group may not have gives its line, the code stays the fixed one.
        CasoCronograma{"Grupo001DesdobroRecusado",
                       M{{"FONGRUPO", "7"}, {"VINGRUPO", "001"}, {"VINCODIGO", "005"}},
                       "11000",
                       "07",
                       {"(12)CRONOGRAMADESEMBOLSOMENSAL - ERRO: VINCULO 001 005 NÃO PODE POSSUIR DESDOBRO DIFERENTE "
                        "DE 000. Só é permitido desdobro p/ os códigos(100,130,131,200,210,220,230,240,300,400,500,"
                        "600)."}},
        CasoCronograma{"Grupo001Desdobro001", M{{"FONGRUPO", "7"}, {"VINGRUPO", "001"}, {"VINCODIGO", "001"}},
                       "11000", "07", {}},
        CasoCronograma{"GrupoEDesdobro", M{{"FONGRUPO", "07"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}}, "110000",
                       "07", {}},
        CasoCronograma{"SemVinculoNoDiario", M{{"FONGRUPO", "123"}}, "<null>", "123", {}},
        CasoCronograma{"NoveNoveNove", M{{"FONGRUPO", "01"}, {"VINGRUPO", "999"}, {"VINCODIGO", "999"}}, "<null>",
                       "01", {}}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Estagios, CronogramaSemGrupoDeDespesaLinhaEZeroNoItem) {
    // A blank GRUPO_DES is stored as NULL (-1 through COALESCE) and logged as an error. The
    // document writes 0, and the kind ends in ESTADO_DADOS_INCORRETOS.
    lanca(1, "522130100", Date{2013, 3, 5}, 4, "10", "0", {{"FONGRUPO", "01"}, {"GRUPO_DES", " "}, {"MES", "03"}});
    prepara(3);
    gera(12);
    EXPECT_EQ(linhas("ADP_CCR_CRODES", "COALESCE(GRUPODESPESA, -1)"),
              (std::vector<std::string>{"-1|0.00 D|0.00|10.00|10.00 D"}));
    EXPECT_EQ(memo(), (std::vector<std::string>{
                          "(12)CRONOGRAMADESEMBOLSOMENSAL - ERRO: CAMPO \"GRUPO_DES\" DO DIÁRIO RAZÃO NÃO PODE SER "
                          "VAZIO!!!"}));
    EXPECT_NE(xml().find("<GrupoDespesa>0</GrupoDespesa>"), std::string::npos) << xml();
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
}

}  // namespace
}  // namespace cc_teste
