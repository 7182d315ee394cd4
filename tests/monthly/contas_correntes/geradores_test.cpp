// Every kind is found by its generator's name, the driver's way to it.

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

// The table skips 13, so it holds 34 names for numbers 1 to 12 and 14 to 35.
TEST(CcGeradores, CadaNomeDaSuaDescricao) {
    const std::pair<int, const char*> nomes[] = {
        {1, "GERA_CC_DISPONIBILIDADE_FINANCEIRA"},
        {2, "GERA_CC_DOMICILIO_BANCARIO"},
        {3, "GERA_CC_CREDOR_FORNECEDOR"},
        {4, "GERA_CC_IDENTIFICADOR_RECEITAS"},
        {5, "GERA_CC_RECEITA_ARRECADAR"},
        {6, "GERA_CC_PREVISAO_RECEITA_ORCAMENTARIA"},
        {7, "GERA_CC_DOTACAO_ORCAMENTARIA"},
        {8, "GERA_CC_ALTERACAO_DOTACAO_ORCAMENTARIA"},
        {9, "GERA_CC_EMISSAO_EMPENHO"},
        {10, "GERA_CC_REFORCO_EMPENHO"},
        {11, "GERA_CC_ANULACAO_EMPENHO"},
        {12, "GERA_CC_CRONOGRAMA_DESEMBOLSO_MENSAL"},
        {14, "GERA_CC_VENCIMENTO_EMPENHO"},
        {15, "GERA_CC_INSCRICAO_RP_NAO_PROCESSADO"},
        {16, "GERA_CC_PAGAMENTO_EMPENHO"},
        {17, "GERA_CC_CANCELAMENTO_RP"},
        {18, "GERA_CC_ARRECADACAO_DIARIA"},
        {19, "GERA_CC_CONCESSAO_ADIANTAMENTOS"},
        {20, "GERA_CC_UTILIZADO_ADIANTAMENTOS"},
        {21, "GERA_CC_DEVOLUCAO_ADIANTAMENTOS"},
        {22, "GERA_CC_CONCESSAO_CONVENIOS"},
        {23, "GERA_CC_RECEBIMENTO_CONVENIOS"},
        {24, "GERA_CC_QUITACAO_CONVENIOS"},
        {25, "GERA_CC_CONTRATOS"},
        {26, "GERA_CC_PRE_EMPENHO"},
        {27, "GERA_CC_DOTACAO_UTILIZADA"},
        {28, "GERA_CC_EMPENHO_EMITIDO"},
        {29, "GERA_CC_LIQUIDACAO_EMPENHO"},
        {30, "GERA_CC_ORGAO_RECEBEDOR"},
        {31, "GERA_CC_TRANSFERENCIA_PREVIDENCIARIA"},
        {32, "GERA_CC_ORGAO_CONCESSOR"},
        {33, "GERA_CC_CRONOGRAMA_TRANSFERENCIAS_FINANCEIRAS"},
        {34, "GERA_CC_CRONOGRAMA_TRANSFERENCIAS_PREVIDENCIARIAS"},
        {35, "GERA_CC_ANTECIPACAO_RECEITA_ORCAMENTARIA"},
    };
    // Checks the registry size first, so that a registered kind missing from the table is caught
    // as well.
    ASSERT_EQ(TIPOS().size(), std::size(nomes));
    for (size_t k = 0; k < std::size(nomes); ++k) {
        // Labels any failure inside the loop with the name being looked up.
        SCOPED_TRACE(nomes[k].second);
        // Uses the string overload of TIPO, not the numeric one the fixture uses. The name must
        // match exactly.
        const TTipoContaCorrente* t = TIPO(std::string(nomes[k].second));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->numero, nomes[k].first);
    }
    // A name that no kind has yields nullptr rather than a fallback kind.
    EXPECT_EQ(TIPO(std::string("GERA_CC_INEXISTENTE")), nullptr);
}

}  // namespace
}  // namespace cc_teste
