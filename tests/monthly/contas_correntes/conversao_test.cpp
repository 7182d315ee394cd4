// A journal value that is no number ends the run naming the kind, the column
// and the value it was converting, whatever an earlier kind converted; any
// other failure of a kind's unit of work reaches the driver as itself.

#include <stdexcept>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

struct CcConversao : Base {
    void SetUp() override {
        Base::SetUp();
        conta("522130100", "(12)");
    }
    void disponibilidade(const char* vingrupo) {
        lanca(1, "111110100", Date{2013, 3, 5}, 4, "10", "0",
              {{"FONGRUPO", "1"}, {"VINGRUPO", vingrupo}, {"VINCODIGO", "000"}});
    }
    void cronograma(const char* grupoDes) {
        lanca(1, "522130100", Date{2013, 3, 5}, 4, "10", "0",
              {{"FONGRUPO", "01"}, {"GRUPO_DES", grupoDes}, {"MES", "03"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    }
    // The failure of a kind that must end with ErroConversao.
    std::string falha(int numero) {
        try {
            gera(numero);
        } catch (const ErroConversao& e) {
            return e.what();
        }
        ADD_FAILURE() << "no conversion error in kind " << numero;
        return {};
    }
};

TEST_F(CcConversao, GrupoDaDespesaDepoisDeUmVinculoConvertido) {
    disponibilidade("110");
    cronograma("X");
    prepara(3);
    gera(1);
    EXPECT_EQ(falha(12),
              "(12)CronogramaDesembolsoMensal: o valor 'X' da coluna GRUPO_DES do diário não é um número "
              "inteiro");
}

TEST_F(CcConversao, VinculoDepoisDeUmGrupoDaDespesaConvertido) {
    cronograma("3");
    disponibilidade("AB");
    prepara(3);
    gera(12);
    EXPECT_EQ(falha(1),
              "(1)DisponibilidadeFinanceira: o valor 'AB' da coluna VINGRUPO do diário não é um número "
              "inteiro");
}

// A kind whose row hook fails with std::invalid_argument after the row's
// numbers were read.
void falhaDeOutraOrigem(TContextoContasCorrentes&, const TTipoContaCorrente&, const plat::ResultSet&, size_t) {
    throw std::invalid_argument("falha fora da conversão");
}

TEST_F(CcConversao, OutraFalhaChegaComoEla) {
    guardado("ADP_CCR_REFORCOEMPENHO", 1, "03", "2013", "522920101", "5", {{"NUMEROEMPENHO", "9"}});
    empenho(1, "522920101", Date{2013, 3, 5}, "10", "0", "1");
    TTipoContaCorrente t = *TIPO(10);
    t.aposLinha = falhaDeOutraOrigem;
    prepara(3);
    try {
        GERA_TIPO(ctx, t);
        FAIL() << "no error";
    } catch (const ErroConversao& e) {
        FAIL() << "told as a conversion: " << e.what();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "falha fora da conversão");
    }
    // The unit of work went back: the month as it was.
    EXPECT_EQ(linhas("ADP_CCR_REFORCOEMPENHO", "NUMEROEMPENHO"),
              (std::vector<std::string>{"9|0.00 D|0.00|5.00|5.00 D"}));
}

}  // namespace
}  // namespace cc_teste
