// What the application object sets up: the title only as the application's
// name (a display name would be appended to every box's title), the icon,
// and Qt's own texts in Portuguese, with the program's own texts for its
// standard buttons when Qt's translations are missing.

#include "app/ui/aplicacao.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <map>

#include "app/ui/icone.h"
#include "platform/ui/qtprompts.h"
#include "support/qtapp.h"

namespace {

struct AplicacaoTest : ::testing::Test {
    void SetUp() override { testsupport::qtApp(); }
    void TearDown() override {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(QLocale::c());
    }
};

// A box of the program as the user sees it: its title and its buttons'
// texts; answered with the button `responde`.
struct Caixa {
    std::string titulo;
    std::map<QMessageBox::StandardButton, std::string> botoes;
    plat::Answer resposta;
};

Caixa mostra(const char* caption, plat::Buttons botoes, QMessageBox::StandardButton responde) {
    Caixa c;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        c.titulo = box->windowTitle().toStdString();
        for (QAbstractButton* b : box->buttons()) c.botoes[box->standardButton(b)] = b->text().toStdString();
        if (QAbstractButton* b = box->button(responde)) b->click();
    });
    plat::QtPrompts prompts;
    c.resposta = prompts.ask(caption, "Deseja criar?", plat::Icon::Question, botoes, plat::Answer::No);
    return c;
}

TEST_F(AplicacaoTest, TitleIsTheApplicationsNameAloneAndTheIconIsTheProgramsOwn) {
    PREPARA_APLICACAO(testsupport::qtApp());
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), TAplicacao::TITULO);
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), ICONE_PROGRAMA().cacheKey());
    EXPECT_EQ(QLocale().language(), QLocale::Portuguese);
    // Without a display name of its own nothing is appended to the titles:
    // the display name follows whatever the application's name is.
    const QString nome = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("outro");
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "outro");
    QCoreApplication::setApplicationName(nome);
}

TEST_F(AplicacaoTest, BoxTitlesAreTheCaptionsExactly) {
    for (const char* caption : {"ATENÇÃO", "Informação", "Atenção", TAplicacao::TITULO}) {
        const Caixa c = mostra(caption, plat::Buttons::Ok, QMessageBox::Ok);
        EXPECT_EQ(c.titulo, caption);
    }
}

// Without Qt's translations the program's own texts; with them Qt's; in
// both cases the user reads Portuguese, and a box closed without an answer
// goes no further.
TEST_F(AplicacaoTest, StandardButtonsSpeakPortugueseWithOrWithoutQtsTranslations) {
    auto confere = [](const char* quando) {
        Caixa c = mostra("ATENÇÃO", plat::Buttons::YesNoCancel, QMessageBox::Yes);
        EXPECT_EQ(c.resposta, plat::Answer::Yes) << quando;
        EXPECT_EQ(c.botoes[QMessageBox::Yes], "&Sim") << quando;
        EXPECT_EQ(c.botoes[QMessageBox::No], "&Não") << quando;
        EXPECT_EQ(c.botoes[QMessageBox::Cancel], "Cancelar") << quando;
        c = mostra("ATENÇÃO", plat::Buttons::OkCancel, QMessageBox::Cancel);
        EXPECT_EQ(c.resposta, plat::Answer::Cancel) << quando;
        EXPECT_EQ(c.botoes[QMessageBox::Ok], "OK") << quando;
    };
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");
    confere("sem traduções");

    ASSERT_TRUE(CARREGA_TRADUCOES_QT()) << "Qt's Portuguese translations (qtbase_pt_BR.qm) are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
    confere("com as traduções do Qt");
    // The print preview's tool tips and the file dialogs come from them too.
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Next page").toStdString(), "Next page");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Look in:");
}

TEST_F(AplicacaoTest, BoxClosedWithoutAnAnswerGoesNoFurther) {
    struct Caso {
        plat::Buttons botoes;
        plat::Answer esperada;
    };
    for (Caso caso : {Caso{plat::Buttons::YesNo, plat::Answer::No}, {plat::Buttons::OkCancel, plat::Answer::Cancel},
                      {plat::Buttons::YesNoCancel, plat::Answer::Cancel}, {plat::Buttons::Ok, plat::Answer::Ok}}) {
        // The program ending under the box ends its loop with no button pressed.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
        });
        plat::QtPrompts prompts;
        EXPECT_EQ(prompts.ask("ATENÇÃO", "Deseja criar?", plat::Icon::Question, caso.botoes, plat::Answer::Yes),
                  caso.esperada)
            << int(caso.botoes);
    }
}

}  // namespace
