/*
 * Runs the monthly package window: montaTela builds the controls and wires their signals, the
 * handlers pass each choice to TSelecaoMensal, and mostraSelecao copies that selection's states
 * back into the controls. btngerarClick copies the controls into TGeracaoMensal and starts its run
 * through the progress object. While the run works, it calls back through the TTelaMensal
 * overrides at the end to fill the file log, the error memo, the clock and the button states.
 * mostraGerar keeps executando_ and the TTravaPrincipal lock in step, and closeEvent reads
 * executando_ to refuse closing mid-run.
 */
#include "monthly/ui/Umensais.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dm.h"
#include "monthly/ui/UContaConciliacao.h"
#include "app/trata_erro.h"
#include "app/ui/Aguarde.h"
#include "app/ui/execucao.h"
#include "app/ui/escolha_lista.h"
#include "app/ui/guarda.h"
#include "app/ui/janela_geracao.h"
#include "platform/prompts.h"
#include "platform/ui/bandedreport.h"

namespace {

// fromStdString reads the bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// botao is an out-parameter, so the caller gets both the panel and its button; the stretch keeps
// the button at the panel's top.
QWidget* painelLateral(const char* nome, QPushButton*& botao, const char* nomeBotao, const char* texto) {
    auto* p = new QWidget;
    p->setObjectName(nome);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    botao = new QPushButton(QString::fromUtf8(texto));
    botao->setObjectName(nomeBotao);
    l->addWidget(botao);
    l->addStretch();
    return p;
}

}  // namespace

Tfrmmensais::Tfrmmensais(QWidget* parent) : QWidget(parent) {
    setObjectName("frmmensais");
    setWindowTitle(QString::fromUtf8("Movimentos Contábeis"));
    // No system menu and no close box of its own: the main window closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(959, 502);
    // montaTela must come first: progresso_ is built on lblarqatu, Progresso and Progtotal, which
    // only exist after it, geracao_ needs progresso_, and selecao_ needs geracao_.
    montaTela();
    painel_ = std::make_unique<TPainelAguarde>(this);
    progresso_ = std::make_unique<TProgressoExecucao>(lblarqatu, Progresso, Progtotal);
    progresso_->setPanel(painel_.get());
    geracao_ = std::make_unique<TGeracaoMensal>(*DM, this, nullptr, progresso_.get());
    selecao_ = std::make_unique<TSelecaoMensal>(*geracao_, *DM);
}

Tfrmmensais::~Tfrmmensais() {
    // The run's screen goes first: nothing may report to it while it goes.
    trava_.reset();
}

plat::WidgetProgress& Tfrmmensais::Andamento() { return *progresso_; }

// Lays the window out top to bottom (title, selection band, entity row, document list, log tabs,
// status bar, bottom band), then connects the signals, so every member pointer is set before any
// handler can run.
void Tfrmmensais::montaTela() {
    auto* raiz = new QVBoxLayout(this);

    raiz->addWidget(janela_geracao::faixaTitulo("Gerar Arquivos XML - Movimentos Contabeis"));

    // Selection band: month, package type, entity; side panels at the right.
    auto* faixa = new QHBoxLayout;
    auto* selecao = new QVBoxLayout;
    auto* escolhas = new QHBoxLayout;
    QStringList meses, tipos;
    for (const char* m : TGeracaoMensal::MESES) meses << QString::fromUtf8(m);
    for (const char* t : TGeracaoMensal::TIPOS_PACOTE) tipos << QString::fromUtf8(t);
    RzMes = janela_geracao::caixaComRotulo(escolhas, QString::fromUtf8("Mês de Referência"), "RzMes", meses);
    // Lets the month list open with up to 14 entries before it scrolls.
    RzMes->setMaxVisibleItems(14);
    COMBOTIPO = janela_geracao::caixaComRotulo(escolhas, "Tipo de Pacote a ser gerado", "COMBOTIPO", tipos);
    escolhas->addStretch();
    selecao->addLayout(escolhas);

    faixa->addLayout(selecao, 1);

    pbtnConcilia = painelLateral("pbtnConcilia", RzBitBtn1, "RzBitBtn1", "Conciliação Bancária");
    pbtnreenvio = painelLateral("pbtnreenvio", RzBitBtn3, "RzBitBtn3", "Reenvio de Cadastros");
    pbtnxml = painelLateral("pbtnxml", RzBitBtn2, "RzBitBtn2", "Carrega XML Entidades");
    // Each side panel keeps its own place, shown or not, so that no control
    // moves under the user's mouse as they come and go.
    for (QWidget* p : {pbtnConcilia, pbtnreenvio, pbtnxml}) {
        // The panels start hidden; mostraSelecao later decides which ones show.
        p->hide();
        janela_geracao::fixaLugar(p);
        faixa->addWidget(p);
    }
    // RzBitBtn3 has a visibility of its own (RzBitBtn3Visivel), apart from its panel's, so it too
    // keeps its place.
    janela_geracao::fixaLugar(RzBitBtn3);
    // These two stay disabled until mostraSelecao applies the selection's flags.
    pbtnreenvio->setEnabled(false);
    pbtnxml->setEnabled(false);
    raiz->addLayout(faixa);

    // The entity's number and name under the band, the window's whole width
    // for them: beside the side panels a long name would be cut.
    auto* entidade = new QHBoxLayout;
    // The entity panels get a way to ask whether a run is under way, and the handler to call when
    // the entity field is left.
    janela_geracao::montaPaineisEntidade(*this, [this] { return executando_; }, [this] { editempresaExit(); });
    entidade->addWidget(pnlNENTIDADE, 1);
    entidade->addWidget(PnEntidade, 1);
    raiz->addLayout(entidade);

    auto* mensais = new QGroupBox("Balancetes Mensais");
    auto* lm = new QVBoxLayout(mensais);
    RzCheckList1 = new QListWidget;
    RzCheckList1->setObjectName("RzCheckList1");
    // One unchecked, checkable row per document. mostraSelecao and btngerarClick read rows 0 to 3
    // by index, so the list must hold at least four rows.
    for (const char* d : TGeracaoMensal::DOCUMENTOS) {
        auto* item = new QListWidgetItem(QString::fromUtf8(d), RzCheckList1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    RzCheckList1->setMaximumHeight(90);
    lm->addWidget(RzCheckList1);
    raiz->addWidget(mensais);

    lstArqs = janela_geracao::novoLogArquivos();
    auto* barra = new QLabel("Erros encontrados");
    barra->setStyleSheet("font-weight: bold; background: #d8d8c8; padding: 2px;");
    // The tab order matters: mostraLogArquivos selects tab 0 and mostraLogErros selects tab 1.
    const janela_geracao::AbasLog abas = janela_geracao::montaAbasLog(lstArqs, barra, "BitBtn1");
    RzPageControl1 = abas.abas;
    RzPageControl1->setTabPosition(QTabWidget::South);
    Memo1 = abas.Memo1;
    BitBtn1 = abas.imprime;
    raiz->addWidget(RzPageControl1, 1);

    DIR = new QStatusBar;
    DIR->setObjectName("DIR");
    DIR->setSizeGripEnabled(false);
    raiz->addWidget(DIR);

    // Bottom band: the generate button over "Cancela&r", the clock, the
    // status, the bars, the legend and the Partes panel.
    auto* rodape = new QHBoxLayout;
    auto* botoes = new QGridLayout;
    btngerar = new QPushButton("&Gerar Arquivos");
    btngerar->setObjectName("btngerar");
    BtnCancelar = new QPushButton("Cancela&r");
    BtnCancelar->setObjectName("BtnCancelar");
    BtnCancelar->hide();  // reachable only while a run hides btngerar
    // Both buttons share cell (0,0); mostraGerar always shows exactly one of them.
    botoes->addWidget(BtnCancelar, 0, 0);
    botoes->addWidget(btngerar, 0, 0);
    // The cell keeps its size whichever of the two is shown, so that nothing
    // beside it moves while a run works.
    janela_geracao::fixaLugar(btngerar);
    janela_geracao::fixaLugar(BtnCancelar);
    // evfim shows the time elapsed in the run (Timer1Timer), and its context menu holds the action
    // that shows or hides panelParte.
    evfim = new QLineEdit;
    evfim->setObjectName("evfim");
    evfim->setReadOnly(true);
    evfim->setMaximumWidth(110);
    evfim->setStyleSheet("color: red;");
    evfim->setContextMenuPolicy(Qt::ActionsContextMenu);
    Criarxmlparcialmente1 = new QAction("Criar xml parcialmente", evfim);
    Criarxmlparcialmente1->setObjectName("Criarxmlparcialmente1");
    evfim->addAction(Criarxmlparcialmente1);
    botoes->addWidget(evfim, 1, 0);
    // evinicio and evtime stay hidden; relogio writes the start time into the first, and
    // Timer1Timer writes the current time of day into the second.
    evinicio = new QLineEdit;
    evinicio->setObjectName("evinicio");
    evinicio->hide();
    evtime = new QLineEdit;
    evtime->setObjectName("evtime");
    evtime->hide();
    botoes->addWidget(evinicio, 2, 0);
    botoes->addWidget(evtime, 3, 0);
    rodape->addLayout(botoes);

    auto* andamento = new QVBoxLayout;
    lblarqatu = new QLabel("Status");
    lblarqatu->setObjectName("lblarqatu");
    andamento->addWidget(lblarqatu);
    Progresso = janela_geracao::barraProgresso("Progresso");
    Progtotal = janela_geracao::barraProgresso("Progtotal");
    andamento->addWidget(Progresso);
    andamento->addWidget(Progtotal);
    auto* legenda = new QHBoxLayout;
    janela_geracao::legendasEstado(legenda);
    legenda->addStretch();
    andamento->addLayout(legenda);
    rodape->addLayout(andamento, 1);

    panelParte = new QWidget;
    panelParte->setObjectName("panelParte");
    auto* lp = new QGridLayout(panelParte);
    // The boxes are placed column by column, four rows deep: k%4 is the row and k/4 the column, so
    // Parte 1 to 4 fill the first column and Parte 5 to 7 the second. setChecked runs before the
    // toggled connections below, so it does not reach geracao_; btngerarClick copies all seven
    // before each run.
    for (int k = 0; k < 7; ++k) {
        Partes[size_t(k)] = new QCheckBox("Parte " + QString::number(k + 1));
        Partes[size_t(k)]->setObjectName(k == 0 ? "check1" : "Check" + QString::number(k + 1));
        Partes[size_t(k)]->setChecked(true);
        lp->addWidget(Partes[size_t(k)], k % 4, k / 4);
    }
    panelParte->hide();
    rodape->addWidget(panelParte);
    raiz->addLayout(rodape);

    // relogio(true) starts the timer and relogio(false) stops it; each one-second tick refreshes
    // the clock fields.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);

    CONECTA_ESCOLHA(COMBOTIPO, this, [this] { COMBOTIPOChange(); });
    CONECTA_ESCOLHA(RzMes, this, [this] { RzMesChange(); });
    // itemChanged also fires when code sets a check state, which is why mostraSelecao blocks this
    // list's signals.
    CONECTA(RzCheckList1, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { RzCheckList1Change(i); });
    // The rules know what is being typed, so that showing them never takes it back.
    CONECTA(editempresa, &QLineEdit::textEdited, this,
            [this](const QString& t) { selecao_->editempresa = t.toStdString(); });
    CONECTA(btnconsultaPre, &QToolButton::clicked, this, [this] { btnconsultaPreClick(); });
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    CONECTA(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    CONECTA(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    CONECTA(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    CONECTA(btngerar, &QPushButton::clicked, this, [this] { btngerarClick(); });
    CONECTA(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    CONECTA(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    CONECTA(Criarxmlparcialmente1, &QAction::triggered, this, [this] { Criarxmlparcialmente1Click(); });
    // k is captured by value, so each box writes only its own slot.
    for (size_t k = 0; k < Partes.size(); ++k)
        CONECTA(Partes[k], &QCheckBox::toggled, this, [this, k](bool v) { geracao_->Partes[k] = v; });
}

// ---- showing -----------------------------------------------------------------------

void Tfrmmensais::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Window-system shows, such as restoring from minimized, skip FormShow and FormActivate; only
    // shows made by the program run them.
    if (e->spontaneous()) return;
    GUARDA([this] { FormShow(); });
    // Inside the main window the child becomes the active one through its
    // frame; alone (a test) showing it is its activation.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // showEvent runs on every show, so the flag keeps the activation connection from being
        // made more than once.
        if (!ativacaoLigada_) {
            ativacaoLigada_ = true;
            CONECTA(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates antes, Qt::WindowStates agora) {
                        if ((agora & Qt::WindowActive) && !(antes & Qt::WindowActive)) FormActivate();
                    });
        }
    }
    // A show made by the program also counts as an activation, besides the sub-window's own
    // activation signal.
    GUARDA([this] { FormActivate(); });
}

void Tfrmmensais::closeEvent(QCloseEvent* e) {
    // The main window's buttons are off during a run; this is the last
    // guard against freeing the window under its own run.
    if (executando_) {
        // Ignoring the event keeps the window open and the run's objects alive.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void Tfrmmensais::FormShow() { geracao_->GERA_CODIGO_REZERE = false; }

void Tfrmmensais::FormActivate() {
    // Every activation reopens QrCliente and takes the first four characters of MEXER as the year;
    // substr gives the whole text when it is shorter.
    TDM::abre(DM->QrCliente);
    geracao_->Ano = DM->QrCliente.fieldByName("MEXER").asString().substr(0, 4);
    // The status bar shows the folder the XML goes to, built from CGC_MUNICIPIO and "DIR" plus the
    // year.
    DIR->showMessage(q(" Salvar XML em \"" + TGeracaoMensal::CAMINHO(CGC_MUNICIPIO, "DIR" + geracao_->Ano) + "\""));
}

// ---- selections ------------------------------------------------------------------

void Tfrmmensais::mostraSelecao() {
    const TSelecaoMensal& s = *selecao_;
    {
        // Without the blocker, each setCheckState would re-enter RzCheckList1Change and from there
        // mostraSelecao; the block ends with this scope.
        const QSignalBlocker bloqueio(RzCheckList1);
        for (int k = 0; k < 4; ++k) {
            QListWidgetItem* item = RzCheckList1->item(k);
            const Qt::ItemFlags f = item->flags();
            // Only the first four rows are touched. Enabled comes from the selection, but the tick
            // comes from geracao_->Documentos.
            item->setFlags(s.itemHabilitado[size_t(k)] ? (f | Qt::ItemIsEnabled) : (f & ~Qt::ItemIsEnabled));
            item->setCheckState(geracao_->Documentos[size_t(k)] ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The list is drawn again before anything else happens.
    RzCheckList1->viewport()->update();
    pbtnConcilia->setVisible(s.pbtnConciliaVisivel);
    pbtnreenvio->setVisible(s.pbtnreenvioVisivel);
    pbtnreenvio->setEnabled(s.pbtnreenvioHabilitado);
    RzBitBtn3->setVisible(s.RzBitBtn3Visivel);
    pbtnxml->setVisible(s.pbtnxmlVisivel);
    pbtnxml->setEnabled(s.pbtnxmlHabilitado);
    pnlNENTIDADE->setVisible(s.pnlNENTIDADEVisivel);
    NENTIDADE->setText(q(s.NENTIDADE));
    PnEntidade->setVisible(s.PnEntidadeVisivel);
    // setText only on a real difference, so the cursor and the text being typed are not reset
    // while they already match.
    if (editempresa->text() != q(s.editempresa)) editempresa->setText(q(s.editempresa));
    labelempresa->setText(q(s.labelempresa));
}

void Tfrmmensais::COMBOTIPOChange() {
    selecao_->COMBOTIPOChange(COMBOTIPO->currentIndex());
    mostraSelecao();
}

void Tfrmmensais::RzMesChange() {
    // The combo is zero-based, so month 1 to 12 is the index plus one.
    selecao_->RzMesChange(RzMes->currentIndex() + 1);
    mostraSelecao();
}

void Tfrmmensais::RzCheckList1Change(QListWidgetItem* item) {
    if (!item) return;
    // The rules get the row and the new tick, and answer whether they took it. mostraSelecao then
    // redraws the row from geracao_->Documentos, so a refused tick shows that state before the
    // message appears.
    const bool aceito = selecao_->RzCheckList1Change(RzCheckList1->row(item), item->checkState() == Qt::Checked);
    selecao_->RzCheckList1Click();
    mostraSelecao();
    if (!aceito)
        plat::prompts().message(TITULO_APLICACAO, TSelecaoMensal::MSG_TIPO_PRIMEIRO, plat::Icon::None,
                                plat::Buttons::Ok);
}

void Tfrmmensais::editempresaExit() {
    const TSelecaoMensal::SaidaEntidade s = selecao_->editempresaExit(editempresa->text().toStdString());
    mostraSelecao();
    // Only an unknown entity opens the search and puts the focus back in the field; any other
    // result just keeps the redrawn controls.
    if (s != TSelecaoMensal::SaidaEntidade::Desconhecida) return;
    btnconsultaPreClick();
    editempresa->setFocus();
}

void Tfrmmensais::btnconsultaPreClick() {
    // The search hands back the entity's code and name; choosing one sets the selection and
    // redraws.
    janela_geracao::pesquisaEntidade(this, editempresa, [this](const std::string& empresa, const std::string& nome) {
        selecao_->escolheEntidade({empresa, nome});
        mostraSelecao();
    });
}


// ---- side buttons --------------------------------------------------------------------

void Tfrmmensais::RzBitBtn1Click() { ABRE_CONTA_CONCILIACAO(); }

void Tfrmmensais::ABRE_CONTA_CONCILIACAO() {
    // The dialog lives on the stack: exec blocks until it closes, and it is destroyed on return.
    // ENTIDADE and MES refer to the window's own rule object, so they must be set before exec.
    TFrmContaConciliacao janela(this, *DM);
    janela.ENTIDADE = TGeracaoMensal::EMPRESA_SELECIONADA;
    janela.MES = geracao_->MM();
    janela.exec();
}

void Tfrmmensais::RzBitBtn2Click() {
    TParametrosJanela v;
    v.Tag = 0;  // the other entities' files of the current exercise
    geracao_->ABRE_JANELA("TFrmCarregaXML", v);
}

void Tfrmmensais::RzBitBtn3Click() {
    // A nonzero tag from the selection opens the entity resend window; zero opens the general one.
    geracao_->ABRE_JANELA(selecao_->pbtnreenvioTag != 0 ? "TFrmReenvioEntidade" : "TfrmReenvio");
}

// ---- the clock and the Partes ----------------------------------------------------------

void Tfrmmensais::Timer1Timer() {
    const QDateTime agora = QDateTime::currentDateTime();
    // Seconds since relogio(true) set inicio_, floored at zero if the clock reads earlier than the
    // start.
    const qint64 segundos = std::max<qint64>(0, inicio_.secsTo(agora));
    // Wraps at one day: for 90061 seconds, 90061 % 86400 = 3661, shown as "01:01:01".
    evfim->setText(QTime(0, 0).addSecs(int(segundos % 86400)).toString("HH:mm:ss"));
    evtime->setText(agora.time().toString("HH:mm:ss"));
}

// Each click flips the Partes panel between hidden and shown.
void Tfrmmensais::Criarxmlparcialmente1Click() { panelParte->setVisible(panelParte->isHidden()); }

// ---- the error report ---------------------------------------------------------------

plat::BandedReport Tfrmmensais::relatorio_erros() { return relatorioErros_.monta(geracao_->Memo1.Lines()); }

// The report is built again on each click from the run's own Memo1 lines in geracao_, not from the
// memo widget.
void Tfrmmensais::BitBtn1Click() { relatorio_erros().preview(this); }

// ---- the run ------------------------------------------------------------------------

void Tfrmmensais::btngerarClick() {
    TGeracaoMensal& g = *geracao_;
    // The run reads only its own fields, so every control's value is copied in just before it
    // starts; the month here is 1-based.
    g.Mes = RzMes->currentIndex() + 1;
    g.TipoPacote = COMBOTIPO->currentIndex();
    for (int k = 0; k < 4; ++k) g.Documentos[size_t(k)] = RzCheckList1->item(k)->checkState() == Qt::Checked;
    for (size_t k = 0; k < Partes.size(); ++k) g.Partes[k] = Partes[k]->isChecked();
    janela_geracao::executa(*progresso_, nullptr, [&g] { g.btngerarClick(); });
}

// Only asks the run to stop; the run decides when it actually ends.
void Tfrmmensais::BtnCancelarClick() { progresso_->requestCancel(); }

int Tfrmmensais::imagemDaLinha(int linha) const { return janela_geracao::imagemDaLinhaLog(lstArqs, linha); }

// ---- what the work shows ------------------------------------------------------------

void Tfrmmensais::insereLinha(int linha, const std::string& nome, const std::string& regs,
                              const std::string& descricao) {
    janela_geracao::insereLinhaLog(lstArqs, nome, regs, descricao);
    // Each new log row starts in the filling state until the run sets another.
    estadoLinha(linha, ESTADO_PREENCHENDO);
}

void Tfrmmensais::estadoLinha(int linha, int estado) {
    janela_geracao::imagemLinhaLog(lstArqs, linha, estado, janela_geracao::imagemEstado(estado));
}

void Tfrmmensais::limpaLog() { lstArqs->clear(); }

void Tfrmmensais::acrescentaErro(const std::string& linha) { Memo1->appendPlainText(q(linha)); }

void Tfrmmensais::limpaErros() { Memo1->clear(); }

void Tfrmmensais::mostraLogArquivos() { RzPageControl1->setCurrentIndex(0); }

void Tfrmmensais::mostraLogErros() { RzPageControl1->setCurrentIndex(1); }

void Tfrmmensais::mostraGerar(bool visivel) {
    // mostraGerar(false) starts a run and mostraGerar(true) ends it, so executando_ is true
    // exactly between the two calls.
    executando_ = !visivel;
    // While a run works the main window keeps this window open, and the
    // selections stay as the run read them.
    if (visivel)
        trava_.reset();
    else if (!trava_)
        trava_ = std::make_unique<TTravaPrincipal>();
    btngerar->setVisible(visivel);
    BtnCancelar->setVisible(!visivel);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(RzMes), static_cast<QWidget*>(COMBOTIPO), PnEntidade,
                       static_cast<QWidget*>(RzCheckList1), pbtnConcilia, pbtnreenvio, pbtnxml, panelParte})
        w->setEnabled(visivel);
    if (visivel) {
        // The side panels go back to what the selection allows.
        pbtnreenvio->setEnabled(selecao_->pbtnreenvioHabilitado);
        pbtnxml->setEnabled(selecao_->pbtnxmlHabilitado);
    }
}

void Tfrmmensais::relogio(bool ligado) {
    if (ligado) {
        // Timer1Timer measures elapsed time from this moment.
        inicio_ = QDateTime::currentDateTime();
        evinicio->setText(inicio_.time().toString("HH:mm:ss"));
        evfim->setText("00:00:00");
        Timer1->start();
    } else {
        // Stopping leaves the last elapsed time shown in evfim.
        Timer1->stop();
    }
}

void Tfrmmensais::abreTipoPacote() {
    // Focus first, so the opened list belongs to the package type combo.
    COMBOTIPO->setFocus();
    COMBOTIPO->showPopup();
}
