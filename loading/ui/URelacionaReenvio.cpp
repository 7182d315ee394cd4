/*
 * Lists the rows of one register table marked for re-send in one month, marks a new row chosen in
 * the search window and unmarks the grid's current row. Both combos feed COMBOTIPOChange, the only
 * place that sets TABELA and refills CdsAux, so Add and Remove work on the table of the last
 * complete choice. Each of them ends by calling it again. The grid shows CdsAux through DspAux,
 * and a handler keeps the dataset's record number on the grid's current row.
 */
#include "loading/ui/URelacionaReenvio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "app/ui/escolha_lista.h"
#include "app/ui/guarda.h"
#include "loading/RelacionaReenvio.h"
#include "loading/ui/UAdpCad.h"
#include "platform/prompts.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/colunas.h"
#include "platform/quietly.h"

// Set by whoever opens the window; the destructor clears it only while it still points at this
// instance.
TFrmRelacionaReenvio* FrmRelacionaReenvio = nullptr;

const char* const TFrmRelacionaReenvio::MSG_SEM_MES =
    "Selecione um Mês de Referência Antes de Adicionar um Registro!";
const char* const TFrmRelacionaReenvio::MSG_SEM_TIPO =
    "Selecione um Tipo de Cadastro Antes de Adicionar um Registro!";

// Without a given data module the global DM is used; when neither exists, CdsAux is left without a
// connection.
TFrmRelacionaReenvio::TFrmRelacionaReenvio(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      dm_(dm ? dm : DM) {
    setObjectName("FrmRelacionaReenvio");
    setWindowTitle("Relaciona Registros para Reenvio");
    resize(820, 520);
    if (dm_) CdsAux.connection = &dm_->Conexao;

    RzMes = new QComboBox;
    RzMes->setObjectName("RzMes");
    for (const char* m : relaciona_reenvio::MESES()) RzMes->addItem(QString::fromUtf8(m));
    // Both combos start with no choice, so the list stays empty until a month and a kind are
    // picked.
    RzMes->setCurrentIndex(-1);
    COMBOTIPO = new QComboBox;
    COMBOTIPO->setObjectName("COMBOTIPO");
    for (const auto& t : relaciona_reenvio::TIPOS()) COMBOTIPO->addItem(QString::fromUtf8(t.item));
    COMBOTIPO->setCurrentIndex(-1);

    RzBitBtn3 = new QPushButton("Adicionar");
    RzBitBtn3->setObjectName("RzBitBtn3");
    RzBitBtn1 = new QPushButton("Remover");
    RzBitBtn1->setObjectName("RzBitBtn1");
    BitBtn2 = new QPushButton("Fechar");
    BitBtn2->setObjectName("BitBtn2");

    DspAux = new plat::DataSetModel(&CdsAux, this);
    DspAux->setObjectName("DspAux");
    wwDBGrid1 = new QTableView;
    wwDBGrid1->setObjectName("wwDBGrid1");
    wwDBGrid1->setModel(DspAux);
    wwDBGrid1->setItemDelegate(new TPintaReenvio(wwDBGrid1));
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->verticalHeader()->hide();
    plat::colunasInteiras(wwDBGrid1);

    auto* escolha = new QGridLayout;
    auto* lMes = new QLabel(QString::fromUtf8("Mês de Referência"));
    lMes->setBuddy(RzMes);
    auto* lTipo = new QLabel("Selecione o Tipo de Cadastro de Deseja Reenviar");
    lTipo->setBuddy(COMBOTIPO);
    escolha->addWidget(lMes, 0, 0);
    escolha->addWidget(lTipo, 0, 1);
    escolha->addWidget(RzMes, 1, 0);
    escolha->addWidget(COMBOTIPO, 1, 1);
    escolha->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(RzBitBtn3);
    botoes->addWidget(RzBitBtn1);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(escolha);
    raiz->addWidget(wwDBGrid1, 1);
    raiz->addLayout(botoes);

    // Either combo reloads the list, but only once both have a choice.
    CONECTA_ESCOLHA(RzMes, this, [this] { COMBOTIPOChange(); });
    CONECTA_ESCOLHA(COMBOTIPO, this, [this] { COMBOTIPOChange(); });
    CONECTA(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    CONECTA(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    CONECTA(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // Grid rows count from 0 and record numbers from 1, so row 0 becomes record 1;
                // rows outside the dataset are ignored.
                if (CdsAux.active() && atual.row() >= 0 && atual.row() < CdsAux.recordCount())
                    CdsAux.setRecNo(atual.row() + 1);
            });
    // Centers the window in the primary screen's free area; without a screen it stays where Qt
    // puts it.
    if (QScreen* tela = QGuiApplication::primaryScreen()) move(tela->availableGeometry().center() - rect().center());
}

TFrmRelacionaReenvio::~TFrmRelacionaReenvio() {
    plat::quietly([&] { CdsAux.close(); });
    if (FrmRelacionaReenvio == this) FrmRelacionaReenvio = nullptr;
}

void TFrmRelacionaReenvio::COMBOTIPOChange() {
    // The list stays as it was while either combo has no choice.
    if (RzMes->currentIndex() < 0 || COMBOTIPO->currentIndex() < 0) return;
    TABELA = relaciona_reenvio::TABELA(COMBOTIPO->currentIndex());
    relaciona_reenvio::LISTA(CdsAux, TABELA, relaciona_reenvio::MES_TEXTO(RzMes->currentIndex()));
    DspAux->reload();
    // Selecting the first cell also moves the dataset to record 1 through the currentRowChanged
    // handler.
    if (!CdsAux.isEmpty()) wwDBGrid1->setCurrentIndex(DspAux->index(0, 0));
}

void TFrmRelacionaReenvio::RzBitBtn3Click() {
    // The month is checked before the kind; each failure shows its message and puts focus on the
    // combo to choose.
    const std::string mes = relaciona_reenvio::MES_TEXTO(RzMes->currentIndex());
    if (mes.empty()) {
        plat::prompts().message(TITULO_APLICACAO, MSG_SEM_MES, plat::Icon::None);
        RzMes->setFocus();
        return;
    }
    if (COMBOTIPO->currentIndex() < 0) {
        plat::prompts().message(TITULO_APLICACAO, MSG_SEM_TIPO, plat::Icon::None);
        COMBOTIPO->setFocus();
        return;
    }
    auto pesquisa = std::make_unique<TFrmAdpCad>(nullptr, dm_);
    // The global names the search window while it is open; the window is destroyed on leaving this
    // function.
    FrmAdpCad = pesquisa.get();
    // The list is refreshed however the search ends.
    try {
        pesquisa->PREPARA(TABELA);
        // A test's mostraPesquisa answers in place of exec.
        const int r = mostraPesquisa ? mostraPesquisa(*pesquisa) : pesquisa->exec();
        // Nothing is marked when the search is cancelled or gives no code.
        if (r == QDialog::Accepted) {
            if (const auto codigo = pesquisa->CODIGO_ATUAL())
                relaciona_reenvio::MARCA(dm_->Conexao.database(), TABELA, *codigo, mes);
        }
    } catch (...) {
        // On an error the reload runs under GUARDA, and the original exception then goes on to the
        // caller.
        GUARDA([this] { COMBOTIPOChange(); });
        throw;
    }
    COMBOTIPOChange();
}

void TFrmRelacionaReenvio::RzBitBtn1Click() {
    // Nothing happens without an open, non-empty list and a current row.
    if (!CdsAux.active() || CdsAux.isEmpty() || !wwDBGrid1->currentIndex().isValid()) return;
    const int i = CdsAux.fieldIndex("CODIGO");
    // The CODIGO column is found by name; without it nothing is unmarked.
    if (i < 0) return;
    // The code comes from the grid's current row, which the row-change handler keeps equal to the
    // dataset's record.
    relaciona_reenvio::DESMARCA(dm_->Conexao.database(), TABELA,
                                CdsAux.rowValues(wwDBGrid1->currentIndex().row())[size_t(i)]);
    COMBOTIPOChange();
}

// Closing only accepts the dialog; each mark was already written when it was added or removed.
void TFrmRelacionaReenvio::BitBtn2Click() { accept(); }
