// What the "Configurações Iniciais" window adds to TConfiguracoesIniciais:
// its controls and captions, what it shows and stores, the grids' editing,
// sorting and colours, the pop-up menu and the dialogs it opens.

#include "app/ui/UPath.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <sys/stat.h>

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "app/dm.h"
#include "app/siafi.h"
#include "app/ui/UPrincipalRezere.h"
#include "app/ui/Uparametrosrezere.h"
#include "app/ui/grade_rezere.h"
#include "platform/inifile.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

namespace fs = std::filesystem;
using testsupport::Instalacao;
using testsupport::readFile;
using testsupport::ScriptedPrompts;
using testsupport::writeFile;
using Aba = TConfiguracoesIniciais;

namespace {

// The CNPJ is both the municipality the window works for and the INI section name, so chave(kCnpj,
// ...) reads the keys the window stores for it.
const std::string kCnpj = "12.345.678/0001-90";

// Each test gets a fresh installation. The three entities carry CODREZERE 10, 30, 20, out of order
// so a sort by that column shows, and one organ has units "00" and "01". ScriptedPrompts records
// every message box and answers the dialogs from its queues.
struct JanelaPathTest : ::testing::Test {
    ScriptedPrompts prompts;
    Instalacao inst;
    void SetUp() override {
        // A Qt application must exist before any widget is built.
        testsupport::qtApp();
        inst.cliente();
        auto& db = inst.db();
        // Only entity 2 starts with GERA_REZERE 'S'. The pop-up menu test depends on this, since
        // rows with 'S' and with NULL offer opposite actions.
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, GERA_REZERE) VALUES (1, 'PREFEITURA', 10, NULL)");
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, GERA_REZERE) VALUES (2, 'CAMARA', 30, 'S')");
        db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, GERA_REZERE) VALUES (3, 'AUTARQUIA', 20, NULL)");
        db.execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('02', '01', 'GABINETE')");
        db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02','01','00','020100','G')");
        db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02','01','01','020101','P')");
        // Each entity gets one DESORC row whose CODIGO equals its EMPRESA, all pointing at unit
        // "01".
        for (int e = 1; e <= 3; ++e)
            db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (?, ?, '02', '01', '01')",
                       {e, e});
        inst.dm();
        // The window reads these globals: the section name and the year that ends keys such as
        // DIR2013 and FILETESTE2013.
        CGC_MUNICIPIO = kCnpj;
        ANO_EXERCICIO = "2013";
    }
    fs::path arquivo() const { return inst.dir() / "REZERE.INI"; }
    // Opens the file afresh on each call, so it sees what the last close wrote. "<ausente>" stands
    // for a missing key, as the last test checks.
    std::string chave(const std::string& secao, const std::string& k) const {
        return plat::IniFile(arquivo().string()).readString(secao, k, "<ausente>");
    }
    // Gives the display text of a cell. coluna walks the model's current row order, so after a
    // header click it returns the sorted column.
    static std::string celula(QTableView* g, int linha, int coluna) {
        return g->model()->index(linha, coluna).data().toString().toStdString();
    }
    static std::vector<std::string> coluna(QTableView* g, int c) {
        std::vector<std::string> v;
        for (int i = 0; i < g->model()->rowCount(); ++i) v.push_back(celula(g, i, c));
        return v;
    }
};

TEST_F(JanelaPathTest, ControlsCaptionsAndTheSiafiList) {
    Tfrmpath w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Configurações Iniciais");
    // The title bar offers neither a close button nor minimise/maximise buttons.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
    std::vector<std::string> rotulos;
    for (QLabel* l : w.findChildren<QLabel*>()) rotulos.push_back(l->text().toStdString());
    for (const char* t : {"Caminho da Pasta onde os arquivos XML serão salvos...",
                          "Caminho do arquivo do coletor (AMBIENTE DE PRODUÇÃO) ...",
                          "Código do Municipio definido pelo SIAFI",
                          "Relação das Entidades e Unidades do ZORV com o cadastro de Entidades definido pelo Tribunal."})
        EXPECT_NE(std::find(rotulos.begin(), rotulos.end(), t), rotulos.end()) << t;
    EXPECT_EQ(w.RzBitBtn4->text().toStdString(), "Parâmetros do Rezere");
    EXPECT_EQ(w.RzBitBtn1->text().toStdString(), "...");
    // Rzcaminhofile is hidden, yet its value is still loaded and stored back, as the next test
    // shows.
    EXPECT_FALSE(w.Rzcaminhofile->isVisibleTo(&w));
    ASSERT_EQ(w.SIAFI->count(), 645);
    // The name is padded to a fixed width before the code, which is why the font check below
    // matters.
    EXPECT_EQ(w.SIAFI->itemText(564).toStdString(), "SAO PAULO                    7107");
    EXPECT_TRUE(w.SIAFI->isEditable());
    // The list's code column lines up: every character takes one cell
    // (whatever font the machine resolves the monospaced request to).
    const QFontMetrics celula(w.SIAFI->font());
    EXPECT_EQ(celula.horizontalAdvance('i'), celula.horizontalAdvance('W'));
    EXPECT_EQ(celula.horizontalAdvance(' '), celula.horizontalAdvance('0'));
    EXPECT_EQ(w.RzPageControl1->tabText(0).toStdString(), "ENTIDADE");
    EXPECT_EQ(w.RzPageControl1->tabText(1).toStdString(), "UNIDADE ORÇAMENTÁRIA");
    EXPECT_EQ(w.RzPageControl1->tabText(2).toStdString(), "UNIDADE EXECUTORA");
    w.show();
    // Each of the three grids, one per tab, shows the same three column titles.
    for (QTableView* g : {w.DBGrid2, w.DBGrid1, w.DBGrid3}) {
        std::vector<std::string> titulos;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            titulos.push_back(g->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_EQ(titulos, (std::vector<std::string>{"COD.ZORV", "NOME", "COD.REZERE"})) << g->objectName().toStdString();
    }
    w.close();
}

TEST_F(JanelaPathTest, ShowLoadsTheFileAndCloseStoresWhatIsShown) {
    // The file uses CRLF line endings and has two sections: the CNPJ section and PATH.
    writeFile(arquivo(), "[" + kCnpj + "]\r\nDIR2013=C:\\XML\r\nSIAFI_CODIGO=x\r\nSIAFI_ITEM=108\r\n"
                         "[PATH]\r\nFILETESTE2013=C:\\Teste\\\r\nFILEPRODUCAO2013=C:\\Producao\\\r\n");
    {
        Tfrmpath w;
        // A tab chosen before show is overridden, because show always brings the first tab
        // forward.
        w.RzPageControl1->setCurrentIndex(2);
        w.show();
        EXPECT_EQ(w.RzPageControl1->currentIndex(), 0) << "the ENTIDADE tab first";
        EXPECT_EQ(w.rzcaminho->text().toStdString(), "C:\\XML");
        EXPECT_EQ(w.Rzcaminhofile->text().toStdString(), "C:\\Teste\\");
        EXPECT_EQ(w.Rzcaminhofile2->text().toStdString(), "C:\\Producao\\");
        // SIAFI_ITEM 108 chooses the item even though SIAFI_CODIGO reads "x". The position decides
        // the choice, and the text follows the item.
        EXPECT_EQ(w.SIAFI->currentIndex(), 108);
        EXPECT_EQ(w.SIAFI->currentText().toStdString(), "CAMPINAS                     6291");
        EXPECT_EQ(coluna(w.DBGrid2, 1), (std::vector<std::string>{"PREFEITURA", "CAMARA", "AUTARQUIA"}));
        w.SIAFI->setCurrentIndex(0);
        w.Rzcaminhofile2->setText("/opt/coletor/");
        w.close();
        // Close adds a trailing backslash to the XML folder, so "C:\XML" becomes "C:\XML\" both in
        // the edit and in the file.
        EXPECT_EQ(w.rzcaminho->text().toStdString(), "C:\\XML\\");
    }
    EXPECT_EQ(chave(kCnpj, "DIR2013"), "C:\\XML\\");
    // Choosing item 0 stores both its full text and its position.
    EXPECT_EQ(chave(kCnpj, "SIAFI_CODIGO"), "ADAMANTINA                   6101");
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "0");
    // The hidden edit's value goes back unchanged, while the visible one keeps the new text set
    // before close.
    EXPECT_EQ(chave("PATH", "FILETESTE2013"), "C:\\Teste\\");
    EXPECT_EQ(chave("PATH", "FILEPRODUCAO2013"), "/opt/coletor/");
}

TEST_F(JanelaPathTest, AHandTypedSiafiIsStoredWithoutPositionAndShownAgain) {
    {
        Tfrmpath w;
        w.show();
        // With no file, nothing is chosen: the index is -1 and the text is empty.
        EXPECT_EQ(w.SIAFI->currentIndex(), -1);
        EXPECT_EQ(w.SIAFI->currentText().toStdString(), "");
        w.SIAFI->setCurrentIndex(3);
        // Typing over a chosen item drops its position. Close stores -1 with the typed text, and
        // reopening shows that text with no item chosen.
        w.SIAFI->setEditText("MUNICIPIO NOVO");
        w.close();
    }
    EXPECT_EQ(chave(kCnpj, "SIAFI_CODIGO"), "MUNICIPIO NOVO");
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "-1");
    Tfrmpath w;
    w.show();
    EXPECT_EQ(w.SIAFI->currentText().toStdString(), "MUNICIPIO NOVO");
    EXPECT_EQ(w.SIAFI->currentIndex(), -1);
    w.close();
}

// Closed unchanged, "SIAFI_ITEM" is the position shown as chosen, whatever
// the text reads: a loaded value that is no position chooses nothing.
TEST_F(JanelaPathTest, ClosedUnchangedTheSiafiPositionIsTheOneShown) {
    // codigo and item are written to the file. posicao is both the index expected on show and the
    // SIAFI_ITEM expected after close. guardado is the text expected in the box and in
    // SIAFI_CODIGO.
    struct Caso {
        const char* nome;
        std::string codigo, item;
        int posicao;           // shown and stored
        std::string guardado;  // SIAFI_CODIGO after the close
    };
    const std::string adamantina = LISTA_SIAFI()[0], campinas = LISTA_SIAFI()[108];
    // "abc", "700" (past the end of the list) and "-7" all give -1 and keep the stored text. "644"
    // is the list's last index, so it replaces the text "x" with that item's text.
    const Caso casos[] = {
        {"not a number", adamantina, "abc", -1, adamantina},
        {"past the list", campinas, "700", -1, campinas},
        {"negative", campinas, "-7", -1, campinas},
        {"an item's text typed by hand", campinas, "-1", -1, campinas},
        {"a position", "x", "644", 644, LISTA_SIAFI()[644]},
    };
    for (const Caso& k : casos) {
        // The file is rewritten for each case, which overwrites what the previous case's close
        // stored.
        writeFile(arquivo(), "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\nSIAFI_CODIGO=" + k.codigo +
                                 "\r\nSIAFI_ITEM=" + k.item + "\r\n");
        {
            Tfrmpath w;
            w.show();
            EXPECT_EQ(w.SIAFI->currentIndex(), k.posicao) << k.nome;
            EXPECT_EQ(w.SIAFI->currentText().toStdString(), k.guardado) << k.nome;
            w.close();
        }
        EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), std::to_string(k.posicao)) << k.nome;
        EXPECT_EQ(chave(kCnpj, "SIAFI_CODIGO"), k.guardado) << k.nome;
    }
    // None of these stored values produces a message.
    EXPECT_TRUE(prompts.shown.empty());
}

// An item picked again after its text was edited is chosen again.
TEST_F(JanelaPathTest, AnItemPickedAfterTypingIsChosen) {
    {
        Tfrmpath w;
        w.show();
        w.SIAFI->setCurrentIndex(108);
        w.SIAFI->setEditText("CAMPINAS");  // typed over: no item
        // Picking the same item from the list puts its text back and
        // activates it, without a change of the current index.
        w.SIAFI->setEditText(QString::fromStdString(LISTA_SIAFI()[108]));
        // setEditText with the item's own text leaves the index at 108, so no index change fires.
        // The stored 108 shows that this activation alone restores the position.
        emit w.SIAFI->activated(108);
        w.close();
    }
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "108");
    EXPECT_EQ(chave(kCnpj, "SIAFI_CODIGO"), LISTA_SIAFI()[108]);
}

TEST_F(JanelaPathTest, AFailedWriteIsReportedAndTheWindowStillCloses) {
    // The file is made read-only next, so the close's write must fail.
    writeFile(arquivo(), "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\n");
    ::chmod(arquivo().c_str(), 0444);
    Tfrmpath w;
    w.show();
    w.rzcaminho->setText("C:\\OUTRA\\");
    w.close();
    // A failed save still lets the window hide. Exactly one message names the file, and the file's
    // bytes stay as they were.
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.last().text.find(arquivo().string()), std::string::npos);
    EXPECT_EQ(readFile(arquivo()), "[" + kCnpj + "]\r\nDIR2013=C:\\XML\\\r\n");
    ::chmod(arquivo().c_str(), 0644);
}

TEST_F(JanelaPathTest, FolderDialogsFillTheEditsInLocalForm) {
    Tfrmpath w;
    w.show();
    // The paths are used in order, one per dialog. The first fills rzcaminho with a trailing "/".
    // std::nullopt acts as a cancelled dialog. The third is a file path, of which only the folder
    // is kept.
    prompts.paths = {std::string("/home/contador/xml"), std::nullopt, std::string("/opt/Rezere/Coletor.bat")};
    w.RzBitBtn1->click();
    EXPECT_EQ(w.rzcaminho->text().toStdString(), "/home/contador/xml/");
    w.Rzcaminhofile2->setText("C:\\Antes\\");
    w.RzBitBtn3->click();
    EXPECT_EQ(w.Rzcaminhofile2->text().toStdString(), "C:\\Antes\\") << "dialog cancelled";
    w.RzBitBtn3->click();
    EXPECT_EQ(w.Rzcaminhofile2->text().toStdString(), "/opt/Rezere/");
    w.close();
    EXPECT_EQ(chave(kCnpj, "DIR2013"), "/home/contador/xml/") << "a local folder gets no backslash";
}

TEST_F(JanelaPathTest, OnlyTheCodeIsEditedAndItIsSavedAsTheEditorCommits) {
    Tfrmpath w;
    w.show();
    QAbstractItemModel* m = w.DBGrid2->model();
    // Only COD.REZERE, column 2, can be edited. The code and name columns are read-only.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    // Row 2 is EMPRESA 3 because the rows keep their insertion order. setData writes to TABEMPRESA
    // at once, without leaving the editor.
    EXPECT_TRUE(m->setData(m->index(2, 2), "45103", Qt::EditRole));
    EXPECT_EQ(inst.db().scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = 3").asInt(), 45103);
    EXPECT_EQ(celula(w.DBGrid2, 2, 2), "45103");
    // Non-digit text is refused: setData returns false, one message is shown, and the stored 45103
    // stays.
    EXPECT_FALSE(m->setData(m->index(2, 2), "4A", Qt::EditRole));
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(inst.db().scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = 3").asInt(), 45103);
    // An empty entry is accepted and stores NULL, not 0.
    EXPECT_TRUE(m->setData(m->index(2, 2), "", Qt::EditRole));
    EXPECT_TRUE(inst.db().scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = 3").isNull());
    // Edits neither add nor drop rows.
    EXPECT_EQ(m->rowCount(), 3);

    // The organ's unit "00" follows, through the organ tab.
    w.RzPageControl1->setCurrentIndex(1);
    QAbstractItemModel* uo = w.DBGrid1->model();
    ASSERT_EQ(uo->rowCount(), 1);
    // The organ tab shows one row, the organ code built from PODER and ORGAO.
    EXPECT_EQ(celula(w.DBGrid1, 0, 0), "0201");
    EXPECT_TRUE(uo->setData(uo->index(0, 2), "7", Qt::EditRole));
    EXPECT_EQ(inst.db().scalar("SELECT CODREZERE FROM TABUNIDADE WHERE CODLO = '020100'").asString(), "0");
    w.close();
}

TEST_F(JanelaPathTest, TabChangeReopensAndTitleClickSortsAndToggles) {
    Tfrmpath w;
    w.show();
    inst.db().execute("UPDATE TABUNIDADE SET CODREZERE = 501 WHERE CODLO = '020101'");
    // The UPDATE was made after show. Switching to tab 2 reopens that grid's data, so 501 appears.
    w.RzPageControl1->setCurrentIndex(2);
    EXPECT_EQ(coluna(w.DBGrid3, 0), (std::vector<std::string>{"020101"}));
    EXPECT_EQ(celula(w.DBGrid3, 0, 2), "501") << "current data";

    w.RzPageControl1->setCurrentIndex(0);
    // A click on a new column sorts it ascending. A second click on the same column reverses it.
    // Clicking NOME then starts ascending again.
    w.DBGrid2->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(coluna(w.DBGrid2, 2), (std::vector<std::string>{"10", "20", "30"}));
    w.DBGrid2->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(coluna(w.DBGrid2, 2), (std::vector<std::string>{"30", "20", "10"}));
    w.DBGrid2->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(coluna(w.DBGrid2, 1), (std::vector<std::string>{"AUTARQUIA", "CAMARA", "PREFEITURA"}));
    // After a sort, the current record is the first one: recNo counts from 1, and the grid row
    // counts from 0.
    EXPECT_EQ(inst.dm().CdsEntidade.recNo(), 1);
    EXPECT_EQ(w.DBGrid2->currentIndex().row(), 0);
    w.close();
}

TEST_F(JanelaPathTest, RowsAlternateByRecordNumberAndTheCurrentCellStandsOut) {
    // Odd record numbers get one shade and even ones another. Setting either boolean flag gives
    // the highlight colour instead.
    EXPECT_EQ(TPintaGrade::COR(1, false, false), QColor(239, 239, 230));
    EXPECT_EQ(TPintaGrade::COR(2, false, false), QColor(247, 247, 239));
    EXPECT_EQ(TPintaGrade::COR(2, true, false), QColor(255, 204, 102));
    EXPECT_EQ(TPintaGrade::COR(1, false, true), QColor(255, 204, 102));

    Tfrmpath w;
    w.resize(800, 600);
    w.show();
    QTableView* g = w.DBGrid2;
    // Row 2 (record 3) and column 1 become current, so only that cell should be highlighted.
    g->setCurrentIndex(g->model()->index(2, 1));
    const QImage img = g->viewport()->grab().toImage();
    auto pixel = [&](int linha, int col) {
        QRect r = g->visualRect(g->model()->index(linha, col));
        // Samples one pixel inside the cell's top-left corner, clear of the grid lines.
        return QColor(img.pixel(r.left() + 1, r.top() + 1));
    };
    EXPECT_EQ(pixel(0, 0), QColor(239, 239, 230));
    EXPECT_EQ(pixel(1, 0), QColor(247, 247, 239));
    // Row 2 keeps its odd-record shade in column 0: only the current cell stands out, not the
    // whole row.
    EXPECT_EQ(pixel(2, 0), QColor(239, 239, 230));
    EXPECT_EQ(pixel(2, 1), QColor(255, 204, 102));
    EXPECT_EQ(g->model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    w.close();
}

TEST_F(JanelaPathTest, PopUpMenuOfTheEntityGrid) {
    Tfrmpath w;
    w.show();
    QTableView* g = w.DBGrid2;
    g->setCurrentIndex(g->model()->index(0, 0));
    // PopupMenu1Popup returns whether the menu may open. It returns false on row 0, entity 1.
    EXPECT_FALSE(w.PopupMenu1Popup()) << "no menu on the principal entity";
    g->setCurrentIndex(g->model()->index(1, 0));
    ASSERT_TRUE(w.PopupMenu1Popup());
    // Entity 2 has 'S', so the action offered turns generation off. Triggering it stores "N".
    EXPECT_EQ(w.POPACAO->text().toStdString(), "Não permitir geração de Movimento Isolado do Rezere");
    w.POPACAO->trigger();
    EXPECT_EQ(inst.db().scalar("SELECT GERA_REZERE FROM TABEMPRESA WHERE EMPRESA = 2").asString(), "N");
    EXPECT_EQ(g->currentIndex().row(), 1) << "refreshed on the same row";
    g->setCurrentIndex(g->model()->index(2, 0));
    ASSERT_TRUE(w.PopupMenu1Popup());
    // A NULL GERA_REZERE counts as not allowed, so the action offered turns it on. Triggering it
    // stores "S".
    EXPECT_EQ(w.POPACAO->text().toStdString(), "Permitir geração de Movimento Isolado do Rezere");
    w.POPACAO->trigger();
    EXPECT_EQ(inst.db().scalar("SELECT GERA_REZERE FROM TABEMPRESA WHERE EMPRESA = 3").asString(), "S");

    // A failing statement reaches the application's handler; the row stays.
    inst.db().executeScript("CREATE EXCEPTION E_GERA 'Nao permitido';\nSET TERM ^ ;\n"
                            "CREATE TRIGGER GERA_T FOR TABEMPRESA BEFORE UPDATE AS BEGIN "
                            "IF (NEW.GERA_REZERE = 'N') THEN EXCEPTION E_GERA; END^\nSET TERM ; ^\n");
    prompts.shown.clear();
    ASSERT_TRUE(w.PopupMenu1Popup());
    w.POPACAO->trigger();
    // One message is shown, the value stays "S" and the grid still shows entity 3 in row 2.
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(inst.db().scalar("SELECT GERA_REZERE FROM TABEMPRESA WHERE EMPRESA = 3").asString(), "S");
    EXPECT_EQ(celula(g, 2, 0), "3");
    w.close();
}

TEST_F(JanelaPathTest, ParametersButtonOpensTheParametersModally) {
    Tfrmpath w;
    w.show();
    bool aberto = false;
    // A zero-delay timer runs inside the modal loop that the click starts. It checks the dialog
    // while that dialog is open and cancels it so the click can return.
    QTimer::singleShot(0, [&] {
        aberto = FrmParametrosRezere && FrmParametrosRezere->isModal() && FrmParametrosRezere->isVisible();
        if (FrmParametrosRezere) FrmParametrosRezere->BtnCancelar->click();
    });
    w.RzBitBtn4->click();
    EXPECT_TRUE(aberto);
    // After the dialog is cancelled, the global pointer is back to null.
    EXPECT_EQ(FrmParametrosRezere, nullptr);
    w.close();
}

TEST_F(JanelaPathTest, TheMainWindowOpensItMaximizedAndItsCloseStoresTheSettings) {
    // Registers a factory under the class name, which BTNCONFIG uses to create the window as an
    // MDI child.
    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrmpath", [] { return new Tfrmpath; });
    TFrmPrincipalRezere p;
    p.FormCreate({"rezere", "ZORV", "U"});
    p.show();
    p.BTNCONFIG->click();
    ASSERT_TRUE(frmpath);
    QMdiSubWindow* sub = p.mdi->subWindowList().value(0);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isMaximized());
    // Show already stores the default folder, the data folder plus "ARQ2013\". SIAFI_ITEM is not
    // written until close.
    EXPECT_EQ(chave(kCnpj, "DIR2013"), inst.dados() + "ARQ2013\\") << "the default folder stored on show";
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "<ausente>");
    // Leaving the main window closes the child. That close stores -1, since nothing was chosen,
    // and clears frmpath.
    p.BTNSAIR->click();
    EXPECT_FALSE(frmpath);
    EXPECT_EQ(chave(kCnpj, "SIAFI_ITEM"), "-1") << "stored on close";
}

}  // namespace
