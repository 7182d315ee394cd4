#include "balancete/ui/UAuxiliar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/pesquisas.h"
#include "app/trata_erro.h"
#include "app/ui/Aguarde.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/ui/execucao.h"
#include "app/ui/campo_entidade.h"
#include "app/ui/guarda.h"
#include "platform/prompts.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const char* const kItensAnuais[] = {
    "BALANÇOS",
    "CONTRATOS DE CONCESSÃO (INTERAÇÃO DIRETA NO SITE DO REZERE)",
    "MAPA DE PRECATORIOS (INTERAÇÃO DIRETA NO SITE DO REZERE)",
    "RELATÓRIO DE ATIVIDADES (INTERAÇÃO DIRETA NO SITE DO REZERE)",
};

// The state images of the log, by index: incorrect data, generated, being
// filled, problems reading the data.
const QIcon& imagem(int indice) {
    static const QIcon nenhuma;
    static std::vector<QIcon> lista;
    if (lista.empty()) {
        const QColor cores[] = {QColor(200, 30, 30), QColor(30, 150, 50), QColor(230, 180, 20), QColor(120, 120, 120)};
        for (const QColor& c : cores) {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            QPainter pintor(&p);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setBrush(c);
            pintor.setPen(c.darker());
            pintor.drawEllipse(2, 2, 12, 12);
            pintor.end();
            lista.emplace_back(p);
        }
    }
    if (indice < 0 || indice >= int(lista.size())) return nenhuma;
    return lista[size_t(indice)];
}

}  // namespace

TFrmAnual::TFrmAnual(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmAnual");
    setWindowTitle("Contas Anuais");
    montaTela();
    painel_ = std::make_unique<TPainelAguarde>(this);
    progresso_ = std::make_unique<TProgressoExecucao>(lblarqatu, Progresso, Progtotal);
    progresso_->setPanel(painel_.get());
    contas_ = std::make_unique<TContasAnuais>(*DM, this, nullptr, progresso_.get());
}

plat::WidgetProgress& TFrmAnual::Andamento() { return *progresso_; }

TFrmAnual::~TFrmAnual() = default;

void TFrmAnual::montaTela() {
    auto* raiz = new QVBoxLayout(this);

    auto* titulo = new QLabel("Gerar Arquivos XML - Contas Anuais");
    titulo->setObjectName("LabelTitulo");
    titulo->setStyleSheet("font-size: 14pt; font-weight: bold; background: #d8d8c8; padding: 4px;");
    raiz->addWidget(titulo);

    auto* escolha = new QHBoxLayout;
    auto* tipo = new QVBoxLayout;
    tipo->addWidget(new QLabel("Tipo de Pacote a ser gerado"));
    ComboTipo = new QComboBox;
    ComboTipo->setObjectName("ComboTipo");
    ComboTipo->addItems({PACOTE_ISOLADO, PACOTE_CONJUNTO});
    ComboTipo->setCurrentIndex(-1);
    tipo->addWidget(ComboTipo);
    escolha->addLayout(tipo);

    PnEntidade = new QWidget;
    PnEntidade->setObjectName("PnEntidade");
    auto* pe = new QHBoxLayout(PnEntidade);
    pe->addWidget(new QLabel("Entidade"));
    editempresa = new QLineEdit;
    editempresa->setObjectName("editempresa");
    editempresa->setMaximumWidth(80);
    new TCampoEntidade(
        editempresa, [this] { return executando_; }, [this] { editempresaExit(); });
    pe->addWidget(editempresa);
    btnconsultaPre = new QToolButton;
    btnconsultaPre->setObjectName("btnconsultaPre");
    btnconsultaPre->setText("...");
    btnconsultaPre->setToolTip("Consulta tabela de Vinculos");
    pe->addWidget(btnconsultaPre);
    labelempresa = new QLabel;
    labelempresa->setObjectName("labelempresa");
    pe->addWidget(labelempresa, 1);
    PnEntidade->hide();
    escolha->addWidget(PnEntidade, 1);

    pnlNENTIDADE = new QWidget;
    pnlNENTIDADE->setObjectName("pnlNENTIDADE");
    auto* pn = new QHBoxLayout(pnlNENTIDADE);
    NENTIDADE = new QLabel;
    NENTIDADE->setObjectName("NENTIDADE");
    NENTIDADE->setStyleSheet("font-weight: bold;");
    pn->addWidget(NENTIDADE);
    pnlNENTIDADE->hide();
    escolha->addWidget(pnlNENTIDADE, 1);
    raiz->addLayout(escolha);

    auto* anuais = new QGroupBox("Arquivos Anuais");
    auto* la = new QVBoxLayout(anuais);
    CkAnual = new QListWidget;
    CkAnual->setObjectName("CkAnual");
    for (const char* texto : kItensAnuais) {
        auto* item = new QListWidgetItem(QString::fromUtf8(texto), CkAnual);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    CkAnual->setMaximumHeight(90);
    la->addWidget(CkAnual);
    raiz->addWidget(anuais);

    RzPageControl1 = new QTabWidget;
    RzPageControl1->setObjectName("RzPageControl1");
    lstArqs = new QTreeWidget;
    lstArqs->setObjectName("lstArqs");
    lstArqs->setRootIsDecorated(false);
    lstArqs->setHeaderLabels({"Nome", "Regs.", "Descrição"});
    lstArqs->setColumnWidth(0, 320);
    lstArqs->setColumnWidth(2, 400);
    RzPageControl1->addTab(lstArqs, "Log Arquivos");
    auto* erros = new QWidget;
    auto* le = new QVBoxLayout(erros);
    le->addWidget(new QLabel("Erros encontrados"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    le->addWidget(Memo1);
    btnImprimeErros = new QPushButton("Imprimir Erros");
    le->addWidget(btnImprimeErros, 0, Qt::AlignLeft);
    RzPageControl1->addTab(erros, "Log Erros");
    raiz->addWidget(RzPageControl1, 1);

    lblarqatu = new QLabel("Status");
    lblarqatu->setObjectName("lblarqatu");
    raiz->addWidget(lblarqatu);
    Progresso = new QProgressBar;
    Progresso->setObjectName("Progresso");
    Progtotal = new QProgressBar;
    Progtotal->setObjectName("Progtotal");
    for (QProgressBar* b : {Progresso, Progtotal}) {
        b->setRange(0, 1);
        b->setValue(0);
        raiz->addWidget(b);
    }

    auto* rodape = new QHBoxLayout;
    btngerar = new QPushButton("&Gerar Arquivos");
    btngerar->setObjectName("btngerar");
    RzBitbtn1 = new QPushButton("Cancela&r");
    RzBitbtn1->setObjectName("RzBitbtn1");
    RzBitbtn1->hide();  // reachable only while btngerar is hidden
    BtnImp = new QPushButton("&Imprimir Balanços");
    BtnImp->setObjectName("BtnImp");
    BtnImp->hide();
    rodape->addWidget(btngerar);
    rodape->addWidget(RzBitbtn1);
    rodape->addWidget(BtnImp);
    rodape->addStretch();
    const char* legendas[] = {"Dados incorretos no arquivo XML", "Arquivo Gerado com Sucesso",
                              "Arquivo sendo Preenchido", "Problemas ao Recuperar os Dados"};
    for (int k : {1, 0, 3, 2}) {
        auto* icone = new QLabel;
        icone->setPixmap(imagem(k).pixmap(16, 16));
        rodape->addWidget(icone);
        rodape->addWidget(new QLabel(legendas[k]));
    }
    raiz->addLayout(rodape);

    CONECTA(ComboTipo, &QComboBox::currentIndexChanged, this, [this] { ComboTipoChange(); });
    CONECTA(btnconsultaPre, &QToolButton::clicked, this, [this] { btnconsultaPreClick(); });
    CONECTA(CkAnual, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { CkAnualChange(i); });
    CONECTA(btngerar, &QPushButton::clicked, this, [this] { btngerarClick(); });
    CONECTA(RzBitbtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    CONECTA(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
}

// ---- handlers ------------------------------------------------------------------

void TFrmAnual::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    GUARDA([this] { FormShow(); });
}

void TFrmAnual::closeEvent(QCloseEvent* e) {
    if (executando_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFrmAnual::FormShow() { contas_->FormShow(); }

void TFrmAnual::limpaEntidade() {
    pnlNENTIDADE->hide();
    NENTIDADE->clear();
    contas_->ENTIDADE.clear();
}

void TFrmAnual::mostraEntidade(const TContasAnuais::Entidade& e) {
    const QString texto = q(e.EMPRESA + " " + e.NOME);
    labelempresa->setText(texto);
    NENTIDADE->setText(texto);
    contas_->ENTIDADE = e.EMPRESA;
    pnlNENTIDADE->show();
}

void TFrmAnual::ComboTipoChange() {
    contas_->TIPO_PACOTE = ComboTipo->currentIndex() < 0 ? std::string() : ComboTipo->currentText().toStdString();
    if (contas_->TIPO_PACOTE == PACOTE_CONJUNTO) {
        limpaEntidade();
        return;
    }
    if (contas_->TIPO_PACOTE != PACOTE_ISOLADO) return;
    const TContasAnuais::EscolhaIsolado e = contas_->ESCOLHA_ISOLADO();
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
    const std::string numero = editempresa->text().trimmed().toStdString();
    if (!numero.empty()) {
        if (std::optional<TContasAnuais::Entidade> e = contas_->PROCURA_ENTIDADE(numero)) {
            mostraEntidade(*e);
            return;
        }
    }
    limpaEntidade();
    labelempresa->clear();
    if (numero.empty()) return;
    btnconsultaPreClick();
    editempresa->setFocus();
}

void TFrmAnual::btnconsultaPreClick() {
    // The lookup lives for this one use, on the entities the package may name.
    std::unique_ptr<TFrmPesquisaEmpresa> pesquisa = std::make_unique<TFrmPesquisaEmpresa>(this);
    FrmPesquisaEmpresa = pesquisa.get();
    pesquisa->cdsLocEmpresa.close();
    pesquisa->cdsLocEmpresa.commandText = SQL_LOC_EMPRESA_REZERE;
    pesquisa->cdsLocEmpresa.open();
    if (pesquisa->exec() == QDialog::Accepted) {
        plat::ClientDataSet& cds = pesquisa->cdsLocEmpresa;
        const TContasAnuais::Entidade escolhida =
            cds.active() && !cds.isEmpty()
                ? TContasAnuais::Entidade{cds.fieldByName("EMPRESA").asString(), cds.fieldByName("NOME").asString()}
                : TContasAnuais::Entidade{};
        editempresa->setText(q(escolhida.EMPRESA));
        // Confirmar on an empty list gives empty values: no entity.
        if (escolhida.EMPRESA.empty()) {
            limpaEntidade();
            labelempresa->clear();
        } else {
            mostraEntidade(escolhida);
        }
    }
    pesquisa.reset();
    if (editempresa->isEnabled()) editempresa->setFocus();
}


void TFrmAnual::CkAnualChange(QListWidgetItem* item) {
    if (!item || CkAnual->row(item) == ITEM_BALANCOS) return;
    bool algum = false;
    for (int k = 1; k < CkAnual->count(); ++k) algum = algum || CkAnual->item(k)->checkState() == Qt::Checked;
    if (!algum) return;
    {
        const QSignalBlocker bloqueio(CkAnual);
        for (int k = 1; k < CkAnual->count(); ++k) CkAnual->item(k)->setCheckState(Qt::Unchecked);
    }
    plat::prompts().message(TITULO_APLICACAO, TContasAnuais::MSG_SITE, plat::Icon::None, plat::Buttons::Ok);
}

void TFrmAnual::btngerarClick() {
    contas_->TIPO_PACOTE = ComboTipo->currentIndex() < 0 ? std::string() : ComboTipo->currentText().toStdString();
    contas_->BALANCOS_MARCADO = CkAnual->item(ITEM_BALANCOS)->checkState() == Qt::Checked;
    TTravaPrincipal trava;
    executando_ = true;
    try {
        contas_->GERAR();
    } catch (...) {
        executando_ = false;
        try {
            progresso_->refresh();
        } catch (...) {
        }
        throw;
    }
    executando_ = false;
    // The progress shows what it was told on its clock: the last positions
    // of the run are shown now.
    progresso_->refresh();
}

void TFrmAnual::RzBitBtn1Click() { progresso_->requestCancel(); }

plat::GroupedReport TFrmAnual::Relatorio() {
    plat::ReportLayout layout;
    layout.title = "Contas Anuais";
    plat::GroupedReport r(layout);
    r.setGroups(contas_->GRUPOS_IMPRESSAO());
    return r;
}

void TFrmAnual::BtnImpClick() { Relatorio().preview(this); }

int TFrmAnual::imagemDaLinha(int linha) const {
    QTreeWidgetItem* item = lstArqs->topLevelItem(linha);
    if (!item || !item->data(0, Qt::UserRole).isValid()) return -1;
    return item->data(0, Qt::UserRole).toInt();
}

// ---- what the work shows ------------------------------------------------------------

void TFrmAnual::inicioExecucao() {
    BtnImp->hide();
    Memo1->clear();
    lstArqs->clear();
    RzPageControl1->setCurrentIndex(0);
}

void TFrmAnual::limpaLog() {
    Memo1->clear();
    lstArqs->clear();
}

int TFrmAnual::insereLinha(const std::string& nome, const std::string& regs, const std::string& descricao) {
    auto* item = new QTreeWidgetItem({q(nome), q(regs), q(descricao)});
    lstArqs->addTopLevelItem(item);
    lstArqs->scrollToItem(item);
    return lstArqs->indexOfTopLevelItem(item);
}

void TFrmAnual::imagemLinha(int linha, int imagemIndice) {
    if (QTreeWidgetItem* item = lstArqs->topLevelItem(linha)) {
        item->setIcon(0, imagem(imagemIndice));
        item->setData(0, Qt::UserRole, imagemIndice);
    }
}

void TFrmAnual::mostraGerar(bool visivel) {
    btngerar->setVisible(visivel);
    RzBitbtn1->setVisible(!visivel);
    for (QWidget* w : {static_cast<QWidget*>(ComboTipo), PnEntidade, static_cast<QWidget*>(CkAnual)})
        w->setEnabled(visivel);
}

void TFrmAnual::mostraImpressao(bool visivel) { BtnImp->setVisible(visivel); }
