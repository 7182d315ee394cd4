/*
 * Edits the legislation register held by TCadLegis in a Qt grid. TModeloLegis reads stored rows
 * straight from the dataset and reads the row in Insert or Edit from its live fields, so unsaved
 * typing stays visible. TEditorLegis gives the type column a combo filled from CdSTipoLei and
 * gives the other columns masked or length-limited line edits. TFrmCadLegis posts the pending row
 * through gravaEdicao before any move, insert or close. Its movendo_ flag stops its own cursor
 * changes from re-entering linhaAtual.
 */
#include "planning/ui/UCadLegis.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "platform/silentabort.h"
#include "platform/ui/colunas.h"

namespace {

// A null dm falls back to the global DM.
TDM& modulo(TDM* dm) { return dm ? *dm : *DM; }

// Column order matches CAMPOS and TITULOS, so a column number indexes both arrays.
enum Coluna { TIPO = 0, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO };

bool ehData(int coluna) { return coluna == DTPUBL || coluna == DTVIGE; }

// A date as typed in its mask: blank is no date; anything else must be one.
bool leData(const QString& texto, plat::Value& v) {
    // A mask left blank, such as "  /  /    ", holds no digits and stores a null date instead of
    // failing to parse.
    bool digitos = false;
    for (QChar c : texto) digitos = digitos || c.isDigit();
    if (!digitos) {
        v = plat::Value();
        return true;
    }
    plat::Date d;
    // On failure v is left untouched and false makes setData drop the edit.
    if (!plat::Date::tryParse(texto.trimmed().toStdString(), d) || !d.valid()) return false;
    v = plat::Value(d);
    return true;
}

}  // namespace

// ---- the grid's rows ----------------------------------------------------------------------

const char* const TModeloLegis::CAMPOS[6] = {"TIPO", "NUMERO", "ANO", "DTPUBL", "DTVIGE", "DESCRICAO"};
const char* const TModeloLegis::TITULOS[6] = {"Tipo", "Núm.Legis.", "Ano", "Dt.Publ.", "Dt.Vigência", "Descrição"};

TModeloLegis::TModeloLegis(TCadLegis& ed, QObject* parent) : QAbstractTableModel(parent), ed_(ed) {}

// The inserted row is drawn after all stored rows, so with 5 records it is grid row 5. recNo is
// 1-based, so an edited record at recNo 3 is grid row 2.
int TModeloLegis::linhaEdicao() const {
    const plat::ClientDataSet& ds = ed_.cdslegis;
    switch (ds.state()) {
        case plat::DataSetState::Insert: return ds.recordCount();
        case plat::DataSetState::Edit: return ds.recNo() - 1;
        default: return -1;
    }
}

void TModeloLegis::atualiza() {
    // A reset makes the view query rowCount and data again. It is needed whenever the dataset
    // state adds or drops the extra insert row.
    beginResetModel();
    endResetModel();
}

int TModeloLegis::rowCount(const QModelIndex& parent) const {
    const plat::ClientDataSet& ds = ed_.cdslegis;
    if (parent.isValid() || !ds.active()) return 0;
    // One extra row exists only while a record is being inserted.
    return ds.recordCount() + (ds.state() == plat::DataSetState::Insert ? 1 : 0);
}

int TModeloLegis::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant TModeloLegis::data(const QModelIndex& index, int role) const {
    plat::ClientDataSet& ds = ed_.cdslegis;
    if (!index.isValid() || !ds.active()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    plat::Value v;
    // The row in editing is read from the current fields; every other row is read from its stored
    // values by field position.
    if (index.row() == linhaEdicao()) {
        v = ds.fieldByName(CAMPOS[index.column()]).value();
    } else if (index.row() < ds.recordCount()) {
        const int f = ds.fieldIndex(CAMPOS[index.column()]);
        if (f < 0) return {};
        v = ds.rowValues(index.row())[size_t(f)];
    }
    return QString::fromStdString(v.asString());
}

QVariant TModeloLegis::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6)
        return QString::fromUtf8(TITULOS[section]);
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags TModeloLegis::flags(const QModelIndex& index) const {
    // Every cell is editable; setData decides whether a write is accepted.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool TModeloLegis::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    bool feito = false;
    // feito becomes true only after the field is written, so every early return reports false to
    // the view.
    GUARDA([&] {
        plat::ClientDataSet& ds = ed_.cdslegis;
        const int linha = index.row();
        plat::Value v(value.toString().toStdString());
        if (ehData(index.column()) && !leData(value.toString(), v)) return;
        // In Browse, editing a stored row first moves the cursor to it (row 2 means recNo 3) and
        // enters Edit. While a row is being edited or inserted, only that row accepts values.
        if (ds.state() == plat::DataSetState::Browse) {
            if (linha >= ds.recordCount()) return;
            ds.setRecNo(linha + 1);
            ds.edit();
        } else if (linha != linhaEdicao()) {
            return;
        }
        ds.fieldByName(CAMPOS[index.column()]) = v;
        // The whole row is repainted, columns 0 to 5.
        emit dataChanged(this->index(linha, 0), this->index(linha, 5));
        feito = true;
    });
    return feito;
}

// ---- the editors --------------------------------------------------------------------------

QWidget* TEditorLegis::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // The combo lists the first column of each CdSTipoLei row.
    if (index.column() == TIPO) {
        auto* c = new QComboBox(parent);
        plat::ClientDataSet& tipos = ed_.CdSTipoLei;
        if (tipos.active())
            for (int k = 0; k < tipos.recordCount(); ++k)
                c->addItem(QString::fromStdString(tipos.rowValues(k)[0].asString()));
        return c;
    }
    auto* e = new QLineEdit(parent);
    if (ehData(index.column())) e->setInputMask(QString::fromUtf8(TCadLegis::MASCARA_DATA));
    if (index.column() == NUMERO) e->setMaxLength(15);
    if (index.column() == ANO) e->setMaxLength(4);
    if (index.column() == DESCRICAO) e->setMaxLength(255);
    return e;
}

void TEditorLegis::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString texto = index.data(Qt::EditRole).toString();
    if (auto* c = qobject_cast<QComboBox*>(editor))
        c->setCurrentIndex(c->findText(texto));
    else if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(texto);
}

void TEditorLegis::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // With no selection nothing is written, so the stored type stays as it was.
        if (c->currentIndex() >= 0) model->setData(index, c->currentText(), Qt::EditRole);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, e->text(), Qt::EditRole);
    }
}

// ---- the window ---------------------------------------------------------------------------

TFrmCadLegis::TFrmCadLegis(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      legis(modulo(dm)),
      cdslegis(legis.cdslegis) {
    setObjectName("FrmCadLegis");
    setWindowTitle(QString::fromUtf8("Acerto de Legislação"));
    resize(760, 440);

    auto* titulo = new QLabel(QString::fromUtf8("Pesquisa Legislação"));
    titulo->setObjectName("LabelTitulo");
    titulo->setStyleSheet("font-size: 12pt; font-weight: bold;");

    dslegis = new TModeloLegis(legis, this);
    dBGrid1 = new QTableView;
    dBGrid1->setObjectName("dBGrid1");
    dBGrid1->setModel(dslegis);
    // The delegate is parented to the grid and goes with it.
    dBGrid1->setItemDelegate(new TEditorLegis(legis, dBGrid1));
    dBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    dBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected cell start editing it directly.
    dBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    dBGrid1->verticalHeader()->hide();
    plat::colunasInteiras(dBGrid1);

    auto* navegador = new QHBoxLayout;
    // Buttons land in the navigator in call order: first, prior, next, last, insert, delete, post.
    auto botao = [&](QToolButton*& b, const char* nome, const char* texto, const char* dica) {
        b = new QToolButton;
        b->setObjectName(nome);
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        navegador->addWidget(b);
    };
    botao(Primeiro, "Primeiro", "|<", "Primeiro");
    botao(Anterior, "Anterior", "<", "Anterior");
    botao(Proximo, "Proximo", ">", "Próximo");
    botao(Ultimo, "Ultimo", ">|", "Último");
    botao(Inserir, "Inserir", "+", "Inserir");
    botao(Excluir, "Excluir", "-", "Excluir");
    botao(Gravar, "Gravar", "✓", "Gravar");
    navegador->addStretch();

    BtnOk = new QPushButton(QString::fromUtf8("&Confirmar"));
    BtnOk->setObjectName("BtnOk");
    // With autoDefault off, a focused button does not become the dialog's default button.
    BtnOk->setAutoDefault(false);
    BtnCancelar = new QPushButton(QString::fromUtf8("Cancela&r"));
    BtnCancelar->setObjectName("BtnCancelar");
    BtnCancelar->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo);
    raiz->addLayout(navegador);
    raiz->addWidget(dBGrid1, 1);
    raiz->addLayout(botoes);
    conecta();
}

TFrmCadLegis::~TFrmCadLegis() {
    // The grid goes before the register it shows, which is a member.
    delete dBGrid1;
}

void TFrmCadLegis::conecta() {
    CONECTA(BtnOk, &QPushButton::clicked, this, [this] { accept(); });
    CONECTA(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    CONECTA(dBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b) { linhaAtual(a, b); });
    CONECTA(Primeiro, &QToolButton::clicked, this, [this] {
        // Each move posts the pending row first; a refused post leaves the cursor where it is.
        if (gravaEdicao()) vaiPara(0);
    });
    CONECTA(Anterior, &QToolButton::clicked, this, [this] {
        // recNo is 1-based, so recNo - 2 is the previous grid row: recNo 3 goes to row 1. At the
        // first row this gives -1, which vaiPara ignores.
        if (gravaEdicao()) vaiPara(cdslegis.recNo() - 2);
    });
    CONECTA(Proximo, &QToolButton::clicked, this, [this] {
        if (gravaEdicao()) vaiPara(cdslegis.recNo());
    });
    CONECTA(Ultimo, &QToolButton::clicked, this, [this] {
        if (gravaEdicao()) vaiPara(cdslegis.recordCount() - 1);
    });
    CONECTA(Inserir, &QToolButton::clicked, this, [this] {
        if (!gravaEdicao()) return;
        // append enters Insert and atualiza adds the extra row. movendo_ stops linhaAtual from
        // treating the jump to that row as leaving the row being edited.
        cdslegis.append();
        dslegis->atualiza();
        movendo_ = true;
        const QModelIndex nova = dslegis->index(dslegis->linhaEdicao(), TIPO);
        dBGrid1->setCurrentIndex(nova);
        movendo_ = false;
        dBGrid1->setFocus();
        dBGrid1->edit(nova);
    });
    CONECTA(Excluir, &QToolButton::clicked, this, [this] {
        // Remembers the grid row before the delete. With 4 rows, deleting row 3 lands on min(3, 2)
        // = 2.
        const int linha = cdslegis.recNo() - 1;
        try {
            legis.Exclui();
        } catch (...) {
            // The grid is refreshed even when the delete throws, then the error goes on.
            dslegis->atualiza();
            throw;
        }
        dslegis->atualiza();
        vaiPara(std::min(linha, cdslegis.recordCount() - 1));
    });
    CONECTA(Gravar, &QToolButton::clicked, this, [this] {
        // Hands the open editor's text to the model first, so the value being typed is part of the
        // post.
        if (QWidget* w = dBGrid1->indexWidget(dBGrid1->currentIndex()))
            QMetaObject::invokeMethod(dBGrid1, "commitData", Q_ARG(QWidget*, w));
        try {
            cdslegis.post();
        } catch (const plat::SilentAbort&) {
        }
        dslegis->atualiza();
        vaiPara(dslegis->linhaEdicao() >= 0 ? dslegis->linhaEdicao() : cdslegis.recNo() - 1);
    });
}

void TFrmCadLegis::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    GUARDA([this] { FormShow(); });
}

void TFrmCadLegis::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }

void TFrmCadLegis::FormShow() {
    legis.FormShow();
    dslegis->atualiza();
    vaiPara(0);
    dBGrid1->setFocus();
}

void TFrmCadLegis::vaiPara(int linha) {
    // The bound uses the model's row count, which includes the insert row. The dataset cursor is
    // moved only for a stored row while browsing.
    if (linha < 0 || !cdslegis.active() || linha >= dslegis->rowCount()) return;
    movendo_ = true;
    if (linha < cdslegis.recordCount() && cdslegis.state() == plat::DataSetState::Browse) cdslegis.setRecNo(linha + 1);
    // Keeps the current column, or column 0 when there is no current index.
    const int coluna = std::max(0, dBGrid1->currentIndex().column());
    dBGrid1->setCurrentIndex(dslegis->index(linha, coluna));
    movendo_ = false;
}

bool TFrmCadLegis::gravaEdicao() {
    // The typed value reaches the dataset, and the editor is closed before FormClose and the model
    // reset that follows.
    if (QWidget* w = dBGrid1->indexWidget(dBGrid1->currentIndex())) {
        QMetaObject::invokeMethod(dBGrid1, "commitData", Q_ARG(QWidget*, w));
        QMetaObject::invokeMethod(dBGrid1, "closeEditor", Q_ARG(QWidget*, w),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    try {
        // A refusal from TCadLegis::FormClose arrives as SilentAbort; any other exception still
        // refreshes the grid and is rethrown.
        legis.FormClose();
    } catch (const plat::SilentAbort&) {
        // Refused: the row in editing stays current.
        dslegis->atualiza();
        // linhaEdicao may be -1 here, and vaiPara ignores it.
        vaiPara(dslegis->linhaEdicao());
        return false;
    } catch (...) {
        dslegis->atualiza();
        throw;
    }
    dslegis->atualiza();
    return true;
}

void TFrmCadLegis::linhaAtual(const QModelIndex& atual, const QModelIndex&) {
    // Moves made by vaiPara or by Inserir set movendo_ and are skipped.
    if (movendo_ || !cdslegis.active() || !atual.isValid()) return;
    const int alvo = atual.row();
    if (cdslegis.state() != plat::DataSetState::Browse) {
        // Moving between cells of the row in editing does not post it.
        if (alvo == dslegis->linhaEdicao()) return;
        if (!gravaEdicao()) return;
        // After a successful post the insert row is gone, so the target is clamped to the last
        // stored row.
        vaiPara(std::min(alvo, cdslegis.recordCount() - 1));
        return;
    }
    // recNo is 1-based, so grid row 0 is recNo 1.
    if (alvo < cdslegis.recordCount()) cdslegis.setRecNo(alvo + 1);
}

bool TFrmCadLegis::FormClose() { return gravaEdicao(); }

// QDialog's accept and reject both end in done, so each way out posts the row in editing first.
// When FormClose refuses, or GUARDA does not let it finish, fecha stays false and the dialog stays
// open.
void TFrmCadLegis::done(int r) {
    bool fecha = false;
    GUARDA([&] { fecha = FormClose(); });
    if (fecha) QDialog::done(r);
}
