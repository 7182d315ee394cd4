// The settings windows and the XML viewer at their own size, over an entity's
// structure with the long names a municipality's data has: every text reads
// whole, and nothing empty lies under the buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/ui/UPath.h"
#include "app/ui/Uparametrosrezere.h"
#include "app/ui/XmlEditForm.h"
#include "fixture_visor_xml.h"
#include "support/faixa_botoes.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/textos_inteiros.h"

namespace janelas_inteiras_app {
namespace {

// Entities with long names: three entities whose GERA_REZERE is null, 'S' and 'N', one organ, its
// unit 00, a unit 03 with a Rezere code, and a DESORC row for each entity pointing at unit 03.
struct Janelas : ::testing::Test {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;

    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        auto& db = inst.db();
        const char* entidade = "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, GERA_REZERE) VALUES (?, ?, ?, ?)";
        // plat::Value() binds SQL null.
        db.execute(entidade, {1, "PREFEITURA MUNICIPAL DE SÃO JOSÉ DO RIO PARDO", 45101, plat::Value()});
        db.execute(entidade, {2, "CÂMARA MUNICIPAL DE SÃO JOSÉ DO RIO PARDO", 45102, "S"});
        db.execute(entidade, {3, "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES PÚBLICOS MUNICIPAIS DE SÃO JOSÉ DO RIO PARDO",
                              45103, "N"});
        db.execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('02', '07', ?, 7)",
                   {"SECRETARIA MUNICIPAL DE OBRAS, SERVIÇOS URBANOS, HABITAÇÃO E MEIO AMBIENTE"});
        db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '07', '00', '020700', ?)",
                   {"SECRETARIA MUNICIPAL DE OBRAS, SERVIÇOS URBANOS, HABITAÇÃO E MEIO AMBIENTE"});
        db.execute(
            "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) VALUES ('02', '07', '03', "
            "'020703', ?, 70003)",
            {"DEPARTAMENTO DE CONSERVAÇÃO DE VIAS PÚBLICAS, PRAÇAS, PARQUES E JARDINS"});
        for (int e = 1; e <= 3; ++e)
            db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (?, ?, '02', '07', '03')",
                       {e, e});
        // The data module is made only once the rows exist. The globals after it give the
        // municipality's CNPJ, exercise 2013 and its schema names.
        inst.dm();
        CGC_MUNICIPIO = visor_xml::kCnpj;
        ANO_EXERCICIO = "2013";
        DEFINE_NOMES_XSD("2013");
    }
};

// A window shown at its own size, filled as a clerk fills it.
struct Caso {
    // Suffix of the test's name, used by PrintTo and by the name generator below, so it may hold
    // only letters, digits and underscores.
    const char* nome;
    // Builds, shows and fills the window. It takes the fixture so a case can write files into the
    // installation's folder.
    std::function<std::unique_ptr<QWidget>(Janelas&)> abre;
};
void PrintTo(const Caso& c, std::ostream* o) { *o << c.nome; }

struct JanelasInteiras : Janelas, ::testing::WithParamInterface<Caso> {};

// Each case must come up visible with no clipped text, no empty band under its buttons and no
// message raised while opening.
TEST_P(JanelasInteiras, TextosInteirosENadaVazioSobOsBotoes) {
    std::unique_ptr<QWidget> w = GetParam().abre(*this);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(testsupport::textosCortados(*w), std::vector<std::string>{});
    EXPECT_EQ(testsupport::faixaSobBotoes(*w), std::vector<std::string>{});
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{});
    w->close();
}

// Opens the settings window at the module area's size on tab aba and checks that tab's grid has
// rows. The grades array maps tabs 0, 1 and 2 to DBGrid2, DBGrid1 and DBGrid3, so aba must lie in
// 0..2.
std::unique_ptr<QWidget> configuracoes(int aba) {
    auto w = std::make_unique<Tfrmpath>();
    w->resize(testsupport::areaDeModulo());
    w->show();
    w->RzPageControl1->setCurrentIndex(aba);
    QTableView* grades[] = {w->DBGrid2, w->DBGrid1, w->DBGrid3};
    EXPECT_GT(grades[aba]->model()->rowCount(), 0) << aba;
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelasInteiras,
    ::testing::Values(Caso{"ConfiguracoesEntidades", [](Janelas&) { return configuracoes(0); }},
                      Caso{"ConfiguracoesUnidadesOrcamentarias", [](Janelas&) { return configuracoes(1); }},
                      Caso{"ConfiguracoesUnidadesExecutoras", [](Janelas&) { return configuracoes(2); }},
                      Caso{"Parametros",
                           [](Janelas&) -> std::unique_ptr<QWidget> {
                               auto w = std::make_unique<TFrmParametrosRezere>();
                               w->show();
                               // Alterar puts the window in its edit state, so the controls are
                               // checked as they are while editing.
                               w->BtnAlterar->click();
                               return w;
                           }},
                      Caso{"AjudaDosParametros",
                           [](Janelas&) -> std::unique_ptr<QWidget> {
                               auto w = std::make_unique<TFrmAjudaParametros>();
                               w->show();
                               return w;
                           }},
                      Caso{"VisorXml",
                           [](Janelas& t) -> std::unique_ptr<QWidget> {
                               // Writes a month-3 conta-corrente file under a long Rezere-style
                               // name, types its path into the combo box and loads it, so the
                               // viewer is checked with a document loaded.
                               const std::string arquivo = visor_xml::escreveContasCorrentes(
                                   t.inst.dir().path(), 3,
                                   "REZERE_CONTASCORRENTES_BALANCETE-ISOLADO_2013_03_MARCO_ENT_45103.XML");
                               auto w = std::make_unique<TFormXmlEdit>();
                               w->show();
                               w->EditXmlFile->setEditText(QString::fromStdString(arquivo));
                               w->btnLoadClick();
                               return w;
                           }}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace janelas_inteiras_app
