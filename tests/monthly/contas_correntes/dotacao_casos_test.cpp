// Kinds (7) and (8) where a detail is missing: an entity without its REZERE
// code, a journal row whose budget unit has none, an alteration without its
// act's date, and the earlier-month messages without the vínculo flag.

#include <algorithm>
#include <map>
#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

// One row of the table below: how a kind (7) or (8) journal row is made and generated, and what
// must then be stored, logged and written.
struct CasoDotacao {
    const char* nome;
    int numero;
    std::map<std::string, plat::Value> detalhe;  // replaces the defaults; a null value drops the column
    // When set, entity 1 loses its CODREZERE before anything is posted.
    bool entidadeSemCodigo;
    // Copied into ctx.USA_VINCULO after prepara and before gera, so it cannot be reset by the
    // month's preparation.
    bool usaVinculo;
    bool comparaComAnterior;  // with an opening from February and nothing sent before
    const char* coluna;       // stored column read back
    const char* guardado;     // its value ("<null>")
    std::vector<std::string> comLinhas;                 // pieces some log line holds
    std::vector<std::string> semLinhas;                 // pieces no log line holds
    // Each line is counted with std::count over the exact log lines, so a message written twice
    // fails a count of 1.
    std::vector<std::pair<std::string, size_t>> vezes;  // whole lines and how often
    // Pieces the generated XML must contain somewhere, each checked with find.
    std::vector<std::string> noXml;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CasoDotacao& c, std::ostream* os) { *os << c.nome; }

// Both balance accounts are registered with their kind's label, so either kind finds its rows.
struct CcDotacaoCasos : Base, ::testing::WithParamInterface<CasoDotacao> {
    void SetUp() override {
        Base::SetUp();
        conta("522110100", "(7)");
        conta("522120100", "(8)");
    }
    // Posts one journal row on the given account and date with a full budget classification; extra
    // changes it column by column.
    void orcamento(const std::string& balco, Date data, const char* debito,
                   const std::map<std::string, plat::Value>& extra) {
        std::map<std::string, plat::Value> d{
            {"CODLO", "010101"},     {"CDFUNCAO", "10"},          {"CDSUBFUNCAO", "301"}, {"CDPROGRAMA", "0001"},
            {"CDPROJATIV", "2001"},  {"CDCATEC", "3.3.90.30.00"}, {"FONGRUPO", "01"},     {"VINGRUPO", "110"},
            {"VINCODIGO", "000"},    {"DATA_XML", data}};
        // A null value erases the default, as the AlteracaoSemDataDoAto case does with
        // {"DATA_XML", null}; any other value replaces or adds the column.
        for (const auto& [k, v] : extra) {
            if (v.isNull())
                d.erase(k);
            else
                d[k] = v;
        }
        lanca(1, balco, data, 4, debito, "0", d);
    }
};

TEST_P(CcDotacaoCasos, Caso) {
    const CasoDotacao& c = GetParam();
    // Any number other than 7 is taken as kind (8): its account and its table.
    const std::string balco = c.numero == 7 ? "522110100" : "522120100";
    const char* tabela = c.numero == 7 ? "ADP_CCR_DOTACAOORC" : "ADP_CCR_ALTERACAODOTACAO";
    if (c.entidadeSemCodigo) db().execute("UPDATE TABEMPRESA SET CODREZERE = NULL WHERE EMPRESA = 1");
    // With the comparison, March gives April its opening.
    if (c.comparaComAnterior) orcamento(balco, Date{2013, 3, 1}, "10", c.detalhe);
    // The row under test goes in April when comparing, else in March, and the month prepared below
    // follows it.
    orcamento(balco, c.comparaComAnterior ? Date{2013, 4, 5} : Date{2013, 3, 5}, "4", c.detalhe);
    // The earlier-month comparison runs only when verificasaldo is on, so cases without it log no
    // such message.
    g->verificasaldo = c.comparaComAnterior;
    prepara(c.comparaComAnterior ? 4 : 3);
    ctx.USA_VINCULO = c.usaVinculo;
    gera(c.numero);

    // Only the generated month's rows are read: "04" when comparing, "03" otherwise.
    const auto l = linhas(tabela, c.coluna, c.comparaComAnterior ? "04" : "03");
    ASSERT_EQ(l.size(), 1u);
    // Only the stored column's part before the first '|' is compared; with no '|' the whole line
    // is.
    EXPECT_EQ(l[0].substr(0, l[0].find('|')), c.guardado);
    const std::vector<std::string> log = memo();
    auto algumaTem = [&](const std::string& p) {
        for (const std::string& s : log)
            if (s.find(p) != std::string::npos) return true;
        return false;
    };
    // Pieces are matched inside any line, so a semLinhas piece fails if it appears in any message
    // at all.
    for (const std::string& p : c.comLinhas) EXPECT_TRUE(algumaTem(p)) << p;
    for (const std::string& p : c.semLinhas) EXPECT_FALSE(algumaTem(p)) << p;
    for (const auto& [linha, n] : c.vezes) EXPECT_EQ(size_t(std::count(log.begin(), log.end(), linha)), n) << linha;
    const std::string x = xml();
    for (const std::string& p : c.noXml) EXPECT_NE(x.find(p), std::string::npos) << p << "\n" << x;
}

using M = std::map<std::string, plat::Value>;

// Each case's nome becomes its test name, so names must differ and stay valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CcDotacaoCasos,
    ::testing::Values(
        CasoDotacao{"EntidadeSemCodigoLinhaComAUGELinhaGuardada", 7, M{}, true, true, false, "ORGAO", "<null>",
                    {"(7)DOTAÇÃOORÇAMENTÁRIA - ERRO: CAMPO \"COD. REZERE\" DA ENTIDADE 1 NÃO INFORMADO NAS "
                     "CLASSIFICAÇÕES INICIAIS!!!"},
                    {},
                    {{"**Campo Orgão (UG) não pode ser vazio", 1}},
                    {"<gen:UO>5</gen:UO>"}},
        CasoDotacao{"UnidadeSemCodigoUmaLinhaNoS1", 7, M{{"CODLO", "999999"}}, false, true, false, "UO", "<null>",
                    {"(7)DOTAÇÃOORÇAMENTÁRIA - ERRO: CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO "
                     "NAS CLASSIFICAÇÕES INICIAIS!!!"},
                    {"(UG) não pode"},
                    {{"**Campo Unidade Orçamentária (UO) não pode ser vazio", 1},
                     {"**Campo Unidade Executora (UE) não pode ser vazio", 1}},
                    {"<Funcao>10</Funcao>"}},
        CasoDotacao{"AlteracaoSemDataDoAto", 8, M{{"DATA_XML", plat::Value()}}, false, true, false,
                    "DATAPUBLICACAOATO", "<null>",
                    {"(8)ALTERAÇÃODOTAÇÃOORÇAMENTÁRIA - ERRO: CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER "
                     "VAZIO!!!"},
                    {},
                    {{"**Campo Data da Alteração (DATA_XML) não pode ser vazio", 1}},
                    {"<DataPublicacaoAto></DataPublicacaoAto>"}},
        CasoDotacao{"DotacaoSemVinculoNaoNomeiaClassificacaoNemCodigo", 7, M{}, false, false, true,
                    "CLASSIFICACAO", "33903000",
                    {"DOTACAOORCAMENTARIA(7): DOTAÇÃO >= ORGÃO: 10, UO: 5, UE: 7, FUNÇÃO: 10, SUBFUNÇÃO: 301, "
                     "PROGRAMA: 0001, AÇÃO: 2001, FONTE DE RECURSO: 01, CONTA CONTABIL: 522110100, ENTIDADE ZORV: 1 "
                     "COM SALDO DE 10.00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
                    {"CLASSIFICAÇÃO", "APLICAÇÃO"},
                    {},
                    {}},
        CasoDotacao{"AlteracaoSemVinculoNomeiaAClassificacao", 8, M{{"DATA_XML", Date{2013, 3, 1}}}, false, false,
                    true, "CLASSIFICACAO", "33903000",
                    {"ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= ORGÃO: 10, UO: 5, UE: 7, FUNÇÃO: 10, SUBFUNÇÃO: "
                     "301, PROGRAMA: 0001, AÇÃO: 2001, CLASSIFICAÇÃO: 33903000, FONTE DE RECURSO: 01, DATA PUBL.: "
                     "2013-03-01, CONTA CONTABIL: 522120100, ENTIDADE ZORV: 1 COM SALDO DE 10.00 E NÃO "
                     "ENCONTRANDO NO XML ANTERIOR!"},
                    {"APLICAÇÃO"},
                    {},
                    {}}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace cc_teste
