/*
 * Tests of the waiting panel: TFrmAguarde's drawn layout, and TPainelAguarde as a target of
 * plat::ProgressStep. The panel is created in the first step, shows each step's text and is freed
 * when the steps end, by an exception too. The global FrmAguarde must be null before and after
 * every test and only ever points at a live panel. Pinturas and the Vigia filter record the texts
 * Label1 was painted with. They check that a step's text reaches the screen before its work starts
 * and that frequent setText calls do not each repaint. The last test checks that the panel steps
 * aside for modal boxes.
 */
#include "app/ui/Aguarde.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <stdexcept>

#include "platform/prompts.h"
#include "platform/ui/qtprompts.h"
#include "platform/ui/widgetprogress.h"
#include "support/caixas_reais.h"
#include "support/qtapp.h"

namespace {

// The texts Label1 showed each time it was painted.
class Pinturas : public QObject {
public:
    // Watches only its own label and returns false from the filter, so the label still paints
    // normally.
    explicit Pinturas(QLabel* l) : label_(l) { l->installEventFilter(this); }
    std::vector<std::string> textos;
    bool eventFilter(QObject* o, QEvent* e) override {
        // The text is read as the paint event arrives, so each entry is what that paint showed.
        if (o == label_ && e->type() == QEvent::Paint) textos.push_back(label_->text().toStdString());
        return false;
    }

private:
    QLabel* label_;
};

// True when any recorded paint showed exactly this text.
bool pintado(const Pinturas& p, const std::string& texto) {
    return std::find(p.textos.begin(), p.textos.end(), texto) != p.textos.end();
}

struct AguardeTest : ::testing::Test {
    void SetUp() override {
        testsupport::qtApp();
        // A panel left over by an earlier test would spoil the checks on its creation; TearDown
        // requires that each test leaves FrmAguarde null.
        ASSERT_EQ(FrmAguarde, nullptr);
    }
    void TearDown() override { EXPECT_EQ(FrmAguarde, nullptr); }
};

TEST_F(AguardeTest, PanelAsDrawn) {
    TFrmAguarde p;
    EXPECT_EQ(p.size(), QSize(238, 51));
    EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    // 220/255 is about 0.863; the 0.005 tolerance covers the rounding of stored opacity.
    EXPECT_NEAR(p.windowOpacity(), 220.0 / 255.0, 0.005);
    EXPECT_EQ(p.Label2->text(), "Aguarde...");
    EXPECT_TRUE(p.Label2->font().bold());
    EXPECT_EQ(p.Label1->text(), "Calculando...");
    EXPECT_TRUE(p.Label1->font().bold());
    EXPECT_TRUE(p.Label1->font().italic());
    EXPECT_EQ(p.Label1->font().pixelSize(), 13);
    EXPECT_EQ(p.Label1->size(), QSize(178, 25));
    EXPECT_GE(p.Label1->x(), p.Image1->geometry().right());
    EXPECT_EQ(p.Image1->size(), QSize(48, 48));
    for (QLabel* l : {p.Label1, p.Label2, p.label_detalhe})
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white)) << l->objectName().toStdString();
    // Dark enough for white text.
    EXPECT_LT(p.palette().color(QPalette::Window).lightness(), 90);
    // Img fills the whole panel as its background.
    EXPECT_EQ(p.Img->geometry(), p.rect());
    EXPECT_TRUE(p.label_detalhe->text().isEmpty());
    EXPECT_TRUE(p.LARQ->text().isEmpty());
    // LARQ sits at or below the panel's bottom edge, outside the visible area.
    EXPECT_GE(p.LARQ->y(), p.height());
    EXPECT_EQ(p.progresso->minimum(), 0);
    EXPECT_EQ(p.progresso->maximum(), 100);

    p.beginStep("Validando...");
    EXPECT_TRUE(p.isVisible());
    // A step shows the panel but not its progress bar.
    EXPECT_FALSE(p.progresso->isVisible());
    // Centred on the screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // Allows two pixels of Manhattan distance for rounding when the sizes are odd.
        EXPECT_LE((p.frameGeometry().center() - s->availableGeometry().center()).manhattanLength(), 2);
    }
    EXPECT_FALSE(p.cancelRequested());
    p.endStep();
    EXPECT_FALSE(p.isVisible());
}

TEST_F(AguardeTest, PanelFreedWhenTheWorkThrows) {
    QWidget janela;
    TPainelAguarde painel(&janela);
    QPointer<TFrmAguarde> visto;
    EXPECT_THROW(
        {
            plat::ProgressStep passo(painel, "Salvando Arquivo...");
            visto = FrmAguarde;
            ASSERT_TRUE(visto);
            EXPECT_EQ(visto->parentWidget(), &janela);
            EXPECT_TRUE(visto->isVisible());
            throw std::runtime_error("Verifique se o coletor rezere esteja sendo executado!");
        },
        std::runtime_error);
    // A QPointer nulls itself when its object is deleted, so this proves the panel was freed, not
    // just hidden, when the step unwound.
    EXPECT_TRUE(visto.isNull());
    EXPECT_EQ(FrmAguarde, nullptr);
    EXPECT_EQ(painel.painel(), nullptr);
    // The next task gets a panel of its own.
    plat::ProgressStep outro(painel, "Validando...");
    EXPECT_NE(FrmAguarde, nullptr);
}

TEST_F(AguardeTest, StepTextPaintedBeforeTheWorkStarts) {
    TPainelAguarde painel;
    // Record paints from the moment the panel exists: the panel is created
    // inside beginStep, so watch the application for its label.
    struct Vigia : QObject {
        std::vector<std::string> textos;
        bool eventFilter(QObject* o, QEvent* e) override {
            // Matched by object name and window type, because the panel's pointer is unknown until
            // beginStep creates it.
            if (e->type() == QEvent::Paint && o->objectName() == "Label1")
                if (auto* l = qobject_cast<QLabel*>(o); l && qobject_cast<TFrmAguarde*>(l->window()))
                    textos.push_back(l->text().toStdString());
            return false;
        }
    } vigia;
    qApp->installEventFilter(&vigia);
    {
        plat::ProgressStep passo(painel, "Carregando Arquivo...");
        // Removed as soon as the step has begun, so any paint recorded so far happened inside the
        // ProgressStep constructor.
        qApp->removeEventFilter(&vigia);
        EXPECT_NE(std::find(vigia.textos.begin(), vigia.textos.end(), "Carregando Arquivo..."), vigia.textos.end());

        // Between steps: a nested step paints its text at once, and its end
        // gives the first one back.
        Pinturas pinturas(FrmAguarde->Label1);
        {
            plat::ProgressStep tipo(painel, "Dotação Orçamentária...");
            // Recorded before the nested constructor returned: the new text was painted at once.
            EXPECT_TRUE(pintado(pinturas, "Dotação Orçamentária..."));
        }
        // Ending the nested step repaints the outer step's text.
        EXPECT_TRUE(pintado(pinturas, "Carregando Arquivo..."));
        EXPECT_TRUE(FrmAguarde->isVisible());
    }
    qApp->removeEventFilter(&vigia);
    EXPECT_EQ(painel.painel(), nullptr);
}

TEST_F(AguardeTest, TextsWithinAStepRepaintOnTheClock) {
    TPainelAguarde painel;
    plat::ProgressStep passo(painel, "Criando detalhes...");
    Pinturas pinturas(FrmAguarde->Label1);
    // 50000 updates in a tight loop; a ceiling of five paints shows repaints follow a timer, not
    // each call.
    for (int i = 0; i < 50000; ++i) painel.setText("Conta " + std::to_string(i));
    // A few paints at most, not one per call; the last text waits for the clock.
    EXPECT_LE(pinturas.textos.size(), 5u);
}

TEST_F(AguardeTest, WindowProgressShowsThePanelForItsSteps) {
    QWidget janela;
    QLabel status(&janela);
    QProgressBar barra(&janela);
    TPainelAguarde painel(&janela);
    plat::WidgetProgress progresso(&status, &barra, nullptr);
    progresso.setPanel(&painel);
    progresso.setText("Entidade: 1 PREFEITURA");
    // setText outside any step updates the status only and creates no panel.
    EXPECT_EQ(FrmAguarde, nullptr);  // no step, no panel
    {
        plat::ProgressStep passo(progresso, "Salvando Arquivo...");
        ASSERT_NE(FrmAguarde, nullptr);
        EXPECT_EQ(FrmAguarde->Label1->text(), "Salvando Arquivo...");
        // The step text shows in both the panel and the status label; when the step ends, the
        // status shows the earlier text again.
        EXPECT_EQ(status.text(), "Salvando Arquivo...");
    }
    EXPECT_EQ(FrmAguarde, nullptr);
    EXPECT_EQ(status.text(), "Entidade: 1 PREFEITURA");
}

TEST_F(AguardeTest, GlobalNeverOutlivesThePanel) {
    auto* dono = new QWidget;
    // Owned by a heap widget; deleting the owner deletes the panel, whose destructor must clear
    // the global.
    FrmAguarde = new TFrmAguarde(dono);
    FrmAguarde->Label1->setText("Validando...");
    FrmAguarde->MOSTRA();
    EXPECT_TRUE(FrmAguarde->isVisible());
    delete dono;  // the owner frees it
    EXPECT_EQ(FrmAguarde, nullptr);

    // A panel other than the global one leaves the global alone.
    TFrmAguarde atual;
    FrmAguarde = &atual;
    { TFrmAguarde outro; }
    EXPECT_EQ(FrmAguarde, &atual);
    // Reset by hand so that TearDown finds null; atual is destroyed afterwards without touching
    // the global.
    FrmAguarde = nullptr;
}

// ---- never over a box ------------------------------------------------------------

TEST_F(AguardeTest, ABoxShownUnderALivePanelFindsItOutOfTheWayUntilTheWorkGoesOn) {
    QWidget janela;
    janela.show();
    testsupport::CaixasReais reais;
    const auto& caixas = reais.caixas;
    TPainelAguarde painel(&janela);
    {
        plat::ProgressStep passo(painel, "Aguarde...");
        ASSERT_NE(FrmAguarde, nullptr);
        EXPECT_TRUE(FrmAguarde->isVisible());
        // message returns only once the box has gone, so the checks below see the panel's state
        // after the box.
        plat::prompts().message("Atenção", "Não foi enviada Conciliação da Conta 10 no mês anterior!!!",
                                plat::Icon::Warning);
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_FALSE(caixas[0].painelVisivel) << "the panel covered the box";
        // The box has gone; the panel waits for the work's next step.
        EXPECT_FALSE(FrmAguarde->isVisible());
        {
            // The work's next step shows the panel again, with the new step's text.
            plat::ProgressStep proximo(painel, "Desbloqueando...");
            EXPECT_TRUE(FrmAguarde->isVisible());
            EXPECT_EQ(FrmAguarde->Label1->text(), "Desbloqueando...");
        }
        // Any modal window counts, not only the program's boxes.
        QMessageBox outra(QMessageBox::Information, "Atenção", "Registro já enviado ao Rezere!!!", QMessageBox::Ok,
                          &janela);
        // A QMessageBox run with exec, which is not one of the program's own prompts, has the same
        // effect.
        outra.exec();
        ASSERT_EQ(caixas.size(), 2u);
        EXPECT_FALSE(caixas[1].painelVisivel);
    }
    // With every step over, the panel is freed.
    EXPECT_EQ(FrmAguarde, nullptr);
    // A panel made after a box has gone shows as ever.
    plat::ProgressStep novo(painel, "Salvando Arquivo...");
    // Boxes leave no lasting effect: a panel created afterwards is visible as usual.
    EXPECT_TRUE(FrmAguarde->isVisible());
}

}  // namespace
