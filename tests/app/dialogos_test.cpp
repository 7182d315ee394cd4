// The program's boxes and file dialogs as a Brazilian user meets them: the
// caption whole however short the text, Qt's own texts of the file dialog
// in Portuguese with dates written as the program writes them, the dialog
// wide enough for the court's long file names.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/aplicacao.h"
#include "platform/ui/qtprompts.h"
#include "support/faixa_botoes.h"
#include "support/qtapp.h"
#include "support/testdb.h"

namespace dialogos_teste {
namespace {

namespace fs = std::filesystem;

// All tests share the one QApplication. TearDown removes and deletes every translator installed on
// it and resets the default locale to C, so one test's Portuguese setup does not leak into the
// next.
struct Dialogos : ::testing::Test {
    void SetUp() override { PREPARA_APLICACAO(testsupport::qtApp()); }
    void TearDown() override {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(QLocale::c());
    }
};

// A box with a short text keeps the program's caption whole.
TEST_F(Dialogos, CaixaCurtaMostraOTituloInteiro) {
    // The handler records the caption and width, then presses Ok on a QMessageBox or rejects any
    // other dialog. The width must fit the whole caption even though the text is short.
    const char* titulo = TAplicacao::TITULO;
    int largura = 0;
    QString visto;
    testsupport::RespostaModal<QDialog> resposta([&](QDialog* d) {
        visto = d->windowTitle();
        largura = d->width();
        if (auto* m = qobject_cast<QMessageBox*>(d))
            m->button(QMessageBox::Ok)->click();
        else
            d->reject();
    });
    plat::QtPrompts p;
    p.message(titulo, "Arquivo Gerado com Sucesso!!!", plat::Icon::Information, plat::Buttons::Ok);
    // Checked first, so a box that never appeared fails the test instead of leaving the
    // expectations below to run against empty values.
    ASSERT_TRUE(resposta.respondida());
    EXPECT_EQ(visto.toStdString(), titulo);
    EXPECT_GE(largura, plat::titleWidth(visto));

    // The second case is a one-button named box with a three-character text.
    testsupport::RespostaModal<QDialog> outra([&](QDialog* d) {
        largura = d->width();
        d->reject();
    });
    plat::NamedButtons b;
    b.texts = {"Sim"};
    p.choose(titulo, "Ok?", plat::Icon::Question, b);
    ASSERT_TRUE(outra.respondida());
    EXPECT_GE(largura, plat::titleWidth(QString::fromUtf8(titulo)));
}

// The program's boxes end with their button row: nothing empty under it,
// and no band wider than the box's own bottom margin (a short text, a long
// one over several lines, each kind of buttons, the caller's buttons laid
// out by the style or at the caller's places).
TEST_F(Dialogos, CaixasTerminamNaFileiraDeBotoes) {
    struct Caso {
        const char* nome;
        std::function<void(plat::QtPrompts&)> mostra;
    };
    const std::string longo =
        "O arquivo foi gerado, mas foram encontrados erros no balancete.\rVerifique a aba \"Log Erros\".";
    // Fixed x positions 14, 130 and 247 with width 110 leave gaps of 6 and 7 pixels. livres has no
    // positions, so the style arranges its buttons.
    plat::NamedButtons posicionados;
    posicionados.texts = {"Remover &Seleção", "Remover &Todos", "&Cancelar"};
    posicionados.left = {14, 130, 247};
    posicionados.width = 110;
    posicionados.handCursor = true;
    plat::NamedButtons livres;
    livres.texts = {"&Sim", "&Não"};
    const Caso casos[] = {
        {"short information",
         [](plat::QtPrompts& p) { p.message("Rezere", "Ok", plat::Icon::Information, plat::Buttons::Ok); }},
        {"long warning, yes and no",
         [&](plat::QtPrompts& p) { p.message("Atenção", longo, plat::Icon::Warning, plat::Buttons::YesNo); }},
        {"question with three answers",
         [](plat::QtPrompts& p) {
             p.ask("Confirmação", "Deseja continuar?", plat::Icon::Question, plat::Buttons::YesNoCancel,
                   plat::Answer::No);
         }},
        {"no icon, ok and cancel",
         [](plat::QtPrompts& p) { p.message("Rezere", "Texto", plat::Icon::None, plat::Buttons::OkCancel); }},
        {"the caller's buttons at its places",
         [&](plat::QtPrompts& p) { p.choose("Varodo 2010", "Remover?", plat::Icon::Question, posicionados); }},
        {"the caller's buttons laid out",
         [&](plat::QtPrompts& p) { p.choose("Atenção", longo, plat::Icon::Warning, livres); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts non-empty, so if the handler never runs the final comparison fails too.
        std::vector<std::string> achados{"not shown"};
        testsupport::RespostaModal<QDialog> resposta([&](QDialog* d) {
            achados = testsupport::faixaSobBotoes(*d);
            d->reject();
        });
        plat::QtPrompts p;
        c.mostra(p);
        ASSERT_TRUE(resposta.respondida());
        EXPECT_EQ(achados, std::vector<std::string>{});
    }
}

// What the file dialog shows: its texts, the list's titles and every row.
struct Visto {
    std::vector<std::string> textos;
    std::vector<std::string> datas;
    std::vector<std::pair<std::string, int>> nomes;  // name, room it has
    int larguraNome = 0;
    QSize tamanho;
    std::string pasta;
};

// Looks up the list by its object name "treeView". Without it, olha returns an empty Visto, which
// the test's size checks then reject.
Visto olha(QFileDialog* d, int linhas) {
    Visto v;
    auto* lista = d->findChild<QTreeView*>("treeView");
    if (!lista) return v;
    // The file model fills in the background, so the loop polls up to ten seconds for the expected
    // number of rows.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lista->model()->rowCount(lista->rootIndex()) < linhas && std::chrono::steady_clock::now() < fim) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Once the rows are present, twenty more event passes run before anything is read.
    for (int k = 0; k < 20; ++k) QApplication::processEvents();
    v.tamanho = d->size();
    v.pasta = d->directory().absolutePath().toStdString();
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisible()) v.textos.push_back(l->text().toStdString());
    // Visible buttons contribute both their text and their tooltip, so an English tooltip is
    // caught as well.
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->isVisible()) {
            v.textos.push_back(b->text().toStdString());
            v.textos.push_back(b->toolTip().toStdString());
        }
    for (QComboBox* c : d->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i) v.textos.push_back(c->itemText(i).toStdString());
    QAbstractItemModel* m = lista->model();
    for (int c = 0; c < m->columnCount(lista->rootIndex()); ++c)
        v.textos.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
    for (int r = 0; r < m->rowCount(lista->rootIndex()); ++r) {
        const QModelIndex i = m->index(r, 0, lista->rootIndex());
        // Column 2 (the type) joins the texts, and column 3 holds the date. Room is the column
        // width minus the name's drawn width; a negative value means the name is clipped.
        v.textos.push_back(i.siblingAtColumn(2).data().toString().toStdString());
        v.datas.push_back(i.siblingAtColumn(3).data().toString().toStdString());
        const QString nome = i.data().toString();
        v.nomes.push_back({nome.toStdString(), lista->columnWidth(0) - lista->fontMetrics().horizontalAdvance(nome)});
    }
    return v;
}

// Three files plus the ANTERIOR folder make the four rows olha waits for.
TEST_F(Dialogos, DialogoDeArquivosEmPortuguesComNomesInteiros) {
    testsupport::TempDir dir;
    const fs::path pasta = dir.path() / "XML" / "2013";
    fs::create_directories(pasta / "ANTERIOR");
    const std::vector<std::string> arquivos = {"BALANCETE-ISOLADO_2013_02_Fevereiro_CONTA-CONTABIL_A.XML",
                                               "BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML",
                                               "BALANCETE-ISOLADO_Reenvio_2013_06_Junho_Cadastros-Contabeis_A.XML"};
    for (const std::string& a : arquivos) testsupport::writeFile(pasta / a, "<Raiz/>\n");

    Visto v;
    testsupport::RespostaModal<QFileDialog> resposta([&](QFileDialog* d) {
        v = olha(d, 4);
        d->reject();
    });
    plat::QtPrompts p;
    // The handler rejects the dialog, so openFile returns no value.
    EXPECT_FALSE(p.openFile("Abrir", "*.xml (*.xml *.XML)", pasta.string() + "/").has_value());
    ASSERT_TRUE(resposta.respondida());
    EXPECT_EQ(fs::path(v.pasta), pasta);

    // Qt's English texts that a Portuguese dialog never shows.
    const std::set<std::string> ingles = {"Folder",  "File",        "Name",          "Size",    "Type",
                                          "Kind",    "Date Modified", "Open",        "Cancel",  "Look in:",
                                          "File name:", "Files of type:", "Back",     "Forward", "Parent Directory",
                                          "Create New Folder", "List View", "Detail View", "Drive", "Directory:"};
    for (const std::string& t : v.textos) {
        EXPECT_EQ(ingles.count(t), 0u) << t;
        // Catches English texts missing from the set above, such as other "... File" phrases.
        EXPECT_EQ(t.find(" File"), std::string::npos) << t;
        EXPECT_EQ(t.find("Folder"), std::string::npos) << t;
    }
    // Every date as the program writes it.
    ASSERT_EQ(v.datas.size(), 4u);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (const std::string& d : v.datas)
        EXPECT_TRUE(br.toDateTime(QString::fromStdString(d), br.dateTimeFormat(QLocale::ShortFormat)).isValid()) << d;
    // The names read whole, and the dialog is no smaller than a screen's room for them.
    ASSERT_EQ(v.nomes.size(), 4u);
    for (const auto& [nome, sobra] : v.nomes) EXPECT_GE(sobra, 0) << nome;
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    // The required width is the smaller of 900 and 90% of the screen. A 1280-wide screen gives
    // 1152, so 900 applies; an 800-wide one gives 720.
    EXPECT_GE(v.tamanho.width(), std::min(900, tela.width() * 9 / 10));
}

}  // namespace
}  // namespace dialogos_teste
