/*
 * Builds the "Contas Anuais" window in Qt and routes its widget events to a TContasAnuais that
 * holds the state and does the work. The constructor builds the widgets first, then the wait
 * panel, then the progress over lblarqatu, Progresso and Progtotal, and last the work object,
 * which receives this window as its TTelaAnual and that progress. Each piece takes pointers to the
 * ones built before it, so this order must be kept. Handlers copy widget state into the work's
 * public fields (TIPO_PACOTE, ENTIDADE, BALANCOS_MARCADO) before calling it. The TTelaAnual
 * overrides at the end are how the work clears and fills the log, swaps the generate and cancel
 * buttons and shows the print button.
 */
#include "balancete/ui/UAuxiliar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "app/ui/Aguarde.h"
#include "app/ui/escolha_lista.h"
#include "app/ui/execucao.h"
#include "app/ui/guarda.h"
#include "app/ui/janela_geracao.h"
#include "platform/prompts.h"

namespace {

// Converts a std::string to a QString, reading it as UTF-8; used for entity codes and names.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The texts of CkAnual's items, in row order. "BALANÇOS" must stay first, because ITEM_BALANCOS is
// 0 and CkAnualChange treats every row from 1 on as an item done on the site.
const char* const kItensAnuais[] = {
    "BALANÇOS",
    "CONTRATOS DE CONCESSÃO (INTERAÇÃO DIRETA NO SITE DO REZERE)",
    "MAPA DE PRECATORIOS (INTERAÇÃO DIRETA NO SITE DO REZERE)",
    "RELATÓRIO DE ATIVIDADES (INTERAÇÃO DIRETA NO SITE DO REZERE)",
};

}  // namespace

TFrmAnual::TFrmAnual(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmAnual");
    setWindowTitle("Contas Anuais");
    montaTela();
    painel_ = std::make_unique<TPainelAguarde>(this);
    // Built after montaTela because it takes the status label and both bars that montaTela
    // creates.
    progresso_ = std::make_unique<TProgressoExecucao>(lblarqatu, Progresso, Progtotal);
    progresso_->setPanel(painel_.get());
    // Built last, with the progress and with null prompts, so the work's messages go through
    // plat::prompts().
    contas_ = std::make_unique<TContasAnuais>(*DM, this, nullptr, progresso_.get());
}

plat::WidgetProgress& TFrmAnual::Andamento() { return *progresso_; }

TFrmAnual::~TFrmAnual() = default;

void TFrmAnual::montaTela() {
    auto* raiz = new QVBoxLayout(this);

    raiz->addWidget(janela_geracao::faixaTitulo("Gerar Arquivos XML - Contas Anuais"));

    auto* escolha = new QHBoxLayout;
    ComboTipo = janela_geracao::caixaComRotulo(escolha, "Tipo de Pacote a ser gerado", "ComboTipo",
                                               {PACOTE_ISOLADO, PACOTE_CONJUNTO});

    escolha->addStretch();
    raiz->addLayout(escolha);

    // The entity field and the chosen entity under the package type, each on
    // a line of the window's whole width: side by side a long name is cut.
    janela_geracao::montaPaineisEntidade(*this, [this] { return executando_; }, [this] { editempresaExit(); });
    raiz->addWidget(PnEntidade);
    raiz->addWidget(pnlNENTIDADE);

    auto* anuais = new QGroupBox("Arquivos Anuais");
    auto* la = new QVBoxLayout(anuais);
    CkAnual = new QListWidget;
    CkAnual->setObjectName("CkAnual");
    for (const char* texto : kItensAnuais) {
        auto* item = new QListWidgetItem(QString::fromUtf8(texto), CkAnual);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The items are unchecked here, before CkAnual's itemChanged is connected at the end of
        // montaTela, so building the list never calls CkAnualChange.
        item->setCheckState(Qt::Unchecked);
    }
    CkAnual->setMaximumHeight(90);
    la->addWidget(CkAnual);
    raiz->addWidget(anuais);

    lstArqs = janela_geracao::novoLogArquivos();
    const janela_geracao::AbasLog abas =
        janela_geracao::montaAbasLog(lstArqs, new QLabel("Erros encontrados"), nullptr);
    RzPageControl1 = abas.abas;
    Memo1 = abas.Memo1;
    btnImprimeErros = abas.imprime;
    raiz->addWidget(RzPageControl1, 1);

    lblarqatu = new QLabel("Status");
    lblarqatu->setObjectName("lblarqatu");
    raiz->addWidget(lblarqatu);
    Progresso = janela_geracao::barraProgresso("Progresso");
    Progtotal = janela_geracao::barraProgresso("Progtotal");
    raiz->addWidget(Progresso);
    raiz->addWidget(Progtotal);

    auto* rodape = new QHBoxLayout;
    btngerar = new QPushButton("&Gerar Arquivos");
    btngerar->setObjectName("btngerar");
    RzBitbtn1 = new QPushButton("Cancela&r");
    RzBitbtn1->setObjectName("RzBitbtn1");
    RzBitbtn1->hide();  // reachable only while btngerar is hidden
    BtnImp = new QPushButton("&Imprimir Balanços");
    BtnImp->setObjectName("BtnImp");
    BtnImp->hide();
    // "Cancela&r" lies under the generate button, in its place; the print
    // button keeps its own place while hidden.
    auto* botoes = new QGridLayout;
    botoes->setContentsMargins(0, 0, 0, 0);
    // Both buttons share cell (0,0). btngerar, added second, lies over RzBitbtn1, and mostraGerar
    // shows exactly one of them at a time.
    botoes->addWidget(RzBitbtn1, 0, 0);
    botoes->addWidget(btngerar, 0, 0);
    janela_geracao::fixaLugar(btngerar);
    janela_geracao::fixaLugar(RzBitbtn1);
    rodape->addLayout(botoes);
    janela_geracao::fixaLugar(BtnImp);
    rodape->addWidget(BtnImp);
    rodape->addStretch();
    janela_geracao::legendasEstado(rodape);
    raiz->addLayout(rodape);

    // The connections come last, so each pointer member the lambdas use is already set before any
    // signal can fire.
    CONECTA_ESCOLHA(ComboTipo, this, [this] { ComboTipoChange(); });
    CONECTA(btnconsultaPre, &QToolButton::clicked, this, [this] { btnconsultaPreClick(); });
    CONECTA(CkAnual, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { CkAnualChange(i); });
    CONECTA(btngerar, &QPushButton::clicked, this, [this] { btngerarClick(); });
    CONECTA(RzBitbtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    CONECTA(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
}

// ---- handlers ------------------------------------------------------------------

void TFrmAnual::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Runs on every show of the window, not only the first.
    GUARDA([this] { FormShow(); });
}

void TFrmAnual::closeEvent(QCloseEvent* e) {
    // A close request during a run is ignored, so the window stays open until the run ends.
    if (executando_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFrmAnual::FormShow() { contas_->FormShow(); }

// Hides the chosen-entity line and empties both its text and the work's ENTIDADE, so a run sees no
// entity. Callers clear labelempresa themselves when needed.
void TFrmAnual::limpaEntidade() {
    pnlNENTIDADE->hide();
    NENTIDADE->clear();
    contas_->ENTIDADE.clear();
}

// Shows "EMPRESA NOME" in both labels; for example, code "12" and name "X" give "12 X". The code
// alone goes to ENTIDADE.
void TFrmAnual::mostraEntidade(const TContasAnuais::Entidade& e) {
    const QString texto = q(e.EMPRESA + " " + e.NOME);
    labelempresa->setText(texto);
    NENTIDADE->setText(texto);
    contas_->ENTIDADE = e.EMPRESA;
    pnlNENTIDADE->show();
}

void TFrmAnual::ComboTipoChange() {
    // currentIndex below 0 means no item is chosen, so TIPO_PACOTE becomes empty rather than
    // taking the combo's text.
    contas_->TIPO_PACOTE = ComboTipo->currentIndex() < 0 ? std::string() : ComboTipo->currentText().toStdString();
    if (contas_->TIPO_PACOTE == PACOTE_CONJUNTO) {
        limpaEntidade();
        return;
    }
    // Any other value, such as an empty one, leaves the entity panels as they are.
    if (contas_->TIPO_PACOTE != PACOTE_ISOLADO) return;
    const TContasAnuais::EscolhaIsolado e = contas_->ESCOLHA_ISOLADO();
    // With several entities, the edit panel is shown and the chosen line is hidden. The parameter
    // row's own entity, when present, is pre-filled into the edit and the label and becomes
    // ENTIDADE, while pnlNENTIDADE stays hidden.
    if (e.varias) {
        pnlNENTIDADE->hide();
        PnEntidade->show();
        if (e.propria) {
            NENTIDADE->setText(q(e.propria->EMPRESA + " " + e.propria->NOME));
            contas_->ENTIDADE = e.propria->EMPRESA;
            editempresa->setText(q(e.propria->EMPRESA));
            labelempresa->setText(q(e.propria->NOME));
        } else {
            limpaEntidade();
        }
    } else if (e.propria) {
        NENTIDADE->setText(q(e.propria->EMPRESA + " " + e.propria->NOME));
        pnlNENTIDADE->show();
        contas_->ENTIDADE = e.propria->EMPRESA;
    } else {
        limpaEntidade();
    }
}

void TFrmAnual::editempresaExit() {
    // The edit chooses the entity of an isolated package only.
    if (ComboTipo->currentText() != PACOTE_ISOLADO) return;
    // The typed text is trimmed, so "  7 " is looked up as "7".
    const std::string numero = editempresa->text().trimmed().toStdString();
    if (!numero.empty()) {
        if (std::optional<TContasAnuais::Entidade> e = contas_->PROCURA_ENTIDADE(numero)) {
            mostraEntidade(*e);
            return;
        }
    }
    limpaEntidade();
    labelempresa->clear();
    // Emptying the edit only clears the choice; any other entity that is not found opens the
    // search, and focus then returns to the edit.
    if (numero.empty()) return;
    btnconsultaPreClick();
    editempresa->setFocus();
}

void TFrmAnual::btnconsultaPreClick() {
    janela_geracao::pesquisaEntidade(this, editempresa, [this](const std::string& empresa, const std::string& nome) {
        // The code the search returns is written back into the edit whether or not it is empty.
        editempresa->setText(q(empresa));
        // Confirmar on an empty list gives empty values: no entity.
        if (empresa.empty()) {
            limpaEntidade();
            labelempresa->clear();
        } else {
            mostraEntidade({empresa, nome});
        }
    });
}


void TFrmAnual::CkAnualChange(QListWidgetItem* item) {
    // Ticking or unticking the BALANÇOS row does nothing here.
    if (!item || CkAnual->row(item) == ITEM_BALANCOS) return;
    bool algum = false;
    // Starts at row 1 to skip ITEM_BALANCOS. The untick and the message happen only when at least
    // one site-only row is checked.
    for (int k = 1; k < CkAnual->count(); ++k) algum = algum || CkAnual->item(k)->checkState() == Qt::Checked;
    if (!algum) return;
    {
        // Without the blocker, each setCheckState below would emit itemChanged and re-enter this
        // handler, which could show MSG_SITE more than once.
        const QSignalBlocker bloqueio(CkAnual);
        for (int k = 1; k < CkAnual->count(); ++k) CkAnual->item(k)->setCheckState(Qt::Unchecked);
    }
    plat::prompts().message(TITULO_APLICACAO, TContasAnuais::MSG_SITE, plat::Icon::None, plat::Buttons::Ok);
}

void TFrmAnual::btngerarClick() {
    // The package type and the BALANÇOS tick are read at click time, so GERAR sees the widgets'
    // current state. ENTIDADE comes from the entity handlers.
    contas_->TIPO_PACOTE = ComboTipo->currentIndex() < 0 ? std::string() : ComboTipo->currentText().toStdString();
    contas_->BALANCOS_MARCADO = CkAnual->item(ITEM_BALANCOS)->checkState() == Qt::Checked;
    // Held until executa returns, that is, for the whole run.
    TTravaPrincipal trava;
    janela_geracao::executa(*progresso_, &executando_, [this] { contas_->GERAR(); });
}

// Only requests the cancel; the run sees the request when it next polls the progress.
void TFrmAnual::RzBitBtn1Click() { progresso_->requestCancel(); }

// The report is built from the current CdsImp rows, grouped in the order of its index.
plat::GroupedReport TFrmAnual::Relatorio() {
    plat::ReportLayout layout;
    layout.title = "Contas Anuais";
    plat::GroupedReport r(layout);
    r.setGroups(contas_->GRUPOS_IMPRESSAO());
    return r;
}

void TFrmAnual::BtnImpClick() { Relatorio().preview(this); }

int TFrmAnual::imagemDaLinha(int linha) const { return janela_geracao::imagemDaLinhaLog(lstArqs, linha); }

// ---- what the work shows ------------------------------------------------------------

void TFrmAnual::inicioExecucao() {
    // Each run starts with the print button hidden, both logs emptied and the first tab in front.
    BtnImp->hide();
    Memo1->clear();
    lstArqs->clear();
    RzPageControl1->setCurrentIndex(0);
}

// Empties the logs without touching the tabs or the print button.
void TFrmAnual::limpaLog() {
    Memo1->clear();
    lstArqs->clear();
}

// Returns the index of the new row, as janela_geracao::insereLinhaLog gives it.
int TFrmAnual::insereLinha(const std::string& nome, const std::string& regs, const std::string& descricao) {
    return janela_geracao::insereLinhaLog(lstArqs, nome, regs, descricao);
}

void TFrmAnual::imagemLinha(int linha, int imagem) {
    janela_geracao::imagemLinhaLog(lstArqs, linha, imagem, janela_geracao::imagemEstado(imagem));
}

// With false (during a run), the cancel button takes the generate button's place, and ComboTipo,
// PnEntidade and CkAnual are disabled so the choices cannot change mid-run; true restores them.
void TFrmAnual::mostraGerar(bool visivel) {
    btngerar->setVisible(visivel);
    RzBitbtn1->setVisible(!visivel);
    for (QWidget* w : {static_cast<QWidget*>(ComboTipo), PnEntidade, static_cast<QWidget*>(CkAnual)})
        w->setEnabled(visivel);
}

void TFrmAnual::mostraImpressao(bool visivel) { BtnImp->setVisible(visivel); }
