// The data routines of the PPA, LDO and LOA documents on the hand-worked
// plan, with a small budget and revenue estimates beside it.

#include <gtest/gtest.h>

#include <algorithm>

#include "dados_teste.h"
#include "fixture_planejamento.h"
#include "planning/FuncoesInicial.h"
#include "platform/silentabort.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;

// Members are initialized in declaration order. dm refers into amb and f is built from dm, so this
// order is required.
struct Documentos : ::testing::Test {
    Ambiente amb;
    TDM& dm = amb.dm();
    FuncoesInicial f{dm};
    void SetUp() override {
        orcamento(amb.db());
        sumario(dm);
    }
    // Reads one field of dm.Sumario as text.
    std::string soma(const char* c) { return campo(dm.Sumario, c); }
};

TEST_F(Documentos, LdoTotalsOfTheLdosYear) {
    f.CARREGA_TOTAIS_PROGRAMAS();
    // 0005 is no LDO program, 0003 was removed in 2012; type B before type A.
    EXPECT_EQ(linhas(dm.CdsPrograma, {"PROGRAMA", "TIPOPROGRAMA", "TOTALPROG"}),
              (Linhas{"0001|-|441.00", "0002|-|4.00", "0004|-|200.00"}));
    EXPECT_EQ(soma("TOTALPROGRAMA"), "645.00");
    EXPECT_EQ(soma("QTDPROGRAMAS"), "3");
}

TEST_F(Documentos, LdoOutsideThePlanLeavesTheTotalsEmpty) {
    // ANOINI 2015 puts the LDO's year outside the PPA 2010–2013. The programs stay, but each total
    // is empty and the sum is 0.00.
    amb.db().execute("UPDATE PPA_CADASTRO SET ANOINI = '2015' WHERE CODLEI = 2");
    f.CARREGA_TOTAIS_PROGRAMAS();
    EXPECT_EQ(linhas(dm.CdsPrograma, {"PROGRAMA", "TOTALPROG"}), (Linhas{"0001|-", "0002|-", "0004|-"}));
    EXPECT_EQ(soma("TOTALPROGRAMA"), "0.00");
}

TEST_F(Documentos, BudgetProgramsWithTheirCodesAndAllotments) {
    f.CARREGA_PROGRAMAS_ORCAMENTO();
    EXPECT_EQ(linhas(dm.CdsPrograma, {"PROGRAMA", "TIPOPROGRAMA", "ORGAO", "UO", "UE", "TOTALPROG", "CODPROG"}),
              (Linhas{"0001|B|77|5|9|1500.00|-", "0004|A|77|5|9|300.00|-"}));
    EXPECT_EQ(soma("TOTALPROGRAMA"), "1800.00");
}

TEST_F(Documentos, BudgetProgramsPollTheCancel) {
    int polls = 0;
    // The callback answers true from its second poll. The load throws SilentAbort and leaves
    // CdsPrograma empty.
    FuncoesInicial g(dm, [&] { return ++polls >= 2; });
    EXPECT_THROW(g.CARREGA_PROGRAMAS_ORCAMENTO(), plat::SilentAbort);
    EXPECT_EQ(dm.CdsPrograma.recordCount(), 0);
}

TEST_F(Documentos, IndicatorsOfAProgramNumberAtACut) {
    // 0001 gives 10 (meta 1), 5 (meta 3 as altered by law 10) and 4 (meta 9 of law 11). 0004,
    // included by law 10 in force 01.06.2012, has nothing at 01.01.2012.
    f.CARREGA_METAS_PROGRAMA("0001", "30.04.2013");
    EXPECT_EQ(linhas(dm.CdsMetasPPA, {"CODPROG", "INDICADOR", "INDICER"}),
              (Linhas{"1|Taxa de cobertura|10.00", "1|Indicador alterado|5.00", "1|Nova meta do quadrimestre|4.00"}));
    f.CARREGA_METAS_PROGRAMA("0004", "01.01.2012");
    EXPECT_TRUE(dm.CdsMetasPPA.isEmpty());
}

// A budget line's program '0001 ' meets the register's '0001' as the engine
// compares texts, but its number is no integer: the refusal says so in
// Portuguese, naming the text.
TEST_F(Documentos, ProgramNumberWithABlankIsRefusedInPortuguese) {
    try {
        f.CARREGA_METAS_PROGRAMA("0001 ", "30.04.2013");
        ADD_FAILURE() << "no refusal";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "'0001 ' não é um número inteiro válido (o código do programa deve ter só "
                                         "algarismos, sem brancos)");
    }
}

TEST_F(Documentos, ActionDataByFunctionalKey) {
    // The FUNCIONAL key joins entity, unit code, program and project, as in 1.010203.0001.2001.
    // Action 102 (removed by law 11) and actions 106 and 107 (laws 12 and 13) are absent.
    f.CARREGA_DADOS_ACOES("PPA", "A", "04", "2013");
    EXPECT_EQ(linhas(dm.CdsDadosAcao, {"FUNCIONAL", "CODACAO", "META1", "VALOR1", "VALOR4"}),
              (Linhas{"1.010203.0001.1001|103|1.00|5.00|20.00", "1.010203.0001.2001|101|2.00|101.00|401.00",
                      "1.010203.0002.2004|108|1.00|1.00|4.00", "1.010203.0004.2003|104|1.00|50.00|200.00",
                      "1.010203.0005.1002|105|1.00|7.00|28.00"}));
    EXPECT_EQ(soma("QTDDADOSACAO"), "5");
    EXPECT_EQ(soma("TOTALACAO"), "1634.00");
}

TEST_F(Documentos, TwoActionsOfOneKeyAreOneRecord) {
    // Action 110 shares 0001/2001 with action 101 under other function codes. Row [1] merges the
    // two, so VALOR1 is 101 + 1 = 102.
    acao(amb.db(), 110, 1, "2001", "NV", 1, 1, "10", "301");
    f.CARREGA_DADOS_ACOES("PPA", "A", "04", "2013");
    EXPECT_EQ(linhas(dm.CdsDadosAcao, {"FUNCIONAL", "VALOR1", "META2"})[1], "1.010203.0001.2001|102.00|5.00");
}

TEST_F(Documentos, BudgetTargetsOfTheLdosYear) {
    // Set to zero first, so the 1850 checked below comes from this load alone: 1500 + 50 + 300.
    dm.Sumario.fieldByName("TOTALACAO") = plat::Money(0);
    f.CARREGA_METAS_ACAO();
    EXPECT_EQ(linhas(dm.CdsDadosAcao, {"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "META1",
                                       "META2", "VALOR1"}),
              (Linhas{"77|5|9|04|122|0001|2001|4.00|-|1500.00", "77|5|9|04|122|0009|2999|0.00|-|50.00",
                      "77|5|9|12|361|0004|2003|0.00|-|300.00"}));
    EXPECT_EQ(soma("TOTALACAO"), "1850.00");
    EXPECT_EQ(soma("QTDDADOSACAO"), "3");
}

TEST_F(Documentos, RevenueByCategory) {
    f.CARREGA_RECEITAS();
    Linhas r = linhas(dm.CdsReceita, {"CODIGO", "RECEITADEDUCAO", "TIPO", "ANO1"});
    // Sorted, because the order of the rows is not under test.
    std::sort(r.begin(), r.end());
    EXPECT_EQ(r, (Linhas{"11000000|1|INDIRETA|5.00", "17000000|1|DIRETA|100.00", "17000000|2|INDIRETA|-10.00"}));
    EXPECT_EQ(soma("TOTALRECEITA"), "420.00");
}

}  // namespace
}  // namespace plano_teste
