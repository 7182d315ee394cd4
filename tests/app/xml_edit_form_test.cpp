// "Editor de Xml": what the window adds to the viewer's work: its controls,
// the memo and its status bar, the search, the tabs and the tree, the
// validation's selection and the family's tools.

#include "app/ui/XmlEditForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/rotinas.h"
#include "app/ui/UPrincipalRezere.h"
#include "platform/ui/xmltextview.h"
#include "fixture_visor_xml.h"
#include "support/qtapp.h"

namespace {

using namespace visor_xml;

// Adds a Qt application and window helpers to the VisorXml fixture, whose folders (saida,
// anoDados, coletor, programa) and scripted prompts the tests use.
class JanelaXml : public VisorXml {
protected:
    void SetUp() override {
        // The application is made before the fixture's own setup, so every widget the tests create
        // has one.
        testsupport::qtApp();
        VisorXml::SetUp();
    }
    // A shown window; its list filled by the show.
    std::unique_ptr<TFormXmlEdit> abre() {
        auto w = std::make_unique<TFormXmlEdit>();
        w->show();
        // Processing events lets the work done on show, such as filling the recent list, finish
        // before the test reads the controls.
        QApplication::processEvents();
        return w;
    }
    // Panel 0 holds the caret position, panel 1 the parse status and panel 2 the detail of an
    // error, as the tests below read them.
    static std::string painel(TFormXmlEdit& w, int i) { return w.xmlBarPanels[i]->text().toStdString(); }
    static void abreArquivo(TFormXmlEdit& w, const std::string& arquivo) {
        w.EditXmlFile->setEditText(QString::fromStdString(arquivo));
        // Opening reads the path from the combo's edit text, so typing it and pressing the button
        // needs no dialog.
        w.btnLoadClick();
    }
    // Positions are zero-based line and column. The status bar is one-based, so caret (11,4) shows
    // "Pos: 12.5".
    static plat::TextPosition selecionado(TFormXmlEdit& w) { return w.MemoXml->selectionStart(); }
};

TEST_F(JanelaXml, ControlsAsDrawnAndTheWindowHeldWhileItLives) {
    {
        auto w = abre();
        // FormXmlEdit tracks the live window. Once w is destroyed at the end of the block it reads
        // null.
        EXPECT_EQ(FormXmlEdit.data(), w.get());
        EXPECT_EQ(w->windowTitle(), "Editor de Xml");
        EXPECT_TRUE(w->isModal());
        EXPECT_EQ(w->PanelTitulo->text(), "Editor de XML");
        ASSERT_EQ(w->PageControl1->count(), 2);
        EXPECT_EQ(w->PageControl1->tabText(0), "Editar XML");
        EXPECT_EQ(w->PageControl1->tabText(1), "Ver XML");
        EXPECT_EQ(w->PageControl1->currentIndex(), 0);
        EXPECT_TRUE(w->EditXmlFile->isEditable());
        EXPECT_EQ(w->EditXmlFile->currentText(), "");
        EXPECT_EQ(w->BitBtn1->toolTip(), "Localiza Arquivo XML");
        EXPECT_EQ(w->BitBtn2->text(), "Validar");
        EXPECT_EQ(w->BitBtn2->toolTip(), "Valida Arquivo XML conforme o \"Schema\"");
        EXPECT_EQ(w->BitBtn3->text(), "Visualizar dados");
        EXPECT_EQ(w->BitBtn3->toolTip(), "Visualiza os Dados do XML");
        EXPECT_EQ(w->BtnCompara->text(), "Analisador de Saldos");
        EXPECT_EQ(w->RzBitBtn1->text(), "Comparar 2 XMLs");
        EXPECT_EQ(w->RzBitBtn1->toolTip(), "Compara XMLs do mesmo mês");
        EXPECT_EQ(w->BTNCONSULTA->toolTip(), "Localiza Texto no Arquivo XML");
        EXPECT_EQ(w->BitBtn5->text(), "Refresh");
        EXPECT_EQ(w->lblArquivo->text(), "...");
        EXPECT_FALSE(w->ToolBar1->isVisible());
        EXPECT_EQ(w->btnLoad->text(), "&Abrir");
        EXPECT_FALSE(w->BitBtn4->isVisible());
        EXPECT_EQ(w->BitBtn4->text(), "Salvar");
        EXPECT_EQ(w->xmlBarPanels[0]->width(), 70);
        EXPECT_EQ(w->xmlBarPanels[1]->width(), 70);
        // Panel 2 takes the remaining width, so only a lower bound is checked.
        EXPECT_GE(w->xmlBarPanels[2]->width(), 500);
        // The dialog is limited to XML files until it has been used to pick the collector (see the
        // validation test).
        EXPECT_EQ(w->filtroDialogo(), "XML (*.xml)");
        EXPECT_TRUE(w->MemoXml->font().bold());
        // No button answers Enter: Enter belongs to the search box.
        for (QPushButton* b : w->findChildren<QPushButton*>()) EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    EXPECT_TRUE(FormXmlEdit.isNull());
}

// "Abrir Arq. XML": a new viewer each time, shown modally and freed on close.
TEST_F(JanelaXml, TheMainWindowOpensANewModalViewerEachTimeAndFreesIt) {
    // The factory registered under the class name is what SpeedButton1Click uses to build each new
    // window.
    TFrmPrincipalRezere::REGISTRA_JANELA("TFormXmlEdit", [] { return new TFormXmlEdit(FrmPrincipalRezere); });
    TFrmPrincipalRezere principal;
    int vistos = 0;
    for (int i = 0; i < 2; ++i) {
        // A zero timer fires inside the modal loop that SpeedButton1Click enters. The lambda
        // therefore sees the window while it is shown, then rejects it to end the loop.
        QTimer::singleShot(0, [&] {
            ASSERT_FALSE(FormXmlEdit.isNull());
            EXPECT_TRUE(FormXmlEdit->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), FormXmlEdit.data());
            EXPECT_EQ(FormXmlEdit->EditXmlFile->currentText(), "") << "a new window each time";
            // The text typed here must be gone on the second pass, which proves a fresh window
            // rather than a reused one.
            FormXmlEdit->EditXmlFile->setEditText("typed");
            ++vistos;
            FormXmlEdit->reject();
        });
        // This returns only after reject ends the modal loop, so the null check right after tests
        // that the window was freed.
        principal.SpeedButton1Click();
        EXPECT_TRUE(FormXmlEdit.isNull()) << "freed when closed";
    }
    EXPECT_EQ(vistos, 2);
}

TEST_F(JanelaXml, TheListOffersTheRecentFilesAndACorruptListStillOpensTheWindow) {
    const std::string a = escreveContasCorrentes(saida, 1, "A.XML");
    {
        TDM dm;
        // Two recent files are stored and the TDM is destroyed before the window opens. SUMIU.XML
        // was never written, so only A.XML is offered.
        dm.XML_RECENTES(a);
        dm.XML_RECENTES((saida / "SUMIU.XML").string());
    }
    auto w = abre();
    ASSERT_EQ(w->EditXmlFile->count(), 1);
    EXPECT_EQ(w->EditXmlFile->itemText(0).toStdString(), a);
    EXPECT_EQ(w->EditXmlFile->currentText(), "") << "nothing chosen yet";
    // Choosing the item opens it.
    w->EditXmlFileClick(w->EditXmlFile->itemText(0));
    ASSERT_TRUE(w->MemoXml->buffer());
    EXPECT_EQ(painel(*w, 1), "OK");

    // A truncated recent-list file leaves the next window with an empty list and no message.
    writeFile(anoDados / "ARQREZERERECENTE.XML", "<DATAPACKET><METADATA><FIELDS>");
    auto outra = abre();
    EXPECT_EQ(outra->EditXmlFile->count(), 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(JanelaXml, OpeningFillsTheMemoAndTheStatusBar) {
    auto w = abre();
    // An empty path gives the first message and a missing file the second. Neither loads the memo.
    w->btnLoadClick();
    abreArquivo(*w, (saida / "NAO_HA.XML").string());
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{
                                   "Especifique o arquivo a ser aberto!",
                                   "O Arquivo \"" + (saida / "NAO_HA.XML").string() +
                                       "\" não existe ou não foi encontrado no caminho especificado!"}));
    EXPECT_FALSE(w->MemoXml->buffer());

    const std::string arquivo = escreveContasCorrentes(saida, 1);
    abreArquivo(*w, arquivo);
    ASSERT_TRUE(w->MemoXml->buffer());
    EXPECT_EQ(w->MemoXml->buffer()->line(0).toStdString(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    EXPECT_EQ(w->MemoXml->buffer()->line(11).toStdString(), "    <gen:TipoDocumento>Movimento Contábil</gen:TipoDocumento>");
    EXPECT_EQ(painel(*w, 0), "Pos: 1.1");
    EXPECT_EQ(painel(*w, 1), "OK");
    EXPECT_EQ(painel(*w, 2), "");
    w->MemoXml->setCaret(11, 4);
    EXPECT_EQ(painel(*w, 0), "Pos: 12.5");

    // Cut short: the position and the line's text with the reason.
    const std::string bytes = readFile(arquivo);
    // The cut keeps four bytes of "<NatFinal>", leaving an unfinished tag. The expected line is
    // one plus the newlines before the tag, so a tag after 30 newlines gives "Error in: 31.".
    writeFile(saida / "CORTADO.XML", bytes.substr(0, bytes.find("<NatFinal>") + 4));
    abreArquivo(*w, (saida / "CORTADO.XML").string());
    const int linhas = 1 + int(std::count(bytes.begin(), bytes.begin() + long(bytes.find("<NatFinal>")), '\n'));
    EXPECT_EQ(painel(*w, 1).rfind("Error in: " + std::to_string(linhas) + ".", 0), 0u) << painel(*w, 1);
    // Panel 2 begins with the cut text of the failing tag.
    EXPECT_EQ(painel(*w, 2).rfind("<Nat: ", 0), 0u) << painel(*w, 2);

    // The file dialog starts in the output folder and opens what it gives.
    prompts.shown.clear();
    // The queued path answers the file dialog. The chosen file lands in the combo and opens with
    // no message.
    prompts.paths.push_back(arquivo);
    w->BitBtn1Click();
    EXPECT_EQ(w->EditXmlFile->currentText().toStdString(), arquivo);
    EXPECT_EQ(painel(*w, 1), "OK");
    EXPECT_TRUE(prompts.shown.empty());
}

// Five lines; "abc" in any case twice on line 1, once on line 3, and once
// on line 0 before anything else.
const char* const kBusca = "<R abc=\"1\">\n  <A>abc</A><A>ABC</A>\n  <B>x</B>\n  <A>aBc</A>\n</R>\n";

TEST_F(JanelaXml, SearchFindsEveryOccurrenceInTurnFromTheCaretThenStartsOver) {
    writeFile(saida / "BUSCA.XML", kBusca);
    auto w = abre();
    abreArquivo(*w, (saida / "BUSCA.XML").string());
    w->Edit1->setText("abc");
    struct Passo {
        size_t linha, coluna;
    };
    auto proximo = [&](const char* como) {
        if (std::string(como) == "botao") w->BTNCONSULTA->click();
        else if (std::string(como) == "F3") {
            QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
            QApplication::sendEvent(w->MemoXml, &f3);
        } else {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(w->Edit1, &enter);
        }
    };
    // The first line counts, and so do several matches on one line.
    const Passo passos[] = {{0, 3}, {1, 5}, {1, 15}, {3, 5}};
    const char* modos[] = {"botao", "F3", "Enter"};
    for (int volta = 0; volta < 2; ++volta) {
        for (size_t i = 0; i < std::size(passos); ++i) {
            // The trigger is shifted by one in the second round, so button, F3 and Enter each
            // reach steps they did not reach before.
            proximo(modos[(i + volta) % 3]);
            ASSERT_TRUE(w->MemoXml->hasSelection()) << i;
            EXPECT_EQ(selecionado(*w), (plat::TextPosition{passos[i].linha, passos[i].coluna})) << i;
            // The selection covers only the match's first character, which is "A" only for the
            // upper-case "ABC" at step 2.
            EXPECT_EQ(w->MemoXml->selectedText(), i == 2 ? "A" : "a") << i;
            EXPECT_TRUE(prompts.shown.empty());
        }
        // No further match: the message, and the caret back at the start.
        proximo(modos[volta]);
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Fim da busca!"});
        EXPECT_EQ(w->MemoXml->caret(), (plat::TextPosition{0, 0}));
        EXPECT_FALSE(w->MemoXml->hasSelection());
        prompts.shown.clear();
    }
    // From a caret in the middle of a line: what stands before it waits.
    w->MemoXml->setCaret(1, 10);
    proximo("botao");
    EXPECT_EQ(selecionado(*w), (plat::TextPosition{1, 15}));
    // Nothing to look for, or no text: the end at once.
    w->Edit1->setText("zzz");
    proximo("botao");
    w->Edit1->clear();
    proximo("botao");
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Fim da busca!", "Fim da busca!"}));
}

TEST_F(JanelaXml, AOneLineFileIsSearchedToo) {
    // Matches ignore case: "valor" starts at column 6 and "VALOR" at column 18, both on the only
    // line.
    writeFile(saida / "UMA.XML", "<R><A>valor</A><B>VALOR</B></R>");
    auto w = abre();
    abreArquivo(*w, (saida / "UMA.XML").string());
    w->Edit1->setText("Valor");
    w->BTNCONSULTAClick();
    EXPECT_EQ(selecionado(*w), (plat::TextPosition{0, 6}));
    w->BTNCONSULTAClick();
    EXPECT_EQ(selecionado(*w), (plat::TextPosition{0, 18}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(JanelaXml, VerXmlIsRefusedWithoutAFileAndShowsTheTreeOtherwise) {
    auto w = abre();
    // Entering the second tab with no path is refused: the tab returns to 0 with a message. A path
    // to a missing file is refused the same way, adding a second message.
    w->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Nenhum arquivo para exibir!"});
    w->EditXmlFile->setEditText(QString::fromStdString((saida / "NAO_HA.XML").string()));
    w->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_EQ(prompts.shown.size(), 2u);

    // A typed path, never opened in the memo, is shown all the same.
    const std::string arquivo = escreveContasCorrentes(saida, 1);
    // The tree is read from the combo's text, not from the memo, which has no file loaded here.
    w->EditXmlFile->setEditText(QString::fromStdString(arquivo));
    w->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_EQ(w->lblArquivo->text().toStdString(), arquivo);
    // Built as the tab is entered, without waiting for a focus that a
    // window manager may never give.
    ASSERT_EQ(w->XmlBrowser->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = w->XmlBrowser->topLevelItem(0);
    EXPECT_EQ(raiz->text(0).toStdString().rfind("<DetalheMovimentoMensal xsi:schemaLocation=", 0), 0u);
    // Two levels open.
    EXPECT_TRUE(raiz->isExpanded());
    ASSERT_EQ(raiz->childCount(), 2);
    EXPECT_EQ(raiz->child(0)->text(0), "<Descritor>");
    EXPECT_TRUE(raiz->child(0)->isExpanded());
    EXPECT_EQ(raiz->child(0)->child(1)->text(0), "<gen:TipoDocumento>Movimento Contábil</gen:TipoDocumento>");
    QTreeWidgetItem* contas = raiz->child(1);
    EXPECT_TRUE(contas->isExpanded());
    ASSERT_EQ(contas->childCount(), 4);
    QTreeWidgetItem* item = contas->child(0);
    EXPECT_EQ(item->text(0), "<DisponibilidadeFinanceira>");
    EXPECT_FALSE(item->isExpanded());
    EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    item->setExpanded(true);  // the children are made when first opened
    ASSERT_EQ(item->childCount(), 5);
    EXPECT_EQ(item->child(0)->text(0), "<Entidade>7</Entidade>");

    // Refresh reads the file as it is now: cut short, what was read and the
    // error last.
    const std::string bytes = readFile(arquivo);
    // Cutting before "<IdentificadorReceitas>" leaves the accounts node with two children. Refresh
    // adds a red top-level item labelled by ROTULO_ERRO, and no new message.
    writeFile(arquivo, bytes.substr(0, bytes.find("<IdentificadorReceitas>")));
    w->BitBtn5->click();
    ASSERT_EQ(w->XmlBrowser->topLevelItemCount(), 2);
    EXPECT_EQ(w->XmlBrowser->topLevelItem(0)->child(1)->childCount(), 2);
    QTreeWidgetItem* erro = w->XmlBrowser->topLevelItem(1);
    ASSERT_TRUE(w->arvore() && w->arvore()->erro());
    EXPECT_EQ(erro->text(0).toStdString(), TArvoreXml::ROTULO_ERRO(*w->arvore()->erro()));
    EXPECT_EQ(erro->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(prompts.shown.size(), 2u);

    // Back to the first tab without a question.
    w->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
}

TEST_F(JanelaXml, ValidationSelectsTheErrorInTheMemosTextAndTheDialogThenListsAllFiles) {
    rezereIni("", false);
    const std::string valido = escreveContasCorrentes(saida, 1, "VALIDO.XML");
    const std::string invalido = escreveContasCorrentes(saida, 1, "INVALIDO.XML");
    std::string bytes = readFile(invalido);
    // 22 is the length of "<NatFinal>D</NatFinal>". Swapping D for X keeps the length, so the
    // error's line and column stay where they were.
    bytes.replace(bytes.find("<NatFinal>D</NatFinal>"), 22, "<NatFinal>X</NatFinal>");
    writeFile(invalido, bytes);

    auto w = abre();
    // Without a file: told, then the file dialog (cancelled here).
    w->BitBtn2Click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Informe qual xml você deseja validar!"});
    EXPECT_TRUE(prompts.paths.empty());

    // The memo shows one file; the typed path names another, never opened.
    abreArquivo(*w, valido);
    w->EditXmlFile->setEditText(QString::fromStdString(invalido));
    prompts.shown.clear();
    // The queued collector script answers the dialog that asks for the collector. Validation then
    // checks the typed invalid file, not the memo's valid one.
    prompts.paths.push_back((coletor / "Coletor.bat").string());
    w->BitBtn2Click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text.rfind("Arquivo inválido! \rLINHA:30\rCARACTER NA POSIÇÃO:29\r", 0), 0u);
    EXPECT_EQ(w->MemoXml->buffer()->path(), fs::path(valido)) << "the memo keeps its text";
    EXPECT_EQ(selecionado(*w), (plat::TextPosition{29, 28}));
    EXPECT_EQ(w->MemoXml->selectedText(), "l");
    // The dialog served for the collector: from now on it lists all files.
    EXPECT_EQ(w->filtroDialogo(), "");

    prompts.shown.clear();
    w->EditXmlFile->setEditText(QString::fromStdString(valido));
    // The collector is already known, so this validation asks nothing and only confirms.
    w->BitBtn2Click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Arquivo validado!"});
}

TEST_F(JanelaXml, TheFamilysToolsStartFromTheProgramsFolder) {
    auto w = abre();
    w->BitBtn3->click();
    EXPECT_TRUE(prompts.shown.empty()) << "the data report comes later";

    w->BtnCompara->click();
    w->RzBitBtn1->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    // Each tool is looked up in the program folder. A missing executable gets a message captioned
    // "ATENÇÃO".
    EXPECT_EQ(prompts.shown[0].text, "O arquivo " + programa.string() + "/" + EXE_ANALISADOR_SALDOS + " não foi encontrado!");
    EXPECT_EQ(prompts.shown[1].text, "O arquivo " + programa.string() + "/" + EXE_COMPARA_XML + " não foi encontrado!");
    EXPECT_EQ(prompts.shown[0].caption, "ATENÇÃO");

    // Stub scripts make both tools exist, so each click launches one. prompts.launched records
    // each path followed by " ok".
    for (const char* exe : {EXE_ANALISADOR_SALDOS, EXE_COMPARA_XML}) writeFile(programa / exe, "#!/bin/sh\n");
    w->BtnCompara->click();
    w->RzBitBtn1->click();
    EXPECT_EQ(prompts.launched, (std::vector<std::string>{(programa / EXE_ANALISADOR_SALDOS).string() + " ok",
                                                          (programa / EXE_COMPARA_XML).string() + " ok"}));
    // A running tool, found by its window class, is brought to the front.
    std::vector<std::string> classes;
    // The activator returning true means a running tool was found and raised. No third launch
    // occurs, and the class queried is CLASSE_FERRAMENTAS_XML.
    DEFINE_ATIVADOR_JANELAS([&](const std::string& classe) {
        classes.push_back(classe);
        return true;
    });
    w->BtnCompara->click();
    // The activator is cleared so later tests launch tools normally.
    DEFINE_ATIVADOR_JANELAS(nullptr);
    EXPECT_EQ(classes, std::vector<std::string>{CLASSE_FERRAMENTAS_XML});
    EXPECT_EQ(prompts.launched.size(), 2u);
}

}  // namespace
