/*
 * Builds the dialog shared by the planning lookups: a search by code or text over a read-only grid
 * of TPesquisaPlanejamento's data set. Showing the dialog loads the list through
 * pesquisa.FormShow, and "Localizar" reloads it through pesquisa.Localiza. After each load the
 * first row becomes current in both the grid and the data set. Moving the grid's current row moves
 * the data set's record number, so after accept the caller reads the chosen key from
 * pesquisa.dados. Enter in the grid confirms; Enter in the search box searches only when the
 * subclass passed enterLocaliza.
 */
#include "planning/ui/UPesquisaPlanejamento.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/grade_rezere.h"
#include "app/ui/guarda.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/colunas.h"

namespace {

// A null dm means the global DM, which must exist when a lookup is built without one.
TDM& modulo(TDM* dm) {
    if (dm) return *dm;
    return *DM;
}

// True only for a key press of Return or the keypad Enter; every other event goes on to QDialog's
// filter.
bool enter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

}  // namespace

TFrmPesquisaPlanejamento::TFrmPesquisaPlanejamento(QWidget* owner, TDM* dm, TPesquisaPlanejamento::Tipo tipo,
                                                   const char* caption, const char* titulo, const char* opcaoCodigo,
                                                   std::vector<std::pair<std::string, std::string>> colunas,
                                                   bool enterLocaliza)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pesquisa(modulo(dm), tipo),
      enterLocaliza_(enterLocaliza) {
    setWindowTitle(QString::fromUtf8(caption));
    resize(560, 420);

    LabelTitulo = new QLabel(QString::fromUtf8(titulo));
    LabelTitulo->setObjectName("LabelTitulo");
    LabelTitulo->setStyleSheet("font-size: 12pt; font-weight: bold;");

    CheckCodigo = new QRadioButton(QString::fromUtf8(opcaoCodigo));
    CheckDescr = new QRadioButton(QString::fromUtf8("Descrição"));
    CheckDescr->setObjectName("CheckDescr");
    CheckCodigo->setChecked(true);
    EdtCampo = new QLineEdit;
    EdtCampo->setObjectName("EdtCampo");
    EdtCampo->setMaxLength(120);
    btnloc = new QPushButton(QString::fromUtf8("&Localizar"));
    btnloc->setObjectName("btnloc");
    // No button becomes the dialog's default, so QDialog presses nothing on Enter and eventFilter
    // alone decides what Enter does.
    btnloc->setAutoDefault(false);

    modelo_ = new plat::DataSetModel(&pesquisa.dados, this);
    // colunas pairs a field name with its heading, e.g. {"PROGRAMA", "Programa"}, in display
    // order.
    modelo_->setColumns(colunas);
    dBGrid1 = new QTableView;
    dBGrid1->setObjectName("dBGrid1");
    dBGrid1->setModel(modelo_);
    dBGrid1->setItemDelegate(new TPintaGrade(dBGrid1));
    dBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dBGrid1->verticalHeader()->hide();
    plat::colunasInteiras(dBGrid1);

    BtnOk = new QPushButton(QString::fromUtf8("&Confirmar"));
    BtnOk->setObjectName("BtnOk");
    BtnOk->setAutoDefault(false);
    BtnCancelar = new QPushButton(QString::fromUtf8("Cancela&r"));
    BtnCancelar->setObjectName("BtnCancelar");
    BtnCancelar->setAutoDefault(false);

    auto* busca = new QHBoxLayout;
    busca->addWidget(CheckCodigo);
    busca->addWidget(CheckDescr);
    busca->addWidget(EdtCampo, 1);
    busca->addWidget(btnloc);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(LabelTitulo);
    raiz->addLayout(busca);
    raiz->addWidget(dBGrid1, 1);
    raiz->addLayout(botoes);

    // Typed text shows, and is searched, in upper case.
    CONECTA(EdtCampo, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only for the user's typing, so the setText below does not call this
        // handler again. The cursor is put back because setText moves it to the end: typing "b" in
        // the middle of "AC" gives "ABC" with the cursor after B.
        const QString m = t.toUpper();
        if (m != t) {
            const int pos = EdtCampo->cursorPosition();
            EdtCampo->setText(m);
            EdtCampo->setCursorPosition(pos);
        }
    });
    CONECTA(btnloc, &QPushButton::clicked, this, [this] { btnlocClick(); });
    CONECTA(BtnOk, &QPushButton::clicked, this, [this] { accept(); });
    CONECTA(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    CONECTA(dBGrid1, &QTableView::doubleClicked, this, [this] { dBGrid1DblClick(); });
    CONECTA(dBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // Grid row r (from 0) becomes record r + 1 (from 1). The move is skipped when the
                // data set is closed or the row lies past its records, for example while the model
                // is reloading.
                plat::ClientDataSet& ds = pesquisa.dados;
                if (atual.row() >= 0 && ds.active() && atual.row() < ds.recordCount()) ds.setRecNo(atual.row() + 1);
            });
    // Both filters feed eventFilter, which tells them apart by watched.
    EdtCampo->installEventFilter(this);
    dBGrid1->installEventFilter(this);
}

TFrmPesquisaPlanejamento::~TFrmPesquisaPlanejamento() {
    // The grid goes before the list it shows, which is a member.
    EdtCampo->removeEventFilter(this);
    delete dBGrid1;
}

void TFrmPesquisaPlanejamento::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs after the base show handling, so the list loads once the dialog is on screen; failures
    // go through GUARDA.
    GUARDA([this] { FormShow(); });
}

bool TFrmPesquisaPlanejamento::eventFilter(QObject* watched, QEvent* e) {
    // Enter is consumed in both widgets even when nothing runs, so Enter in the search box of the
    // indicator lookup does nothing at all.
    if (enter(e)) {
        if (watched == dBGrid1) {
            // A click rather than a direct accept, so Enter goes through the same path as pressing
            // Confirmar.
            GUARDA([this] { BtnOk->click(); });
            return true;
        }
        if (watched == EdtCampo) {
            if (enterLocaliza_)
                GUARDA([this] {
                    btnloc->click();
                    dBGrid1->setFocus();
                });
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFrmPesquisaPlanejamento::mostraLista() {
    // Setting the grid's current index to row 0 also fires currentRowChanged, which sets record 1
    // as well; an empty list leaves no current row.
    modelo_->reload();
    plat::ClientDataSet& ds = pesquisa.dados;
    if (ds.active() && !ds.isEmpty()) {
        ds.first();
        dBGrid1->setCurrentIndex(modelo_->index(0, 0));
    }
}

void TFrmPesquisaPlanejamento::FormShow() {
    // The data is loaded before mostraLista reloads the model, and focus then goes to the grid so
    // Enter confirms at once.
    pesquisa.FormShow();
    mostraLista();
    dBGrid1->setFocus();
}

void TFrmPesquisaPlanejamento::btnlocClick() {
    // The text is already upper case (see the textEdited handler); the checked option chooses
    // between a search by code and by description.
    pesquisa.Localiza(EdtCampo->text().toStdString(), CheckCodigo->isChecked());
    mostraLista();
}

void TFrmPesquisaPlanejamento::dBGrid1DblClick() { BtnOk->click(); }
