/*
 * Builds the planning-document generation window and passes its choices to TGeracaoPlanejamento,
 * which runs the work and reports back through the TTelaAnual overrides at the end of this file
 * (limpaLog, insereLinha, imagemLinha, mostraGerar, acrescentaErro). The constructor lays out the
 * widgets first. It then creates the progress reporter over lblarqatu and progresso, and then the
 * generator on the global DM with this window as its screen; both need what was built before them.
 * A click on "Gerar Arquivos" copies the package type, the RzMes reference and the five document
 * checks into the generator, runs it under janela_geracao::executa, then shows the error tab or
 * focuses a control as the returned TFimPlanejamento says. "Envio de Cadastros" opens the register
 * correction only through a function the program registers.
 */
#include "planning/ui/UInicial.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "app/ui/escolha_lista.h"
#include "app/ui/execucao.h"
#include "app/ui/guarda.h"
#include "app/ui/janela_geracao.h"
#include "platform/prompts.h"
#include "platform/ui/bandedreport.h"
#include "platform/ui/colunas.h"

namespace {

// QString::fromStdString reads the bytes as UTF-8; used for the error lines the work appends to
// Memo1.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Entry k captions imagem(k) in the footer legend, so the order must match the shapes and colours
// drawn in imagem.
const char* const kLegendas[4] = {"Problemas ao Criar o Arquivo XML", "Arquivo Gerado com Sucesso",
                                  "Arquivo sendo Preenchido", "Problemas ao Recuperar os Dados"};

// The state images of the log: warning, generated, being filled, problems
// reading the data.
const QIcon& imagem(int indice) {
    // Returned for any index outside 0..3, so a caller passing -1 gets an empty icon by reference
    // instead of an out-of-range element.
    static const QIcon nenhuma;
    static std::vector<QIcon> lista;
    // The four icons are painted on the first call and kept in the function-local vector for the
    // life of the program; QPixmap needs the GUI application to exist by then.
    if (lista.empty()) {
        const QColor cores[] = {QColor(230, 160, 20), QColor(30, 150, 50), QColor(120, 120, 200),
                                QColor(200, 30, 30)};
        // k picks the shape: 0 a triangle, 3 a crossed rectangle, 1 and 2 a filled circle, each in
        // cores[k] with a darker outline.
        for (int k = 0; k < 4; ++k) {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            QPainter pintor(&p);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setBrush(cores[k]);
            pintor.setPen(cores[k].darker());
            if (k == 0) {
                // The triangle's corners within the 16 by 16 pixmap: apex at the top centre, base
                // along the bottom.
                const QPointF t[3] = {{8, 1}, {15, 14}, {1, 14}};
                pintor.drawPolygon(t, 3);
            } else if (k == 3) {
                pintor.drawRect(3, 1, 10, 14);
                // A white pen 2 pixels wide draws the X over the rectangle that was just filled.
                pintor.setPen(QPen(Qt::white, 2));
                pintor.drawLine(5, 4, 11, 12);
                pintor.drawLine(11, 4, 5, 12);
            } else {
                pintor.drawEllipse(2, 2, 12, 12);
            }
            // Painting ends before the pixmap is copied into the icon, so the icon gets the
            // finished picture.
            pintor.end();
            lista.emplace_back(p);
        }
    }
    // Example: imagemLinha(row, -1) reaches here and gets nenhuma, which leaves that row without
    // an image.
    if (indice < 0 || indice >= int(lista.size())) return nenhuma;
    return lista[size_t(indice)];
}

// A function-local static, so it exists before any window and is shared by every Tfrminicial; it
// stays empty until REGISTRA_CADASTRO_PLANEJAMENTO stores an opener.
std::function<void(QWidget*)>& abreCadastro() {
    static std::function<void(QWidget*)> f;
    return f;
}


}  // namespace

// Replaces any earlier opener; an empty function makes RzBitBtn3Click do nothing again.
void Tfrminicial::REGISTRA_CADASTRO_PLANEJAMENTO(std::function<void(QWidget*)> abre) { abreCadastro() = std::move(abre); }

Tfrminicial::Tfrminicial(QWidget* parent) : QWidget(parent) {
    setObjectName("frminicial");
    setWindowTitle(QString::fromUtf8("Peças do Planejamento"));
    // No caption buttons of its own: the main window closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montaTela();
    // Created after montaTela because the reporter writes into lblarqatu and progresso, which must
    // already exist.
    progresso_ = std::make_unique<TProgressoExecucao>(lblarqatu, progresso, nullptr);
    // Takes progresso_.get(), so progresso_ must be created first; the generator also gets this
    // window, whose overrides it calls to show its log.
    geracao_ = std::make_unique<TGeracaoPlanejamento>(*DM, this, nullptr, progresso_.get());
}

Tfrminicial::~Tfrminicial() = default;

plat::WidgetProgress& Tfrminicial::Andamento() { return *progresso_; }

void Tfrminicial::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(janela_geracao::faixaTitulo("Gerar Arquivos XML - Planejamento"));

    auto* escolha = new QHBoxLayout;
    // Two package types; COMBOTIPOChange treats index 1 as the type that needs the RzMes
    // reference.
    COMBOTIPO = janela_geracao::caixaComRotulo(escolha, "Tipo de Pacote", "COMBOTIPO",
                                               {TGeracaoPlanejamento::TIPOS[0], TGeracaoPlanejamento::TIPOS[1]});

    panel_mes = new QWidget;
    panel_mes->setObjectName("panel_mes");
    auto* pm = new QVBoxLayout(panel_mes);
    pm->setContentsMargins(0, 0, 0, 0);
    pm->addWidget(new QLabel(QString::fromUtf8("Referência")));
    RzMes = new QComboBox;
    RzMes->setObjectName("RzMes");
    for (const char* t : TGeracaoPlanejamento::QUADRIMESTRES) RzMes->addItem(t);
    // Starts with no reference chosen, and passaEscolhas hands that -1 to the generator as it is.
    RzMes->setCurrentIndex(-1);
    pm->addWidget(RzMes);
    // Hidden until COMBOTIPOChange sees index 1.
    panel_mes->hide();
    escolha->addWidget(panel_mes);
    escolha->addStretch();
    raiz->addLayout(escolha);

    auto* grupo = new QGroupBox("Planejamento");
    grupo->setObjectName("GrupoPlanejamento");
    auto* lg = new QHBoxLayout(grupo);
    RzCheckList1 = new QListWidget;
    RzCheckList1->setObjectName("RzCheckList1");
    // One checkable item per entry of DOCUMENTOS. passaEscolhas and COMBOTIPOChange reach items 0
    // to 4 by index, so the list needs at least five entries.
    for (const char* texto : TGeracaoPlanejamento::DOCUMENTOS) {
        auto* item = new QListWidgetItem(QString::fromUtf8(texto), RzCheckList1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    RzCheckList1->setMaximumHeight(110);
    lg->addWidget(RzCheckList1, 1);
    PREENVIO = new QWidget;
    PREENVIO->setObjectName("PREENVIO");
    auto* pr = new QVBoxLayout(PREENVIO);
    RzBitBtn3 = new QPushButton("Envio de Cadastros");
    RzBitBtn3->setObjectName("RzBitBtn3");
    pr->addWidget(RzBitBtn3);
    pr->addStretch();
    // Shown only while item 4 is checked (RzCheckList1Change) and hidden again on every type
    // change.
    PREENVIO->hide();
    // Its room is kept while hidden: the list never narrows when it shows.
    janela_geracao::fixaLugar(PREENVIO);
    lg->addWidget(PREENVIO);
    raiz->addWidget(grupo);

    lstArqs = new QTreeWidget;
    lstArqs->setObjectName("lstArqs");
    lstArqs->setRootIsDecorated(false);
    lstArqs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstArqs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstArqs->setHeaderLabels({"Nome", "Regs.", QString::fromUtf8("Descrição")});
    // Name 320 and description 400, wider for a longer file name; the
    // description yields when the room is short.
    plat::colunasInteiras(lstArqs, 2, {320, 0, 400}, false);
    // btngerarClick shows tab 0 when a run starts and switches to tab 1 when the run reports
    // logged errors.
    const janela_geracao::AbasLog abas = janela_geracao::montaAbasLog(lstArqs, nullptr, "BitBtn1");
    RzPageControl1 = abas.abas;
    Memo1 = abas.Memo1;
    Memo1->setStyleSheet("color: red;");
    BitBtn1 = abas.imprime;
    raiz->addWidget(RzPageControl1, 1);

    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel("Status"));
    lblarqatu = new QLabel;
    lblarqatu->setObjectName("lblarqatu");
    status->addWidget(lblarqatu, 1);
    raiz->addLayout(status);
    progresso = janela_geracao::barraProgresso("progresso");
    raiz->addWidget(progresso);

    auto* rodape = new QHBoxLayout;
    btngerar = new QPushButton("&Gerar Arquivos");
    btngerar->setObjectName("btngerar");
    BtnCancelar = new QPushButton("Cancela&r");
    BtnCancelar->setObjectName("BtnCancelar");
    // mostraGerar swaps this button with btngerar: it is visible only while the generator has
    // called mostraGerar(false).
    BtnCancelar->hide();
    rodape->addWidget(btngerar);
    rodape->addWidget(BtnCancelar);
    rodape->addStretch();
    // Four icon and caption pairs share index k, so each legend shows the image that imagemLinha
    // sets for that state.
    for (int k = 0; k < 4; ++k) {
        auto* icone = new QLabel;
        icone->setPixmap(imagem(k).pixmap(16, 16));
        rodape->addWidget(icone);
        auto* legenda = new QLabel(QString::fromUtf8(kLegendas[k]));
        legenda->setObjectName(QString("Legenda%1").arg(k));
        rodape->addWidget(legenda);
    }
    raiz->addLayout(rodape);

    // COMBOTIPOChange clears every check, so changing the type throws away the documents already
    // chosen.
    CONECTA_ESCOLHA(COMBOTIPO, this, [this] { COMBOTIPOChange(); });
    CONECTA(RzCheckList1, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { RzCheckList1Change(i); });
    CONECTA(btngerar, &QPushButton::clicked, this, [this] { btngerarClick(); });
    CONECTA(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    CONECTA(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    CONECTA(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void Tfrminicial::closeEvent(QCloseEvent* e) {
    // executando_ is the flag whose address btngerarClick hands to janela_geracao::executa; while
    // it is true the close is ignored, and the window and its generator stay alive.
    if (executando_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// ---- handlers ------------------------------------------------------------------------

void Tfrminicial::COMBOTIPOChange() {
    // Unchecking the items would otherwise emit itemChanged once per item. Each of those would run
    // RzCheckList1Change, which warns whenever no type is chosen.
    const QSignalBlocker bloqueio(RzCheckList1);
    for (int k = 0; k < RzCheckList1->count(); ++k) RzCheckList1->item(k)->setCheckState(Qt::Unchecked);
    // Toggles only Qt::ItemIsEnabled and keeps the item's other flags, such as
    // ItemIsUserCheckable.
    auto habilita = [this](int k, bool sim) {
        QListWidgetItem* item = RzCheckList1->item(k);
        item->setFlags(sim ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    };
    // Index 0 and an empty choice (-1) both count as not updated: the reference panel hides, item
    // 1 is disabled and takes the PPA_SEM_INICIAL caption. Index 1 shows the panel and enables
    // item 1 under DOCUMENTOS[1].
    const bool atualizado = COMBOTIPO->currentIndex() == 1;
    panel_mes->setVisible(atualizado);
    habilita(0, true);
    habilita(1, atualizado);
    RzCheckList1->item(1)->setText(
        QString::fromUtf8(atualizado ? TGeracaoPlanejamento::DOCUMENTOS[1] : TGeracaoPlanejamento::PPA_SEM_INICIAL));
    for (int k : {2, 3, 4}) habilita(k, true);
    // All checks were just cleared, so item 4 is unchecked and its panel goes too.
    PREENVIO->setVisible(false);
}

void Tfrminicial::RzCheckList1Change(QListWidgetItem*) {
    // A check made before any type is chosen still stands. The user is warned and the type list is
    // opened for them, and PREENVIO below is still updated.
    if (COMBOTIPO->currentIndex() < 0) {
        plat::prompts().message(CAPTION_ATENCAO, TGeracaoPlanejamento::MSG_TIPO_PACOTE, plat::Icon::Warning,
                                plat::Buttons::Ok);
        COMBOTIPO->setFocus();
        COMBOTIPO->showPopup();
    }
    // Runs for every item change, not only item 4, and reads item 4's state directly.
    PREENVIO->setVisible(RzCheckList1->item(4)->checkState() == Qt::Checked);
}

void Tfrminicial::passaEscolhas() {
    TGeracaoPlanejamento& g = *geracao_;
    g.COMBOTIPO = COMBOTIPO->currentIndex();
    g.RzMes = RzMes->currentIndex();
    // The five checks are copied by position. An unchecked or disabled item passes false; a
    // disabled item can still hold a check when it is read here.
    for (int k = 0; k < 5; ++k) g.RzCheckList1[size_t(k)] = RzCheckList1->item(k)->checkState() == Qt::Checked;
}

void Tfrminicial::btngerarClick() {
    // A new run starts on the file list even if the previous run left the error tab showing.
    RzPageControl1->setCurrentIndex(0);
    passaEscolhas();
    // Lives until this handler returns, so it spans the whole run and the focus changes after it.
    TTravaPrincipal trava;
    TFimPlanejamento fim;
    // fim is assigned inside the run, and the checks below read it only after executa returns.
    janela_geracao::executa(*progresso_, &executando_, [&] { fim = geracao_->btngerarClick(); });
    // The error tab takes precedence over the file list; focus then goes to the control the
    // generator named: the document list or the reference.
    if (fim.logErros) RzPageControl1->setCurrentIndex(1);
    if (fim.foco == TFimPlanejamento::Foco::Documentos) RzCheckList1->setFocus();
    if (fim.foco == TFimPlanejamento::Foco::Quadrimestre) RzMes->setFocus();
}

// Only asks the reporter to cancel; the generator stops when it next checks the reporter.
void Tfrminicial::BtnCancelarClick() { progresso_->requestCancel(); }

void Tfrminicial::RzBitBtn3Click() {
    // Checked first because calling an empty std::function throws std::bad_function_call.
    if (abreCadastro()) abreCadastro()(this);
}

// Built on each call from the generator's current log, so a preview always reflects the last run.
plat::BandedReport Tfrminicial::relatorio_erros() { return relatorioErros_.monta(geracao_->Memo1()); }

void Tfrminicial::BitBtn1Click() { relatorio_erros().preview(this); }

// Reads the state back from lstArqs row linha, giving -1 when the row has no image.
int Tfrminicial::imagemDaLinha(int linha) const { return janela_geracao::imagemDaLinhaLog(lstArqs, linha); }

// ---- what the work shows ------------------------------------------------------------

void Tfrminicial::limpaLog() {
    Memo1->clear();
    lstArqs->clear();
}

// The returned row index is what the generator later passes to imagemLinha to mark that file's
// state.
int Tfrminicial::insereLinha(const std::string& nome, const std::string& regs, const std::string& descricao) {
    return janela_geracao::insereLinhaLog(lstArqs, nome, regs, descricao);
}

// An index outside 0..3 sets the empty icon, which clears the row's image.
void Tfrminicial::imagemLinha(int linha, int imagemIndice) {
    janela_geracao::imagemLinhaLog(lstArqs, linha, imagemIndice, imagem(imagemIndice));
}

// false during a run (Cancelar showing), true afterwards; the two buttons are never visible
// together.
void Tfrminicial::mostraGerar(bool visivel) {
    btngerar->setVisible(visivel);
    BtnCancelar->setVisible(!visivel);
}

// Shown in red through the style sheet set on Memo1 in montaTela.
void Tfrminicial::acrescentaErro(const std::string& linha) { Memo1->appendPlainText(q(linha)); }
