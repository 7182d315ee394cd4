// The demo that the README's run command creates: the viewer offers its
// January files, validates each against the demo's collector without asking
// anything, and shows each as a tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rezere_ini.h"
#include "app/xml_edit.h"
#include "support/scripted_prompts.h"
#include "support/demo.h"
#include "support/testdb.h"

namespace fs = std::filesystem;

namespace {

#ifdef GERA_DEMO
TEST(DemoDoVisor, TheJanuaryFilesAreOfferedValidatedAndShown) {
    testsupport::TempDir dir;
    const fs::path demo = dir / "demo";
    // copiaDemo builds the demo into the temporary folder with a fixed row count and seed. The
    // assertion stops the test there, so nothing below runs against an empty folder.
    ASSERT_TRUE(testsupport::copiaDemo(GERA_DEMO, demo.string(), "--journal-rows 2000 --seed 5"));

    testsupport::ScriptedPrompts prompts;
    // The trailing slash matters because every expected path below is built by appending to
    // demo.string() + "/". For example, the collector folder is expected as demo +
    // "/Rezere/Coletor/".
    DEFINE_DIRETORIO_PROGRAMA(demo.string() + "/");
    ANO_EXERCICIO = "2013";
    // The schema names are set for the same year as ANO_EXERCICIO, so validation looks for the
    // 2013 schemas.
    DEFINE_NOMES_XSD("2013");
    // The municipality's section is the one the demo's database names.
    CGC_MUNICIPIO = "46.123.456/0001-40";
    EXPECT_EQ(TRezereIni::DO_EXERCICIO().FILEPRODUCAO(), demo.string() + "/Rezere/Coletor/");

    const std::vector<std::string> recentes = TEditorXml::ARQUIVOS_RECENTES();
    std::vector<std::string> nomes;
    for (const std::string& r : recentes) nomes.push_back(fs::path(r).filename().string());
    // Only the sorted file names are compared, so neither the order of the recent list nor the
    // folder part of each path affects the check.
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(nomes, (std::vector<std::string>{"BALANCETE-ISOLADO-01-2013.XML", "CADASTROS-CONTABEIS-01-2013.XML",
                                               "CONTAS-CORRENTES-ISOLADO-01-2013.XML"}));
    EXPECT_EQ(TEditorXml::PASTA_INICIAL(), (demo / "XML" / "2013").string() + "/");
    for (const std::string& arquivo : recentes) {
        SCOPED_TRACE(arquivo);
        // Clearing before each file leaves only that file's messages. Exactly one "Arquivo
        // validado!" and no question proves validation asked nothing.
        prompts.shown.clear();
        const TResultadoValidacao r = TEditorXml().VALIDA(arquivo);
        EXPECT_EQ(r.situacao, TSituacaoValidacao::Valido);
        // rfind with position 0 is a prefix test: the schema used must lie under the demo's xsd
        // folder.
        EXPECT_EQ(r.schema.rfind(demo.string() + "/Rezere/Coletor/cfg/Parametros/xsd/", 0), 0u) << r.schema;
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Arquivo validado!"});
        EXPECT_EQ(ESTADO_ANALISE(arquivo).painel1, "OK");
        const auto arvore = TArvoreXml::LE(arquivo);
        EXPECT_FALSE(arvore->erro());
        EXPECT_GT(arvore->tamanho(), 50u);
    }
    // The program folder is reset so later tests in the same process do not inherit a path into
    // this test's folder.
    DEFINE_DIRETORIO_PROGRAMA("");
}
#endif

}  // namespace
