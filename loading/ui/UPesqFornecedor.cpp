/*
 * Searches suppliers modally. The checked option (code, company name, trade name or document), the
 * begins-or-contains filter and the edit's text go to CONDICAO_FORNECEDOR, and SQL_FORNECEDOR
 * turns the condition into the query's command. Enter in the edit runs the search instead of
 * pressing a button. Enter or a double click in the grid presses OK, which ends the dialog with 1;
 * Cancela ends it with 2. On every show the option is loaded by LE_OPCAO_FORNECEDOR, and it is
 * saved by GRAVA_OPCAO_FORNECEDOR on destruction. Moving in the grid refreshes the record counter
 * in the status bar.
 */
#include "loading/ui/UPesqFornecedor.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "loading/Pesquisas.h"
#include "loading/ui/ULocalizaGrade.h"
#include "platform/ui/barra_status.h"
#include "platform/quietly.h"

TFrmPesqFornecedor* FrmPesqFornecedor = nullptr;

TFrmPesqFornecedor::TFrmPesqFornecedor(QWidget* owner, TDM* dm) : QDialog(owner) {
    setObjectName("FrmPesqFornecedor");
    setWindowTitle("Pesquisa Fornecedor");
    resize(760, 480);
    if (TDM* d = dm ? dm : DM) Query1.connection = &d->Conexao;

    RadioGroup1 = new QGroupBox("Opções de Pesquisa");
    RadioGroup1->setObjectName("RadioGroup1");
    opcoes = new QButtonGroup(this);
    auto* l1 = new QHBoxLayout(RadioGroup1);
    int i = 0;
    // The ids are the list positions 0 to 3, the values checkedId later hands to
    // CONDICAO_FORNECEDOR.
    for (const char* t : {"&1- Código", "&2- Razão Social", "&3- Nome Fantasia", "&4- CNPJ/CPF"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t));
        opcoes->addButton(b, i++);
        l1->addWidget(b);
    }
    opcoes->button(OPC_CODIGO)->setChecked(true);
    RadioGroup2 = new QGroupBox("Filtro");
    RadioGroup2->setObjectName("RadioGroup2");
    filtros = new QButtonGroup(this);
    auto* l2 = new QHBoxLayout(RadioGroup2);
    i = 0;
    for (const char* t : {"&4- Começa", "&5- Contém"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t));
        filtros->addButton(b, i++);
        l2->addWidget(b);
    }
    filtros->button(FILTRO_COMECA)->setChecked(true);
    RadioGroup2->setEnabled(false);  // the design option is "Código"

    MaskEdit1 = new QLineEdit;
    MaskEdit1->setObjectName("MaskEdit1");
    MaskEdit1->setMaxLength(100);
    // Watched so that Enter in the text runs the search (see eventFilter).
    MaskEdit1->installEventFilter(this);
    BitBtn3 = new QPushButton("&Pesquisar");
    BitBtn3->setObjectName("BitBtn3");
    // None of the dialog's buttons is auto-default, so Enter never presses one by default.
    BitBtn3->setAutoDefault(false);

    DBGrid1 = new TGradeLocaliza(&Query1, TGradeLocaliza::Ordem::SoCrescente);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->modelo->colunas({{"CODIGO", "Código"},
                              {"NOME", "Razão Social"},
                              {"NOME_FANTASIA", "Nome Fantasia"},
                              {"INSMF", "Documento"},
                              {"CIDADE", "Cidade"}});
    // Enter in the grid and a double click both press OK.
    DBGrid1->enterEscolhe = true;
    DBGrid1->aoEscolher = [this] { BtnOk->click(); };
    DBGrid1->aoMover = [this] { posicao(); };
    // Only the search sorts this list.
    DBGrid1->horizontalHeader()->setSectionsClickable(false);

    const char* nomes[4] = {"BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8"};
    QHBoxLayout* paginas = BOTOES_PAGINA(DBGrid1, BitBtn5, BitBtn6, BitBtn7, BitBtn8, nomes);
    BtnOk = new QPushButton("&OK");
    BtnOk->setObjectName("BtnOk");
    BtnOk->setAutoDefault(false);
    BtnCancela = new QPushButton("&Cancela");
    BtnCancela->setObjectName("BtnCancela");
    BtnCancela->setAutoDefault(false);
    paginas->addWidget(BtnOk);
    paginas->addWidget(BtnCancela);

    StatusBar1Painel0 = new QLabel;
    StatusBar1Painel0->setObjectName("StatusBar1Painel0");
    StatusBar1Painel1 = new QLabel;
    auto* status = new QStatusBar;
    status->setObjectName("StatusBar1");
    status->addWidget(StatusBar1Painel0, 1);
    status->addWidget(StatusBar1Painel1, 1);

    auto* busca = new QHBoxLayout;
    busca->addWidget(MaskEdit1, 1);
    busca->addWidget(BitBtn3);
    QVBoxLayout* raiz = plat::comBarraDeStatus(this, status);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(RadioGroup1, 3);
    grupos->addWidget(RadioGroup2, 1);
    raiz->addLayout(grupos);
    raiz->addLayout(busca);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(paginas);

    CONECTA(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    CONECTA(BtnOk, &QPushButton::clicked, this, [this] { done(1); });
    CONECTA(BtnCancela, &QPushButton::clicked, this, [this] { done(2); });
    CONECTA(opcoes, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    CONECTA(filtros, &QButtonGroup::idClicked, this, [this] { MaskEdit1->setFocus(); });
}

TFrmPesqFornecedor::~TFrmPesqFornecedor() {
    plat::quietly([&] { FormDestroy(); });
    if (FrmPesqFornecedor == this) FrmPesqFornecedor = nullptr;
}

void TFrmPesqFornecedor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs on every show, after the base class has shown the dialog.
    GUARDA([this] { FormShow(); });
}

void TFrmPesqFornecedor::FormShow() {
    // The option is checked in code, which emits no idClicked. That is why RadioGroup1Click is
    // called directly: it sets the filter group's state.
    opcoes->button(LE_OPCAO_FORNECEDOR())->setChecked(true);
    RadioGroup1Click();
    MaskEdit1->setFocus();
}

void TFrmPesqFornecedor::RadioGroup1Click() { RadioGroup2->setEnabled(opcoes->checkedId() != OPC_CODIGO); }

void TFrmPesqFornecedor::BitBtn3Click() {
    // The filter id is passed even while its group is disabled for Código.
    const TCondicao c = CONDICAO_FORNECEDOR(opcoes->checkedId(), filtros->checkedId(), MaskEdit1->text().toStdString());
    Query1.close();
    Query1.commandText = SQL_FORNECEDOR(c);
    Query1.params = c.valores;
    Query1.open();
    // The rows are re-read after open, then focus goes to the grid so that Enter chooses.
    DBGrid1->recarrega();
    DBGrid1->setFocus();
}

void TFrmPesqFornecedor::posicao() {
    // For the third of 40 rows this gives " Registro 3 de 40"; with the query closed, the panel is
    // emptied.
    StatusBar1Painel0->setText(
        Query1.active() ? QString(" Registro %1 de %2").arg(Query1.recNo()).arg(Query1.recordCount()) : QString());
}

void TFrmPesqFornecedor::FormDestroy() {
    // Makes a second call do nothing, so the option is saved and the query closed once, whether
    // FormDestroy was called directly or from the destructor.
    if (destruido_) return;
    destruido_ = true;
    GRAVA_OPCAO_FORNECEDOR(opcoes->checkedId());
    Query1.close();
}

bool TFrmPesqFornecedor::eventFilter(QObject* o, QEvent* e) {
    // Only Return or Enter in the text edit is consumed; every other event goes on to the base
    // class.
    if (o == MaskEdit1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            GUARDA([this] { BitBtn3Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
