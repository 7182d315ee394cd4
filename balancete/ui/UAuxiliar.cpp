#include "balancete/ui/UAuxiliar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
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
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "app/ui/UPrincipalRezere.h"
#include "app/ui/encerramento.h"
#include "app/ui/guarda.h"
#include "platform/prompts.h"
#include "platform/ui/qtprompts.h"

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

TFrmAnual::PesquisaEmpresa& pesquisaInstalada() {
    static TFrmAnual::PesquisaEmpresa p;
    return p;
}

// The entity lookup when none is installed: the entities in a list.
std::optional<TContasAnuais::Entidade> listaEntidades(QWidget* dono,
                                                      const std::vector<TContasAnuais::Entidade>& entidades) {
    QDialog dlg(dono);
    dlg.setWindowTitle("Pesquisa de Entidades");
    auto* l = new QVBoxLayout(&dlg);
    auto* lista = new QTreeWidget;
    lista->setHeaderLabels({"Código", "Nome"});
    lista->setRootIsDecorated(false);
    for (const auto& e : entidades) lista->addTopLevelItem(new QTreeWidgetItem({q(e.EMPRESA), q(e.NOME)}));
    if (lista->topLevelItemCount() > 0) lista->setCurrentItem(lista->topLevelItem(0));
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    plat::portugueseButtons(*botoes);
    CONECTA(botoes, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    CONECTA(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    CONECTA(lista, &QTreeWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    l->addWidget(lista);
    l->addWidget(botoes);
    dlg.resize(520, 400);
    if (dlg.exec() != QDialog::Accepted || !lista->currentItem()) return std::nullopt;
    const int i = lista->indexOfTopLevelItem(lista->currentItem());
    return entidades[size_t(i)];
}

// While a run works, the main window must not close and free this window
// under it: the buttons that would are off, and so is its own closing.
class TravaPrincipal {
public:
    explicit TravaPrincipal(QObject* filtro) : filtro_(filtro) {
        TFrmPrincipalRezere* p = FrmPrincipalRezere;
        if (!p) return;
        principal_ = p;
        for (QWidget* b : {static_cast<QWidget*>(p->BTNCONFIG), static_cast<QWidget*>(p->BTNPLANEJAMENTO),
                           static_cast<QWidget*>(p->BTNMOVIMENTOS), static_cast<QWidget*>(p->SpeedButton4),
                           static_cast<QWidget*>(p->SpeedButton1), static_cast<QWidget*>(p->BTNSAIR)}) {
            if (b && b->isEnabled()) {
                b->setEnabled(false);
                desligados_.push_back(b);
            }
        }
        p->installEventFilter(filtro_);
    }
    ~TravaPrincipal() {
        for (const QPointer<QWidget>& b : desligados_)
            if (b) b->setEnabled(true);
        if (principal_) principal_->removeEventFilter(filtro_);
    }
    TravaPrincipal(const TravaPrincipal&) = delete;
    TravaPrincipal& operator=(const TravaPrincipal&) = delete;

private:
    QObject* filtro_;
    QPointer<QWidget> principal_;
    std::vector<QPointer<QWidget>> desligados_;
};

}  // namespace

void TFrmAnual::DEFINE_PESQUISA_EMPRESA(PesquisaEmpresa pesquisa) { pesquisaInstalada() = std::move(pesquisa); }

TFrmAnual::TFrmAnual(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmAnual");
    setWindowTitle("Contas Anuais");
    contas_ = std::make_unique<TContasAnuais>(*DM, this);
    montaTela();
}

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
    editempresa->installEventFilter(this);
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
    const std::vector<TContasAnuais::Entidade> entidades = contas_->ENTIDADES_PESQUISA();
    const PesquisaEmpresa& p = pesquisaInstalada();
    const std::optional<TContasAnuais::Entidade> escolhida = p ? p(this, entidades) : listaEntidades(this, entidades);
    if (escolhida) {
        editempresa->setText(q(escolhida->EMPRESA));
        mostraEntidade(*escolhida);
    }
    if (editempresa->isEnabled()) editempresa->setFocus();
}

bool TFrmAnual::editempresaKeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (key == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return false;
}

bool TFrmAnual::editempresaKeyPress(const QString& texto) {
    // Only digits and Backspace reach the edit; keys without a character
    // (arrows, Delete) are not typing, nor is Tab, which moves the focus.
    if (texto.isEmpty()) return false;
    const QChar c = texto.at(0);
    if (c == QChar('\t')) return false;
    return !(c == QChar('\b') || (c >= QChar('0') && c <= QChar('9')));
}

bool TFrmAnual::eventFilter(QObject* watched, QEvent* e) {
    if (watched == editempresa) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            return editempresaKeyDown(k->key()) || editempresaKeyPress(k->text());
        }
        if (e->type() == QEvent::FocusOut && !saindoDoEdit_) {
            // A box or another window taking the focus is no leaving of the
            // edit, nor is a run disabling the panel that holds it.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && !executando_ &&
                editempresa->isEnabled()) {
                saindoDoEdit_ = true;
                GUARDA([this] { editempresaExit(); });
                saindoDoEdit_ = false;
            }
        }
        return false;
    }
    if (executando_ && e->type() == QEvent::Close && watched == FrmPrincipalRezere) {
        e->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, e);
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
    TravaPrincipal trava(this);
    executando_ = true;
    try {
        contas_->GERAR();
    } catch (...) {
        executando_ = false;
        throw;
    }
    executando_ = false;
}

void TFrmAnual::RzBitBtn1Click() { contas_->TagGerar = 1; }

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

void TFrmAnual::status(const std::string& texto) { lblarqatu->setText(q(texto)); }

void TFrmAnual::passo(int total, int posicao) {
    Progresso->setRange(0, std::max(total, 1));
    Progresso->setValue(std::min(posicao, Progresso->maximum()));
}

void TFrmAnual::totalGeral(int total) { Progtotal->setRange(0, std::max(total, 1)); }

void TFrmAnual::progressoTotal(int posicao) {
    if (posicao > Progtotal->maximum()) Progtotal->setMaximum(posicao);
    Progtotal->setValue(posicao);
}

void TFrmAnual::processaMensagens() {
    QCoreApplication::processEvents();
    // The end of the session cancels the run, as "Cancelar" would.
    if (TEncerramento::PEDIDO()) contas_->TagGerar = 1;
}

void TFrmAnual::mostraGerar(bool visivel) {
    btngerar->setVisible(visivel);
    RzBitbtn1->setVisible(!visivel);
    for (QWidget* w : {static_cast<QWidget*>(ComboTipo), PnEntidade, static_cast<QWidget*>(CkAnual)})
        w->setEnabled(visivel);
}

void TFrmAnual::mostraImpressao(bool visivel) { BtnImp->setVisible(visivel); }

void TFrmAnual::aguarde(bool visivel, const std::string& texto) {
    delete aguarde_;
    aguarde_ = nullptr;
    if (!visivel) return;
    auto* painel = new QLabel(q(texto), this, Qt::Tool | Qt::FramelessWindowHint);
    painel->setObjectName("FrmAguarde");
    painel->setStyleSheet("background: white; border: 2px solid gray; padding: 16px; font-size: 12pt;");
    painel->adjustSize();
    painel->move(mapToGlobal(rect().center()) - painel->rect().center());
    painel->show();
    painel->repaint();
    aguarde_ = painel;
}
