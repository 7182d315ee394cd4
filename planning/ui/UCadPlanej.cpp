/*
 * Builds the list of register entries to resend. Choosing a type in COMBOTIPO makes TCadPlanej
 * reload cdsQuery, which the grid shows read-only through DataSetModel. Adicionar adds entries
 * through the escolhe callback, which opens the lookup window for the type and returns the chosen
 * key; Remover drops the current entry. Every action ends in mostraLista, even when TCadPlanej
 * throws, so the grid and status text match the dataset.
 */
#include "planning/ui/UCadPlanej.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/escolha_lista.h"
#include "app/ui/grade_rezere.h"
#include "app/ui/guarda.h"
#include "planning/ui/UCadLegis.h"
#include "planning/ui/UPesMetas.h"
#include "planning/ui/UPesqProjativ.h"
#include "planning/ui/UPesqPrograma.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/barra_status.h"
#include "platform/ui/colunas.h"

// Set by the constructor and cleared by the destructor only while it still points at that window.
TFrmCadPlanej* FrmCadPlanej = nullptr;

namespace {

TDM& modulo(TDM* dm) { return dm ? *dm : *DM; }

}  // namespace

TFrmCadPlanej::TFrmCadPlanej(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      cadastro(modulo(dm)),
      dm_(dm) {
    setObjectName("FrmCadPlanej");
    setWindowTitle(QString::fromUtf8("Acerto do Cadastro de Planejamento"));
    resize(720, 480);
    FrmCadPlanej = this;

    auto* titulo = new QLabel(QString::fromUtf8("Relacionar Cadastros para Acerto"));
    titulo->setObjectName("LabelTitulo");
    titulo->setStyleSheet("font-size: 12pt; font-weight: bold;");
    auto* subtitulo = new QLabel(QString::fromUtf8("Inserir abaixo os Registros que deseja Reenviar"));
    subtitulo->setObjectName("LabelSubtitulo");

    COMBOTIPO = new QComboBox;
    COMBOTIPO->setObjectName("COMBOTIPO");
    for (const char* t : TCadPlanej::TIPOS) COMBOTIPO->addItem(QString::fromUtf8(t));
    // Index -1 leaves no type chosen until the user picks one.
    COMBOTIPO->setCurrentIndex(-1);
    LabelStatus = new QLabel(QString::fromUtf8("Status do Envio"));
    LabelStatus->setObjectName("LabelStatus");
    cbTipo = new QComboBox;
    cbTipo->setObjectName("cbTipo");
    for (const char* t : TCadPlanej::STATUS) cbTipo->addItem(QString::fromUtf8(t));
    cbTipo->setCurrentIndex(-1);
    // Every mark the window writes is an inclusion.
    LabelStatus->hide();
    cbTipo->hide();
    CkAdiciona = new QCheckBox(QString::fromUtf8("Adicionar todos os Registros do Tipo de Cadastro"));
    CkAdiciona->setObjectName("CkAdiciona");

    modelo_ = new plat::DataSetModel(&cadastro.cdsQuery, this);
    wwDBGrid1 = new QTableView;
    wwDBGrid1->setObjectName("wwDBGrid1");
    wwDBGrid1->setModel(modelo_);
    wwDBGrid1->setItemDelegate(new TPintaGrade(wwDBGrid1));
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->verticalHeader()->hide();
    plat::colunasInteiras(wwDBGrid1);

    RzBitBtn3 = new QPushButton(QString::fromUtf8("Adicionar"));
    RzBitBtn3->setObjectName("RzBitBtn3");
    RzBitBtn1 = new QPushButton(QString::fromUtf8("Remover"));
    RzBitBtn1->setObjectName("RzBitBtn1");
    BitBtn2 = new QPushButton(QString::fromUtf8("Fechar"));
    BitBtn2->setObjectName("BitBtn2");
    // None of the three buttons becomes the default button when it takes focus.
    for (QPushButton* b : {RzBitBtn3, RzBitBtn1, BitBtn2}) b->setAutoDefault(false);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    status_ = new QLabel;
    status_->setObjectName("StatusTexto");
    StatusBar1->addWidget(status_, 1);

    auto* escolha = new QHBoxLayout;
    auto* tipo = new QVBoxLayout;
    tipo->addWidget(new QLabel(QString::fromUtf8("Tipo de Cadastro")));
    tipo->addWidget(COMBOTIPO);
    escolha->addLayout(tipo, 1);
    auto* st = new QVBoxLayout;
    st->addWidget(LabelStatus);
    st->addWidget(cbTipo);
    escolha->addLayout(st);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(CkAdiciona);
    botoes->addStretch();
    botoes->addWidget(RzBitBtn3);
    botoes->addWidget(RzBitBtn1);
    botoes->addWidget(BitBtn2);

    QVBoxLayout* raiz = plat::comBarraDeStatus(this, StatusBar1);
    raiz->addWidget(titulo);
    raiz->addWidget(subtitulo);
    raiz->addLayout(escolha);
    raiz->addWidget(wwDBGrid1, 1);
    raiz->addLayout(botoes);

    CONECTA_ESCOLHA(COMBOTIPO, this, [this] { COMBOTIPOChange(); });
    CONECTA(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    CONECTA(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    CONECTA(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                plat::ClientDataSet& ds = cadastro.cdsQuery;
                // Follows the grid's current row with the dataset cursor; recNo is 1-based.
                if (atual.row() >= 0 && ds.active() && atual.row() < ds.recordCount()) ds.setRecNo(atual.row() + 1);
            });
    // Both combos route their keys through eventFilter.
    COMBOTIPO->installEventFilter(this);
    cbTipo->installEventFilter(this);
}

TFrmCadPlanej::~TFrmCadPlanej() {
    // The grid goes before the list it shows, which is a member.
    delete wwDBGrid1;
    COMBOTIPO->removeEventFilter(this);
    cbTipo->removeEventFilter(this);
    if (FrmCadPlanej == this) FrmCadPlanej = nullptr;
}

bool TFrmCadPlanej::eventFilter(QObject* watched, QEvent* e) {
    // Return, Enter and Down move focus forward and Up moves it back. Returning true keeps the
    // arrow keys from changing the combo's selection.
    if ((watched == COMBOTIPO || watched == cbTipo) && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down: focusNextChild(); return true;
            case Qt::Key_Up: focusPreviousChild(); return true;
            default: break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFrmCadPlanej::mostraLista() {
    // After the reload, the first record becomes current in both the dataset and the grid. The
    // status text is copied from cadastro.StatusBar1.
    modelo_->reload();
    plat::ClientDataSet& ds = cadastro.cdsQuery;
    if (ds.active() && !ds.isEmpty()) {
        ds.first();
        wwDBGrid1->setCurrentIndex(modelo_->index(0, 0));
    }
    status_->setText(QString::fromStdString(cadastro.StatusBar1));
}

void TFrmCadPlanej::COMBOTIPOChange() {
    try {
        cadastro.COMBOTIPOChange(COMBOTIPO->currentIndex());
    } catch (...) {
        // The list is refreshed even when the change throws, then the error goes on.
        mostraLista();
        throw;
    }
    {
        // The blocker keeps this programmatic change from firing cbTipo's signals.
        const QSignalBlocker bloqueio(cbTipo);
        cbTipo->setCurrentIndex(cadastro.cbTipo);
    }
    mostraLista();
}

void TFrmCadPlanej::RzBitBtn3Click() {
    cadastro.CkAdiciona = CkAdiciona->isChecked();
    // The hidden cbTipo may still be at -1, which is sent as 0.
    cadastro.cbTipo = std::max(0, cbTipo->currentIndex());
    bool feito = false;
    try {
        feito = cadastro.Adicionar([this](int tipo) { return escolhe(tipo); });
    } catch (...) {
        mostraLista();
        throw;
    }
    mostraLista();
    // Focus stays on Adicionar after a success and goes back to the type choice otherwise.
    if (feito)
        RzBitBtn3->setFocus();
    else
        COMBOTIPO->setFocus();
}

void TFrmCadPlanej::RzBitBtn1Click() {
    bool feito = false;
    try {
        feito = cadastro.Remover();
    } catch (...) {
        mostraLista();
        throw;
    }
    mostraLista();
    if (!feito) COMBOTIPO->setFocus();
}

void TFrmCadPlanej::BitBtn2Click() { accept(); }

std::optional<TCadPlanej::Chave> TFrmCadPlanej::escolhe(int tipo) {
    // Builds one Value per named field, in order; when the chosen list is closed or empty, every
    // value is null. For legislation the key is NUMERO, ANO, TIPO.
    auto chave = [](plat::ClientDataSet& ds, std::initializer_list<const char*> campos) {
        TCadPlanej::Chave c;
        for (const char* f : campos)
            c.push_back(ds.active() && !ds.isEmpty() ? ds.fieldByName(f).value() : plat::Value());
        return c;
    };
    switch (tipo) {
        case TCadPlanej::PROGRAMAS: {
            TFrmPesqPrograma w(this, dm_);
            // Cancelling the lookup returns nullopt.
            if (w.exec() != QDialog::Accepted) return std::nullopt;
            return chave(w.CdsProg, {"PROGRAMA"});
        }
        case TCadPlanej::ACOES: {
            TFrmPesqProjativ w(this, dm_);
            if (w.exec() != QDialog::Accepted) return std::nullopt;
            return chave(w.CdsAcao, {"PROJATIV"});
        }
        case TCadPlanej::LEGISLACAO: {
            TFrmCadLegis w(this, dm_);
            if (w.exec() != QDialog::Accepted) return std::nullopt;
            return chave(w.cdslegis, {"NUMERO", "ANO", "TIPO"});
        }
        // Any tipo not matched above opens TFrmPesMetas.
        default: {
            TFrmPesMetas w(this, dm_);
            if (w.exec() != QDialog::Accepted) return std::nullopt;
            return chave(w.cdsmeta, {"CODMETA"});
        }
    }
}
