// The demo's re-send marks of March: the institute's marked loaded rows are
// listed by the marking window's list and written by "Gerar arquivos" into
// the demo's output folder; the prefecture's marked suppliers and commitment
// go into its own re-send file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rezere_ini.h"
#include "loading/CadastrosReenvio.h"
#include "loading/RelacionaReenvio.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/progress.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"

namespace reenvio_demo_teste {
namespace {

namespace fs = std::filesystem;

using testsupport::ocorrencias;

// Runs against a demo database shared by the whole suite, with a scripted prompt recorder so that
// no message box blocks a test.
class ReenvioEntidadeDemo : public testsupport::DemoSuite<ReenvioEntidadeDemo> {
protected:
    // The demo is built once for the suite with a fixed row count and seed, so counts such as the
    // three marked rows are the same on every run.
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 7"); }
    void SetUp() override {
        // If the base SetUp fails fatally, this stops before the schema names are set.
        ASSERT_NO_FATAL_FAILURE(DemoSuite::SetUp());
        DEFINE_NOMES_XSD("2013");
    }

    testsupport::ScriptedPrompts prompts_;
};

TEST_F(ReenvioEntidadeDemo, TresLinhasDoInstitutoListadasEGravadasNaPastaDaDemo) {
    int listadas = 0;
    // Lists the March marks ("03") of each re-send table in turn; every listed row must belong to
    // entity 3, and the total across all tables must be three.
    for (size_t t = 0; t < relaciona_reenvio::TIPOS().size(); ++t) {
        plat::ClientDataSet ds;
        ds.connection = &dm_->Conexao;
        relaciona_reenvio::LISTA(ds, relaciona_reenvio::TABELA(int(t)), "03");
        for (ds.first(); !ds.eof(); ds.next()) {
            EXPECT_EQ(ds.fieldByName("ENTIDADE_ZORV").asInteger(), 3);
            ++listadas;
        }
    }
    EXPECT_EQ(listadas, 3);

    const auto entidade = reenvio_entidade::ADMITE(db(), "3");
    ASSERT_TRUE(entidade.has_value());
    reenvio_entidade::Cadastros c(*dm_, prompts_, plat::silentProgress());
    // Index 2 is March, since the month list starts at index 0 with January.
    c.mesIndice = 2;
    c.editempresa = c.Entidade = entidade->empresa;
    c.labelempresa = entidade->empresa + " " + entidade->nome;
    // If generation fails, the last prompt shown, if any, explains why.
    ASSERT_TRUE(c.btngerarClick()) << (prompts_.shown.empty() ? "" : prompts_.last().text);

    const fs::path pasta = TRezereIni::DO_EXERCICIO().DIR();
    const fs::path f = c.arquivo;
    // The file must be written into the folder the configuration gives for the exercise.
    EXPECT_EQ(f.parent_path(), pasta.parent_path());
    ASSERT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(
        testsupport::xsdProblemsOfFile(f, testsupport::testSchema("model/monthly/xsd/cadastroscontabeis_reenvio.xsd")),
        "");
    // The file is read as Windows-1252 and converted to UTF-8, then each OperacaoCadastro element
    // is counted, one for each marked row.
    const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
    EXPECT_EQ(ocorrencias(t, "<OperacaoCadastro>"), 3u) << t;
}

TEST_F(ReenvioEntidadeDemo, PrefeituraMarcaDoisFornecedoresEUmEmpenhoParaMarco) {
    // The prefecture's marks are checked only in the database: two DESFOR rows and one DESPES row
    // carry REENVIO 3 with INCLUSAO.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESFOR WHERE REENVIO = 3 AND TIPOREENVIO = 'INCLUSAO'").asInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESPES WHERE REENVIO = 3 AND TIPOREENVIO = 'INCLUSAO'").asInt(), 1);
}

}  // namespace
}  // namespace reenvio_demo_teste
