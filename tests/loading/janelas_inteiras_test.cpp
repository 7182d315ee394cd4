// The loader, the register lookups and the re-send windows at their own size,
// over registers with the long names and texts a municipality's data has:
// every text reads whole, and nothing empty lies under the buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/ui/janela_geracao.h"
#include "loading/ui/UAdpCad.h"
#include "loading/ui/UCarregaXML.h"
#include "loading/ui/ULocalizaConta.h"
#include "loading/ui/ULocalizaEmpenho.h"
#include "loading/ui/ULocalizaGrade.h"
#include "loading/ui/UPesqContratos.h"
#include "loading/ui/UReenvioEntidade.h"
#include "loading/ui/URelacionaReenvio.h"
#include "platform/money.h"
#include "support/faixa_botoes.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/textos_inteiros.h"

namespace janelas_inteiras_carga {
namespace {

using plat::Value;

// Names long enough that a label or cell too narrow for them shows as cut; entity 3 is the one the
// loader and re-send cases pick by typing its code.
const char* const kInstituto = "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES PÚBLICOS MUNICIPAIS DE SÃO JOSÉ DO RIO PARDO";
const char* const kFornecedor = "CONSTRUTORA E PAVIMENTADORA VALE DO PARAÍBA COMÉRCIO E SERVIÇOS LTDA - EPP";

// Each test gets its own installation and prompt script, and SetUp fills every register the
// windows read before any window is built.
struct Janelas : ::testing::Test {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;

    void SetUp() override {
        // The QApplication must exist before the first widget is constructed.
        testsupport::qtApp();
        inst.cliente();
        auto& db = inst.db();
        // Points the client row at entity 1, the first of the three entities inserted next.
        db.execute("UPDATE CADCLI SET EMPRESA = 1");
        // One statement for three entities, with GERA_REZERE as null, "S" and "N" so each value
        // appears in the lookups.
        const char* entidade =
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (?, ?, ?, ?, ?)";
        db.execute(entidade, {1, "PREFEITURA MUNICIPAL DE SÃO JOSÉ DO RIO PARDO", 45101, 1, Value()});
        db.execute(entidade, {2, "CÂMARA MUNICIPAL DE SÃO JOSÉ DO RIO PARDO", 45102, 2, "S"});
        db.execute(entidade, {3, kInstituto, 45103, 3, "N"});
        // Supplier 1, referenced by the commitment below through CODIF = 1.
        db.execute("INSERT INTO DESFOR (CODIF, NOME, NOM_FANT, INSMF) VALUES (1, ?, 'VALE PAVIMENTOS', '1')",
                   {kFornecedor});

        // Two contracts, one with a long object; the Contratos case expects exactly these 2 rows.
        db.execute(
            "INSERT INTO CONTRATOS (CODIGO, DTASSI, DTPUBL, OBJETO, VALCON) VALUES ('0143/13', '2013-03-18', "
            "'2013-03-22', ?, 1284567.89)",
            {"CONTRATAÇÃO DE EMPRESA ESPECIALIZADA PARA EXECUÇÃO DE OBRAS DE RECAPEAMENTO ASFÁLTICO EM VIAS "
             "URBANAS DO MUNICÍPIO, COM FORNECIMENTO DE MATERIAIS E MÃO DE OBRA"});
        db.execute(
            "INSERT INTO CONTRATOS (CODIGO, DTASSI, DTPUBL, OBJETO, VALCON) VALUES ('0007/13', '2013-01-09', "
            "'2013-01-11', 'LOCAÇÃO DE IMÓVEL PARA A SECRETARIA DE SAÚDE', 36000)");

        // Two accounts, for entities 1 and 3; the first fills the link columns and the second
        // leaves them null. The Contas case expects 2 rows.
        db.execute(
            "INSERT INTO DESCON (CONTA, EMPRESA, NOME, BANCO, CONTAC, RECUR, DEBIT, CREDI, SALDO, BALCO, TIPO, "
            "VINGRUPO, VINCODIGO, FONGRUPO, FONCODIGO) VALUES ('9101', 1, 'BANCO DO BRASIL - FUNDEB 60%', '001', "
            "'0000130456-7', '02', 18456723.45, 17890012.33, 566711.12, '111111950000000000', 'V', '220', '000', "
            "'002', '100')");
        db.execute(
            "INSERT INTO DESCON (CONTA, EMPRESA, NOME, BANCO, CONTAC, RECUR, DEBIT, CREDI, SALDO, BALCO, TIPO) "
            "VALUES ('9102', 3, 'CAIXA ECONÔMICA FEDERAL - PREVIDÊNCIA', '104', '0000003021-9', '04', 123.45, 0, "
            "123.45, '111111950000000000', 'M')");

        // Allocation 12 of entity 1, which the commitment below points at through FICHA 12.
        db.execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, CFPRO) VALUES (12, 1, 'N', "
            "'333903900000000000', '020501', '04.122.0002.2005')");
        // The only commitment, so the Empenhos case expects 1 row; its long PRODU text must show
        // whole in a grid that scrolls sideways.
        db.execute(
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, VADEM, VAPAG, TPEM, TIPO, NUMPED, PROC, DATAE, PRODU) "
            "VALUES (1, 1234, 12, 1, 1284567.89, 642283.94, 'OR', 'PE', '00123/13', '00012/2013', '2013-03-25', ?)",
            {"VALOR QUE SE EMPENHA REFERENTE À EXECUÇÃO DE OBRAS DE RECAPEAMENTO ASFÁLTICO EM VIAS URBANAS, "
             "CONFORME CONTRATO 0143/13 E PROCESSO LICITATÓRIO 00012/2013"});

        // Two amendment rows for entity 3 that differ only in the description;
        // PesquisaDosCarregados and RelacionaReenvio each expect both.
        for (const char* d : {"PRORROGAÇÃO DO PRAZO DE VIGÊNCIA POR MAIS DOZE MESES",
                              "ACRÉSCIMO DE 25% DO VALOR INICIAL ATUALIZADO DO CONVÊNIO"})
            db.execute(
                "INSERT INTO ADP_CAD_ADCONVENIO (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, NUMEROTERMO, "
                "ANOEMISSAO, NUMEROCONVENIO, ANOCONVENIO, DESCRICAOALTERACAO, DATAASSINATURA, OPERACAO, REENVIO) "
                "VALUES (0, 3, 45103, '02', '2013', '000123/2013', '2013', '000045/2012', '2012', ?, "
                "'2013-02-14', 'INCLUSAO', '03')",
                {d});
    }
    // Data module handed to every window constructor.
    TDM* dm() { return &inst.dm(); }
};

// A window shown at its own size, filled as a clerk fills it.
struct Caso {
    // Used for the parameterized test name and by PrintTo.
    const char* nome;
    // Builds, shows and fills the window, handing ownership back so the test can close it.
    std::function<std::unique_ptr<QWidget>(Janelas&)> abre;
    // Passed unchanged to textosCortados as its exempt set.
    std::set<std::string> valoresLivres;  // views whose long free text yields
    // Views of every column of a table, wider than a screen: they scroll
    // sideways, every title and value whole.
    std::set<std::string> rolaDeLado;
};
// Makes gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* o) { *o << c.nome; }

// Joins the seeded fixture with one Caso per instantiation.
struct JanelasInteiras : Janelas, ::testing::WithParamInterface<Caso> {};

TEST_P(JanelasInteiras, TextosInteirosENadaVazioSobOsBotoes) {
    std::unique_ptr<QWidget> w = GetParam().abre(*this);
    // The checks measure shown widgets, so nothing after this is meaningful for a hidden window.
    ASSERT_TRUE(w->isVisible());
    // Views named in the case's sets get their own treatment; any other cut text shows up as an
    // entry in the list.
    EXPECT_EQ(testsupport::textosCortados(*w, GetParam().valoresLivres, GetParam().rolaDeLado),
              std::vector<std::string>{});
    EXPECT_EQ(testsupport::faixaSobBotoes(*w), std::vector<std::string>{});
    // The scripted prompts record each one shown, so opening and filling must not have raised any
    // message.
    EXPECT_EQ(prompts.shown.size(), 0u);
    // Closed while still owned, before the unique_ptr destroys it.
    w->close();
}

// Both loader cases share this build; only the operation and the file path differ.
std::unique_ptr<QWidget> carga(Janelas& t, const char* operacao) {
    auto w = std::make_unique<TFrmCarregaXML>(nullptr, t.dm());
    // The global FrmCarregaXML is set to this instance before it is shown, so code reaching the
    // window through that global finds it.
    FrmCarregaXML = w.get();
    w->show();
    (std::string(operacao) == "I" ? w->BtnInserir : w->BtnExcluir)->click();
    // First file type and month index 12.
    testsupport::escolhe(w->ArqRef, 0);
    testsupport::escolhe(w->MesRef, 12);
    w->EdtEntidade->setText("3");
    // setText does not emit editingFinished, so the exit handler is called by hand as leaving the
    // field would.
    w->EdtEntidadeExit();
    // Only inserting takes a file, so the path field is filled only on that path.
    if (std::string(operacao) == "I")
        w->EdtLocal->setText("/home/contabilidade/Rezere/2013/CADASTROSCONTABEIS_INSTITUTO_2013_13.XML");
    return w;
}

// Test names come from nome, which is why each is a single word of letters.
INSTANTIATE_TEST_SUITE_P(Tabela, JanelasInteiras,
                         ::testing::Values(Caso{"CargaInserindo", [](Janelas& t) { return carga(t, "I"); }, {}, {}},
                                           Caso{"CargaExcluindo", [](Janelas& t) { return carga(t, "E"); }, {}, {}},
                                           Caso{"Contratos",
                                                [](Janelas& t) -> std::unique_ptr<QWidget> {
                                                    auto w = std::make_unique<TfrmPesqContratos>(nullptr, t.dm());
                                                    w->show();
                                                    // The list stays empty until the search button runs
                                                    // the query.
                                                    w->btnProcurar->click();
                                                    // Both contracts found; grdContratos is exempt for
                                                    // its long object text.
                                                    EXPECT_EQ(w->grdContratos->model()->rowCount(), 2);
                                                    return w;
                                                },
                                                {"grdContratos"},
                                                {}},
                                           Caso{"Contas",
                                                [](Janelas& t) -> std::unique_ptr<QWidget> {
                                                    auto w = std::make_unique<TFrmpesqconta>(nullptr, t.dm());
                                                    w->show();
                                                    // This list fills on show, without a button.
                                                    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
                                                    return w;
                                                },
                                                {},
                                                {}},
                                           Caso{"Empenhos",
                                                [](Janelas& t) -> std::unique_ptr<QWidget> {
                                                    auto w = std::make_unique<TfrmlocalizaEmpenho>(nullptr, t.dm());
                                                    w->show();
                                                    // Search runs on click; gridpesquisa is exempt as a
                                                    // sideways-scrolling grid.
                                                    w->btnprocura->click();
                                                    EXPECT_EQ(w->gridpesquisa->model()->rowCount(), 1);
                                                    return w;
                                                },
                                                {},
                                                {"gridpesquisa"}},
                                           Caso{"PesquisaDosCarregados",
                                                [](Janelas& t) -> std::unique_ptr<QWidget> {
                                                    auto w = std::make_unique<TFrmAdpCad>(nullptr, t.dm());
                                                    // PREPARA names the table before show so the grid
                                                    // opens on ADP_CAD_ADCONVENIO.
                                                    w->PREPARA("ADP_CAD_ADCONVENIO");
                                                    w->show();
                                                    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
                                                    return w;
                                                },
                                                {},
                                                {"DBGrid1"}},
                                           Caso{"RelacionaReenvio",
                                                [](Janelas& t) -> std::unique_ptr<QWidget> {
                                                    auto w = std::make_unique<TFrmRelacionaReenvio>(nullptr, t.dm());
                                                    w->show();
                                                    // Month index 2 and type index 8 select what the
                                                    // grid lists; both amendment rows must appear.
                                                    testsupport::escolhe(w->RzMes, 2);
                                                    testsupport::escolhe(w->COMBOTIPO, 8);
                                                    EXPECT_EQ(w->wwDBGrid1->model()->rowCount(), 2);
                                                    return w;
                                                },
                                                {},
                                                {"wwDBGrid1"}},
                                           Caso{"ReenvioEntidade",
                                                [](Janelas& t) -> std::unique_ptr<QWidget> {
                                                    auto w = std::make_unique<TFrmReenvioEntidade>(nullptr, t.dm());
                                                    // Set before show, as with the loader's global.
                                                    FrmReenvioEntidade = w.get();
                                                    // Any modal dialog the window opens is answered
                                                    // Rejected at once, so no dialog waits for input.
                                                    w->mostraModal = [](QDialog&) { return int(QDialog::Rejected); };
                                                    w->show();
                                                    testsupport::escolhe(w->RzMes, 12);
                                                    w->editempresa->setText("3");
                                                    // Same manual exit call as in the loader, after
                                                    // typing entity 3.
                                                    w->editempresaExit();
                                                    // Adds a log line with a long file name, as a
                                                    // generation run would, so the list holds text to
                                                    // measure.
                                                    janela_geracao::insereLinhaLog(
                                                        w->lstArqs,
                                                        "REZERE_CADASTROSCONTABEIS_REENVIO_2013_13_ENT_3.XML", "1284",
                                                        "Cadastros Contábeis - Reenvio");
                                                    return w;
                                                },
                                                {},
                                                {}}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace janelas_inteiras_carga
