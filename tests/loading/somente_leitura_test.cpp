// The loader and the re-send on a read-only database, as a clerk runs them:
// an entity's file loaded, the re-send registers file written, a row chosen
// in the lookup marked for re-send. Each box that tells a refusal gives the
// reason in Portuguese with the engine's words for support; no row and no
// file is written where the routine refuses. A read the engine refuses
// (a column it does not know) is told the same way.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "carga_fixture.h"
#include "loading/CadastrosReenvio.h"
#include "loading/ui/UAdpCad.h"
#include "loading/ui/URelacionaReenvio.h"
#include "platform/progress.h"
#include "platform/ui/datasetmodel.h"
#include "support/qtapp.h"
#include "support/somente_leitura.h"

namespace carga {
namespace {

using testsupport::kMotivoGeral;
using testsupport::kMotivoSomenteLeitura;
using testsupport::kRecusaSomenteLeitura;

const std::string kColunaDesconhecida = "Column unknown";

struct SomenteLeitura;

struct CasoSomenteLeitura {
    const char* nome;
    std::function<void(SomenteLeitura&)> prepara;  // while the database still takes writes
    std::function<void(SomenteLeitura&)> roda;     // on the read-only database
    const std::string* motivo;                    // the refusal's reason; nullptr: nothing refused
    const std::string* palavras;                  // the engine's words, for support
    bool arquivo = false;                         // the re-send file is written
};
void PrintTo(const CasoSomenteLeitura& c, std::ostream* os) { *os << c.nome; }

struct SomenteLeitura : CargaFixture, ::testing::WithParamInterface<CasoSomenteLeitura> {
    testsupport::TempDir saida;
    plat::Progress& espera = plat::silentProgress();

    void SetUp() override {
        CargaFixture::SetUp();
        testsupport::qtApp();
        testsupport::writeFile(inst.dir() / "REZERE.INI", "[12.345.678/0001-90]\r\nDIR2013=" + saida.str() +
                                                              "/\r\nSIAFI_CODIGO=SAO PAULO DO TESTE - SP      7107\r\n");
        // A register of entity 3 marked for March's re-send, one unmarked.
        db().execute("INSERT INTO ADP_CAD_GENERICA (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, REENVIO, "
                     "TIPO, NUMERO, NOME, OPERACAO) VALUES (0, 3, 0, '02', '2013', '03', '09', '4711', 'CONDOMINIO', "
                     "'INCLUSAO')");
        db().execute("INSERT INTO ADP_CAD_ADCONVENIO (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMEROTERMO, "
                     "DESCRICAOALTERACAO) VALUES (0, 3, '02', '2013', '01', 'PRORROGACAO')");
    }

    std::vector<std::string> arquivos() {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(saida.path())) r.push_back(e.path().filename().string());
        return r;
    }
};

void carregaUmArquivo(SomenteLeitura& t) {
    EXPECT_NE(t.cadastro("<InscricaoGenerica><gen:Numero>1</gen:Numero><Nome>X</Nome></InscricaoGenerica>"),
              TResultadoCargaXml::Gravado);
}

void escreveOReenvio(SomenteLeitura& t, bool escrito) {
    reenvio_entidade::Cadastros c(t.inst.dm(), t.prompts, t.espera);
    c.mesIndice = 2;
    c.editempresa = c.Entidade = "3";
    EXPECT_EQ(c.btngerarClick(), escrito);
}

void marcaNaPesquisa(SomenteLeitura& t) {
    TFrmRelacionaReenvio j(nullptr, &t.inst.dm());
    j.RzMes->setCurrentIndex(2);
    j.COMBOTIPO->setCurrentIndex(8);
    bool escolhida = false;
    j.mostraPesquisa = [&](TFrmAdpCad& p) {
        if (p.DspPesquisa->rowCount() == 0) return int(QDialog::Rejected);
        p.DBGrid1->setCurrentIndex(p.DspPesquisa->index(0, 0));
        escolhida = true;
        return int(QDialog::Accepted);
    };
    j.RzBitBtn3->click();
    EXPECT_TRUE(escolhida);
}

void renomeia(SomenteLeitura& t, const std::string& tabela, const std::string& coluna) {
    t.db().execute("ALTER TABLE " + tabela + " ALTER COLUMN " + coluna + " TO " + coluna + "_ANTIGA");
}

const CasoSomenteLeitura kCasos[] = {
    {"EntityFileLoaded", [](SomenteLeitura&) {}, carregaUmArquivo, &kMotivoSomenteLeitura, &kRecusaSomenteLeitura},
    {"EntityFileWhoseEntityLookupIsRefused", [](SomenteLeitura& t) { renomeia(t, "TABEMPRESA", "CODREZERE"); },
     carregaUmArquivo, &kMotivoGeral, &kColunaDesconhecida},
    {"ResendFileWritten", [](SomenteLeitura&) {}, [](SomenteLeitura& t) { escreveOReenvio(t, true); }, nullptr,
     nullptr, true},
    {"ResendFileWhoseReadIsRefused", [](SomenteLeitura& t) { renomeia(t, "ADP_CAD_BANCARIO", "REENVIO"); },
     [](SomenteLeitura& t) { escreveOReenvio(t, false); }, &kMotivoGeral, &kColunaDesconhecida},
    {"RowChosenInTheLookupMarked", [](SomenteLeitura&) {}, marcaNaPesquisa, &kMotivoSomenteLeitura,
     &kRecusaSomenteLeitura},
};

TEST_P(SomenteLeitura, EachRefusalIsToldInPortuguese) {
    const CasoSomenteLeitura& c = GetParam();
    c.prepara(*this);
    const std::string antes = retrato();
    if (!testsupport::somenteLeitura(inst)) GTEST_SKIP() << "no gfix here";

    c.roda(*this);

    for (const auto& caixa : prompts.shown) EXPECT_TRUE(testsupport::semPalavrasDoBanco(caixa.text));
    if (c.motivo) {
        bool contada = false;
        for (const auto& caixa : prompts.shown)
            if (testsupport::contaARecusa(caixa.text, *c.motivo, *c.palavras)) contada = true;
        EXPECT_TRUE(contada) << ::testing::PrintToString(prompts.texts());
    }
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    EXPECT_EQ(arquivos().size(), c.arquivo ? 1u : 0u) << ::testing::PrintToString(arquivos());
}

INSTANTIATE_TEST_SUITE_P(Rotinas, SomenteLeitura, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace carga
