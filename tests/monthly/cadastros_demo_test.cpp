// The demo's registers over its year: every month's file, isolated and
// joint, is a valid document, and a supplier goes out in the month of its
// first use only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/win1252.h"
#include "support/demo_suite.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"

namespace cadastros_demo_teste {
namespace {

namespace fs = std::filesystem;

// An isolated package (type 0) holds the entity's own records alone, and
// what the writer always writes for them is required; the joint package's
// loaded rows leave their blank columns out.
fs::path esquema(int tipo) {
    return tipo == 0 ? testsupport::testSchemaProprios("model/monthly/xsd/cadastroscontabeis.xsd")
                     : testsupport::testSchema("model/monthly/xsd/cadastroscontabeis.xsd");
}

using testsupport::ocorrencias;

class CadastrosDemo : public testsupport::DemoSuite<CadastrosDemo> {
protected:
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 7"); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DemoSuite::SetUp());
        DEFINE_NOMES_XSD("2013");
        TGeracaoMensal::DIRETORIO_XML = saida_.str() + "/";
        TGeracaoMensal::CODIGO_MUNICIPIO = "6801";
        TGeracaoMensal::EMPRESA_SELECIONADA = "1";
        TGeracaoMensal::ENTIDADE_DESCRITOR = "45101";
    }

    // The month's file of a package, in UTF-8; empty when none was written.
    std::string gera(int mes, int tipo, const std::string& reenvio = "N") {
        TGeracaoMensal g(*dm_);
        g.Mes = mes;
        g.TipoPacote = tipo;
        g.Ano = "2013";
        if (!g.cadastros(reenvio)) {
            ADD_FAILURE() << "month " << mes << ": " << (g.Memo1.empty() ? "" : g.Memo1.Lines().back());
            return {};
        }
        const fs::path f =
            saida_ / (std::string(TGeracaoMensal::TIPOS_PACOTE[tipo]) + (reenvio == "S" ? "_Reenvio_" : "_") + "2013_" +
                      g.MM() + "_" + g.MES_TEXTO() + "_Cadastros-Contabeis_A.XML");
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema(tipo)), "") << f;
        return plat::win1252::toUtf8(testsupport::readFile(f));
    }

    testsupport::TempDir saida_;
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(CadastrosDemo, CadaFornecedorNoMesDoPrimeiroUsoEOsArquivosValidos) {
    prompts_.answers = {plat::Answer::Yes};  // the nameless suppliers go at the first month
    size_t fornecedores = 0, contratos = 0, historicos = 0, codigos = 0;
    for (int mes = 1; mes <= 12; ++mes) {
        const std::string t = gera(mes, 0);
        fornecedores += ocorrencias(t, "<CredorFornecedorDevedor>") + ocorrencias(t, "<InscricaoGenerica>\n");
        contratos += ocorrencias(t, "<ContratoInicial>");
        historicos += ocorrencias(t, "<HistoricoEmpenho>");
        codigos += ocorrencias(t, "<CodigoAplicacao>");
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESFOR WHERE NOME IS NULL OR NOME = ''").asInt(), 0);
    EXPECT_EQ(
        int64_t(fornecedores),
        db().scalar("SELECT COUNT(DISTINCT C.CODIF) FROM CONDIA_TCE C JOIN DESFOR F ON F.CODIF = C.CODIF").asInt());
    EXPECT_GT(contratos, 0u);
    EXPECT_GT(codigos, 0u);
    EXPECT_EQ(int64_t(historicos),
              db().scalar("SELECT COUNT(*) FROM DESPES D JOIN DESDIS F ON F.FICHA = D.FICHA WHERE F.EMPRESA = 1 AND "
                          "F.EXTRA = 'N' AND D.TPEM <> 'RD' AND D.VADEM > 0")
                  .asInt());
}

TEST_F(CadastrosDemo, ConjuntoReenvioEEncerramento) {
    prompts_.answers = {plat::Answer::No};
    const std::string junho = gera(6, 1);
    // The institute's registers of the month, as its loaded file left them.
    const plat::ResultSet nomes = db().select(
        "SELECT NOME FROM ADP_CAD_FORNECEDOR WHERE ENTIDADE_ZORV = 3 AND MES = '06' AND EXERC = '2013'");
    EXPECT_FALSE(nomes.empty());
    for (const auto& l : nomes.rows)
        EXPECT_NE(junho.find("<Nome>" + l[0].asString() + "</Nome>"), std::string::npos) << l[0].asString();
    for (const auto& l : db().select("SELECT HISTORICO FROM ADP_CAD_HISTORICO WHERE ENTIDADE_ZORV = 3 AND MES = '06' "
                                     "AND EXERC = '2013'")
                             .rows)
        EXPECT_NE(junho.find(l[0].asString()), std::string::npos) << l[0].asString();
    const std::string reenvio = gera(6, 0, "S");
    EXPECT_NE(reenvio.find("<OperacaoCadastro>ALTERACAO</OperacaoCadastro>"), std::string::npos);
    EXPECT_NE(reenvio.find("<ContratoInicial>"), std::string::npos);
    gera(13, 0);
}

}  // namespace
}  // namespace cadastros_demo_teste
