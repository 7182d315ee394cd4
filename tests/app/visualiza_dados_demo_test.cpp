// The demo that the README's run command creates: each January file prints
// the report the README names for it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/relatorio_xml.h"
#include "app/ui/visualiza_dados.h"
#include "support/demo.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

namespace fs = std::filesystem;

namespace {

#ifdef GERA_DEMO
// Built only when GERA_DEMO is defined; it names the demo generator that copiaDemo runs.
TEST(DemoDoRelatorio, CadaArquivoDeJaneiroImprimeOSeu) {
    testsupport::qtApp();
    testsupport::TempDir dir;
    const fs::path demo = dir / "demo";
    // The fixed seed and row count make the generated files the same on every run.
    ASSERT_TRUE(testsupport::copiaDemo(GERA_DEMO, demo.string(), "--journal-rows 2000 --seed 5"));

    testsupport::ScriptedPrompts prompts;
    DEFINE_DIRETORIO_PROGRAMA(demo.string() + "/");
    ANO_EXERCICIO = "2013";
    DEFINE_NOMES_XSD("2013");
    CGC_MUNICIPIO = "46.123.456/0001-40";
    {
        TDM dm;
        std::optional<plat::PagePlan> plano;
        // Instead of showing a preview, the report's page layout is captured in plano.
        TImpressoraXmlTela::DEFINE_MOSTRA([&](const plat::BandedReport& r, QWidget*) { plano = r.layout(); });
        const struct {
            const char* arquivo;
            TRelatorioXml relatorio;
            const char* linha;  // an element of a printed row
        } casos[] = {
            {"BALANCETE-ISOLADO-01-2013.XML", TRelatorioXml::CONTA_CONTABIL, "CONTA"},
            {"CONTAS-CORRENTES-ISOLADO-01-2013.XML", TRelatorioXml::RELATORIO_CONTA, "CORRENTE"},
            {"CADASTROS-CONTABEIS-01-2013.XML", TRelatorioXml::CADASTROS, "CORRENTE"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.arquivo);
            plano.reset();
            // Index 0 answers the grouping question with CONTA. Only the contas-correntes file
            // asks it.
            prompts.choices = {0};
            TImpressoraXmlTela impressora(dm, nullptr);
            TVisualizaDadosXml v(dm, impressora, plat::silentProgress());
            EXPECT_EQ(v.VISUALIZA((demo / "XML" / "2013" / c.arquivo).string()), TSituacaoVisualizacao::Impresso)
                << (prompts.shown.empty() ? "" : prompts.shown.back().text);
            EXPECT_EQ(v.impresso(), c.relatorio);
            ASSERT_TRUE(plano);
            // Page 0 holds at least one item of a printed row, and CLNT1 has text.
            EXPECT_FALSE(plano->named(0, c.linha).empty());
            EXPECT_FALSE(plano->named(0, "CLNT1").front()->text.empty());
        }
        EXPECT_TRUE(prompts.shown.empty());
        // Restores the default show and then resets the program folder, so later tests start
        // without the demo.
        TImpressoraXmlTela::DEFINE_MOSTRA({});
        dm.Conexao.close();
    }
    DEFINE_DIRETORIO_PROGRAMA("");
}
#endif

}  // namespace
