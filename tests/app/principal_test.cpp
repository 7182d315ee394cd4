/*
 * Drives the program's main window, TFrmPrincipalRezere, against a prepared installation database
 * and checks what the user would see. Each test builds its database through Instalacao and records
 * every message box, question and launched file or page through ScriptedPrompts. The window is
 * then driven through FormCreate (command-line arguments), FormShow (the version gate and the PPA
 * cycle check), show() and button clicks. Module windows are opened by name through factories
 * registered with REGISTRA_JANELA, and tests read their effects through globals such as
 * NOME_USUARIO, FrmAnual and DM. They also read the database rows that FormShow rewrites.
 */
#include "app/ui/UPrincipalRezere.h"

#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <stdexcept>

#include "app/dm.h"
#include "app/ui/icone.h"
#include "app/versao.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

using testsupport::Instalacao;
using testsupport::ScriptedPrompts;

namespace {

// A bare widget known only by its title, so a test can tell which registered module the main
// window opened.
class Modulo : public QWidget {
public:
    explicit Modulo(const char* titulo) { setWindowTitle(titulo); }
};

// SetUp runs before each test, so every test starts with the same installation: one account,
// 111110100, in CONPLA_TCE, and module factories under "TFrmAnual" and "Tfrmmensais", which
// SpeedButton4 and BTNMOVIMENTOS open in the tests below. qtApp() comes first because widgets
// cannot be built without an application object.
struct PrincipalTest : ::testing::Test {
    // Records each shown message (caption, text, icon), each question asked and each path or
    // address launched. Tests clear `shown` between rounds and set `choices` and `launchesStart`
    // to script the answers.
    ScriptedPrompts prompts;
    Instalacao inst;
    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        inst.db().execute("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('111110100', 'CAIXA', 'A')");
        inst.dm();
        TFrmPrincipalRezere::REGISTRA_JANELA("TFrmAnual", [] { return new Modulo("Contas Anuais"); });
        TFrmPrincipalRezere::REGISTRA_JANELA("Tfrmmensais", [] { return new Modulo("Movimentos Contábeis"); });
    }
    // Reads one integer from the installation database; used to count rows after FormShow has
    // updated them.
    int64_t escalar(const std::string& sql) { return inst.db().scalar(sql).asInt(); }
};

// The title is CAPTION_PROJETO before FormCreate. The second argument ("ZORV") starts the new
// caption and the third becomes NOME_USUARIO.
TEST_F(PrincipalTest, CreationBuildsCaptionStatusBarAndUser) {
    TFrmPrincipalRezere w;
    EXPECT_EQ(w.windowTitle().toStdString(), TFrmPrincipalRezere::CAPTION_PROJETO);
    w.FormCreate({"rezere", "ZORV", "JOAO"});
    EXPECT_EQ(NOME_USUARIO, "JOAO");
    EXPECT_EQ(VERSAO_EVENTO, 55);
    const std::string caption = w.windowTitle().toStdString();
    // rfind(prefix, 0) == 0 tests for a prefix: the update date that follows varies, so only the
    // prefix and the version part are compared.
    EXPECT_EQ(caption.rfind("ZORV 8.0 - MÓDULO REZERE(2013) - Atualizado dia ", 0), 0u) << caption;
    EXPECT_NE(caption.find(" - Versão : " + VERSAO_EXE()), std::string::npos) << caption;
    EXPECT_EQ(w.StatusAno->text().toStdString(), "Exercício: 2013");
    EXPECT_EQ(w.StatusCliente->text().toStdString(), "PREFEITURA MUNICIPAL DE TESTE");
    EXPECT_EQ(w.StatusVersao->text().toStdString(), "Versão: " + VERSAO_EXE());
    EXPECT_EQ(w.BTNMOVIMENTOS->text().toStdString(), "Mov. Contabeis   ");
    EXPECT_EQ(w.SpeedButton5->toolTip().toStdString(), "Abrir Arquivo de Ajuda");
    // MenuItem1 is hidden after creation while MenuItem3, the collector entry used further down,
    // stays visible.
    EXPECT_FALSE(w.MenuItem1->isVisible());
    EXPECT_TRUE(w.MenuItem3->isVisible());

    // A window created with the program name alone leaves NOME_USUARIO empty, so the user from the
    // previous window is not carried over.
    TFrmPrincipalRezere semUsuario;
    semUsuario.FormCreate({"rezere"});
    EXPECT_EQ(NOME_USUARIO, "");
}

// 3711 is the lowest script number accepted. With 3710, FormShow shows one ATENÇÃO message, closes
// DM->Conexao and throws plat::ProgramTerminated. With 3711 it returns true, shows nothing and
// loads CGC_MUNICIPIO from the client record.
TEST_F(PrincipalTest, StructureGateRefusesBelow3711) {
    for (int script : {3710, 3711}) {
        inst.db().execute("UPDATE VERSAO SET NROSCRIPT = ?", {script});
        // Cleared each round so that the count of messages belongs to that round alone.
        prompts.shown.clear();
        TFrmPrincipalRezere w;
        w.FormCreate({"rezere", "X", "U"});
        if (script == 3710) {
            EXPECT_THROW(w.FormShow(), plat::ProgramTerminated);
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.last().caption, "ATENÇÃO");
            EXPECT_EQ(prompts.last().text,
                      "Script desatualizado!!!\rEntre no Módulo Principal > Menu Atualização > Atualizar e efetue o "
                      "download da Tabela de Definições (TABDEF)!!!\r\rO sistema será finalizado...");
            EXPECT_FALSE(DM->Conexao.connected());
        } else {
            EXPECT_TRUE(w.FormShow());
            EXPECT_TRUE(prompts.shown.empty());
            EXPECT_EQ(CGC_MUNICIPIO, "12.345.678/0001-90");
        }
    }
}

// Gives two companies, one organ and one unit each a CODREZERE, plus two DESORC rows, so the PPA
// tests have codes to clear and to keep.
struct Orcamento {
    static void monta(plat::Database& db) {
        db.executeScript(R"(
            INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE) VALUES (1, 'PREFEITURA', 101);
            INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE) VALUES (2, 'CAMARA', 102);
            INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '02', 'SAUDE', 12);
            INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) VALUES ('01','02','01','010201','FUNDO', 5);
            INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, CODLO) VALUES (1, 1, '01', '02', '01', '010201');
            INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, CODLO) VALUES (2, 2, '01', '02', '01', '010201');
        )");
    }
};

// The stored cycle 1 differs from the cycle of 2013, which is 2. FormShow then clears CODREZERE in
// TABEMPRESA, TABORGAO and TABUNIDADE, stores 2 in CADCLI, tells the user once with an Information
// icon and leaves TRANSACAO closed.
TEST_F(PrincipalTest, PpaCycleChangeClearsCodesOnce) {
    Orcamento::monta(inst.db());
    inst.db().execute("UPDATE CADCLI SET CICLO_PPA = 1");
    {
        TFrmPrincipalRezere w;
        w.FormCreate({"rezere"});
        w.FormShow();
    }
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, "Devido a mudança de PPA efetue novamente a Classificação Orçamentária!!!");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Information);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM TABEMPRESA WHERE CODREZERE IS NOT NULL"), 0);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM TABORGAO WHERE CODREZERE IS NOT NULL"), 0);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM TABUNIDADE WHERE CODREZERE IS NOT NULL"), 0);
    EXPECT_EQ(escalar("SELECT CICLO_PPA FROM CADCLI"), 2);
    EXPECT_FALSE(TRANSACAO.active());
    // The next start finds the cycle recorded and changes nothing.
    inst.db().execute("UPDATE TABEMPRESA SET CODREZERE = 7");
    TFrmPrincipalRezere w;
    w.FormCreate({"rezere"});
    w.FormShow();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM TABEMPRESA WHERE CODREZERE = 7"), 2);
}

// A trigger refuses every update of TABUNIDADE, so the reset fails part way. The codes already
// cleared in TABEMPRESA and TABORGAO must come back and the cycle must stay NULL, which shows the
// whole reset runs in one rolled-back transaction. The error is reported first, then "Erro ao
// analisar…" with an Error icon.
TEST_F(PrincipalTest, PpaCycleResetRollsBackWhenOneRowIsRefused) {
    Orcamento::monta(inst.db());
    inst.db().execute("UPDATE CADCLI SET CICLO_PPA = NULL");  // reads as 0
    // SET TERM switches the statement terminator to ^ so that the semicolon inside the trigger
    // body does not end the CREATE TRIGGER statement.
    inst.db().executeScript(R"(
        CREATE EXCEPTION E_UNIDADE 'unidade bloqueada';
        SET TERM ^ ;
        CREATE TRIGGER TABUNIDADE_BLOQ FOR TABUNIDADE BEFORE UPDATE AS
        BEGIN EXCEPTION E_UNIDADE; END^
        SET TERM ; ^
    )");
    TFrmPrincipalRezere w;
    w.FormCreate({"rezere"});
    w.FormShow();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_NE(prompts.shown[0].text.find("Atenção: O seguinte erro ocorreu: "), std::string::npos);
    EXPECT_NE(prompts.shown[0].text.find("Operação Cancelada !!!"), std::string::npos);
    EXPECT_EQ(prompts.last().text, "Erro ao analisar a Classificação Orçamentária");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Error);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM TABEMPRESA WHERE CODREZERE IS NOT NULL"), 2);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM TABORGAO WHERE CODREZERE = 12"), 1);
    EXPECT_TRUE(inst.db().scalar("SELECT CICLO_PPA FROM CADCLI").isNull());
    EXPECT_FALSE(TRANSACAO.active());
}

// The accepted cases fit four-year cycles counted from 2006. For example, 2013 gives (2013 − 2006)
// / 4 + 1 = 2 and 2022 gives 5. Years before 2006, and text that is not exactly four digits (a
// leading blank, a letter, empty), give 0.
TEST_F(PrincipalTest, PpaCycleByYearText) {
    struct Case {
        const char* ano;
        int ciclo;
    };
    for (Case c : {Case{"2006", 1}, {"2009", 1}, {"2010", 2}, {"2013", 2}, {"2014", 3}, {"2021", 4},
                   {"2022", 5}, {"2005", 0}, {" 2013", 0}, {"20x3", 0}, {"", 0}})
        EXPECT_EQ(CICLO_PPA_DO_ANO(c.ano), c.ciclo) << c.ano;
}

// Opening a module maximizes it in the MDI area and turns BTNSAIR into "Fechar". Opening another
// module first frees the open one, and "Fechar" closes the module and turns the button back into
// "Sair".
TEST_F(PrincipalTest, OneModuleWindowAtATimeAndTheExitButtonCycle) {
    TFrmPrincipalRezere w;
    w.show();
    EXPECT_EQ(w.BTNSAIR->text().toStdString(), "Sair");
    w.SpeedButton4->click();
    ASSERT_EQ(w.mdi->subWindowList().size(), 1);
    // QPointer becomes null when its widget is destroyed, so it can witness the deletion without
    // dangling.
    QPointer<QWidget> anual = FrmAnual;
    ASSERT_TRUE(anual);
    EXPECT_EQ(anual->windowTitle().toStdString(), "Contas Anuais");
    EXPECT_TRUE(w.mdi->subWindowList().first()->isMaximized());
    EXPECT_EQ(w.BTNSAIR->text().toStdString(), "Fechar");
    w.BTNMOVIMENTOS->click();
    // Lets pending events, deferred deletions among them, run before the window list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(anual.isNull()) << "the open module window is freed first";
    ASSERT_EQ(w.mdi->subWindowList().size(), 1);
    EXPECT_EQ(w.janelaAtiva(), frmmensais.data());
    w.BTNSAIR->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.mdi->subWindowList().isEmpty());
    EXPECT_TRUE(frmmensais.isNull());
    EXPECT_EQ(w.BTNSAIR->text().toStdString(), "Sair");
    // With no module window left, the same button ends the program.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guarda.start(5000);
    // Queued with a zero timeout so that the click happens inside exec(), once the loop is
    // running.
    QTimer::singleShot(0, w.BTNSAIR, [&w] { w.BTNSAIR->click(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

// A module window that fails to open: the handler's message, and the main
// window still paints and opens the next one.
TEST_F(PrincipalTest, FailingModuleWindowReachesTheHandlerAndTheMainWindowGoesOn) {
    // The factory for "Tfrmpath", which BTNCONFIG opens, throws. The handler's message is "O
    // seguinte erro ocorreu.\rErro:" followed by what(). Afterwards no subwindow is left, the exit
    // button still reads "Sair" and another module opens normally.
    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrmpath", []() -> QWidget* { throw std::runtime_error("sem memória"); });
    TFrmPrincipalRezere w;
    w.show();
    prompts.shown.clear();
    w.BTNCONFIG->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, "O seguinte erro ocorreu.\rErro:sem memória");
    EXPECT_TRUE(w.updatesEnabled());
    EXPECT_TRUE(w.mdi->subWindowList().isEmpty());
    EXPECT_EQ(w.BTNSAIR->text().toStdString(), "Sair");
    w.SpeedButton4->click();
    ASSERT_EQ(w.mdi->subWindowList().size(), 1);
    EXPECT_EQ(w.BTNSAIR->text().toStdString(), "Fechar");
    // The factory is registered through the class, so the throwing one would stay for later tests.
    // This puts back a factory that builds a window.
    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrmpath", [] { return new Modulo("Configurações Iniciais"); });
}

// A database error while the main window is first shown is the handler's,
// not the event loop's.
TEST_F(PrincipalTest, ErrorOfTheShowHandlerReachesTheHandler) {
    // Without VERSAO the version check fails with a database error. show() must not throw, and the
    // handler shows one message captioned "ERRO DE ESTRUTURA" that names the table.
    inst.db().execute("DROP TABLE VERSAO");
    TFrmPrincipalRezere w;
    w.FormCreate({"rezere"});
    prompts.shown.clear();
    EXPECT_NO_THROW(w.show());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "ERRO DE ESTRUTURA");
    EXPECT_NE(prompts.last().text.find("VERSAO"), std::string::npos) << prompts.last().text;
}

// The structure refusal while the window is first shown, before the event
// loop runs: the loop ends as soon as it starts.
TEST_F(PrincipalTest, StructureRefusalAtTheFirstShowEndsTheLoopAboutToRun) {
    // 3710 is below the accepted script number, so the first show() runs the refusal. exec() must
    // then return something other than the 99 of the five-second timer, proving the program quit
    // on its own.
    inst.db().execute("UPDATE VERSAO SET NROSCRIPT = 3710");
    TFrmPrincipalRezere w;
    w.FormCreate({"rezere"});
    w.show();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "ATENÇÃO");
    QTimer reserva;
    reserva.setSingleShot(true);
    QObject::connect(&reserva, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    reserva.start(5000);
    EXPECT_NE(QCoreApplication::exec(), 99);
}

// ICONE_PROGRAMA gives 16 and 32 pixel images. An equal cacheKey means the subwindow carries that
// same icon data rather than another icon drawn alike.
TEST_F(PrincipalTest, ModuleWindowsShowTheProgramsIcon) {
    ASSERT_FALSE(ICONE_PROGRAMA().isNull());
    for (int lado : {16, 32}) EXPECT_EQ(ICONE_PROGRAMA().pixmap(lado).width(), lado);
    TFrmPrincipalRezere w;
    w.show();
    w.SpeedButton4->click();
    ASSERT_EQ(w.mdi->subWindowList().size(), 1);
    const QIcon icone = w.mdi->subWindowList().first()->windowIcon();
    EXPECT_EQ(icone.cacheKey(), ICONE_PROGRAMA().cacheKey());
}

// "Sair" on the black panel: under the mouse its white text must stand out
// from what is drawn behind it.
TEST_F(PrincipalTest, ExitButtonStaysReadableUnderTheMouse) {
    // Grabs the area of BTNSAIR from its parent, once normal and once as hovered. The commonest
    // colour is taken as the face; with equal counts the strict > keeps the first colour in map
    // order. Pixels whose grey level exceeds the face's by more than 120 count as text. Readable
    // means a face darker than grey 100 and more than 10 such pixels.
    TFrmPrincipalRezere w;
    w.show();
    QCoreApplication::processEvents();
    auto contraste = [&](bool sobMouse) {
        // Setting WA_UnderMouse by hand makes the style paint the hover state without a real
        // mouse.
        w.BTNSAIR->setAttribute(Qt::WA_UnderMouse, sobMouse);
        // As the panel paints it: the black panel behind the button.
        const QImage img = w.BTNSAIR->parentWidget()->grab(w.BTNSAIR->geometry()).toImage();
        // The face behind the text: the commonest colour; the text: pixels
        // far brighter than it.
        std::map<QRgb, int> cores;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) ++cores[img.pixel(x, y)];
        QRgb fundo = 0;
        int vezes = -1;
        for (auto [c, n] : cores)
            if (n > vezes) std::tie(fundo, vezes) = std::pair{c, n};
        int claros = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) - qGray(fundo) > 120) ++claros;
        return std::pair{qGray(fundo), claros};
    };
    for (bool sobMouse : {false, true}) {
        const auto [fundo, claros] = contraste(sobMouse);
        EXPECT_LT(fundo, 100) << "face under the mouse: " << sobMouse;
        EXPECT_GT(claros, 10) << "text under the mouse: " << sobMouse;
    }
    // Cleared so the hover state painted here does not outlast the test.
    w.BTNSAIR->setAttribute(Qt::WA_UnderMouse, false);
}

// For year 2013 only the key FILEPRODUCAO2013 in section [PATH] names the collector folder. No
// file, the wrong section, an empty or blank value and another year's key all fall back to the
// default C:\Rezere path. That file is absent, so an Information message appears and nothing is
// launched.
TEST_F(PrincipalTest, CollectorFallsBackToTheDefaultBatchFile) {
    ANO_EXERCICIO = "2013";
    const char* const semPasta[] = {
        nullptr,  // no REZERE.INI at all
        "[GERAL]\r\nFILEPRODUCAO2013=/outro\r\n",
        "[PATH]\r\nFILEPRODUCAO2013=\r\n",
        "[PATH]\r\nFILEPRODUCAO2013=   \r\n",
        "[PATH]\r\nFILEPRODUCAO2012=/ano/anterior\r\n",
    };
    for (const char* ini : semPasta) {
        // Removed before each case so the previous case's REZERE.INI cannot decide this one.
        std::filesystem::remove(inst.dir() / "REZERE.INI");
        if (ini) testsupport::writeFile(inst.dir() / "REZERE.INI", ini);
        prompts.shown.clear();
        TFrmPrincipalRezere w;
        w.MenuItem3Click();
        ASSERT_EQ(prompts.shown.size(), 1u) << (ini ? ini : "(none)");
        EXPECT_EQ(prompts.last().icon, plat::Icon::Information);
        EXPECT_EQ(prompts.last().text,
                  "O arquivo C:\\Rezere\\ColetorIntegrado-PrestacaoOficialFase1\\Coletor.bat não foi encontrado! "
                  "Verifique se o Coletor Rezere (AMBIENTE DE PRODUÇÃO FASE 1) foi instalado corretamente ou se o "
                  "caminho do arquivo esta definido corretamente nas configurações iniciais!")
            << (ini ? ini : "(none)");
        EXPECT_TRUE(prompts.launched.empty());
    }
}

// Without REZERE.INI the default batch file is reported missing under "ATENÇÃO". Once the INI
// names a folder holding coletor.bat, the same click launches that file. AmbienteOficial1Click
// launches the court system's login page.
TEST_F(PrincipalTest, CollectorBatchFileFromSettingsOrItsMessage) {
    TFrmPrincipalRezere w;
    ANO_EXERCICIO = "2013";
    w.MenuItem3Click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "ATENÇÃO");
    EXPECT_EQ(prompts.last().text.rfind(
                  "O arquivo C:\\Rezere\\ColetorIntegrado-PrestacaoOficialFase1\\Coletor.bat não foi encontrado!", 0),
              0u);
    const std::string pasta = inst.dir().str() + "/coletor";
    std::filesystem::create_directories(pasta);
    testsupport::writeFile(pasta + "/coletor.bat", "@echo off\r\n");
    testsupport::writeFile(inst.dir() / "REZERE.INI", "[PATH]\r\nFILEPRODUCAO2013=" + pasta + "\r\n");
    w.MenuItem3Click();
    ASSERT_EQ(prompts.launched.size(), 1u);
    EXPECT_EQ(prompts.launched[0], pasta + "/coletor.bat");
    w.AmbienteOficial1Click();
    EXPECT_NE(prompts.launched.back().find("/sgu-web/inicioTelaLogin.do"), std::string::npos);
}

// When nothing on the machine opens the collector or a page of the court's
// site, the user is told which one.
TEST_F(PrincipalTest, CollectorAndSitePagesSaySoWhenNothingOpensThem) {
    // `launchesStart` decides whether each launch succeeds. Each of the three actions launches
    // exactly one target. On failure the user gets "Não foi possível abrir <target>!" under
    // ATENÇÃO with a Warning icon; on success nothing is shown.
    TFrmPrincipalRezere w;
    ANO_EXERCICIO = "2013";
    const std::string pasta = inst.dir().str() + "/coletor";
    std::filesystem::create_directories(pasta);
    testsupport::writeFile(pasta + "/Coletor.bat", "@echo off\r\n");
    testsupport::writeFile(inst.dir() / "REZERE.INI", "[PATH]\r\nFILEPRODUCAO2013=" + pasta + "\r\n");
    const std::function<void()> acoes[] = {[&] { w.MenuItem3Click(); }, [&] { w.AmbienteOficial1Click(); },
                                           [&] { w.SpeedButton5->click(); }};
    for (bool abre : {true, false}) {
        prompts.launchesStart = abre;
        for (const auto& acao : acoes) {
            prompts.shown.clear();
            prompts.launched.clear();
            acao();
            ASSERT_EQ(prompts.launched.size(), 1u);
            if (abre) {
                EXPECT_TRUE(prompts.shown.empty()) << prompts.launched[0];
                continue;
            }
            ASSERT_EQ(prompts.shown.size(), 1u) << prompts.launched[0];
            EXPECT_EQ(prompts.last().text, "Não foi possível abrir " + prompts.launched[0] + "!");
            EXPECT_EQ(prompts.last().caption, "ATENÇÃO");
            EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
        }
    }
    // `launched` is cleared before each action, so this is the target of the last one, the help
    // button of the failing pass: an http address of a FAQ entry.
    EXPECT_EQ(prompts.launched[0].rfind("http", 0), 0u);
    EXPECT_NE(prompts.launched[0].find("/faq/index.php?View=entry&CategoryID=136&EntryID=408"), std::string::npos);
}

}  // namespace
