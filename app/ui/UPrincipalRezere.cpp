/*
 * Builds the main window: a black top panel with the exit button, a left bar of buttons grouped by
 * task, an MDI area, and a status bar whose clock is refreshed every second. Module windows are
 * created through factories kept in a map keyed by class name. ABRE_FILHO_MDI closes any open
 * child, asks the factory for a new window and shows it maximized. BTNSAIR's caption switches
 * between "Sair" and "Fechar", telling whether its next click closes that child or ends the
 * program. FormCreate fills the caption and status labels, and the first show runs the structure
 * and PPA-cycle steps once; the collector and web pages are opened with plat::prompts().launch,
 * with a warning when that fails.
 */
#include "app/ui/UPrincipalRezere.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <memory>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/inicio.h"
#include "app/rezere_ini.h"
#include "app/ui/guarda.h"
#include "app/ui/icone.h"
#include "app/versao.h"
#include "app/versao_build.h"
#include "platform/paths.h"
#include "platform/prompts.h"

// Points to the main window. The constructor sets it, and the destructor clears it only while it
// still points to that instance.
TFrmPrincipalRezere* FrmPrincipalRezere = nullptr;
// These are QPointers, so each reads null once its window is destroyed. Each module button hands
// its own pointer to ABRE_FILHO_MDI, which stores the new window in it.
QPointer<QWidget> frmpath, frminicial, frmmensais, FrmAnual;

const char* const TFrmPrincipalRezere::CAPTION_PROJETO =
    "Programa de geração dos arquivos XML para o tribunal e incorporação na prefeitura";

namespace {

// A function-local static, so the map exists on first use and REGISTRA_JANELA can be called before
// any window has been built.
std::map<std::string, TFrmPrincipalRezere::Fabrica>& fabricas() {
    static std::map<std::string, TFrmPrincipalRezere::Fabrica> f;
    return f;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Registering a class name again replaces the earlier factory. A name that was never registered
// makes ABRE_FILHO_MDI and SpeedButton1Click return without showing anything.
void TFrmPrincipalRezere::REGISTRA_JANELA(const std::string& classe, Fabrica fabrica) {
    fabricas()[classe] = std::move(fabrica);
}

TFrmPrincipalRezere::TFrmPrincipalRezere(QWidget* parent) : QMainWindow(parent) {
    FrmPrincipalRezere = this;
    setObjectName("FrmPrincipalRezere");
    setWindowTitle(CAPTION_PROJETO);
    montaTela();
}

TFrmPrincipalRezere::~TFrmPrincipalRezere() {
    if (FrmPrincipalRezere == this) FrmPrincipalRezere = nullptr;
}

// A text-only, auto-raised tool button with an expanding horizontal policy, so every button in the
// left bar takes the bar's full width.
QToolButton* TFrmPrincipalRezere::botao(const char* nome, const char* texto) {
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setText(QString::fromUtf8(texto));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

void TFrmPrincipalRezere::montaTela() {
    auto* central = new QWidget;
    auto* raiz = new QVBoxLayout(central);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* topo = new QWidget;
    topo->setObjectName("PanelTopo");
    topo->setFixedHeight(71);
    topo->setAutoFillBackground(true);
    topo->setStyleSheet("#PanelTopo { background: black; }");
    auto* topoLayout = new QHBoxLayout(topo);
    auto* banner = new QLabel("REZERE");
    banner->setStyleSheet("color: white; font-size: 20pt; font-weight: bold;");
    auto* layout = new QLabel("Layout 2013 - PCASP");
    layout->setObjectName("LabelLayout");
    layout->setStyleSheet("color: white; font-style: italic;");
    BTNSAIR = botao("BTNSAIR", "Sair");
    BTNSAIR->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // White on the black panel, also under the mouse and when pressed (the
    // style's own hover face is light).
    BTNSAIR->setStyleSheet(
        "QToolButton { color: white; background: transparent; border: 1px solid transparent; border-radius: 3px;"
        " padding: 4px 12px; }"
        "QToolButton:hover { background: #3a3a3a; border-color: #8a8a8a; }"
        "QToolButton:pressed { background: #5a5a5a; }"
        "QToolButton:disabled { color: #8a8a8a; }");
    topoLayout->addWidget(banner);
    topoLayout->addWidget(layout);
    topoLayout->addStretch();
    topoLayout->addWidget(BTNSAIR);
    raiz->addWidget(topo);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    auto* esquerda = new QWidget;
    esquerda->setObjectName("PanelEsquerdo");
    esquerda->setFixedWidth(173);
    auto* barra = new QVBoxLayout(esquerda);
    // grupo adds a bold heading and then its buttons to the left bar in the order given, so the
    // order of the calls below is the order on screen.
    auto grupo = [&](const char* titulo, std::initializer_list<QToolButton*> botoes) {
        auto* l = new QLabel(QString::fromUtf8(titulo));
        l->setStyleSheet("font-weight: bold; background: #d8d8c8; padding: 3px;");
        barra->addWidget(l);
        for (QToolButton* b : botoes) barra->addWidget(b);
    };
    BTNCONFIG = botao("BTNCONFIG", "Config. Iniciais  ");
    BTNPLANEJAMENTO = botao("BTNPLANEJAMENTO", "Planejamento   ");
    BTNMOVIMENTOS = botao("BTNMOVIMENTOS", "Mov. Contabeis   ");
    SpeedButton4 = botao("SpeedButton4", "Contas Anuais   ");
    SpeedButton1 = botao("SpeedButton1", "Abrir Arq. XML   ");
    SpeedButton2 = botao("SpeedButton2", "Coletor Rezere");
    SpeedButton3 = botao("SpeedButton3", "Site Rezere     ");
    SpeedButton5 = botao("SpeedButton5", "Instruções p/ 2013");
    SpeedButton5->setToolTip("Abrir Arquivo de Ajuda");
    grupo("Configurações", {BTNCONFIG});
    grupo("Gerar arquivos XML", {BTNPLANEJAMENTO, BTNMOVIMENTOS, SpeedButton4});
    grupo("Visualizar XML", {SpeedButton1});
    grupo("Coletor REZERE", {SpeedButton2});
    grupo("Situação do Envio", {SpeedButton3});
    // The stretch pushes the help button to the bottom of the bar.
    barra->addStretch();
    barra->addWidget(SpeedButton5);
    corpo->addWidget(esquerda);

    mdi = new QMdiArea;
    mdi->setObjectName("mdi");
    corpo->addWidget(mdi, 1);
    raiz->addLayout(corpo, 1);
    setCentralWidget(central);

    POP_COLETOR = new QMenu(this);
    POP_COLETOR->setObjectName("POP_COLETOR");
    MenuItem1 = POP_COLETOR->addAction("Ambiente de Teste");
    MenuItem1->setObjectName("MenuItem1");
    // The test-environment items are created hidden, and only the production items get a handler
    // below.
    MenuItem1->setVisible(false);
    MenuItem3 = POP_COLETOR->addAction("Ambiente de Produção");
    MenuItem3->setObjectName("MenuItem3");
    pop_site = new QMenu(this);
    pop_site->setObjectName("pop_site");
    AmbientedeTeste1 = pop_site->addAction("Ambiente de Teste");
    AmbientedeTeste1->setObjectName("AmbientedeTeste1");
    AmbientedeTeste1->setVisible(false);
    AmbienteOficial1 = pop_site->addAction("Ambiente de Produção");
    AmbienteOficial1->setObjectName("AmbienteOficial1");

    StatusAno = new QLabel;
    StatusAno->setObjectName("StatusAno");
    // Same 173-pixel width as the left bar, so the year panel sits directly under it.
    StatusAno->setFixedWidth(173);
    StatusAno->setAlignment(Qt::AlignCenter);
    StatusCliente = new QLabel;
    StatusCliente->setObjectName("StatusCliente");
    StatusVersao = new QLabel;
    StatusVersao->setObjectName("StatusVersao");
    StatusVersao->setFixedWidth(112);
    RzClockStatus1 = new QLabel;
    RzClockStatus1->setObjectName("RzClockStatus1");
    RzClockStatus1->setFixedWidth(127);
    RzClockStatus1->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(StatusAno);
    statusBar()->addWidget(StatusCliente, 1);
    statusBar()->addWidget(StatusVersao);
    statusBar()->addWidget(RzClockStatus1);
    relogio_ = new QTimer(this);
    auto tique = [this] {
        RzClockStatus1->setText(QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm:ss"));
    };
    CONECTA(relogio_, &QTimer::timeout, this, tique);
    // Called once at once, so the clock panel is filled before the first one-second timeout.
    tique();
    relogio_->start(1000);

    CONECTA(BTNSAIR, &QToolButton::clicked, this, [this] { BTNSAIRClick(); });
    CONECTA(BTNCONFIG, &QToolButton::clicked, this, [this] { ABRE_FILHO_MDI("Tfrmpath", frmpath); });
    CONECTA(BTNPLANEJAMENTO, &QToolButton::clicked, this, [this] { ABRE_FILHO_MDI("Tfrminicial", frminicial); });
    CONECTA(BTNMOVIMENTOS, &QToolButton::clicked, this, [this] { ABRE_FILHO_MDI("Tfrmmensais", frmmensais); });
    CONECTA(SpeedButton4, &QToolButton::clicked, this, [this] { ABRE_FILHO_MDI("TFrmAnual", FrmAnual); });
    CONECTA(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    // Each menu pops up at its button's lower-left corner, mapped to screen coordinates.
    CONECTA(SpeedButton2, &QToolButton::clicked, this,
            [this] { POP_COLETOR->popup(SpeedButton2->mapToGlobal(QPoint(0, SpeedButton2->height()))); });
    CONECTA(SpeedButton3, &QToolButton::clicked, this,
            [this] { pop_site->popup(SpeedButton3->mapToGlobal(QPoint(0, SpeedButton3->height()))); });
    CONECTA(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    CONECTA(MenuItem3, &QAction::triggered, this, [this] { MenuItem3Click(); });
    CONECTA(AmbienteOficial1, &QAction::triggered, this, [this] { AmbienteOficial1Click(); });
}

// ---------------------------------------------------------------------------
// Creation and showing

void TFrmPrincipalRezere::FormCreate(const QStringList& args) {
    // The third argument (index 2) is the user name. With fewer than three arguments it stays
    // empty.
    NOME_USUARIO = args.size() > 2 ? args.at(2).toStdString() : std::string();
    try {
        const QFileInfo programa(QCoreApplication::applicationFilePath());
        const TInicioRezere::Criacao c = TInicioRezere::CRIACAO();
        // The caption with layout year, executable time stamp and version is set only when the
        // executable file is found; otherwise the constructor's caption remains.
        if (programa.exists())
            setWindowTitle(q(std::string("ZORV 8.0 - MÓDULO REZERE(") + ANO_LAYOUT + ") - Atualizado dia ") +
                           programa.lastModified().toString("dd/MM/yyyy HH:mm:ss") +
                           q(" - Versão : " + VERSAO_EXE()));
        StatusCliente->setText(q(c.cliente));
        StatusAno->setText(q("Exercício: " + c.exercicio));
        StatusVersao->setText(q("Versão: " + VERSAO_EXE()));
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (...) {
        DM->AppException(std::current_exception());
    }
}

// The structure check runs before the PPA-cycle reset. The return value is always true.
bool TFrmPrincipalRezere::FormShow() {
    TInicioRezere::VERIFICA_ESTRUTURA();
    TInicioRezere::CICLO_PPA();
    return true;
}

void TFrmPrincipalRezere::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // showEvent also fires when the window is shown again, so mostrado_ limits these steps to the
    // first show.
    if (mostrado_) return;
    mostrado_ = true;
    // A refused structure ends the program (the loop may not run yet); any
    // other error of the show goes to the exception handler.
    GUARDA([this] { FormShow(); });
}

// ---------------------------------------------------------------------------
// Module windows

QWidget* TFrmPrincipalRezere::janelaAtiva() const {
    // With no active sub-window, for example while another application has focus, the last one in
    // the list is taken, so an open child still counts.
    QMdiSubWindow* sub = mdi->activeSubWindow();
    if (!sub) {
        auto subs = mdi->subWindowList();
        if (!subs.isEmpty()) sub = subs.last();
    }
    // A hidden sub-window counts as none, so BTNSAIR then ends the program instead of closing it.
    if (!sub || !sub->isVisible()) return nullptr;
    return sub->widget();
}

void TFrmPrincipalRezere::fechaFilho() {
    // subWindowList returns a copy, so deleting inside the loop does not disturb it. Each
    // sub-window is closed and then deleted at once, so the area is empty before a new child is
    // added.
    for (QMdiSubWindow* sub : mdi->subWindowList()) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
        delete sub;
    }
}

void TFrmPrincipalRezere::ABRE_FILHO_MDI(const std::string& classe, QPointer<QWidget>& variavel) {
    // Only one module is open at a time. The previous child is closed even when the requested
    // class then turns out to be unregistered.
    if (janelaAtiva()) fechaFilho();
    auto it = fabricas().find(classe);
    if (it == fabricas().end()) return;
    // Painting comes back however the opening ends, a failing window included.
    setUpdatesEnabled(false);
    // A unique_ptr with a custom deleter acts as a scope guard: painting is re-enabled on every
    // return and when the factory throws.
    const std::unique_ptr<TFrmPrincipalRezere, void (*)(TFrmPrincipalRezere*)> religa(
        this, [](TFrmPrincipalRezere* p) { p->setUpdatesEnabled(true); });
    QWidget* janela = it->second();
    // A factory may return nullptr; nothing is added, and BTNSAIR keeps its current caption.
    if (!janela) return;
    variavel = janela;
    // Keeps the window's own flags and adds Qt::SubWindow. The title is copied because the
    // sub-window frame is what shows it.
    QMdiSubWindow* sub = mdi->addSubWindow(janela, janela->windowFlags() | Qt::SubWindow);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(janela->windowTitle());
    sub->setWindowIcon(ICONE_PROGRAMA());
    sub->showMaximized();
    BTNSAIR->setText("Fechar");
}

// With a child open, a click only closes it and restores "Sair". Only with none open does it end
// the event loop with code 0.
void TFrmPrincipalRezere::BTNSAIRClick() {
    if (janelaAtiva()) {
        fechaFilho();
        BTNSAIR->setText("Sair");
    } else {
        QCoreApplication::exit(0);
    }
}

// Closing the main window is never refused: the child is closed and the event loop ends.
void TFrmPrincipalRezere::closeEvent(QCloseEvent* e) {
    fechaFilho();
    e->accept();
    QCoreApplication::exit(0);
}

// The XML viewer replaces any open module but runs as a modal dialog outside the MDI area. The
// unique_ptr destroys it when exec returns; a factory result that is not a QDialog is created and
// destroyed without being shown.
void TFrmPrincipalRezere::SpeedButton1Click() {
    if (janelaAtiva()) {
        fechaFilho();
        BTNSAIR->setText("Sair");
    }
    auto it = fabricas().find("TFormXmlEdit");
    if (it == fabricas().end()) return;
    std::unique_ptr<QWidget> visor(it->second());
    if (auto* dlg = qobject_cast<QDialog*>(visor.get())) dlg->exec();
}

void TFrmPrincipalRezere::MenuItem3Click() {
    // The production collector's batch file named in the exercise's REZERE.INI. An empty lookup
    // result brings the "not found" message below.
    const std::string bat = TRezereIni::DO_EXERCICIO().COLETOR_PRODUCAO();
    const auto local = plat::findNoCase(plat::localPath(bat));
    if (local) {
        // The collector runs from its own folder.
        const std::string pasta = QFileInfo(q(*local)).absolutePath().toStdString();
        // The working directory moves to the collector's folder only for the launch and is
        // restored right after, whether or not the launch succeeded.
        const QString antes = QDir::currentPath();
        QDir::setCurrent(q(pasta));
        const bool aberto = plat::prompts().launch(*local, "", pasta);
        QDir::setCurrent(antes);
        if (!aberto) NAO_ABRIU(*local);
    } else {
        plat::prompts().message("ATENÇÃO",
                                "O arquivo " + bat +
                                    " não foi encontrado! Verifique se o Coletor Rezere (AMBIENTE DE PRODUÇÃO FASE 1) "
                                    "foi instalado corretamente ou se o caminho do arquivo esta definido corretamente "
                                    "nas configurações iniciais!",
                                plat::Icon::Information);
    }
}

void TFrmPrincipalRezere::AmbienteOficial1Click() {
    ABRE_PAGINA(std::string(REZERE_SITE_URL) + "/sgu-web/inicioTelaLogin.do");
}

void TFrmPrincipalRezere::SpeedButton5Click() {
    ABRE_PAGINA(std::string(REZERE_SITE_URL) + "/faq/index.php?View=entry&CategoryID=136&EntryID=408");
}

// Both web buttons pass REZERE_SITE_URL plus a path here. A failed launch ends in the NAO_ABRIU
// warning.
void TFrmPrincipalRezere::ABRE_PAGINA(const std::string& endereco) {
    if (!plat::prompts().launch(endereco)) NAO_ABRIU(endereco);
}

// Nothing on this machine opens it (no browser, no handler for the batch
// file): the user is told rather than left clicking.
void TFrmPrincipalRezere::NAO_ABRIU(const std::string& alvo) {
    plat::prompts().message("ATENÇÃO", "Não foi possível abrir " + alvo + "!", plat::Icon::Warning);
}
