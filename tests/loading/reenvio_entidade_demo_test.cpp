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
#include "support/demo.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace reenvio_demo_teste {
namespace {

namespace fs = std::filesystem;

size_t conta(const std::string& t, const std::string& marca) {
    size_t n = 0;
    for (size_t p = 0; (p = t.find(marca, p)) != std::string::npos; p += marca.size()) ++n;
    return n;
}

class ReenvioEntidadeDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        raiz_ = new testsupport::TempDir;
        gerou_ = testsupport::copiaDemo(GERA_DEMO, (*raiz_ / "demo").string(), "--journal-rows 3000 --seed 7");
    }
    static void TearDownTestSuite() {
        delete raiz_;
        raiz_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(gerou_) << "gera_demo failed";
        TGeracaoMensal::LIMPA_GLOBAIS();
        DEFINE_DIRETORIO_PROGRAMA((*raiz_ / "demo").string() + "/");
        dm_ = std::make_unique<TDM>();
        dm_->QrCliente.open();
        CGC_MUNICIPIO = dm_->QrCliente.fieldByName("CGC").asString();
        dm_->QrCliente.close();
        DEFINE_NOMES_XSD("2013");
    }
    void TearDown() override {
        if (dm_) {
            dm_->Conexao.close();
            dm_->ConexaoPCASP.close();
            dm_.reset();
        }
        DEFINE_DIRETORIO_PROGRAMA("");
        TGeracaoMensal::LIMPA_GLOBAIS();
        CGC_MUNICIPIO.clear();
    }
    plat::Database& db() { return dm_->Conexao.database(); }

    static testsupport::TempDir* raiz_;
    static bool gerou_;
    testsupport::ScriptedPrompts prompts_;
    std::unique_ptr<TDM> dm_;
};

testsupport::TempDir* ReenvioEntidadeDemo::raiz_ = nullptr;
bool ReenvioEntidadeDemo::gerou_ = false;

TEST_F(ReenvioEntidadeDemo, TresLinhasDoInstitutoListadasEGravadasNaPastaDaDemo) {
    int listadas = 0;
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
    c.mesIndice = 2;
    c.editempresa = c.Entidade = entidade->empresa;
    c.labelempresa = entidade->empresa + " " + entidade->nome;
    ASSERT_TRUE(c.btngerarClick()) << (prompts_.shown.empty() ? "" : prompts_.last().text);

    const fs::path pasta = TRezereIni::DO_EXERCICIO().DIR();
    const fs::path f = c.arquivo;
    EXPECT_EQ(f.parent_path(), pasta.parent_path());
    ASSERT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(testsupport::xsdProblemsOfFile(
                  f, testsupport::schemaForBuild(fs::path(REZERE_TESTS_DIR) /
                                                 "model/monthly/xsd/cadastroscontabeis_reenvio.xsd")),
              "");
    const std::string t = plat::win1252::toUtf8(testsupport::readFile(f));
    EXPECT_EQ(conta(t, "<OperacaoCadastro>"), 3u) << t;
}

TEST_F(ReenvioEntidadeDemo, PrefeituraMarcaDoisFornecedoresEUmEmpenhoParaMarco) {
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESFOR WHERE REENVIO = 3 AND TIPOREENVIO = 'INCLUSAO'").asInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESPES WHERE REENVIO = 3 AND TIPOREENVIO = 'INCLUSAO'").asInt(), 1);
}

}  // namespace
}  // namespace reenvio_demo_teste
