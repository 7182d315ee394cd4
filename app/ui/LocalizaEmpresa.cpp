/*
 * Builds the entity lookup dialog: a read-only table with single-row selection over
 * `cdsLocEmpresa`, shown through a DataSetModel, with confirm and cancel buttons. Each time the
 * dialog is shown it centres itself, and FormShow opens the dataset with ABRE_LOC_EMPRESA, reloads
 * the model and moves the grid to the dataset's current record. From then on, each change of the
 * grid's current row moves the dataset's record, translating between 0-based rows and 1-based
 * record numbers. Destruction closes the dataset and clears the global pointer when it points at
 * this dialog.
 */
#include "app/ui/LocalizaEmpresa.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/pesquisas.h"
#include "app/ui/guarda.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/colunas.h"
#include "platform/quietly.h"

TFrmPesquisaEmpresa* FrmPesquisaEmpresa = nullptr;

namespace {

// The same highlight colours are set for the Active and Inactive groups, so the selected row looks
// the same whether or not the dialog has focus.
void realce(QWidget* w) {
    QPalette pal = w->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(grupo, QPalette::Highlight, QColor(247, 222, 156));
        pal.setColor(grupo, QPalette::HighlightedText, Qt::black);
    }
    w->setPalette(pal);
}

// Falls back to the primary screen before the widget has one, and leaves the position alone if
// there is neither. Example: available centre (960,520), a 520x420 widget whose rect centre is
// (259,209), gives a move to (701,311).
void centraNaTela(QWidget* w) {
    QScreen* tela = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (tela) w->move(tela->availableGeometry().center() - w->rect().center());
}

}  // namespace

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FrmPesquisaEmpresa");
    setWindowTitle(QString::fromUtf8("Pesquisa de Entidades"));
    resize(520, 420);

    // The given data module wins over the global DM; with neither, the connection is left unset.
    if (TDM* d = dm ? dm : DM) cdsLocEmpresa.connection = &d->Conexao;
    cdsLocEmpresa.commandText = SQL_LOC_EMPRESA;

    dsLocEmpresa = new plat::DataSetModel(&cdsLocEmpresa, this);
    dsLocEmpresa->setObjectName("dsLocEmpresa");
    dsLocEmpresa->setColumns({{"EMPRESA", "Entidade"}, {"NOME", "Descrição"}});

    DBGrid2 = new QTableView;
    DBGrid2->setObjectName("DBGrid2");
    DBGrid2->setModel(dsLocEmpresa);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    plat::colunasInteiras(DBGrid2);
    realce(DBGrid2);

    BtnOk = new QPushButton(QString::fromUtf8("&Confirmar"));
    BtnOk->setObjectName("BtnOk");
    BtnCancelar = new QPushButton(QString::fromUtf8("Cancela&r"));
    BtnCancelar->setObjectName("BtnCancelar");

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(DBGrid2, 1);
    raiz->addLayout(botoes);

    conecta();
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa() {
    plat::quietly([&] { FormDestroy(); });
    if (FrmPesquisaEmpresa == this) FrmPesquisaEmpresa = nullptr;
}

void TFrmPesquisaEmpresa::conecta() {
    CONECTA(BtnOk, &QPushButton::clicked, this, [this] { accept(); });
    CONECTA(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    CONECTA(DBGrid2, &QTableView::doubleClicked, this, [this] { DBGrid2DblClick(); });
    CONECTA(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { linhaAtual(atual.row()); });
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centring follows the base show event, when the final size is known; the data is reopened on
    // every show, not only the first.
    centraNaTela(this);
    GUARDA([this] { FormShow(); });
}

void TFrmPesquisaEmpresa::FormShow() {
    ABRE_LOC_EMPRESA(cdsLocEmpresa);
    dsLocEmpresa->reload();
    // recNo is 1-based and rows are 0-based, so recNo 3 selects row 2; an empty dataset leaves the
    // grid with no current row.
    if (!cdsLocEmpresa.isEmpty()) DBGrid2->setCurrentIndex(dsLocEmpresa->index(cdsLocEmpresa.recNo() - 1, 0));
    DBGrid2->setFocus();
}

void TFrmPesquisaEmpresa::linhaAtual(int linha) {
    // Row -1 (no current index) and rows past recordCount are ignored; row 0 becomes recNo 1.
    if (linha >= 0 && cdsLocEmpresa.active() && linha < cdsLocEmpresa.recordCount()) cdsLocEmpresa.setRecNo(linha + 1);
}

// A double click goes through BtnOk, so it takes exactly the path of the confirm button.
void TFrmPesquisaEmpresa::DBGrid2DblClick() { BtnOk->click(); }

void TFrmPesquisaEmpresa::FormDestroy() { cdsLocEmpresa.close(); }
