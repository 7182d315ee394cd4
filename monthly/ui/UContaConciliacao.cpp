/*
 * Shows a dialog for choosing the accounts that go into the reconciliation file. The upper grid
 * shows the candidate accounts in conciliacao.CdsConta, and the lower grid the chosen ones with
 * their situation in conciliacao.CdsSit. Every filter edit, checkbox toggle, arrow button, unlock
 * action and double-click is forwarded to conciliacao. Before a button acts, sincroniza moves the
 * dataset's current record to the grid's selected row. Afterwards recarrega reloads both models
 * and puts each grid's selection on its dataset's current record. AbreContaConciliacao runs one
 * dialog modally, and FrmContaConciliacao points at it while it lives.
 */
#include "monthly/ui/UContaConciliacao.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <iterator>

#include "app/dm.h"
#include "app/ui/grade_rezere.h"
#include "platform/ui/colunas.h"
#include "app/ui/guarda.h"
#include "platform/text.h"
#include "platform/ui/datasetmodel.h"

// Set by the constructor; the destructor clears it only while it still points at the dialog being
// destroyed.
TFrmContaConciliacao* FrmContaConciliacao = nullptr;

namespace {

const std::vector<std::pair<std::string, std::string>> kColunasConta = {
    {"BANCO", "Banco"},       {"AGENCIA", "Agência"},   {"CONTA", "Conta"},         {"NOME_COMPLETO", "Descrição"},
    {"FONGRUPO", "Fonte"},    {"VINGRUPO", "VinGrupo"}, {"VINCODIGO", "VinCódigo"}, {"BALCO_TCE", "Conta Contábil"}};
// Only the lower grid has SITUACAO, so only its rows can be painted as sent.
const std::vector<std::pair<std::string, std::string>> kColunasSit = {
    {"BANCO", "Banco"},         {"AGENCIA", "Agência"},   {"CONTA", "Conta"},
    {"NOME_COMPLETO", "Descrição"}, {"FONGRUPO", "FonGrupo"}, {"VINGRUPO", "VinGrupo"},
    {"VINCODIGO", "VinCódigo"}, {"BALCO_TCE", "Conta Contábil"}, {"SITUACAO", "Situação"}};

QString q(const std::string& s) { return QString::fromStdString(s); }

// Rows painted the product's way; in the chosen list a sent account stands out.
class TPintaConciliacao : public QStyledItemDelegate {
public:
    TPintaConciliacao(plat::DataSetModel* modelo, QObject* parent) : QStyledItemDelegate(parent), modelo_(modelo) {}

    // The SITUACAO column is looked up on each paint; a row is sent when its trimmed text is
    // "ENVIADO".
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        bool enviado = false;
        for (int c = 0; c < modelo_->columnCount(); ++c)
            if (modelo_->fieldAt(c) == "SITUACAO")
                enviado =
                    plat::apara(
                        modelo_->data(modelo_->index(index.row(), c), Qt::DisplayRole).toString().toStdString()) ==
                    "ENVIADO";
        // COR takes a 1-based record number, so the first row counts as odd.
        TPintaGrade::PINTA_CELULA(painter, opt,
                                  TFrmContaConciliacao::COR(index.row() + 1, enviado,
                                                            opt.state & QStyle::State_Selected,
                                                            opt.state & QStyle::State_HasFocus));
    }

private:
    plat::DataSetModel* modelo_;
};

QTableView* grade(plat::DataSetModel* modelo, const char* nome) {
    auto* g = new QTableView;
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // The delegate is parented to the grid, which destroys it.
    g->setItemDelegate(new TPintaConciliacao(modelo, g));
    // Every column whole and in sight, Situação included; the description
    // yields when the window is narrow.
    plat::colunasInteiras(g, 3);
    return g;
}

QToolButton* botao(const char* nome, const char* texto, const char* dica) {
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(dica));
    b->setAutoRaise(true);
    return b;
}

QLineEdit* edicao(const char* nome) {
    auto* e = new QLineEdit;
    e->setObjectName(nome);
    return e;
}

}  // namespace

TFrmContaConciliacao::TFrmContaConciliacao(QWidget* owner, TDM& dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      aguarde(this),
      conciliacao(dm, nullptr, &aguarde) {
    setObjectName("FrmContaConciliacao");
    FrmContaConciliacao = this;
    resize(855, 588);

    lblref = new QLabel(QString::fromUtf8("Mês de Referência"));
    lblref->setObjectName("lblref");
    QFont f = lblref->font();
    f.setBold(true);
    lblref->setFont(f);
    ckmovimento = new QCheckBox(QString::fromUtf8("Mostrar apenas contas com movimento até o mês"));
    ckmovimento->setObjectName("ckmovimento");
    // Checked by default; FormShow copies this state into conciliacao.ckmovimento before
    // conciliacao's own FormShow runs.
    ckmovimento->setChecked(true);
    auto* titulo = new QHBoxLayout;
    titulo->addWidget(lblref, 1);
    titulo->addWidget(ckmovimento);

    EdConta = edicao("EdConta");
    EdDescricao = edicao("EdDescricao");
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel("Conta"));
    filtro->addWidget(EdConta);
    filtro->addWidget(new QLabel(QString::fromUtf8("Descrição Completa")));
    filtro->addWidget(EdDescricao, 1);

    DsConta = new plat::DataSetModel(&conciliacao.CdsConta, this);
    DsConta->setObjectName("DsConta");
    DsConta->setColumns(kColunasConta);
    gridpesquisa = grade(DsConta, "gridpesquisa");

    SpeedButton1 = botao("SpeedButton1", ">>", "Adicionar todas as Contas para Geração");
    SpeedButton4 = botao("SpeedButton4", ">", "Adicionar apenas a Conta selecionada para Geração");
    SpeedButton5 = botao("SpeedButton5", "<", "Retirar apenas a Conta selecionada da Geração");
    SpeedButton6 = botao("SpeedButton6", "<<", "Retirar todas as Contas da Geração");
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    for (QToolButton* b : {SpeedButton1, SpeedButton4, SpeedButton5, SpeedButton6}) barra->addWidget(b);
    barra->addStretch();

    edcontasit = edicao("edcontasit");
    eddescricaosit = edicao("eddescricaosit");
    lblnota = new QLabel(QString::fromUtf8("Para  gerar  novamente  o envio  de  uma Conta  já  gerada, \n"
                                           "clique com o Botão Direito do Mouse sobre a Conta desejada\n"
                                           "e efetue o desbloqueio"));
    lblnota->setObjectName("lblnota");
    auto* filtroSit = new QGridLayout;
    filtroSit->addWidget(new QLabel("Conta"), 0, 0);
    filtroSit->addWidget(edcontasit, 0, 1);
    filtroSit->addWidget(new QLabel(QString::fromUtf8("Descrição Completa")), 0, 2);
    filtroSit->addWidget(eddescricaosit, 0, 3);
    filtroSit->addWidget(lblnota, 0, 4);
    filtroSit->setColumnStretch(3, 1);

    DsSit = new plat::DataSetModel(&conciliacao.CdsSit, this);
    DsSit->setObjectName("DsSit");
    DsSit->setColumns(kColunasSit);
    DBGrid1 = grade(DsSit, "DBGrid1");
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    DesbloquearConta1 =
        PopupMenu1->addAction(QString::fromUtf8("1 - Desbloquear Conta selecionada para Geração do XML"));
    DesbloquearConta1->setObjectName("DesbloquearConta1");
    DesbloquearTodos1 = PopupMenu1->addAction(QString::fromUtf8("2 - Desbloquear Todas para Geração do XML"));
    DesbloquearTodos1->setObjectName("DesbloquearTodos1");

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(titulo);
    raiz->addLayout(filtro);
    raiz->addWidget(gridpesquisa, 1);
    raiz->addLayout(barra);
    raiz->addLayout(filtroSit);
    raiz->addWidget(DBGrid1, 1);

    conecta();
}

TFrmContaConciliacao::~TFrmContaConciliacao() {
    if (FrmContaConciliacao == this) FrmContaConciliacao = nullptr;
}

QColor TFrmContaConciliacao::COR(int recNo, bool enviado, bool selecionada, bool focada) {
    // A selected or focused row wins over a sent one, and a sent one wins over the alternating
    // shades: recNo 1 takes the first shade, recNo 2 the second.
    if (selecionada || focada) return QColor(0xF7, 0xDE, 0x9C);
    if (enviado) return QColor(0xA6, 0xCA, 0xF0);
    return recNo % 2 ? QColor(0xEF, 0xEF, 0xE6) : QColor(0xF7, 0xF7, 0xEF);
}

template <typename F>
void TFrmContaConciliacao::semPintar(QTableView* g, F acao) {
    // The guard's destructor turns updates back on even when the action throws, so the grid never
    // stays frozen.
    g->setUpdatesEnabled(false);
    struct Volta {
        QTableView* g;
        ~Volta() { g->setUpdatesEnabled(true); }
    } volta{g};
    acao();
}

void TFrmContaConciliacao::conecta() {
    CONECTA(ckmovimento, &QCheckBox::toggled, this, [this](bool marcado) {
        conciliacao.ckmovimentoClick(marcado);
        recarrega();
    });
    // Both edits feed one filter, which always receives the account text and the description text
    // together.
    auto filtroConta = [this] {
        conciliacao.EdContaChange(EdConta->text().toStdString(), EdDescricao->text().toStdString());
        recarrega();
    };
    CONECTA(EdConta, &QLineEdit::textChanged, this, filtroConta);
    CONECTA(EdDescricao, &QLineEdit::textChanged, this, filtroConta);
    auto filtroSit = [this] {
        conciliacao.edcontasitChange(edcontasit->text().toStdString(), eddescricaosit->text().toStdString());
        recarrega();
    };
    CONECTA(edcontasit, &QLineEdit::textChanged, this, filtroSit);
    CONECTA(eddescricaosit, &QLineEdit::textChanged, this, filtroSit);

    // Builds a handler that aligns the dataset with the grid, runs f, and reloads from the guard's
    // destructor even if f throws. ds refers to a dataset inside conciliacao, which lives as long
    // as the dialog.
    auto acao = [this](QTableView* g, plat::ClientDataSet& ds, auto f) {
        return [this, g, &ds, f] {
            sincroniza(g, ds);
            struct Mostra {
                TFrmContaConciliacao* j;
                ~Mostra() { j->recarrega(); }
            } mostra{this};
            f();
        };
    };
    CONECTA(SpeedButton4, &QToolButton::clicked, this,
            acao(gridpesquisa, conciliacao.CdsConta, [this] { conciliacao.SpeedButton4Click(); }));
    // Moving all accounts and the two unlock actions can change many rows, so the grid is not
    // repainted until they finish.
    CONECTA(SpeedButton1, &QToolButton::clicked, this, acao(gridpesquisa, conciliacao.CdsConta, [this] {
                semPintar(gridpesquisa, [this] { conciliacao.SpeedButton1Click(); });
            }));
    CONECTA(SpeedButton5, &QToolButton::clicked, this,
            acao(DBGrid1, conciliacao.CdsSit, [this] { conciliacao.SpeedButton5Click(); }));
    CONECTA(SpeedButton6, &QToolButton::clicked, this,
            acao(DBGrid1, conciliacao.CdsSit, [this] { conciliacao.SpeedButton6Click(); }));
    CONECTA(DesbloquearConta1, &QAction::triggered, this, acao(DBGrid1, conciliacao.CdsSit, [this] {
                semPintar(DBGrid1, [this] { conciliacao.DesbloquearConta1Click(); });
            }));
    CONECTA(DesbloquearTodos1, &QAction::triggered, this, acao(DBGrid1, conciliacao.CdsSit, [this] {
                semPintar(DBGrid1, [this] { conciliacao.DesbloquearTodos1Click(); });
            }));
    // A double-click does what the single-account button does: it adds from the upper grid or
    // removes from the lower one.
    CONECTA(gridpesquisa, &QTableView::doubleClicked, this, [this] { gridpesquisaDblClick(); });
    CONECTA(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    CONECTA(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Right-clicking a row makes it current first, so "Desbloquear Conta" acts on that row; a
        // click outside any row keeps the current one.
        const QModelIndex i = DBGrid1->indexAt(p);
        if (i.isValid()) DBGrid1->setCurrentIndex(i);
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
}

void TFrmContaConciliacao::sincroniza(QTableView* g, plat::ClientDataSet& ds) {
    const QModelIndex i = g->currentIndex();
    // Grid rows start at 0 and record numbers at 1. Nothing moves when there is no selection, the
    // dataset is closed, or the row lies beyond its records.
    if (i.isValid() && ds.active() && i.row() < ds.recordCount()) ds.setRecNo(i.row() + 1);
}

void TFrmContaConciliacao::recarrega() {
    DsConta->reload();
    DsSit->reload();
    for (auto [g, ds, m] : {std::tuple{gridpesquisa, &conciliacao.CdsConta, DsConta},
                            std::tuple{DBGrid1, &conciliacao.CdsSit, DsSit}}) {
        // Each grid's selection follows its dataset's current record, row recNo - 1, after the
        // reload.
        if (ds->active() && !ds->isEmpty()) g->setCurrentIndex(m->index(ds->recNo() - 1, 0));
    }
}

void TFrmContaConciliacao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred on the owner's top-level window before FormShow runs under GUARDA.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    GUARDA([this] { FormShow(); });
}

void TFrmContaConciliacao::FormShow() {
    setWindowTitle(q(TContaConciliacao::CAPTION()));
    // The label is built from MES, which AbreContaConciliacao sets before exec.
    lblref->setText(q(TContaConciliacao::ROTULO_MES(MES)));
    conciliacao.ckmovimento = ckmovimento->isChecked();
    conciliacao.FormShow();
    recarrega();
}

void TFrmContaConciliacao::gridpesquisaDblClick() { SpeedButton4->click(); }

void TFrmContaConciliacao::DBGrid1DblClick() { SpeedButton5->click(); }

void AbreContaConciliacao(QWidget* dono, TDM& dm, const std::string& entidade, int mes) {
    TFrmContaConciliacao janela(dono, dm);
    char mm[16];
    // Two digits, so 3 becomes "03" and 13 stays "13".
    std::snprintf(mm, sizeof mm, "%02d", mes);
    janela.ENTIDADE = entidade;
    janela.MES = mm;
    // Blocks until the dialog closes; the dialog lives on the stack and is destroyed when this
    // function returns.
    janela.exec();
}
