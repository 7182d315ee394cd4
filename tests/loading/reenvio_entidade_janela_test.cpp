/*
 * Drives the re-send window TFrmReenvioEntidade through its Qt widgets: titles and the month list,
 * the legend layout, admitting an entity from the edit box, the lookup opened for a refused
 * number, generation with its log and progress bar, and the buttons that open the marking window
 * and the loader. The fixture writes a configuration file whose output folder is a temporary
 * directory. It seeds four entities, of which only 3 and 4 are admitted, and one generic
 * inscription of entity 3 marked for March. Tests that expect a dialog replace mostraModal, or use
 * RespostaModal, to inspect the dialog and answer it without blocking.
 */
#include "loading/ui/UReenvioEntidade.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/versao.h"
#include "loading/CadastrosReenvio.h"
#include "loading/ui/UCarregaXML.h"
#include "loading/ui/URelacionaReenvio.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

namespace reenvio_janela_teste {
namespace {

namespace fs = std::filesystem;
using testsupport::ScriptedPrompts;

struct JanelaReenvio : ::testing::Test {
    ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    testsupport::TempDir saida;

    void SetUp() override {
        // A Qt application must exist before any widget is built.
        testsupport::qtApp();
        inst.cliente();
        std::string siafi = "SAO PAULO DO TESTE - SP";
        // Pads the name to 29 characters so the SIAFI code starts at character 30.
        siafi.resize(29, ' ');
        testsupport::writeFile(inst.dir() / "REZERE.INI", "[12.345.678/0001-90]\r\nDIR2013=" + saida.str() +
                                                              "/\r\nSIAFI_CODIGO=" + siafi + "7107\r\n");
        auto& db = inst.db();
        // Sets up four entities: 1 is of type 1, 3 has GERA_REZERE 'N', 4 leaves it null, and 5
        // has 'S'. Only 3 and 4 pass admission.
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1)");
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, GERA_REZERE) VALUES (3, 'INSTITUTO', 2, 'N')");
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (4, 'AUTARQUIA', 2)");
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, GERA_REZERE) VALUES (5, 'CAMARA', 2, 'S')");
        // The only marked row. It is filed in February but marked '03', so a March file for entity
        // 3 counts one InscricaoGenerica.
        db.execute(
            "INSERT INTO ADP_CAD_GENERICA (CODIGO, ENTIDADE_ZORV, MES, EXERC, TIPO, NUMERO, NOME, OPERACAO, REENVIO) "
            "VALUES (0, 3, '02', '2013', '09', '1', 'CONDOMINIO', 'INCLUSAO', '03')");
    }
};

TEST_F(JanelaReenvio, TitulosEListas) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    j.FormShow();
    EXPECT_EQ(j.windowTitle().toStdString(), "Gerador XML Rezere (Vrs: " + VERSAO_EXE() + ")");
    EXPECT_EQ(j.Label1->text().toStdString(), "Reenvio dos Cadastros Contábeis das Entidades (Exceto Prefeitura)");
    // Thirteen entries: twelve months plus the closing entry at index 12, whose text keeps a
    // trailing blank. No month is chosen until the user picks one.
    ASSERT_EQ(j.RzMes->count(), 13);
    EXPECT_EQ(j.RzMes->itemText(2).toStdString(), "Março");
    EXPECT_EQ(j.RzMes->itemText(12).toStdString(), "13º Encerramento ");
    EXPECT_EQ(j.RzMes->currentIndex(), -1);
    EXPECT_EQ(j.btnconsultaPre->toolTip().toStdString(), "Consulta tabela de Vinculos");
    EXPECT_EQ(j.lstArqs->headerItem()->text(1).toStdString(), "Regs.");
    EXPECT_EQ(j.lstArqs->headerItem()->text(2).toStdString(), "Descrição");
    EXPECT_EQ(j.btngerar->text().toStdString(), "Gerar arquivos");
}

// Each legend icon stands right beside its own text, on its line.
TEST_F(JanelaReenvio, LegendaComCadaIconeAoLadoDoSeuTexto) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    j.show();
    QApplication::processEvents();
    // Each of the four legend pairs is found by its object names, legendaN and textoLegendaN.
    for (int i = 0; i < 4; ++i) {
        auto* icone = j.findChild<QLabel*>(QString("legenda%1").arg(i));
        auto* texto = j.findChild<QLabel*>(QString("textoLegenda%1").arg(i));
        ASSERT_TRUE(icone && texto) << i;
        EXPECT_EQ(texto->text().toStdString(), TFrmReenvioEntidade::LEGENDA[i]);
        ASSERT_TRUE(icone->isVisible() && texto->isVisible()) << i;
        // Both rectangles are mapped into window coordinates so they can be compared. The text
        // must start at or after the icon's right edge, at most 10 pixels away, with centres no
        // more than 3 pixels apart vertically.
        const QRect a(icone->mapTo(&j, QPoint(0, 0)), icone->size());
        const QRect b(texto->mapTo(&j, QPoint(0, 0)), texto->size());
        EXPECT_GE(b.left(), a.right()) << TFrmReenvioEntidade::LEGENDA[i];
        EXPECT_LE(b.left() - a.right(), 10) << TFrmReenvioEntidade::LEGENDA[i];
        EXPECT_LE(std::abs(a.center().y() - b.center().y()), 3) << TFrmReenvioEntidade::LEGENDA[i];
        // The text reads whole.
        EXPECT_GE(b.width(), texto->sizeHint().width()) << TFrmReenvioEntidade::LEGENDA[i];
    }
    j.close();
}

TEST_F(JanelaReenvio, EntidadeAdmitidaNoEdit) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    // Any call to mostraModal fails the test, which proves that an admitted number never opens the
    // lookup.
    j.mostraModal = [](QDialog&) -> int {
        ADD_FAILURE() << "lookup opened";
        return QDialog::Rejected;
    };
    j.editempresa->setText("3");
    j.editempresaExit();
    EXPECT_EQ(j.Entidade, "3");
    EXPECT_EQ(j.labelempresa->text().toStdString(), "3 INSTITUTO");
    // Leaving the edit box empty clears both the chosen entity and the label.
    j.editempresa->clear();
    j.editempresaExit();
    EXPECT_EQ(j.Entidade, "");
    EXPECT_EQ(j.labelempresa->text().toStdString(), "");
}

// A refused number clears the choice and opens the lookup, which lists only
// the admitted entities; what it gives is taken.
struct CasoRecusada {
    const char* nome;
    const char* texto;
};
void PrintTo(const CasoRecusada& c, std::ostream* os) { *os << c.nome; }
// Reuses the window fixture, with one refused text per case.
struct JanelaReenvioRecusa : JanelaReenvio, ::testing::WithParamInterface<CasoRecusada> {};

TEST_P(JanelaReenvioRecusa, LimpaEAbreAPesquisa) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    j.editempresa->setText("3");
    j.editempresaExit();
    std::vector<std::string> listadas;
    // Checks that the choice is already cleared when the lookup opens, records every EMPRESA it
    // lists, then moves to entity 4 and accepts. The window must then take 4 into the edit box,
    // the entity and the label.
    j.mostraModal = [&](QDialog& d) -> int {
        auto* p = dynamic_cast<TFrmPesquisaEmpresa*>(&d);
        EXPECT_NE(p, nullptr);
        if (!p) return QDialog::Rejected;
        EXPECT_EQ(j.Entidade, "");
        for (p->cdsLocEmpresa.first(); !p->cdsLocEmpresa.eof(); p->cdsLocEmpresa.next())
            listadas.push_back(p->cdsLocEmpresa.fieldByName("EMPRESA").asString());
        p->cdsLocEmpresa.locate("EMPRESA", {plat::Value(4)});
        return QDialog::Accepted;
    };
    j.editempresa->setText(GetParam().texto);
    j.editempresaExit();
    std::sort(listadas.begin(), listadas.end());
    EXPECT_EQ(listadas, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(j.editempresa->text().toStdString(), "4");
    EXPECT_EQ(j.Entidade, "4");
    EXPECT_EQ(j.labelempresa->text().toStdString(), "4 AUTARQUIA");
}

// Refused texts: the municipality, an entity with GERA_REZERE 'S', an unknown number, and a number
// followed by a quote.
INSTANTIATE_TEST_SUITE_P(Casos, JanelaReenvioRecusa,
                         ::testing::Values(CasoRecusada{"Municipio", "1"}, CasoRecusada{"GeraRezereS", "5"},
                                           CasoRecusada{"Desconhecida", "99"}, CasoRecusada{"Aspas", "3'"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JanelaReenvio, PesquisaCanceladaDeixaSemEntidade) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    // Cancelling the lookup empties the edit box. Generating after that, even with March chosen,
    // shows only the no-entity message and writes nothing.
    j.mostraModal = [](QDialog&) { return int(QDialog::Rejected); };
    j.editempresa->setText("5");
    j.editempresaExit();
    EXPECT_EQ(j.editempresa->text().toStdString(), "");
    EXPECT_EQ(j.Entidade, "");
    j.RzMes->setCurrentIndex(2);
    j.btngerar->click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{reenvio_entidade::MSG_SEM_ENTIDADE});
    EXPECT_TRUE(fs::is_empty(saida.path()));
}

TEST_F(JanelaReenvio, GerarMostraOLogEAsBarras) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    j.RzMes->setCurrentIndex(2);
    j.editempresa->setText("3");
    j.editempresaExit();
    j.btngerar->click();
    // The file name joins the entity, the exercise and the month text as shown in the month list.
    const std::string nome = "CadastrosContabeis_A_Reenvio_entidade_zorv_3_2013_Março.XML";
    EXPECT_TRUE(fs::exists(saida / nome));
    // Ten log rows: the descriptor plus nine register kinds. Row 4 is the generic inscription
    // holding the single marked row, and row 0 is the descriptor with one record.
    ASSERT_EQ(j.lstArqs->topLevelItemCount(), 10);
    const QTreeWidgetItem* generica = j.lstArqs->topLevelItem(4);
    EXPECT_EQ(generica->text(0).toStdString(), nome);
    EXPECT_EQ(generica->text(1).toStdString(), "1");
    EXPECT_EQ(generica->text(2).toStdString(), "InscricaoGenerica");
    // Every row ends in the ready state, and each shows an icon for that state.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(j.lstArqs->topLevelItem(i)->data(0, Qt::UserRole).toInt(), reenvio_entidade::ESTADO_PRONTO);
        EXPECT_FALSE(j.lstArqs->topLevelItem(i)->icon(0).isNull());
    }
    EXPECT_EQ(j.lstArqs->topLevelItem(0)->text(1).toStdString(), "1");
    // The total bar ends full, with its maximum and value both at 11.
    EXPECT_EQ(j.progtotal->maximum(), 11);
    EXPECT_EQ(j.progtotal->value(), 11);
    EXPECT_EQ(j.lblarqatu->text().toStdString(), nome);
    EXPECT_EQ(prompts.texts(),
              (std::vector<std::string>{reenvio_entidade::MSG_SUCESSO, reenvio_entidade::MSG_ENVIO("3 INSTITUTO")}));
}

TEST_F(JanelaReenvio, GerarSemMesAvisa) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    j.editempresa->setText("3");
    j.editempresaExit();
    j.btngerar->click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{reenvio_entidade::MSG_SEM_MES});
    EXPECT_EQ(j.lstArqs->topLevelItemCount(), 0);
}

TEST_F(JanelaReenvio, RelacionaCadastrosAbreAJanelaDeMarcas) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    bool aberta = false;
    j.mostraModal = [&](QDialog& d) {
        auto* r = dynamic_cast<TFrmRelacionaReenvio*>(&d);
        aberta = r && FrmRelacionaReenvio == r && r->parentWidget() == &j;
        return int(QDialog::Accepted);
    };
    j.RzBitBtn3->click();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(FrmRelacionaReenvio, nullptr);
}

TEST_F(JanelaReenvio, CarregaXmlAbreOCarregadorSoDeCadastros) {
    TFrmReenvioEntidade j(nullptr, &inst.dm());
    std::string cadastro;
    // Answers the next TFrmCarregaXML shown modally: it records the CADASTRO flag and cancels, so
    // nothing is loaded.
    testsupport::RespostaModal<TFrmCarregaXML> resposta([&](TFrmCarregaXML* c) {
        cadastro = c->CADASTRO;
        c->BtnCancel->click();
    });
    j.RzBitBtn2->click();
    EXPECT_TRUE(resposta.respondida());
    EXPECT_EQ(cadastro, "S");
}

}  // namespace
}  // namespace reenvio_janela_teste
