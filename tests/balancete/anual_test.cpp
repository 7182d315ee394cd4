#include "balancete/ui/UAuxiliar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "app/trata_erro.h"
#include "app/ui/Aguarde.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/ui/UPrincipalRezere.h"
#include "fixture_balancete.h"
#include "platform/ui/qtprompts.h"
#include "platform/ui/widgetprogress.h"
#include "platform/xml.h"
#include "app/ui/janela_geracao.h"
#include "support/caixas_reais.h"
#include "support/faixa_botoes.h"
#include "support/lugares.h"
#include "support/qtapp.h"
#include "support/scripted_progress.h"
#include "support/textos_inteiros.h"
#include "support/xsd.h"

namespace anual_teste {
namespace {

namespace fs = std::filesystem;
using balancete_teste::BalanceteFixture;
using plat::Date;
using testsupport::readFile;
using testsupport::writeFile;

constexpr const char* kCnpj = "12.345.678/0001-90";
constexpr const char* kPrefeitura = "PREFEITURA MUNICIPAL DE TESTE";
constexpr const char* kMsgCodigoRezere =
    "Existem empresas sem especificação do codigo rezere fornecido pelo TCE. Entre na opção \"Configurações "
    "Iniciais\" e informe o codigo Rezere de cada uma das entidades existentes!";

Date D(int m, int d, int y = 2013) { return Date{y, m, d}; }

// The SIAFI entry: the municipality's name in 29 characters, then its code.
std::string siafi(const std::string& codigo) {
    std::string s = "ADAMANTINA";
    s.resize(29, ' ');
    return s + codigo;
}

const fs::path& schema() {
    static const fs::path p = testsupport::testSchema("balancete/xsd/balancos.xsd");
    return p;
}

// One saved Balancos file, read back.
struct Lido {
    std::map<std::string, std::string> descritor;  // local name -> text
    std::string schemaLocation;
    struct Bloco {
        std::string entidadeCtb;
        std::vector<std::pair<std::string, std::string>> valores;  // in file order
    };
    std::vector<Bloco> blocos;
};

Lido le(const fs::path& arquivo) {
    Lido l;
    plat::XmlDocument doc = plat::XmlDocument::parseFile(arquivo, {.encoding = "WINDOWS-1252"});
    plat::XmlElement raiz = doc.root();
    l.schemaLocation = raiz.attributeNS("schemaLocation", plat::kXsiNamespace).value_or("");
    for (plat::XmlElement e = raiz.firstChild(); e; e = e.nextSibling()) {
        if (e.localName() == "Descritor") {
            for (plat::XmlElement c = e.firstChild(); c; c = c.nextSibling()) l.descritor[c.localName()] = c.text();
            continue;
        }
        Lido::Bloco b;
        for (plat::XmlElement c = e.firstChild(); c; c = c.nextSibling()) {
            if (c.localName() == "EntidadeCtb") {
                b.entidadeCtb = c.text();
                continue;
            }
            for (plat::XmlElement v = c.firstChild(); v; v = v.nextSibling()) b.valores.emplace_back(v.localName(), v.text());
        }
        l.blocos.push_back(std::move(b));
    }
    return l;
}

// The seventeen values of a block in the order they are written.
const char* const kElementos[] = {
    "ReceitaPrevistaAtualizada", "TotalReceitaArrecadada", "DotacaoAtualizada", "TotalDespesaEmpenhada",
    "SaldoExercAnterior", "TotalReceitaOrcamentaria", "TotalReceitaExtraOrcamentaria", "TotalDespesaOrcamentaria",
    "TotalDespesaExtraOrcamentaria", "SaldoExercAtual", "TotalAtivoFinanceiro", "TotalAtivoPermanente",
    "TotalPassivoFinanceiro", "TotalPassivoPermanente", "TotalVariacoesAtivas", "TotalVariacoesPassivas",
    "ResultadoEconomico"};

std::vector<std::pair<std::string, std::string>> valores(std::initializer_list<const char*> textos) {
    std::vector<std::pair<std::string, std::string>> v;
    size_t k = 0;
    for (const char* t : textos) v.emplace_back(kElementos[k++], t);
    return v;
}

struct AnualFixture : BalanceteFixture {
    fs::path saida;

    void SetUp() override {
        BalanceteFixture::SetUp();  // parameter row of entity 1, entity 1 with code 10, data module
        testsupport::qtApp();
        CGC_MUNICIPIO = kCnpj;
        DIRETORIO_ANUAL.clear();
        saida = inst.dir() / "xml2013";
        fs::create_directories(saida);
        configuracao(saida.string() + "/", siafi("6101"));
        db().execute("UPDATE TABEMPRESA SET TIPO = 1 WHERE EMPRESA = 1");
        lanc(1, "711110101", D(12, 31), 34, "0", "0");  // the journal's closing
    }
    void configuracao(const std::string& pasta, const std::string& codigoSiafi) {
        writeFile(inst.dir() / "REZERE.INI", std::string("[") + kCnpj + "]\r\nDIR2013=" + pasta +
                                                  "\r\nSIAFI_CODIGO=" + codigoSiafi + "\r\n");
    }
    fs::path arquivo(const std::string& tipo) const { return saida / ("REZERE_BALANCO_" + tipo + "_2013.XML"); }

    void entidade(int numero, const std::string& nome, std::optional<int> codigo, const char* geraRezere = nullptr) {
        empresa(numero, nome, codigo);
        if (geraRezere) db().execute("UPDATE TABEMPRESA SET GERA_REZERE = ? WHERE EMPRESA = ?", {geraRezere, numero});
    }
    void dotacao(int ficha, int empresa, const char* valor) {
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (?, ?, ?, 'N')",
                     {ficha, empresa, plat::Money::parse(valor)});
    }

    // A year of entity 1 in which every total of the file has a value of its
    // own, and entity 2 with entries that must stay out of entity 1's totals.
    void exercicio() {
        entidade(2, "CAMARA MUNICIPAL DE TESTE", 20);
        auto x = [this](const std::string& sql, plat::Params p) { db().execute(sql, p); };
        auto M = [](const char* v) { return plat::Value(plat::Money::parse(v)); };
        // Revenue: forecast 1000 + change 200; collected 700 + 50 - 20 in the
        // year and 5 after it; an extra-budgetary line that counts nowhere.
        x("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (?, 1, ?)", {1, "N"});
        x("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (?, 1, ?)", {2, "S"});
        x("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (?, 1, ?)", {3, "N"});
        x("INSERT INTO RECORC (EMPRESA, CODRE, TOTOR) VALUES (1, '1112', ?)", {M("1000.00")});
        x("INSERT INTO RECALP (FICHA, VALOR, DTLAN) VALUES (1, ?, ?)", {M("200.00"), D(2, 1)});
        for (auto [ficha, data, valor] : {std::tuple{1, D(3, 1), "700.00"}, {1, D(4, 1), "50.00"}, {3, D(5, 1), "-20.00"},
                                          {1, D(1, 10, 2014), "5.00"}, {2, D(3, 1), "99.00"}})
            x("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (?, ?, ?)", {ficha, data, M(valor)});
        // Expenditure: appropriation 5000 + 300 in the year; commitments.
        dotacao(10, 1, "5000.00");
        dotacao(20, 2, "777.00");
        x("INSERT INTO DESALD (NLANC, FICHA, VALOR, DTLAN) VALUES (?, 10, ?, ?)", {1, M("300.00"), D(6, 1)});
        x("INSERT INTO DESALD (NLANC, FICHA, VALOR, DTLAN) VALUES (?, 10, ?, ?)", {2, M("999.00"), D(1, 5, 2014)});
        x("INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (?, 10, ?, ?)", {1, M("1234.56"), D(5, 1)});
        x("INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (?, 10, ?, ?)", {2, M("77.00"), D(2, 1, 2014)});
        // The journal.
        for (const char* c : {"111110101", "218810101", "211110101", "113810101"}) analitica(c, "F");
        for (const char* c : {"123110101", "222110101", "237110101"}) analitica(c, "P");
        for (const char* c : {"531710101", "622130101", "631410101", "631110101", "411110101", "311110101"})
            analitica(c);
        x("INSERT INTO EXTRA (EMPRESA, BALCO_TCE) VALUES (1, '211110101')", {});
        lanc(1, "111110101", D(1, 1), 1, "500.00", "0");
        lanc(1, "111110101", D(2, 10), 4, "100.00", "0");
        lanc(1, "531710101", D(3, 1), 4, "40.00", "0");
        lanc(1, "218810101", D(3, 5), 4, "0", "15.00");
        lanc(1, "218810101", D(3, 6), 4, "5.00", "0");
        lanc(1, "211110101", D(3, 7), 4, "0", "3.00");
        lanc(1, "113810101", D(3, 8), 4, "0", "7.00");
        lanc(1, "113810101", D(3, 9), 4, "2.00", "0");
        lanc(1, "622130101", D(4, 1), 4, "0", "900.00");
        lanc(1, "631410101", D(4, 2), 4, "0", "11.00");
        lanc(1, "631110101", D(4, 3), 4, "0", "100.00");
        lanc(1, "123110101", D(5, 1), 4, "10000.00", "0");
        lanc(1, "222110101", D(5, 2), 4, "0", "4000.00");
        lanc(1, "237110101", D(5, 3), 4, "0", "50.00");
        lanc(1, "411110101", D(6, 1), 4, "0", "2500.00");
        lanc(1, "311110101", D(6, 2), 4, "3734.56", "0");
        lanc(2, "411110101", D(6, 1), 4, "0", "999.00");
        lanc(2, "111110101", D(1, 1), 1, "888.00", "0");
    }

    // A run of the work without a window.
    TResultadoAnual gera(TContasAnuais& c, const char* tipo, const std::string& entidade = {}) {
        c.TIPO_PACOTE = tipo;
        c.ENTIDADE = entidade;
        c.BALANCOS_MARCADO = true;
        return c.GERAR();
    }

    // The entity lookup as the user meets it: once it is open, what its grid
    // offers; then the row of entity `escolha` confirmed, or "Cancela&r"
    // when `escolha` is empty.
    struct Pesquisa {
        bool aberta = false;
        bool donoJanela = false;
        std::string titulo, confirmar, cancelar;
        std::vector<TContasAnuais::Entidade> oferecidas;  // in the grid's order
    };
    static void responde(Pesquisa& p, QWidget* janela, const std::string& escolha) {
        QTimer::singleShot(0, [&p, janela, escolha] {
            TFrmPesquisaEmpresa* dlg = FrmPesquisaEmpresa;
            if (!dlg || QApplication::activeModalWidget() != dlg) return;
            p.aberta = true;
            p.donoJanela = dlg->parentWidget() == janela;
            p.titulo = dlg->windowTitle().toStdString();
            p.confirmar = dlg->BtnOk->text().toStdString();
            p.cancelar = dlg->BtnCancelar->text().toStdString();
            QAbstractItemModel* m = dlg->DBGrid2->model();
            int linha = -1;
            for (int r = 0; r < m->rowCount(); ++r) {
                p.oferecidas.push_back({m->index(r, 0).data().toString().toStdString(),
                                        m->index(r, 1).data().toString().toStdString()});
                if (p.oferecidas.back().EMPRESA == escolha) linha = r;
            }
            if (linha < 0) {
                dlg->BtnCancelar->click();
                return;
            }
            dlg->DBGrid2->setCurrentIndex(m->index(linha, 1));
            dlg->BtnOk->click();
        });
    }

    // The window with a package type chosen and "BALANÇOS" ticked.
    void prepara(TFrmAnual& w, int tipo) {
        w.show();
        w.ComboTipo->setCurrentIndex(tipo);
        w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->setCheckState(Qt::Checked);
    }
};

const auto kValoresEntidade1 = valores({"1200.00", "735.00", "5300.00", "1234.56", "500.00", "730.00", "65.00",
                                         "900.00", "18.00", "600.00", "595.00", "10000.00", "113.00", "4000.00",
                                         "2500.00", "3734.56", "-1234.56"});

// ---- the window ---------------------------------------------------------------------

TEST_F(AnualFixture, WindowOpensWithNothingChosen) {
    TFrmAnual w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Contas Anuais");
    EXPECT_EQ(w.ComboTipo->count(), 2);
    EXPECT_EQ(w.ComboTipo->currentIndex(), -1);
    EXPECT_TRUE(w.PnEntidade->isHidden());
    EXPECT_TRUE(w.pnlNENTIDADE->isHidden());
    EXPECT_TRUE(w.BtnImp->isHidden());
    EXPECT_TRUE(w.RzBitbtn1->isHidden());
    EXPECT_EQ(w.btnconsultaPre->toolTip().toStdString(), "Consulta tabela de Vinculos");
    ASSERT_EQ(w.CkAnual->count(), 4);
    EXPECT_EQ(w.CkAnual->item(0)->text().toStdString(), "BALANÇOS");
    EXPECT_EQ(w.CkAnual->item(3)->text().toStdString(), "RELATÓRIO DE ATIVIDADES (INTERAÇÃO DIRETA NO SITE DO REZERE)");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w.CkAnual->item(k)->checkState(), Qt::Unchecked);
}

TEST_F(AnualFixture, CourtSiteItemsCannotStayTicked) {
    TFrmAnual w;
    for (bool balancos : {false, true}) {
        for (int item = 1; item <= 3; ++item) {
            prompts.shown.clear();
            w.CkAnual->item(0)->setCheckState(balancos ? Qt::Checked : Qt::Unchecked);
            w.CkAnual->item(item)->setCheckState(Qt::Checked);
            for (int k = 1; k <= 3; ++k) EXPECT_EQ(w.CkAnual->item(k)->checkState(), Qt::Unchecked) << item;
            EXPECT_EQ(w.CkAnual->item(0)->checkState(), balancos ? Qt::Checked : Qt::Unchecked);
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.last().text, TContasAnuais::MSG_SITE);
            EXPECT_EQ(prompts.last().caption, TITULO_APLICACAO);
        }
    }
    prompts.shown.clear();
    w.CkAnual->item(0)->setCheckState(Qt::Unchecked);
    w.CkAnual->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AnualFixture, ShowingOrHidingTheEntityPanelsAndButtonsMovesNoOtherControl) {
    exercicio();
    entidade(3, "CAMARA MUNICIPAL DE TESTE COM UM NOME BEM MAIS COMPRIDO QUE O DA PREFEITURA", 30, "S");
    TFrmAnual w;
    w.resize(959, 502);
    w.show();
    testsupport::Lugares lugares(w, {w.ComboTipo, w.editempresa, w.btnconsultaPre, w.NENTIDADE, w.CkAnual,
                                     w.RzPageControl1, w.btngerar, w.RzBitbtn1, w.BtnImp});
    lugares.confere("nothing chosen");
    w.ComboTipo->setCurrentIndex(0);
    ASSERT_FALSE(w.PnEntidade->isHidden());
    ASSERT_TRUE(w.pnlNENTIDADE->isHidden());
    lugares.confere("isolated, the entity field alone");
    w.editempresa->setText("3");
    w.editempresaExit();
    ASSERT_FALSE(w.pnlNENTIDADE->isHidden());
    lugares.confere("the field and the chosen entity");
    w.ComboTipo->setCurrentIndex(1);
    ASSERT_TRUE(w.pnlNENTIDADE->isHidden());
    lugares.confere("joint package");
    // "Cancela&r" in the generate button's place while a run works, then
    // the print button.
    TTelaAnual& tela = w;
    tela.mostraGerar(false);
    lugares.confere("running");
    tela.mostraGerar(true);
    w.ComboTipo->setCurrentIndex(0);
    w.editempresa->setText("1");
    w.editempresaExit();
    w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->setCheckState(Qt::Checked);
    prompts.shown.clear();
    w.btngerarClick();
    ASSERT_FALSE(w.BtnImp->isHidden()) << prompts.last().text;
    lugares.confere("after a run");
    for (const char* c : {"editempresa", "NENTIDADE", "btngerar", "RzBitbtn1", "BtnImp"})
        EXPECT_TRUE(lugares.visto(c)) << c;
    EXPECT_EQ(lugares.primeiro("RzBitbtn1"), lugares.primeiro("btngerar")) << "Cancela&r lies under the generate button";
}

// Opened in the main window its texts read whole in each state a clerk meets
// it in, a long entity name and the log's long file names included, and
// nothing empty lies under the buttons.
TEST_F(AnualFixture, TextsReadWholeAtTheWindowsSizeInEveryState) {
    entidade(3, "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES PÚBLICOS MUNICIPAIS DE SÃO JOSÉ DO RIO PARDO", 30, "S");
    TFrmAnual w;
    w.resize(testsupport::areaDeModulo());
    w.show();
    struct Estado {
        const char* nome;
        std::function<void()> passo;
    };
    const Estado estados[] = {
        {"nothing chosen", [] {}},
        {"isolated package, the entity typed",
         [&] {
             testsupport::escolhe(w.ComboTipo, 0);
             w.editempresa->setText("3");
             w.editempresaExit();
             ASSERT_FALSE(w.pnlNENTIDADE->isHidden());
         }},
        {"the balances ticked and a file logged",
         [&] {
             w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->setCheckState(Qt::Checked);
             janela_geracao::insereLinhaLog(w.lstArqs, "REZERE_BALANCO_ISOLADO_2013_ENT_45103.XML", "1284",
                                            "Balanços Anuais");
         }},
        {"joint package", [&] { testsupport::escolhe(w.ComboTipo, 1); }},
    };
    for (const Estado& e : estados) {
        SCOPED_TRACE(e.nome);
        e.passo();
        EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{});
        EXPECT_EQ(testsupport::faixaSobBotoes(w), std::vector<std::string>{});
    }
    EXPECT_TRUE(prompts.shown.empty());
    w.close();
}

// The court's site items and a run as a user meets them on a screen, with
// the program's own boxes: each box is answered, and nothing is left open
// to hold the next click.
TEST_F(AnualFixture, SiteItemTickedShowsItsBoxThenTheBalancesAreWritten) {
    exercicio();
    testsupport::CaixasReais reais(&prompts);
    const auto& caixas = reais.caixas;

    TFrmAnual w;
    w.show();
    w.ComboTipo->setCurrentIndex(0);
    // The user's Space on an item of the list ticks or unticks it.
    auto marca = [&](int item) {
        w.CkAnual->setFocus();
        w.CkAnual->setCurrentRow(item);
        testsupport::tecla(w.CkAnual, Qt::Key_Space, " ");
    };
    marca(TFrmAnual::ITEM_BALANCOS);
    ASSERT_EQ(w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->checkState(), Qt::Checked);
    for (int item = 1; item <= 3; ++item) {
        marca(item);
        ASSERT_EQ(caixas.size(), size_t(item));
        EXPECT_EQ(caixas.back().texto, TContasAnuais::MSG_SITE);
        EXPECT_EQ(caixas.back().titulo, TITULO_APLICACAO);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(w.CkAnual->item(k)->checkState(), Qt::Unchecked) << item;
        EXPECT_EQ(w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->checkState(), Qt::Checked);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a box is still open";
    }

    w.btngerar->click();
    ASSERT_EQ(caixas.size(), 4u) << caixas.back().texto;
    EXPECT_EQ(caixas.back().texto, TContasAnuais::MSG_SUCESSO);
    EXPECT_FALSE(caixas.back().painelVisivel);
    EXPECT_TRUE(fs::exists(arquivo("ISOLADO")));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo("ISOLADO"), schema()), "");
    EXPECT_FALSE(w.BtnImp->isHidden());
    EXPECT_EQ(FrmAguarde, nullptr);
}

TEST_F(AnualFixture, IsolatedPackageOffersTheParameterRowsEntity) {
    TFrmAnual w;
    w.ComboTipo->setCurrentIndex(0);  // only the parameter row's entity may be chosen
    EXPECT_FALSE(w.pnlNENTIDADE->isHidden());
    EXPECT_TRUE(w.PnEntidade->isHidden());
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), std::string("1 ") + kPrefeitura);
    EXPECT_EQ(w.Contas().ENTIDADE, "1");

    w.ComboTipo->setCurrentIndex(1);
    EXPECT_TRUE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(w.Contas().ENTIDADE, "");

    entidade(3, "CAMARA MUNICIPAL DE TESTE", 30, "S");  // now there is a choice
    w.ComboTipo->setCurrentIndex(0);
    EXPECT_FALSE(w.PnEntidade->isHidden());
    EXPECT_TRUE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(w.editempresa->text().toStdString(), "1");
    EXPECT_EQ(w.labelempresa->text().toStdString(), kPrefeitura);
    EXPECT_EQ(w.Contas().ENTIDADE, "1");
    w.ComboTipo->setCurrentIndex(1);
    EXPECT_FALSE(w.PnEntidade->isHidden());  // keeps its visibility
    EXPECT_EQ(w.Contas().ENTIDADE, "");
}

TEST_F(AnualFixture, EntityEditTakesDigitsAndUnknownNumbersOpenTheLookup) {
    entidade(3, "CAMARA MUNICIPAL DE TESTE", 30, "S");
    entidade(4, "FUNDO MUNICIPAL DE SAUDE", 40, "N");  // generates no file: never offered
    TFrmAnual w;
    auto tecla = [&](int key, const QString& texto) { testsupport::tecla(w.editempresa, key, texto); };
    w.ComboTipo->setCurrentIndex(0);  // the edit serves the isolated package
    w.editempresa->clear();
    tecla(Qt::Key_A, "a");
    tecla(Qt::Key_3, "3");
    tecla(Qt::Key_Period, ".");
    tecla(Qt::Key_7, "7");
    EXPECT_EQ(w.editempresa->text().toStdString(), "37");
    tecla(Qt::Key_Backspace, "\b");
    EXPECT_EQ(w.editempresa->text().toStdString(), "3");

    w.editempresaExit();
    EXPECT_EQ(w.Contas().ENTIDADE, "3");
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), "3 CAMARA MUNICIPAL DE TESTE");
    EXPECT_FALSE(w.pnlNENTIDADE->isHidden());

    // The real lookup opens on the entities of the package and gives the
    // one confirmed.
    Pesquisa p;
    responde(p, &w, "1");
    w.editempresa->setText("4");  // an entity, but not one to choose
    w.editempresaExit();
    ASSERT_TRUE(p.aberta);
    std::vector<TContasAnuais::Entidade> oferecidas = p.oferecidas;
    std::sort(oferecidas.begin(), oferecidas.end(),
              [](const auto& a, const auto& b) { return a.EMPRESA < b.EMPRESA; });
    const std::vector<TContasAnuais::Entidade> esperadas = {{"1", kPrefeitura}, {"3", "CAMARA MUNICIPAL DE TESTE"}};
    EXPECT_EQ(oferecidas, esperadas);
    EXPECT_EQ(w.editempresa->text().toStdString(), "1");
    EXPECT_EQ(w.Contas().ENTIDADE, "1");
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), std::string("1 ") + kPrefeitura);
    EXPECT_EQ(w.labelempresa->text().toStdString(), std::string("1 ") + kPrefeitura);
    EXPECT_FALSE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(FrmPesquisaEmpresa, nullptr);  // freed after its one use
    EXPECT_EQ(w.findChild<TFrmPesquisaEmpresa*>(), nullptr);

    Pesquisa cancelada;
    responde(cancelada, &w, "");
    w.editempresa->setText("99");
    w.editempresaExit();
    ASSERT_TRUE(cancelada.aberta);
    EXPECT_EQ(w.Contas().ENTIDADE, "");
    EXPECT_TRUE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(w.labelempresa->text().toStdString(), "");
}

TEST_F(AnualFixture, EntityLookupIsTheEntitySearchWindowOfTheAnnualWindow) {
    entidade(3, "CAMARA MUNICIPAL DE TESTE", 30, "S");
    TFrmAnual w;
    w.show();
    w.ComboTipo->setCurrentIndex(0);
    Pesquisa cancelada;
    responde(cancelada, &w, "");
    w.btnconsultaPre->click();
    ASSERT_TRUE(cancelada.aberta);
    EXPECT_EQ(cancelada.titulo, "Pesquisa de Entidades");
    EXPECT_EQ(cancelada.confirmar, "&Confirmar");
    EXPECT_EQ(cancelada.cancelar, "Cancela&r");
    EXPECT_TRUE(cancelada.donoJanela);
    EXPECT_EQ(w.Contas().ENTIDADE, "1");  // cancelled: the choice stays
    EXPECT_EQ(w.editempresa->text().toStdString(), "1");

    Pesquisa p;
    responde(p, &w, "3");
    w.btnconsultaPre->click();
    ASSERT_TRUE(p.aberta);
    EXPECT_EQ(w.Contas().ENTIDADE, "3");
    EXPECT_EQ(w.editempresa->text().toStdString(), "3");
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), "3 CAMARA MUNICIPAL DE TESTE");
    EXPECT_FALSE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(FrmPesquisaEmpresa, nullptr);

    // The entity chosen there is the one the run writes.
    exercicio();
    w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->setCheckState(Qt::Checked);
    prompts.shown.clear();
    w.btngerarClick();
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{TContasAnuais::MSG_SUCESSO});
    const Lido l = le(arquivo("ISOLADO"));
    EXPECT_EQ(l.descritor.at("Entidade"), "30");
    ASSERT_EQ(l.blocos.size(), 1u);
    EXPECT_EQ(l.blocos[0].entidadeCtb, "30");
}

TEST_F(AnualFixture, EntityEditMovesTheFocusWithEnterArrowsAndTab) {
    entidade(3, "CAMARA MUNICIPAL DE TESTE", 30, "S");
    TFrmAnual w;
    w.show();
    w.activateWindow();
    w.ComboTipo->setCurrentIndex(0);
    ASSERT_FALSE(w.PnEntidade->isHidden());

    struct Caso {
        const char* nome;
        int key;
        Qt::KeyboardModifiers mod;
        QString texto;
        QWidget* destino;
    };
    const Caso casos[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", w.btnconsultaPre},
        {"Down", Qt::Key_Down, Qt::NoModifier, "", w.btnconsultaPre},
        {"Up", Qt::Key_Up, Qt::NoModifier, "", w.ComboTipo},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", w.btnconsultaPre},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", w.ComboTipo},
    };
    for (const Caso& c : casos) {
        w.editempresa->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w.editempresa) << c.nome;
        testsupport::tecla(w.editempresa, c.key, c.texto, c.mod);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.destino) << c.nome;
        EXPECT_EQ(w.editempresa->text().toStdString(), "1") << c.nome;
    }
}

// Each refusal of a run: its messages, and nothing written or logged.
struct Recusa {
    const char* nome;
    std::function<void(AnualFixture&, TFrmAnual&)> prepara;
    std::vector<std::string> mensagens;
    const char* caption = CAPTION_ATENCAO;
};

void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

struct RecusaTest : AnualFixture, ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusaTest, EndsTheRunWithItsMessageAndLeavesTheOldFile) {
    const Recusa& r = GetParam();
    writeFile(arquivo("CONJUNTO"), "antigo");
    TFrmAnual w;
    prepara(w, 1);
    r.prepara(*this, w);
    prompts.shown.clear();
    w.btngerarClick();
    std::vector<std::string> esperadas = r.mensagens;
    for (std::string& m : esperadas)
        if (size_t at = m.find("{saida}"); at != std::string::npos) m.replace(at, 7, saida.string());
    EXPECT_EQ(prompts.texts(), esperadas);
    for (const auto& m : prompts.shown) EXPECT_EQ(m.caption, r.caption) << m.text;
    EXPECT_FALSE(fs::exists(saida / "novo"));
    EXPECT_EQ(readFile(arquivo("CONJUNTO")), "antigo");
    EXPECT_FALSE(fs::exists(arquivo("ISOLADO")));
    EXPECT_EQ(w.lstArqs->topLevelItemCount(), 0);
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_TRUE(w.BtnImp->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Anual, RecusaTest,
    ::testing::Values(
        Recusa{"SemTipo", [](AnualFixture&, TFrmAnual& w) { w.ComboTipo->setCurrentIndex(-1); },
               {"Selecione o tipo de pacote a ser gerado!!!"}},
        Recusa{"IsoladoSemEntidade",
               [](AnualFixture& f, TFrmAnual& w) {
                   f.db().execute("UPDATE CADCLI SET EMPRESA = 99");
                   w.ComboTipo->setCurrentIndex(0);
               },
               {"Selecione a Entidade para Gerar o Movimento Isolado!!!"}},
        Recusa{"EntidadeSemCodigoRezere",
               [](AnualFixture& f, TFrmAnual&) {
                   f.entidade(2, "CAMARA MUNICIPAL DE TESTE", std::nullopt);
                   f.dotacao(20, 2, "1.00");
               },
               {kMsgCodigoRezere}},
        Recusa{"SiafiCurto", [](AnualFixture& f, TFrmAnual&) { f.configuracao(f.saida.string() + "/", "ADAMANTINA 6101"); },
               {"O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do "
                "município!"}},
        Recusa{"SemEntidadeContabil",
               [](AnualFixture& f, TFrmAnual&) { f.db().execute("UPDATE CADCLI SET EMPRESA = NULL"); },
               {"A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no menu \"Parametros\" "
                "\"Informações da Entidade\" e especifique a Entidade Contábil referente a este controle contábil!"}},
        Recusa{"SemDiretorio", [](AnualFixture& f, TFrmAnual&) { f.configuracao("", siafi("6101")); },
               {"O diretório  onde serão salvos os arquivos XML não foi especificado! Entre na opção "
                "\"Configurações Iniciais\" e  especifique!"}},
        Recusa{"DiretorioNaoCriado",
               [](AnualFixture& f, TFrmAnual&) {
                   f.configuracao(f.saida.string() + "/novo/", siafi("6101"));
                   f.prompts.answers.push_back(plat::Answer::No);
               },
               {"O diretório {saida}/novo/ onde serão salvos os arquivos XML não existe! Deseja criar?",
                "Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!"}},
        Recusa{"NenhumItem",
               [](AnualFixture&, TFrmAnual& w) {
                   w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->setCheckState(Qt::Unchecked);
               },
               {"Nenhuma opção foi selecionada para Geração do XML!!!"}},
        Recusa{"DiarioNaoFinalizado",
               [](AnualFixture& f, TFrmAnual&) { f.db().execute("DELETE FROM CONDIA_TCE WHERE IE > 30"); },
               {"Diário não Finalizado em 31/12/2013!!!"}, TITULO_APLICACAO}),
    [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

// ---- the Balancos file -----------------------------------------------------------------

TEST_F(AnualFixture, IsolatedRunWritesTheYearsStatementsAndLogsEveryValue) {
    exercicio();
    configuracao(saida.string() + "/novo/", siafi("6101"));  // created on the user's yes
    saida /= "novo";
    TFrmAnual w;
    prepara(w, 0);
    prompts.shown.clear();
    w.btngerarClick();

    ASSERT_EQ(prompts.shown.size(), 2u) << prompts.last().text;
    EXPECT_EQ(prompts.shown[0].buttons, plat::Buttons::YesNo);
    EXPECT_EQ(prompts.shown[0].defaultAnswer, plat::Answer::No) << "Enter does not create the folder";
    EXPECT_TRUE(fs::is_directory(saida));
    EXPECT_EQ(prompts.shown[1].text, TContasAnuais::MSG_SUCESSO);
    EXPECT_EQ(prompts.shown[1].icon, plat::Icon::Information);
    ASSERT_TRUE(fs::exists(arquivo("ISOLADO")));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo("ISOLADO"), schema()), "");
    EXPECT_FALSE(w.BtnImp->isHidden());
    EXPECT_FALSE(w.btngerar->isHidden());

    const Lido l = le(arquivo("ISOLADO"));
    const std::map<std::string, std::string> descritor = {
        {"AnoExercicio", "2014"},         {"TipoDocumento", "Dados de Balanços Isolados"},
        {"Entidade", "10"},               {"Municipio", "6101"},
        {"DataCriacaoXML", Date::today().toIso()}, {"AnoReferencia", "2013"}};
    EXPECT_EQ(l.descritor, descritor);
    EXPECT_NE(l.schemaLocation.find(" ../balancos/REZERE_BALANCOS_2014_A.XSD"), std::string::npos) << l.schemaLocation;
    ASSERT_EQ(l.blocos.size(), 1u);
    EXPECT_EQ(l.blocos[0].entidadeCtb, "10");
    EXPECT_EQ(l.blocos[0].valores, kValoresEntidade1);

    // Descriptor, entity heading, and per statement its heading and values.
    ASSERT_EQ(w.lstArqs->topLevelItemCount(), 2 + 4 + 17);
    auto linha = [&](int i) {
        QTreeWidgetItem* it = w.lstArqs->topLevelItem(i);
        return std::vector<std::string>{it->text(0).toStdString(), it->text(1).toStdString(), it->text(2).toStdString()};
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(linha(0), (L{"Dados de Balanço", "1", "Descritor"}));
    EXPECT_EQ(linha(1), (L{"Dados de Balanço", "1", std::string("Entidade: ") + kPrefeitura}));
    EXPECT_EQ(linha(2), (L{"Dados de Balanço", "4", "BALANÇO ORÇAMENTÁRIO"}));
    EXPECT_EQ(linha(6), (L{"Dados de Balanço", "4", "      Total da Despesa Empenhada......: 1.234,56"}));
    EXPECT_EQ(linha(7), (L{"Dados de Balanço", "6", "BALANÇO FINANCEIRO"}));
    EXPECT_EQ(linha(19), (L{"Dados de Balanço", "3", "VARIAÇÕES PATRIMONIAIS"}));
    EXPECT_EQ(linha(22), (L{"Dados de Balanço", "3", "      Resultado Econômico................: -1.234,56"}));
    for (int i = 0; i < w.lstArqs->topLevelItemCount(); ++i) EXPECT_EQ(w.imagemDaLinha(i), IMAGEM_GERADO) << i;

    // The bars and the status line end where the run ended: every log row
    // and the run's own step; the last statement's three values.
    EXPECT_EQ(w.lblarqatu->text().toStdString(), "Dados de Balanço");
    EXPECT_EQ(w.Progtotal->maximum(), 2 + 4 + 17 + 1);
    EXPECT_EQ(w.Progtotal->value(), w.Progtotal->maximum());
    EXPECT_EQ(w.Progresso->maximum(), 3);
    EXPECT_EQ(w.Progresso->value(), 3);
    EXPECT_EQ(FrmAguarde, nullptr);
}

TEST_F(AnualFixture, GroupedIsolatedRunSumsTheEntitiesOfTheCodeInOneBlock) {
    exercicio();
    parametros("SP", "G");
    entidade(3, "CAMARA MUNICIPAL DE OUTRA", 10);
    lanc(3, "411110101", D(6, 1), 4, "0", "500.00");
    TContasAnuais c(inst.dm());
    ASSERT_EQ(gera(c, PACOTE_ISOLADO, "1"), TResultadoAnual::Gerado) << prompts.last().text;

    const Lido l = le(arquivo("ISOLADO"));
    EXPECT_EQ(l.descritor.at("Entidade"), "10");
    ASSERT_EQ(l.blocos.size(), 1u);
    EXPECT_EQ(l.blocos[0].entidadeCtb, "10");
    EXPECT_EQ(l.blocos[0].valores[14], (std::pair<std::string, std::string>{"TotalVariacoesAtivas", "3000.00"}));

    // The heading names both and heads the printed group.
    const std::string cabecalho = std::string("Entidade(s): ") + kPrefeitura + " e CAMARA MUNICIPAL DE OUTRA";
    const auto grupos = c.GRUPOS_IMPRESSAO();
    ASSERT_EQ(grupos.size(), 1u);
    EXPECT_EQ(grupos[0].header, cabecalho);
    EXPECT_EQ(grupos[0].lines.size(), 4u + 17u);
}

TEST_F(AnualFixture, JointRunWritesEveryEntityAndZeroForMissingTotals) {
    exercicio();
    entidade(4, "FUNDO MUNICIPAL DE PREVIDENCIA", std::nullopt);
    entidade(5, "FUNDO MUNICIPAL DE SAUDE", 50);
    // Budget changes without a forecast; a balance that nets to zero.
    db().execute("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (50, 5, 'N')");
    db().execute("INSERT INTO RECALP (FICHA, VALOR, DTLAN) VALUES (50, 80, ?)", {D(3, 1)});
    lanc(5, "123110101", D(3, 1), 4, "100.00", "0");
    lanc(5, "123110101", D(3, 2), 4, "0", "100.00");
    TContasAnuais c(inst.dm());
    ASSERT_EQ(gera(c, PACOTE_CONJUNTO), TResultadoAnual::Gerado) << prompts.last().text;
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo("CONJUNTO"), schema()), "");

    const Lido l = le(arquivo("CONJUNTO"));
    EXPECT_EQ(l.descritor.at("TipoDocumento"), "Dados de Balanços Conjuntos");
    EXPECT_EQ(l.descritor.at("Entidade"), "10");
    ASSERT_EQ(l.blocos.size(), 4u);
    std::vector<std::string> codigos;
    for (const auto& b : l.blocos) codigos.push_back(b.entidadeCtb);
    EXPECT_EQ(codigos, (std::vector<std::string>{"10", "20", "0", "50"}));
    EXPECT_EQ(l.blocos[0].valores, kValoresEntidade1);
    EXPECT_EQ(l.blocos[1].valores[2].second, "777.00");                // entity 2's appropriation
    EXPECT_EQ(l.blocos[1].valores[14].second, "999.00");               // and its own revenue variations
    for (const auto& [elemento, texto] : l.blocos[3].valores) EXPECT_EQ(texto, "0.00") << elemento;

    // Names that share their first words still print apart.
    std::vector<std::string> cabecalhos;
    for (const auto& g : c.GRUPOS_IMPRESSAO()) cabecalhos.push_back(g.header);
    EXPECT_EQ(cabecalhos, (std::vector<std::string>{"Entidade: CAMARA MUNICIPAL DE TESTE",
                                                    "Entidade: FUNDO MUNICIPAL DE PREVIDENCIA",
                                                    "Entidade: FUNDO MUNICIPAL DE SAUDE",
                                                    std::string("Entidade: ") + kPrefeitura}));
}

TEST_F(AnualFixture, GroupedJointRunIsNamedByTheParameterRowsEntityNotByAnEarlierChoice) {
    exercicio();
    parametros("SP", "G");
    entidade(3, "FUNDO MUNICIPAL DE SAUDE", 30);
    TContasAnuais c(inst.dm());
    ASSERT_EQ(gera(c, PACOTE_ISOLADO, "3"), TResultadoAnual::Gerado) << prompts.last().text;
    EXPECT_EQ(le(arquivo("ISOLADO")).descritor.at("Entidade"), "30");

    ASSERT_EQ(gera(c, PACOTE_CONJUNTO), TResultadoAnual::Gerado) << prompts.last().text;
    const Lido l = le(arquivo("CONJUNTO"));
    EXPECT_EQ(l.descritor.at("Entidade"), "10");
    std::vector<std::string> codigos;
    for (const auto& b : l.blocos) codigos.push_back(b.entidadeCtb);
    EXPECT_EQ(codigos, (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(l.blocos[0].valores, kValoresEntidade1);
}

// The entity typed for an isolated run must not reach a joint one, not even
// when the run disables the panel that holds the edit.
TEST_F(AnualFixture, JointRunIgnoresTheEntityTypedForAnIsolatedOne) {
    exercicio();
    db().execute("UPDATE TABEMPRESA SET GERA_REZERE = 'S' WHERE EMPRESA = 2");
    TFrmAnual w;
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    auto tecla = [&](int key, const QString& texto) {
        testsupport::tecla(w.editempresa, key, texto);
        QApplication::processEvents();
    };
    w.ComboTipo->setCurrentIndex(0);
    ASSERT_FALSE(w.PnEntidade->isHidden());
    w.editempresa->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.editempresa);
    w.editempresa->clear();
    tecla(Qt::Key_2, "2");
    tecla(Qt::Key_Tab, "\t");
    ASSERT_EQ(w.Contas().ENTIDADE, "2");
    ASSERT_FALSE(w.pnlNENTIDADE->isHidden());

    w.ComboTipo->setCurrentIndex(1);
    w.CkAnual->item(TFrmAnual::ITEM_BALANCOS)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.pnlNENTIDADE->isHidden());

    // The user clicks "Gerar Arquivos" twice and touches nothing else.
    std::vector<std::string> arquivos;
    std::vector<bool> rotuloVisto;
    for (int vez = 0; vez < 2; ++vez) {
        bool visto = false;
        QTimer espia;
        QObject::connect(&espia, &QTimer::timeout, [&] { visto = visto || !w.pnlNENTIDADE->isHidden(); });
        espia.start(0);
        w.btngerar->setFocus();
        QApplication::processEvents();
        prompts.shown.clear();
        w.btngerar->click();
        espia.stop();
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{TContasAnuais::MSG_SUCESSO}) << vez;
        arquivos.push_back(readFile(arquivo("CONJUNTO")));
        rotuloVisto.push_back(visto);
        EXPECT_EQ(w.Contas().ENTIDADE, "") << vez;
        EXPECT_TRUE(w.pnlNENTIDADE->isHidden()) << vez;
    }
    EXPECT_EQ(rotuloVisto, (std::vector<bool>{false, false}));
    // Only the creation date may differ between the two files.
    const std::string data = "<gen:DataCriacaoXML>" + Date::today().toIso() + "</gen:DataCriacaoXML>";
    for (std::string& a : arquivos)
        if (size_t p = a.find(data); p != std::string::npos) a.erase(p, data.size());
    EXPECT_EQ(arquivos[0], arquivos[1]);
    EXPECT_EQ(le(arquivo("CONJUNTO")).descritor.at("Entidade"), "10");

    // Back to an isolated run, the edit is looked up again.
    w.ComboTipo->setCurrentIndex(0);
    w.editempresa->setText("2");
    w.editempresaExit();
    EXPECT_EQ(w.Contas().ENTIDADE, "2");
}

TEST_F(AnualFixture, JointRunOfTheWorkDropsAnEntityLeftOver) {
    exercicio();
    TContasAnuais c(inst.dm());
    ASSERT_EQ(gera(c, PACOTE_CONJUNTO, "2"), TResultadoAnual::Gerado) << prompts.last().text;
    EXPECT_EQ(c.ENTIDADE, "");
    EXPECT_EQ(c.TCE, "0");
    const Lido l = le(arquivo("CONJUNTO"));
    EXPECT_EQ(l.descritor.at("Entidade"), "10");
    EXPECT_EQ(l.blocos.size(), 2u);
}

TEST_F(AnualFixture, EntityWithoutRezereCodeIsRefusedByNameBeforeAnythingIsWritten) {
    exercicio();
    parametros("SP", "G");
    entidade(4, "FUNDO MUNICIPAL DE PREVIDENCIA", std::nullopt);
    writeFile(arquivo("CONJUNTO"), "antigo");
    TContasAnuais c(inst.dm());
    EXPECT_EQ(gera(c, PACOTE_CONJUNTO), TResultadoAnual::Recusado);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text,
              "A entidade 4 - FUNDO MUNICIPAL DE PREVIDENCIA está sem o código Rezere fornecido pelo TCE. Entre na "
              "opção \"Configurações Iniciais\" e informe o codigo Rezere da entidade!");
    EXPECT_EQ(readFile(arquivo("CONJUNTO")), "antigo");
    EXPECT_TRUE(c.GRUPOS_IMPRESSAO().empty());
}

TEST_F(AnualFixture, CancelLeavesTheOldFileAndFreesTheMainWindowAgain) {
    exercicio();
    writeFile(arquivo("ISOLADO"), "antigo");
    TFrmPrincipalRezere principal;
    TFrmAnual w;
    prepara(w, 0);
    bool ligadoDuranteExecucao = true, cancelarVisivel = false;
    QTimer::singleShot(0, &w, [&] {
        ligadoDuranteExecucao = principal.BTNMOVIMENTOS->isEnabled() || principal.BTNSAIR->isEnabled();
        cancelarVisivel = !w.RzBitbtn1->isHidden() && w.btngerar->isHidden();
        w.RzBitbtn1->click();
    });
    prompts.shown.clear();
    w.btngerarClick();
    EXPECT_FALSE(ligadoDuranteExecucao);
    EXPECT_TRUE(cancelarVisivel);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{TContasAnuais::MSG_CANCELADA});
    EXPECT_EQ(readFile(arquivo("ISOLADO")), "antigo");
    EXPECT_TRUE(w.BtnImp->isHidden());
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_TRUE(principal.BTNMOVIMENTOS->isEnabled());
    EXPECT_FALSE(w.Andamento().cancelRequested());  // answered and cleared
    EXPECT_EQ(FrmAguarde, nullptr);                  // nothing was saved
}

// What a run reports: the step text, a step position per value, the run's
// position per log row, one cancel poll per value (and the end's), and the
// save as a step of its own.
TEST_F(AnualFixture, RunReportsItsTextPositionsAndTheSaveThroughTheProgress) {
    exercicio();
    testsupport::ScriptedProgress progresso;
    TContasAnuais c(inst.dm(), nullptr, nullptr, &progresso);
    ASSERT_EQ(gera(c, PACOTE_ISOLADO, "1"), TResultadoAnual::Gerado) << prompts.last().text;

    EXPECT_EQ(progresso.texts, std::vector<std::string>{"Dados de Balanço"});
    EXPECT_EQ(progresso.stepTexts, std::vector<std::string>{"Salvando Arquivo..."});
    EXPECT_EQ(progresso.depth, 0);
    EXPECT_EQ(progresso.polls, 17 + 1);
    ASSERT_FALSE(progresso.runs.empty());
    EXPECT_EQ(progresso.runs.front(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(progresso.runs.back(), (std::pair<int, int>{24, 24}));
    for (size_t k = 1; k < progresso.runs.size(); ++k)
        EXPECT_LE(progresso.runs[k - 1].second, progresso.runs[k].second) << k;
    // The budget statement's values 1 to 4 advance its step.
    const auto primeiro = std::find(progresso.steps.begin(), progresso.steps.end(), std::pair<int, int>{4, 1});
    ASSERT_NE(primeiro, progresso.steps.end());
    EXPECT_EQ(*(primeiro + 2), (std::pair<int, int>{4, 2}));  // a row of the next value starts at 0 between
    // The save comes after the last value, the file after its step.
    const auto inicio = std::find(progresso.log.begin(), progresso.log.end(), "begin:Salvando Arquivo...");
    ASSERT_NE(inicio, progresso.log.end());
    EXPECT_EQ(*(inicio - 1), "step:3/3");
    EXPECT_EQ(*(inicio + 1), "end");
    EXPECT_TRUE(fs::exists(arquivo("ISOLADO")));
}

// A cancel at any value, the first or the last, stops the writer before the
// save: the old file stays, the run says so and ends without a request.
TEST_F(AnualFixture, RunCancelledAtAnyValueWritesNothingAndSaysSo) {
    exercicio();
    for (int poll : {1, 9, 17}) {
        SCOPED_TRACE("cancel at poll " + std::to_string(poll));
        writeFile(arquivo("ISOLADO"), "antigo");
        testsupport::ScriptedProgress progresso;
        progresso.cancelAt = {poll};
        TContasAnuais c(inst.dm(), nullptr, nullptr, &progresso);
        prompts.shown.clear();
        EXPECT_EQ(gera(c, PACOTE_ISOLADO, "1"), TResultadoAnual::Cancelado);
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{TContasAnuais::MSG_CANCELADA});
        EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
        EXPECT_EQ(prompts.last().caption, CAPTION_ATENCAO);
        EXPECT_EQ(readFile(arquivo("ISOLADO")), "antigo");
        EXPECT_EQ(progresso.polls, poll);  // nothing read after the request
        EXPECT_TRUE(progresso.stepTexts.empty());
        EXPECT_FALSE(progresso.requested());
        EXPECT_EQ(progresso.log.back(), "clear");

        // The next run of the same work is not cancelled by the last one.
        progresso.cancelAt.clear();
        prompts.shown.clear();
        EXPECT_EQ(gera(c, PACOTE_ISOLADO, "1"), TResultadoAnual::Gerado);
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{TContasAnuais::MSG_SUCESSO});
        EXPECT_NE(readFile(arquivo("ISOLADO")), "antigo");
    }
}

TEST_F(AnualFixture, FailedSaveTellsAboutTheCollectorAndKeepsTheOldFile) {
    exercicio();
    fs::create_directories(arquivo("ISOLADO") / "ocupado");  // a folder where the file should go
    TFrmAnual w;
    prepara(w, 0);
    prompts.shown.clear();
    EXPECT_THROW(w.btngerarClick(), fs::filesystem_error);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, TContasAnuais::MSG_COLETOR);
    EXPECT_EQ(prompts.last().caption, TITULO_APLICACAO);
    EXPECT_TRUE(fs::is_directory(arquivo("ISOLADO") / "ocupado"));
    EXPECT_TRUE(w.BtnImp->isHidden());
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_EQ(w.findChild<QWidget*>("FrmAguarde"), nullptr);
}

// Through the button the failing save reaches the application's handler;
// the window is ready for the next run.
TEST_F(AnualFixture, FailedSaveThroughTheButtonReachesTheHandlerAndTheWindowGoesOn) {
    exercicio();
    const fs::path ocupado = arquivo("ISOLADO") / "ocupado";
    fs::create_directories(ocupado);
    TFrmAnual w;
    prepara(w, 0);
    prompts.shown.clear();
    w.btngerar->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, TContasAnuais::MSG_COLETOR);
    EXPECT_EQ(prompts.shown[1].caption, TITULO_APLICACAO);
    EXPECT_EQ(prompts.shown[1].text.rfind("O seguinte erro ocorreu.\rErro:", 0), 0u) << prompts.shown[1].text;
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_TRUE(w.ComboTipo->isEnabled());
    EXPECT_TRUE(w.BtnImp->isHidden());

    fs::remove_all(arquivo("ISOLADO"));
    prompts.shown.clear();
    w.btngerar->click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{TContasAnuais::MSG_SUCESSO});
    EXPECT_TRUE(fs::is_regular_file(arquivo("ISOLADO")));
    EXPECT_FALSE(w.BtnImp->isHidden());
}

TEST_F(AnualFixture, PrintsTheLoggedValuesGroupedByEntityToPdf) {
    exercicio();
    TFrmAnual w;
    prepara(w, 0);
    w.btngerarClick();
    ASSERT_FALSE(w.BtnImp->isHidden()) << prompts.last().text;

    plat::GroupedReport r = w.Relatorio();
    ASSERT_EQ(r.groups().size(), 1u);
    EXPECT_EQ(r.groups()[0].header, std::string("Entidade: ") + kPrefeitura);
    ASSERT_EQ(r.groups()[0].lines.size(), 21u);
    EXPECT_EQ(r.groups()[0].lines.front(), "BALANÇO ORÇAMENTÁRIO");
    EXPECT_EQ(r.groups()[0].lines.back(), "      Resultado Econômico................: -1.234,56");

    const fs::path pdf = inst.dir() / "balancos.pdf";
    ASSERT_TRUE(r.toPdf(pdf.string()));
    EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace anual_teste
