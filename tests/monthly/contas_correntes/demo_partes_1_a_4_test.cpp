// The demo's prefecture details every kind of Partes 1 to 4 in each of
// January to March, generated in order, with an empty log: each kind's
// accounts have rows in every month and those rows carry what the kind
// checks. Its revenue codes written with dots are rewritten by kind (4) up
// to the month's end and no further.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/configuracao.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

namespace cc_demo_partes_1_a_4 {
namespace {

namespace fs = std::filesystem;

class CcDemoPartes14 : public testsupport::DemoSuite<CcDemoPartes14> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }
};

TEST_F(CcDemoPartes14, PrefeituraDeJaneiroAMarcoCadaTipoComItensELogVazio) {
    testsupport::ScriptedPrompts prompts;
    testsupport::TempDir saida;
    const std::string ano = db().scalar("SELECT MEXER FROM CADCLI").asString();
    const int exercicio = std::stoi(ano);
    DEFINE_NOMES_XSD(ano);
    // Codes with dots in March and after it: kind (4)'s work in the demo.
    const std::string comPontos = "SELECT COUNT(*) FROM CONDIA_TCE WHERE CODRE LIKE '%.%' AND DATAE ";
    const plat::Date fimDeMarco{exercicio, 3, 31};
    ASSERT_GT(db().scalar(comPontos + "BETWEEN ? AND ?", {plat::Date{exercicio, 3, 1}, fimDeMarco}).asInt(), 0);
    const int64_t depois = db().scalar(comPontos + "> ?", {fimDeMarco}).asInt();
    ASSERT_GT(depois, 0);

    for (int mes = 1; mes <= 3; ++mes) {
        SCOPED_TRACE(mes);
        TGeracaoMensal g(*dm_);
        TGeracaoMensal::EMPRESA_SELECIONADA = empresaCliente_;
        TGeracaoMensal::ENTIDADE_DESCRITOR =
            db().scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoll(empresaCliente_)}).asString();
        TGeracaoMensal::CODIGO_MUNICIPIO = "3500105";
        TGeracaoMensal::DIRETORIO_XML = saida.str() + "/";
        TGeracaoMensal::VALIDA_LANCAMENTOS = true;
        g.Mes = mes;
        g.TipoPacote = 0;
        g.gravatabela = true;
        ASSERT_TRUE(contas_correntes::GERA_CONTAS_CORRENTES(g));
        EXPECT_TRUE(g.Memo1.empty()) << g.Memo1.Lines().front();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().text;
        const fs::path f = saida / ("BALANCETE-ISOLADO_" + ano + "_0" + std::to_string(mes) + "_" +
                                    TGeracaoMensal::MESES[mes - 1] + "_CONTAS-CORRENTES_A.XML");
        ASSERT_TRUE(fs::exists(f));
        const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
        for (const contas_correntes::TTipoContaCorrente& k : contas_correntes::TIPOS()) {
            if (k.parte > 4) continue;
            EXPECT_NE(t.find("<" + k.item + ">"), std::string::npos) << k.item;
        }
    }
    EXPECT_EQ(db().scalar(comPontos + "<= ?", {fimDeMarco}).asInt(), 0);
    EXPECT_EQ(db().scalar(comPontos + "> ?", {fimDeMarco}).asInt(), depois);
}

}  // namespace
}  // namespace cc_demo_partes_1_a_4
