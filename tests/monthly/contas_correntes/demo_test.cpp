// The demo's prefecture generates its conta-corrente detail for January to
// March in order without a line in the error log: January finds the
// previous exercise's final closing, each later month the one before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/win1252.h"
#include "support/demo.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace cc_demo_teste {
namespace {

namespace fs = std::filesystem;

class CcDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        raiz_ = new testsupport::TempDir;
        gerou_ = testsupport::copiaDemo(GERA_DEMO, (*raiz_ / "demo").string(), "--journal-rows 3000 --seed 11");
    }
    static void TearDownTestSuite() {
        delete raiz_;
        raiz_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(gerou_) << "gera_demo failed";
        testsupport::qtApp();
        TGeracaoMensal::LIMPA_GLOBAIS();
        DEFINE_DIRETORIO_PROGRAMA((*raiz_ / "demo").string() + "/");
        dm_ = std::make_unique<TDM>();
    }
    void TearDown() override {
        if (dm_) {
            dm_->Conexao.close();
            dm_->ConexaoPCASP.close();
            dm_.reset();
        }
        DEFINE_DIRETORIO_PROGRAMA("");
        TGeracaoMensal::LIMPA_GLOBAIS();
    }

    static testsupport::TempDir* raiz_;
    static bool gerou_;
    std::unique_ptr<TDM> dm_;
};
testsupport::TempDir* CcDemo::raiz_ = nullptr;
bool CcDemo::gerou_ = false;

TEST_F(CcDemo, PrefeituraDeJaneiroAMarcoSemErros) {
    testsupport::ScriptedPrompts prompts;
    testsupport::TempDir saida;
    plat::Database& db = dm_->Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    const std::string empresa = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
    DEFINE_NOMES_XSD(ano);
    const fs::path xsd =
        testsupport::schemaForBuild(fs::path(REZERE_TESTS_DIR) / "model/monthly/xsd/contascorrentes.xsd");
    for (int mes = 1; mes <= 3; ++mes) {
        SCOPED_TRACE(mes);
        TGeracaoMensal g(*dm_);
        TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
        TGeracaoMensal::ENTIDADE_DESCRITOR =
            db.scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoll(empresa)}).asString();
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
        for (const char* item : {"<DisponibilidadeFinanceira>", "<DomicilioBancario>", "<CredorFornecedor>",
                                 "<EmissaoEmpenho>", "<EmpenhoEmitido>", "<LiquidacaoEmpenho>"})
            EXPECT_NE(t.find(item), std::string::npos) << item;
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, xsd), "");
    }
    // The commitments of kind (10) carry their number, year and date.
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM ADP_CCR_REFORCOEMPENHO WHERE NUMEROEMPENHO IS NOT NULL").asInt(), 0);
    // The commitments issued: with bidding (some without a number) and without.
    for (const char* c : {"DESPESACOMLICITACAO IS NOT NULL AND NUMEROLICITACAO <> '0/0000'",
                          "DESPESASEMLICITACAO IS NOT NULL"})
        EXPECT_GT(db.scalar(std::string("SELECT COUNT(*) FROM ADP_CCR_EMISSAOEMPENHO WHERE ") + c).asInt(), 0) << c;
    // The employer's contributions to the institute, in the months that have one.
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM ADP_CCR_TRANSFPREVIDENC WHERE CODIGOAPLICACAO IS NOT NULL").asInt(), 0);
}

}  // namespace
}  // namespace cc_demo_teste
