// Points of the kinds where a small journal shows what the document must say:
// the zero-total check of the budget kinds by their own category rule, the
// comparison key without the application code when the vínculo is off, a
// blank vínculo pair that ends the run, the entity's REZERE code of the
// stored rows, kind (1)'s row check order and the rows of unknown entities
// in the row check of kinds (1) to (3), kind (12)'s loaded application code
// and kind (34)'s contribution code kept as written.

#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;
using Detalhe = std::map<std::string, plat::Value>;

size_t ocorrencias(const std::string& texto, const std::string& parte) {
    size_t n = 0;
    for (size_t at = 0; (at = texto.find(parte, at)) != std::string::npos; at += parte.size()) ++n;
    return n;
}

struct Fidelidade : Base {
    void SetUp() override {
        Base::SetUp();
        conta("111110200", "(1)");
        conta("621310200", "(5)");
        conta("621310300", "(6)");
        conta("522110100", "(7)");
        conta("522120100", "(8)");
        conta("522130100", "(12)");
        conta("711110133", "(33)");
        conta("711110134", "(34)");
        inst.pcasp().execute(
            "INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) VALUES ('11120200', 'SP', '2013', 'A', 'S')");
    }
    static Detalhe orcamento(const std::string& catec) {
        return {{"CODLO", "010101"},   {"CDFUNCAO", "10"},   {"CDSUBFUNCAO", "301"}, {"CDPROGRAMA", "0001"},
                {"CDPROJATIV", "2001"}, {"CDCATEC", catec},   {"FONGRUPO", "01"},     {"VINGRUPO", "110"},
                {"VINCODIGO", "000"},   {"DATA_XML", Date{2013, 2, 5}}};
    }
};

// ---- the zero-total check of kinds (7) and (8) ---------------------------------------

// Kind (7) takes the whole category with the vínculo and its first 9
// characters without; kind (8) always its first 9. Categories that offset
// within their first 9 characters are one zero group there.
struct CasoZeroDotacao {
    const char* nome;
    int numero;
    const char* balco;
    bool usaVinculo;
    bool conversao;
    std::vector<std::string> linhas;  // the groups' lines, in order
};
void PrintTo(const CasoZeroDotacao& c, std::ostream* os) { *os << c.nome; }

struct ZeroDotacao : Fidelidade, ::testing::WithParamInterface<CasoZeroDotacao> {};

TEST_P(ZeroDotacao, CategoriaDoTipo) {
    const CasoZeroDotacao& c = GetParam();
    Detalhe a = orcamento("3.3.90.30.01"), b = orcamento("3.3.90.30.02");
    lanca(1, c.balco, Date{2013, 3, 5}, 4, "10", "0", a);
    lanca(1, c.balco, Date{2013, 3, 6}, 4, "0", "10", b);
    g->VERIFICA_DETALHAMENTO = true;
    g->CONVERSAO_DIARIO = c.conversao;
    prepara(3);
    ctx.USA_VINCULO = c.usaVinculo;
    gera(c.numero);
    std::vector<std::string> r;
    for (const std::string& l : memo())
        if (l.rfind("CONTA CORRENTE: ", 0) == 0) r.push_back(l);
    EXPECT_EQ(r, c.linhas);
    EXPECT_EQ(memoTem("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS "), !c.linhas.empty());
    EXPECT_EQ(g->lstArqs().back().estado, c.linhas.empty() ? ESTADO_GERADO : ESTADO_DADOS_INCORRETOS);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ZeroDotacao,
    ::testing::Values(
        CasoZeroDotacao{"Dotacao7ComVinculoCategoriaInteira",
                        7,
                        "522110100",
                        true,
                        false,
                        {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522110100; ORGAO: 10; UO: 5; UE: 7; FUNÇÃO: 10; "
                         "SUBFUNÇÃO: 301; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.30.01; FONTE: 01; VINCULO: "
                         "110.000 == SALDO: 10.00",
                         "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 522110100; ORGAO: 10; UO: 5; UE: 7; FUNÇÃO: 10; "
                         "SUBFUNÇÃO: 301; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.30.02; FONTE: 01; VINCULO: "
                         "110.000 == SALDO: -10.00"}},
        CasoZeroDotacao{"Dotacao7SemVinculoNoveCaracteres", 7, "522110100", false, true, {}},
        CasoZeroDotacao{"Alteracao8SempreNoveCaracteres", 8, "522120100", true, true, {}}),
    [](const ::testing::TestParamInfo<CasoZeroDotacao>& i) { return std::string(i.param.nome); });

// ---- the comparison key without the vínculo -------------------------------------------

// February's row was sent while the vínculo was on; in March it is off, the
// new row has no application code and still finds February's.
struct CasoChaveSemVinculo {
    const char* nome;
    int numero;
    const char* balco;
    const char* tabela;
    Detalhe diario;
    Detalhe guardado;
};
void PrintTo(const CasoChaveSemVinculo& c, std::ostream* os) { *os << c.nome; }

struct ChaveSemVinculo : Fidelidade, ::testing::WithParamInterface<CasoChaveSemVinculo> {};

TEST_P(ChaveSemVinculo, AcheOMesAnteriorComCodigo) {
    const CasoChaveSemVinculo& c = GetParam();
    lanca(1, c.balco, Date{2013, 2, 5}, 4, "10", "0", c.diario);
    lanca(1, c.balco, Date{2013, 3, 5}, 4, "1", "0", c.diario);
    Detalhe chave = c.guardado;
    chave["CODIGOAPLICACAO"] = "110000";
    guardado(c.tabela, 1, "02", "2013", c.balco, "10", chave);
    g->verificasaldo = true;
    prepara(3);
    ctx.USA_VINCULO = ctx.USA_VINCULO_PREVRECORC = ctx.USA_VINCULO_CRODES = false;
    gera(c.numero);
    EXPECT_EQ(linhas(c.tabela, "COALESCE(CODIGOAPLICACAO, '-')"),
              (std::vector<std::string>{"-|10.00 D|0.00|1.00|11.00 D"}));
    EXPECT_TRUE(memo().empty()) << memo().front();
}

const Detalhe kReceita{{"CODRE", "11120200"}, {"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"},
                       {"MES", "03"}};
const Detalhe kDotacao{{"ORGAO", 10},        {"UO", 5},
                       {"UE", 7},            {"FUNCAO", "10"},
                       {"SUBFUNCAO", "301"}, {"PROGRAMA", "0001"},
                       {"ACAO", "2001"},     {"CLASSIFICACAO", "33903000"},
                       {"FONTERECURSOS", "01"}};

Detalhe com(Detalhe d, const Detalhe& mais) {
    for (const auto& [k, v] : mais) d[k] = v;
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ChaveSemVinculo,
    ::testing::Values(
        CasoChaveSemVinculo{"ReceitaArrecadar5",
                            5,
                            "621310200",
                            "ADP_CCR_ARRECRECEITA",
                            kReceita,
                            {{"FONTERECURSOS", "01"}, {"CLASSIFICACAO", "11120200"}}},
        CasoChaveSemVinculo{"PrevisaoReceita6",
                            6,
                            "621310300",
                            "ADP_CCR_PREVRECORC",
                            kReceita,
                            {{"FONTERECURSOS", "01"}, {"CLASSIFICACAO", "11120200"}, {"MESPREV", 3}}},
        CasoChaveSemVinculo{"Dotacao7", 7, "522110100", "ADP_CCR_DOTACAOORC",
                            Fidelidade::orcamento("3.3.90.30.01"), kDotacao},
        CasoChaveSemVinculo{"Alteracao8", 8, "522120100", "ADP_CCR_ALTERACAODOTACAO",
                            Fidelidade::orcamento("3.3.90.30.01"),
                            com(kDotacao, {{"DATAPUBLICACAOATO", "2013-02-05"}})},
        CasoChaveSemVinculo{"Cronograma12",
                            12,
                            "522130100",
                            "ADP_CCR_CRODES",
                            {{"FONGRUPO", "01"}, {"GRUPO_DES", "3"}, {"MES", "03"}, {"VINGRUPO", "110"},
                             {"VINCODIGO", "000"}},
                            {{"GRUPODESPESA", 3}, {"FONTERECURSOS", "01"}, {"MESCRODES", 3}}}),
    [](const ::testing::TestParamInfo<CasoChaveSemVinculo>& i) { return std::string(i.param.nome); });

// ---- a blank vínculo pair where the vínculo applies ------------------------------------

// Blanks are not the "000" of a missing pair: the group goes to the check,
// which cannot read it as a number, and the run ends with the kind's month
// as it was.
struct CasoParBranco {
    const char* nome;
    int numero;
    const char* balco;
    const char* tabela;
    const char* rotulo;
    Detalhe diario;
};
void PrintTo(const CasoParBranco& c, std::ostream* os) { *os << c.nome; }

struct ParBranco : Fidelidade, ::testing::WithParamInterface<CasoParBranco> {};

TEST_P(ParBranco, TerminaNomeandoOGrupo) {
    const CasoParBranco& c = GetParam();
    Detalhe d = c.diario;
    d["VINGRUPO"] = "   ";
    d["VINCODIGO"] = "   ";
    lanca(1, c.balco, Date{2013, 3, 5}, 4, "10", "0", d);
    guardado(c.tabela, 1, "03", "2013", c.balco, "4", {});
    prepara(3);
    ctx.USA_VINCULO = ctx.USA_VINCULO_PREVRECORC = ctx.USA_VINCULO_CRODES = true;
    try {
        gera(c.numero);
        FAIL() << "no conversion error";
    } catch (const ErroConversao& e) {
        const std::string t = e.what();
        EXPECT_NE(t.find(c.rotulo), std::string::npos) << t;
        EXPECT_NE(t.find("VINGRUPO"), std::string::npos) << t;
    }
    EXPECT_EQ(linhas(c.tabela, "CONTACONTABIL"), (std::vector<std::string>{std::string(c.balco) + "|0.00 D|0.00|4.00|4.00 D"}));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ParBranco,
    ::testing::Values(
        CasoParBranco{"ReceitaArrecadar5", 5, "621310200", "ADP_CCR_ARRECRECEITA", "(5)ReceitaArrecadar", kReceita},
        CasoParBranco{"PrevisaoReceita6", 6, "621310300", "ADP_CCR_PREVRECORC", "(6)PrevisãoReceitaOrçamentária",
                      kReceita},
        CasoParBranco{"Dotacao7", 7, "522110100", "ADP_CCR_DOTACAOORC", "(7)DotaçãoOrçamentária",
                      Fidelidade::orcamento("3.3.90.30.01")},
        CasoParBranco{"Alteracao8", 8, "522120100", "ADP_CCR_ALTERACAODOTACAO", "(8)AlteraçãoDotaçãoOrçamentária",
                      Fidelidade::orcamento("3.3.90.30.01")},
        CasoParBranco{"Cronograma12", 12, "522130100", "ADP_CCR_CRODES", "(12)CronogramaDesembolsoMensal",
                      {{"FONGRUPO", "01"}, {"GRUPO_DES", "3"}, {"MES", "03"}}},
        CasoParBranco{"CronogramaFinanceiro33", 33, "711110133", "ADP_CCR_CROTRANFIN",
                      "(33)CronogramaTransferenciasFinanceiras",
                      {{"ORGAOCONCESSOR", "1"}, {"ORGAORECEBEDOR", "2"}, {"FONGRUPO", "5"}, {"MES", "3"}}},
        CasoParBranco{"CronogramaPrevidenciario34", 34, "711110134", "ADP_CCR_CROTRANPREV",
                      "(34)CronogramaTransferenciasPrevidenciarias",
                      {{"ORGAOCONCESSOR", "1"}, {"ORGAORECEBEDOR", "2"}, {"FONGRUPO", "5"}, {"MES", "3"},
                       {"ANO_DOC", "2013"}}}),
    [](const ::testing::TestParamInfo<CasoParBranco>& i) { return std::string(i.param.nome); });

// ---- kind (12)'s stored application code ------------------------------------------------

TEST_F(Fidelidade, CronogramaCarregadoComCodigoSemOVinculo) {
    guardado("ADP_CCR_CRODES", 2, "03", "2013", "522130100", "5",
             {{"GRUPODESPESA", 3}, {"FONTERECURSOS", "01"}, {"CODIGOAPLICACAO", "110000"}, {"MESCRODES", 3}});
    TGeracaoMensal::BALANCETE_CONJUNTO = true;
    prepara(3);
    ctx.USA_VINCULO_CRODES = false;
    gera(12);
    const std::string x = xml();
    EXPECT_EQ(ocorrencias(x, "<CronogramaDesembolsoMensal>"), 1u);
    EXPECT_EQ(ocorrencias(x, "<CodigoAplicacao>110000</CodigoAplicacao>"), 1u) << x;
}

// ---- the entity's REZERE code of a stored row --------------------------------------------

// The code of an entity with budget data; 0 for one without.
TEST_F(Fidelidade, EntidadeRezereSoDeEntidadeComOrcamento) {
    db().execute("DELETE FROM DESORC");
    db().execute("INSERT INTO DESORC (CODIGO, EMPRESA) VALUES (1, 2)");
    for (int ug : {1, 2}) {
        TGeracaoMensal::EMPRESA_SELECIONADA = std::to_string(ug);
        lanca(ug, "213110100", Date{2013, 3, 5}, 4, "10", "0", {{"FORN_TIPO", "1"}, {"FORN_IDENT", "123"}});
        prepara(3);
        gera(3);
    }
    const auto rezere = [&](int ug) {
        return db().scalar("SELECT ENTIDADE_REZERE FROM ADP_CCR_FORNECEDOR WHERE ENTIDADE_ZORV = ?", {ug}).asInt();
    };
    EXPECT_EQ(rezere(1), 0);
    EXPECT_EQ(rezere(2), 20);
}

// ---- the row check of kinds (1) to (3) ----------------------------------------------------

// Kind (1) orders its listed rows by control, event, group, entry type and
// history.
TEST_F(Fidelidade, DisponibilidadeListaNaOrdemDasCincoColunas) {
    const auto entrada = [&](const char* balco, const char* evento) {
        db().execute(
            "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, SEQUENCIA, EVENTO, GRUPO, DISCRI, FONGRUPO, "
            "VINGRUPO) VALUES (1, ?, ?, 4, 10, 0, 7, ?, 1, 'H', '01', '110')",
            {balco, Date{2013, 3, 5}, evento});
    };
    entrada("111110100", "2.2.2");
    entrada("111110200", "1.1.1");
    prepara(3);
    gera(1);
    std::vector<std::string> r;
    for (const std::string& l : memo())
        if (l.rfind("TIPO DE LANÇAMENTO: ", 0) == 0) r.push_back(l);
    EXPECT_EQ(r, (std::vector<std::string>{
                     "TIPO DE LANÇAMENTO: LANÇ.ROTINA MENSAL -- EVENTO: 1.1.1 -- GRUPO: 1 -- CONTROLE: 7",
                     "TIPO DE LANÇAMENTO: LANÇ.ROTINA MENSAL -- EVENTO: 2.2.2 -- GRUPO: 1 -- CONTROLE: 7"}));
}

// The row check reads the journal with the chart only: a row of an entity
// the registers do not know is listed too.
struct CasoEntidadeDesconhecida {
    const char* nome;
    int numero;
    const char* balco;
    Detalhe diario;  // one detail column left out
};
void PrintTo(const CasoEntidadeDesconhecida& c, std::ostream* os) { *os << c.nome; }

struct EntidadeDesconhecida : Fidelidade, ::testing::WithParamInterface<CasoEntidadeDesconhecida> {};

TEST_P(EntidadeDesconhecida, ListadaNaVerificacao) {
    const CasoEntidadeDesconhecida& c = GetParam();
    lanca(99, c.balco, Date{2013, 3, 5}, 4, "10", "0", c.diario);
    const int linha = sequencia;
    TGeracaoMensal::EMPRESA_SELECIONADA = "";
    g->gravatabela = false;
    prepara(3);
    try {
        gera(c.numero);
    } catch (const plat::DbError&) {
        // Without an entity chosen the later steps may fail; the check ran first.
    }
    EXPECT_TRUE(memoTem("-- CONTROLE: " + std::to_string(linha)));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EntidadeDesconhecida,
    ::testing::Values(
        CasoEntidadeDesconhecida{"Disponibilidade1", 1, "111110200", {{"VINGRUPO", "110"}, {"VINCODIGO", "000"}}},
        CasoEntidadeDesconhecida{"Bancario2", 2, "111110100", {{"BANCO", "001"}, {"CONTA_XML", "123"}}},
        CasoEntidadeDesconhecida{"Fornecedor3", 3, "213110100", {{"FORN_IDENT", "123"}}}),
    [](const ::testing::TestParamInfo<CasoEntidadeDesconhecida>& i) { return std::string(i.param.nome); });

// ---- kind (34)'s contribution code ------------------------------------------------------

// The code as the journal has it: "4" stays "4" and finds the row loaded
// from a file that wrote 4; it is still read as a number.
TEST_F(Fidelidade, ContribuicaoGuardadaComoLida) {
    const Detalhe d{{"ORGAOCONCESSOR", "1"}, {"ORGAORECEBEDOR", "2"}, {"FONGRUPO", "5"},
                    {"MES", "3"},            {"ANO_DOC", "2013"},     {"CODCONTRIBUICAO", "4"}};
    lanca(1, "711110134", Date{2013, 2, 5}, 4, "10", "0", d);
    lanca(1, "711110134", Date{2013, 3, 5}, 4, "1", "0", d);
    guardado("ADP_CCR_CROTRANPREV", 1, "02", "2013", "711110134", "10",
             {{"ORGAOCONCESSOR", 1}, {"ORGAORECEBEDOR", 2}, {"FONTERECURSOS", "05"}, {"CODIGOCONTRIBUICAO", "4"},
              {"EXERCICIOCOMPETENCIA", "00"}, {"MESCROTRANPREV", 3}});
    g->verificasaldo = true;
    prepara(3);
    ctx.USA_VINCULO = false;
    gera(34);
    EXPECT_EQ(linhas("ADP_CCR_CROTRANPREV", "CODIGOCONTRIBUICAO"),
              (std::vector<std::string>{"4|10.00 D|0.00|1.00|11.00 D"}));
    EXPECT_TRUE(memo().empty()) << memo().front();
    EXPECT_EQ(ocorrencias(xml(), "<CodigoContribuicao>4</CodigoContribuicao>"), 1u);
}

}  // namespace
}  // namespace cc_teste
