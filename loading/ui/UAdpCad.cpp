/*
 * A search dialog over one table's rows. PREPARA must run first: it loads the table's column names
 * into the combo and lists every row through relaciona_reenvio::PESQUISA. "Localizar" reruns that
 * query with the chosen column and typed text. CdsPesquisa holds the rows and DspPesquisa shows
 * them in DBGrid1; moving the grid's current row moves the data set's record. CODIGO_ATUAL reads
 * the chosen row's CODIGO, and TPintaReenvio paints the grid's cells.
 */
#include "loading/ui/UAdpCad.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "loading/RelacionaReenvio.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/colunas.h"
#include "platform/quietly.h"

// Global pointer to an open instance. The destructor clears it only when it still points at that
// instance.
TFrmAdpCad* FrmAdpCad = nullptr;

// recNo is 1-based, so grid row 0 arrives as recNo 1, which is odd and gets the first shade. Row 1
// arrives as 2 and gets the second shade. Selection or focus overrides the parity.
QColor TPintaReenvio::COR(int recNo, bool selecionada, bool focada) {
    if (selecionada || focada) return QColor(247, 222, 156);
    return recNo % 2 ? QColor(239, 239, 230) : QColor(247, 247, 239);
}

void TPintaReenvio::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const bool selecionada = o.state & QStyle::State_Selected;
    const bool focada = o.state & QStyle::State_HasFocus;
    // Drawn here rather than by the base class, which would take the model's
    // own shade back.
    o.backgroundBrush = COR(index.row() + 1, selecionada, focada);
    // Both flags are cleared after the colour is chosen, so the style does not paint its own
    // highlight over the brush.
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.palette.setColor(QPalette::Text, Qt::black);
    // Falls back to the application style when the option carries no widget.
    QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
}

// A null dm falls back to the global DM.
TFrmAdpCad::TFrmAdpCad(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dm_(dm ? dm : DM) {
    setObjectName("FrmAdpCad");
    setWindowTitle("FrmAdpCad");
    resize(760, 460);
    // Without a data module the data set is left with no connection.
    if (dm_) CdsPesquisa.connection = &dm_->Conexao;

    RzCampo = new QComboBox;
    RzCampo->setObjectName("RzCampo");
    RzCampo->setEditable(false);
    Edit1 = new QLineEdit;
    Edit1->setObjectName("Edit1");
    RzBitBtn3 = new QPushButton(QString::fromUtf8("Localizar"));
    RzBitBtn3->setObjectName("RzBitBtn3");
    RzBitBtn1 = new QPushButton(QString::fromUtf8("Confirmar"));
    RzBitBtn1->setObjectName("RzBitBtn1");
    BitBtn2 = new QPushButton(QString::fromUtf8("Fechar"));
    BitBtn2->setObjectName("BitBtn2");

    DspPesquisa = new plat::DataSetModel(&CdsPesquisa, this);
    DspPesquisa->setObjectName("DspPesquisa");
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(DspPesquisa);
    DBGrid1->setItemDelegate(new TPintaReenvio(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    plat::colunasInteiras(DBGrid1);

    auto* busca = new QHBoxLayout;
    auto* lTag = new QLabel("Tag");
    lTag->setBuddy(RzCampo);
    auto* lDesc = new QLabel(QString::fromUtf8("Descrição"));
    lDesc->setBuddy(Edit1);
    busca->addWidget(lTag);
    busca->addWidget(RzCampo, 1);
    busca->addWidget(lDesc);
    busca->addWidget(Edit1, 2);
    busca->addWidget(RzBitBtn3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(RzBitBtn1);
    botoes->addWidget(BitBtn2);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(busca);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(botoes);

    CONECTA(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    CONECTA(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Grid rows are 0-based and record numbers 1-based. A cleared index (row -1) or a row past
    // recordCount leaves the record where it was.
    CONECTA(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (CdsPesquisa.active() && atual.row() >= 0 && atual.row() < CdsPesquisa.recordCount())
                    CdsPesquisa.setRecNo(atual.row() + 1);
            });
    // Centres the dialog on the primary screen's available area, when a primary screen exists.
    if (QScreen* tela = QGuiApplication::primaryScreen()) move(tela->availableGeometry().center() - rect().center());
}

TFrmAdpCad::~TFrmAdpCad() {
    // The data set is closed under plat::quietly before the members are destroyed.
    plat::quietly([&] { CdsPesquisa.close(); });
    if (FrmAdpCad == this) FrmAdpCad = nullptr;
}

void TFrmAdpCad::recarrega() {
    DspPesquisa->reload();
    // Selecting cell (0,0) fires currentRowChanged, which puts the data set on record 1. An empty
    // result leaves no current row, and CODIGO_ATUAL then returns none.
    if (!CdsPesquisa.isEmpty()) DBGrid1->setCurrentIndex(DspPesquisa->index(0, 0));
}

void TFrmAdpCad::PREPARA(const std::string& TABELA) {
    tabela = TABELA;
    colunas_ = relaciona_reenvio::COLUNAS(dm_->Conexao.database(), tabela);
    RzCampo->clear();
    for (const std::string& c : colunas_) RzCampo->addItem(QString::fromStdString(c));
    // Index -1 leaves no column chosen. A "Localizar" before any choice therefore passes an empty
    // column name.
    RzCampo->setCurrentIndex(-1);
    // An empty column and an empty text give the first, unfiltered listing.
    relaciona_reenvio::PESQUISA(CdsPesquisa, tabela, colunas_, "", "");
    recarrega();
}

void TFrmAdpCad::RzBitBtn3Click() {
    relaciona_reenvio::PESQUISA(CdsPesquisa, tabela, colunas_, RzCampo->currentText().toStdString(),
                                Edit1->text().toStdString());
    recarrega();
}

void TFrmAdpCad::BitBtn2Click() { reject(); }

// Uses the grid's row as a direct index into rowValues rather than the data set's current record.
// Also returns none when the result has no CODIGO column.
std::optional<plat::Value> TFrmAdpCad::CODIGO_ATUAL() const {
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!CdsPesquisa.active() || CdsPesquisa.isEmpty() || !atual.isValid()) return std::nullopt;
    const int i = CdsPesquisa.fieldIndex("CODIGO");
    if (i < 0) return std::nullopt;
    return CdsPesquisa.rowValues(atual.row())[size_t(i)];
}
