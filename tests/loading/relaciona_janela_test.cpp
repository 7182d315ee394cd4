/*
 * Tests the re-send relating window against an installed client database that SetUp seeds with
 * three agreement amendments, all unmarked. A listing opens in the dataset CdsAux only once both a
 * month and a type are chosen. The add button runs a lookup dialog through the mostraPesquisa
 * hook, which each test replaces so no modal dialog blocks, and marks the row accepted there. The
 * remove button clears the mark of the grid's current row. Boxes go to ScriptedPrompts, so tests
 * can assert what was shown or asked, and the painted grid colours are checked pixel by pixel.
 */
#include "loading/ui/URelacionaReenvio.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "loading/ui/UAdpCad.h"
#include "platform/ui/datasetmodel.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

namespace relaciona_janela_teste {
namespace {

using plat::Value;
using testsupport::ScriptedPrompts;

struct JanelaRelaciona : ::testing::Test {
    ScriptedPrompts prompts;
    // SetUp calls inst.cliente() before any window is built, because each window takes inst.dm()
    // as its data module.
    testsupport::Instalacao inst;
    // Keys of the seeded rows in insertion order, so k[0] is "PRORROGACAO" and k[2] is "TERMO
    // D'AGUA".
    std::vector<int64_t> k;

    void SetUp() override {
        // The Qt application must exist before any widget in the tests is created.
        testsupport::qtApp();
        inst.cliente();
        // All three rows belong to entity 3, month '02' of 2013, term '01', and leave REENVIO
        // null, so no listing shows them until a test marks them.
        for (const char* d : {"PRORROGACAO", "ACRESCIMO DE 12%", "TERMO D'AGUA"}) {
            inst.db().execute(
                "INSERT INTO ADP_CAD_ADCONVENIO (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMEROTERMO, DESCRICAOALTERACAO) "
                "VALUES (0, 3, '02', '2013', '01', ?)",
                {d});
            // The key is read back as the highest CODIGO after each insert, rather than taken from
            // the 0 that was sent.
            k.push_back(inst.db().scalar("SELECT MAX(CODIGO) FROM ADP_CAD_ADCONVENIO").asInt());
        }
    }
    Value reenvio(int64_t codigo) {
        // A null value means the row is not marked for any month.
        return inst.db().scalar("SELECT REENVIO FROM ADP_CAD_ADCONVENIO WHERE CODIGO = ?", {codigo});
    }
    std::vector<int64_t> listados(TFrmRelacionaReenvio& j) {
        std::vector<int64_t> r;
        // The active() check ends the loop at once while no listing is open, so the result is
        // empty before both lists are chosen.
        for (j.CdsAux.first(); j.CdsAux.active() && !j.CdsAux.eof(); j.CdsAux.next())
            r.push_back(j.CdsAux.fieldByName("CODIGO").asInteger());
        return r;
    }
    // Chooses a month (index) and the agreement amendments.
    void escolhe(TFrmRelacionaReenvio& j, int mes) {
        // The month is set first; the listing opens only when the type follows, and index 8 is the
        // type that selects ADP_CAD_ADCONVENIO.
        j.RzMes->setCurrentIndex(mes);
        j.COMBOTIPO->setCurrentIndex(8);
    }
};

TEST_F(JanelaRelaciona, ComecaSemEscolhaECarregaAsListas) {
    TFrmRelacionaReenvio j(nullptr, &inst.dm());
    EXPECT_EQ(j.windowTitle().toStdString(), "Relaciona Registros para Reenvio");
    EXPECT_EQ(j.RzMes->currentIndex(), -1);
    EXPECT_EQ(j.COMBOTIPO->currentIndex(), -1);
    // Twelve months plus "Encerramento", whose month text in the listing is "13".
    EXPECT_EQ(j.RzMes->count(), 13);
    EXPECT_EQ(j.RzMes->itemText(12).toStdString(), "Encerramento");
    EXPECT_EQ(j.COMBOTIPO->itemText(5).toStdString(), "DOMÍCILIO BANCÁRIO");
    EXPECT_FALSE(j.CdsAux.active());
    // One list alone lists nothing.
    j.RzMes->setCurrentIndex(2);
    EXPECT_FALSE(j.CdsAux.active());
    j.COMBOTIPO->setCurrentIndex(8);
    EXPECT_EQ(j.TABELA, "ADP_CAD_ADCONVENIO");
    EXPECT_TRUE(j.CdsAux.active());
    // The listing is open but empty, because no seeded row has REENVIO set.
    EXPECT_EQ(j.DspAux->rowCount(), 0);
}

struct CasoRecusa {
    const char* nome;
    int mes;
    int tipo;
    // The one box text the case expects; -1 in mes or tipo means nothing is chosen in that list.
    const char* mensagem;
};
// gtest prints this name instead of the raw struct when a case fails.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }
struct JanelaRelacionaRecusa : JanelaRelaciona, ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(JanelaRelacionaRecusa, AdicionarSemEscolhaNaoAbreAPesquisa) {
    TFrmRelacionaReenvio j(nullptr, &inst.dm());
    bool aberta = false;
    // The hook replaces running the lookup dialog modally, and its return value stands for the
    // dialog's result.
    j.mostraPesquisa = [&](TFrmAdpCad&) {
        aberta = true;
        return int(QDialog::Rejected);
    };
    j.RzMes->setCurrentIndex(GetParam().mes);
    j.COMBOTIPO->setCurrentIndex(GetParam().tipo);
    j.RzBitBtn3->click();
    EXPECT_FALSE(aberta);
    // Exactly one box must be shown, holding the case's message under the application's title.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{GetParam().mensagem});
    EXPECT_EQ(prompts.last().caption, TITULO_APLICACAO);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, JanelaRelacionaRecusa,
    ::testing::Values(CasoRecusa{"SemMesNemTipo", -1, -1, TFrmRelacionaReenvio::MSG_SEM_MES},
                      CasoRecusa{"SemMes", -1, 8, TFrmRelacionaReenvio::MSG_SEM_MES},
                      CasoRecusa{"SemTipo", 2, -1, TFrmRelacionaReenvio::MSG_SEM_TIPO}),
    [](const auto& info) { return std::string(info.param.nome); });

// The lookup lists all three rows even though none is marked. Its column list starts with an empty
// item and leaves out REENVIO. Accepting after filtering on "D'AGUA" marks k[2] with "03", the
// text for month index 2.
TEST_F(JanelaRelaciona, AdicionarMarcaALinhaEscolhidaNaPesquisa) {
    TFrmRelacionaReenvio j(nullptr, &inst.dm());
    escolhe(j, 2);
    std::vector<std::string> colunas;
    int linhas = -1;
    j.mostraPesquisa = [&](TFrmAdpCad& p) {
        for (int i = 0; i < p.RzCampo->count(); ++i) colunas.push_back(p.RzCampo->itemText(i).toStdString());
        linhas = p.DspPesquisa->rowCount();
        p.RzCampo->setCurrentText("DESCRICAOALTERACAO");
        p.Edit1->setText("D'AGUA");
        p.RzBitBtn3->click();
        EXPECT_EQ(p.DspPesquisa->rowCount(), 1);
        p.DBGrid1->setCurrentIndex(p.DspPesquisa->index(0, 0));
        return int(QDialog::Accepted);
    };
    j.RzBitBtn3->click();
    EXPECT_EQ(linhas, 3);
    ASSERT_FALSE(colunas.empty());
    EXPECT_EQ(colunas.front(), "");
    EXPECT_EQ(std::count(colunas.begin(), colunas.end(), "REENVIO"), 0);
    EXPECT_EQ(reenvio(k[2]).asString(), "03");
    EXPECT_EQ(listados(j), std::vector<int64_t>{k[2]});
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(JanelaRelaciona, PesquisaFechadaNaoMarcaMasAtualizaALista) {
    TFrmRelacionaReenvio j(nullptr, &inst.dm());
    escolhe(j, 2);
    j.mostraPesquisa = [&](TFrmAdpCad& p) {
        // Marked meanwhile elsewhere: the refreshed list shows it.
        inst.db().execute("UPDATE ADP_CAD_ADCONVENIO SET REENVIO = '03' WHERE CODIGO = ?", {k[0]});
        p.DBGrid1->setCurrentIndex(p.DspPesquisa->index(1, 0));
        return int(QDialog::Rejected);
    };
    j.RzBitBtn3->click();
    // Rejecting leaves the current row k[1] unmarked. The list is still read again after the
    // dialog closes, so k[0], marked during the dialog, appears.
    EXPECT_TRUE(reenvio(k[1]).isNull());
    EXPECT_EQ(listados(j), std::vector<int64_t>{k[0]});
}

TEST_F(JanelaRelaciona, RemoverTiraAMarcaDaLinhaAtualSemPerguntar) {
    // Every row is marked "13", the text of index 12, so escolhe(j, 12) lists all three.
    inst.db().execute("UPDATE ADP_CAD_ADCONVENIO SET REENVIO = '13'");
    TFrmRelacionaReenvio j(nullptr, &inst.dm());
    escolhe(j, 12);
    ASSERT_EQ(listados(j), k);
    j.wwDBGrid1->setCurrentIndex(j.DspAux->index(1, 0));
    // The current row is index 1, so k[1] loses its mark, no confirmation is asked, and the list
    // is read again without it.
    j.RzBitBtn1->click();
    EXPECT_TRUE(reenvio(k[1]).isNull());
    EXPECT_EQ(listados(j), (std::vector<int64_t>{k[0], k[2]}));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(JanelaRelaciona, RemoverComListaVaziaNaoFazNada) {
    // The rows are marked "04" (month index 3) while the listing is for index 2, so the second
    // click also has no row to unmark.
    inst.db().execute("UPDATE ADP_CAD_ADCONVENIO SET REENVIO = '04'");
    TFrmRelacionaReenvio j(nullptr, &inst.dm());
    j.RzBitBtn1->click();  // nothing listed yet
    escolhe(j, 2);
    j.RzBitBtn1->click();
    for (int64_t c : k) EXPECT_EQ(reenvio(c).asString(), "04");
}

struct CasoCor {
    const char* nome;
    // recNo counts rows from 1, so odd and even alternate. A selected or focused row takes the
    // highlight colour whatever its parity.
    int recNo;
    bool selecionada, focada;
    QRgb cor;
};
void PrintTo(const CasoCor& c, std::ostream* os) { *os << c.nome; }
struct CoresDaGrade : ::testing::TestWithParam<CasoCor> {};

TEST_P(CoresDaGrade, Fundo) {
    const CasoCor& c = GetParam();
    EXPECT_EQ(TPintaReenvio::COR(c.recNo, c.selecionada, c.focada).rgb(), c.cor);
}

INSTANTIATE_TEST_SUITE_P(Tabela, CoresDaGrade,
                         ::testing::Values(CasoCor{"Impar", 1, false, false, qRgb(0xEF, 0xEF, 0xE6)},
                                           CasoCor{"Par", 2, false, false, qRgb(0xF7, 0xF7, 0xEF)},
                                           CasoCor{"Selecionada", 3, true, false, qRgb(0xF7, 0xDE, 0x9C)},
                                           CasoCor{"Focada", 4, false, true, qRgb(0xF7, 0xDE, 0x9C)},
                                           CasoCor{"SelecionadaEFocada", 1, true, true, qRgb(0xF7, 0xDE, 0x9C)}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The painted grid: the current row stands out, the others alternate.
TEST_F(JanelaRelaciona, GradePintaAsLinhas) {
    // Marking all rows "03" fills the listing for month index 2 with all three.
    inst.db().execute("UPDATE ADP_CAD_ADCONVENIO SET REENVIO = '03'");
    TFrmRelacionaReenvio j(nullptr, &inst.dm());
    j.resize(900, 500);
    // The window is sized and shown so that the viewport actually paints; processEvents below lets
    // that paint run before grab().
    j.show();
    escolhe(j, 2);
    j.wwDBGrid1->setCurrentIndex(j.DspAux->index(0, 0));
    QApplication::processEvents();
    const QImage img = j.wwDBGrid1->viewport()->grab().toImage();
    auto fundo = [&](int linha) {
        const QRect r = j.wwDBGrid1->visualRect(j.DspAux->index(linha, 1));
        // Samples two pixels inside the top-left corner of a column 1 cell, clear of the cell's
        // edge.
        return img.pixelColor(r.left() + 2, r.top() + 2).rgb();
    };
    const qreal escala = img.devicePixelRatio();
    // visualRect is in logical pixels and pixelColor reads image pixels, so the two coincide only
    // at ratio 1.
    ASSERT_EQ(escala, 1.0);
    // Grid row i is recNo i + 1: row 0 is current and highlighted, row 1 is recNo 2 (even), and
    // row 2 is recNo 3 (odd).
    EXPECT_EQ(fundo(0), qRgb(0xF7, 0xDE, 0x9C));
    EXPECT_EQ(fundo(1), qRgb(0xF7, 0xF7, 0xEF));
    EXPECT_EQ(fundo(2), qRgb(0xEF, 0xEF, 0xE6));
}

}  // namespace
}  // namespace relaciona_janela_teste
