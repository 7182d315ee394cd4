// The demo installation that the README's run command creates must give a
// Balancos file whose statements are filled: a guard for the demo generator
// and the writer together.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/configuracao.h"
#include "app/dm.h"
#include "balancete/UContasAnuais.h"
#include "platform/inifile.h"
#include "platform/win1252.h"
#include "support/demo.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace fs = std::filesystem;

namespace {

TEST(DemoInstallation, JointBalancosOfTheDemoHasEveryStatementFilled) {
    testsupport::qtApp();
    testsupport::TempDir dir;
    const std::string pasta = (dir / "demo").string();
    ASSERT_TRUE(testsupport::copiaDemo(GERA_DEMO, pasta, "--journal-rows 3000 --seed 11"));

    testsupport::ScriptedPrompts prompts;
    DEFINE_DIRETORIO_PROGRAMA(pasta + "/");
    {
        TDM dm;
        dm.QrCliente.open();
        CGC_MUNICIPIO = dm.QrCliente.fieldByName("CGC").asString();
        dm.QrCliente.close();
        DIRETORIO_ANUAL.clear();
        TContasAnuais c(dm);
        c.FormShow();
        c.TIPO_PACOTE = "CONJUNTO";
        c.BALANCOS_MARCADO = true;
        ASSERT_EQ(c.GERAR(), TResultadoAnual::Gerado) << (prompts.shown.empty() ? "" : prompts.last().text);
        dm.Conexao.close();
        dm.ConexaoPCASP.close();
    }
    DEFINE_DIRETORIO_PROGRAMA("");

    const fs::path arquivo = fs::path(pasta) / "XML" / "2013" / "REZERE_BALANCO_CONJUNTO_2013.XML";
    ASSERT_TRUE(fs::exists(arquivo));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo, testsupport::testSchema("balancete/xsd/balancos.xsd")),
              "");
    const std::string texto = plat::win1252::toUtf8(testsupport::readFile(arquivo));
    // The prefecture's block: the statements the demo's journal feeds.
    for (const char* e : {"ReceitaPrevistaAtualizada", "TotalDespesaEmpenhada", "SaldoExercAnterior",
                          "TotalDespesaOrcamentaria", "SaldoExercAtual", "TotalAtivoPermanente",
                          "TotalVariacoesAtivas", "TotalVariacoesPassivas"}) {
        const std::string abre = std::string("<") + e + ">";
        const size_t p = texto.find(abre);
        ASSERT_NE(p, std::string::npos) << e;
        EXPECT_NE(texto.compare(p + abre.size(), 5, "0.00<"), 0) << e << " is empty in the demo";
    }
}

}  // namespace
