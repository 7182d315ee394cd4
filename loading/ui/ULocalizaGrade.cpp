/*
 * Provides the grid shared by the lookup dialogs and the helpers around it. `TModeloLocaliza`
 * shows a `ClientDataSet`, with money right-aligned and formatted and some columns computed by
 * callbacks. `TPintaLocaliza` paints alternating or highlighted backgrounds, which a per-row hook
 * may recolour, embolden or override. `TGradeLocaliza` keeps the dataset's current record on the
 * selected row and sorts when a header is clicked. It calls `aoMover` after moves and `aoEscolher`
 * on double-click or Enter. Further helpers build the paging buttons, test entity and vínculo
 * values, and run their lookup dialogs.
 */
#include "loading/ui/ULocalizaGrade.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/ui/LocalizaVinculo.h"
#include "app/ui/guarda.h"
#include "platform/ui/colunas.h"

// ---- the model -------------------------------------------------------------------------

TModeloLocaliza::TModeloLocaliza(plat::ClientDataSet* ds, QObject* parent) : plat::DataSetModel(ds, parent), ds_(ds) {}

// Field names are kept by column so that `data()` can find computed columns.
void TModeloLocaliza::colunas(const std::vector<std::pair<std::string, std::string>>& camposETitulos) {
    campos_.clear();
    for (const auto& c : camposETitulos) campos_.push_back(c.first);
    setColumns(camposETitulos);
}

// A later call for the same field replaces the earlier function; it receives the row index.
void TModeloLocaliza::calculado(const std::string& campo, std::function<QString(int)> valor) {
    calculados_[campo] = std::move(valor);
}

// A computed column wins for display text. Otherwise money values are formatted and right-aligned,
// and everything else falls to the base model.
QVariant TModeloLocaliza::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !ds_->active()) return {};
    if (role == Qt::DisplayRole && size_t(index.column()) < campos_.size()) {
        auto it = calculados_.find(campos_[size_t(index.column())]);
        if (it != calculados_.end()) return it->second(index.row());
    }
    if (role == Qt::DisplayRole) {
        const std::string campo = fieldAt(index.column());
        const int f = campo.empty() ? -1 : ds_->fieldIndex(campo);
        if (f >= 0) {
            const plat::Value& v = ds_->rowValues(index.row())[size_t(f)];
            if (v.isMoney()) return FORMATA_VALOR(v.asMoney());
        }
    }
    if (role == Qt::TextAlignmentRole) {
        const std::string campo = fieldAt(index.column());
        const int f = campo.empty() ? -1 : ds_->fieldIndex(campo);
        if (f >= 0 && ds_->rowValues(index.row())[size_t(f)].isMoney()) return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return plat::DataSetModel::data(index, role);
}

// For example, if `toString(2)` gives "-1234567.50", the sign is set aside and commas are inserted
// at positions 4 and then 1. The result is "-1,234,567.50". The loop stops above zero, so "123"
// gets no leading comma; text without a point gets ".00".
QString FORMATA_VALOR(const plat::Money& v) {
    std::string s = v.toString(2);
    std::string sinal;
    if (!s.empty() && s[0] == '-') {
        sinal = "-";
        s.erase(0, 1);
    }
    const size_t ponto = s.find('.');
    std::string inteiro = s.substr(0, ponto), resto = ponto == std::string::npos ? ".00" : s.substr(ponto);
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(size_t(i), ",");
    return QString::fromStdString(sinal + inteiro + resto);
}

// ---- the painting ------------------------------------------------------------------------

QColor TPintaLocaliza::COR(int recNo, bool selecionada, bool focada) {
    // Selected or focused rows share one colour. Other rows alternate by record number, and
    // `paint` passes row + 1, so the first row is odd.
    if (selecionada || focada) return QColor(0xF7, 0xDE, 0x9C);
    return recNo % 2 != 0 ? QColor(0xEF, 0xEF, 0xE6) : QColor(0xF7, 0xF7, 0xEF);
}

void TPintaLocaliza::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selecionada = opt.state & QStyle::State_Selected;
    QColor fundo = COR(index.row() + 1, selecionada, opt.state & QStyle::State_HasFocus);
    Estilo e;
    if (estilo) estilo(index.row(), selecionada, e);
    if (e.fundo) fundo = *e.fundo;
    const QColor fonte = e.fonte ? *e.fonte : QColor(Qt::black);
    painter->fillRect(opt.rect, fundo);
    // The style draws the text only, over the colour just filled.
    opt.backgroundBrush = QBrush(fundo);
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.palette.setColor(QPalette::Text, fonte);
    opt.palette.setColor(QPalette::HighlightedText, fonte);
    opt.font.setBold(e.negrito);
    const QWidget* w = opt.widget;
    QStyle* s = w ? w->style() : QApplication::style();
    s->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

// ---- the grid ------------------------------------------------------------------------------

TGradeLocaliza::TGradeLocaliza(plat::ClientDataSet* ds_, Ordem ordem, QWidget* parent)
    : QTableView(parent), ds(ds_), ordem_(ordem) {
    // The model and the delegate are parented to the grid, which therefore owns them.
    modelo = new TModeloLocaliza(ds, this);
    setModel(modelo);
    pinta = new TPintaLocaliza(this);
    setItemDelegate(pinta);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    plat::colunasInteiras(this);

    CONECTA(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        // Record numbers are 1-based, row 0 being record 1. `movendo_` stops this while
        // `recarrega` sets the selection itself, so `aoMover` runs only once then.
        if (movendo_ || !ds->active() || atual.row() < 0 || atual.row() >= ds->recordCount()) return;
        ds->setRecNo(atual.row() + 1);
        if (aoMover) aoMover();
    });
    CONECTA(this, &QTableView::doubleClicked, this, [this] {
        if (aoEscolher) aoEscolher();
    });
    CONECTA(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) { ordena(coluna); });
}

void TGradeLocaliza::recarrega() {
    movendo_ = true;
    modelo->reload();
    if (ds->active() && !ds->isEmpty()) {
        // Reselects the dataset's current record, keeping the current column, or column 0 when
        // none is current.
        const QModelIndex i = modelo->index(ds->recNo() - 1, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    movendo_ = false;
    if (aoMover) aoMover();
}

// Columns without a dataset field, and memo or blob fields, are left unsorted. `OrdenaGrid` defers
// to `ORDENA_GRID` and shows a descending arrow when the resulting index is descending. The other
// mode always sorts ascending and moves to the first record.
void TGradeLocaliza::ordena(int coluna) {
    if (!ds->active()) return;
    const std::string campo = modelo->fieldAt(coluna);
    const int f = campo.empty() ? -1 : ds->fieldIndex(campo);
    if (f < 0) return;
    // Memo and blob columns are not sorted.
    const plat::FieldType tipo = ds->fieldDefs()[size_t(f)].type;
    if (tipo == plat::FieldType::Text || tipo == plat::FieldType::Blob) return;
    QApplication::processEvents();
    Qt::SortOrder sentido = Qt::AscendingOrder;
    if (ordem_ == Ordem::OrdenaGrid) {
        ORDENA_GRID(ds, campo);
        const plat::IndexDef* i = ds->currentIndex();
        if (i && i->descending) sentido = Qt::DescendingOrder;
    } else {
        ds->setIndexFieldNames(campo);
        ds->first();
    }
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(coluna, sentido);
    recarrega();
}

QColor TGradeLocaliza::corDaCelula(int linha, int coluna) {
    const QRect r = visualRect(modelo->index(linha, coluna));
    // Reads the pixel actually painted, two pixels in from the cell's right edge at its vertical
    // centre.
    const QImage img = viewport()->grab().toImage();
    return img.pixelColor(r.right() - 2, r.center().y());
}

void TGradeLocaliza::keyPressEvent(QKeyEvent* e) {
    // Enter chooses only when both `enterEscolhe` and `aoEscolher` are set; otherwise the table
    // handles it as usual.
    if (enterEscolhe && aoEscolher && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        GUARDA([this] { aoEscolher(); });
        return;
    }
    QTableView::keyPressEvent(e);
}

QHBoxLayout* BOTOES_PAGINA(TGradeLocaliza* grade, QPushButton*& primeiro, QPushButton*& anterior, QPushButton*& proximo,
                           QPushButton*& ultimo, const char* nomes[4]) {
    auto* l = new QHBoxLayout;
    // The caller's pointers are written through, so its members hold the new buttons.
    QPushButton** botoes[4] = {&primeiro, &anterior, &proximo, &ultimo};
    const char* textos[4] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        *botoes[i] = new QPushButton(textos[i]);
        (*botoes[i])->setObjectName(nomes[i]);
        (*botoes[i])->setAutoDefault(false);
        (*botoes[i])->setFixedWidth(36);
        l->addWidget(*botoes[i]);
        // `i` is captured by value, so each button keeps its own move. After the move, the grid
        // reloads to show the new record.
        CONECTA(*botoes[i], &QPushButton::clicked, grade, [grade, i] {
            plat::ClientDataSet* ds = grade->ds;
            if (!ds->active()) return;
            if (i == 0) ds->first();
            if (i == 1) ds->prior();
            if (i == 2) ds->next();
            if (i == 3) ds->last();
            grade->recarrega();
        });
    }
    // Widgets the caller adds afterwards sit to the right of this stretch.
    l->addStretch();
    return l;
}

// ---- the entity and vínculo fields ------------------------------------------------------

bool EMPRESA_EXISTE(TDM& dm, const std::string& texto) {
    // Empty, non-digit, or ten or more characters returns false without a query. At most nine
    // digits, so `stoll` always fits.
    if (texto.empty() || texto.size() >= 10 || texto.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return !dm.Conexao.database()
                .select("select nome from TABEMPRESA where empresa = ?", {int64_t(std::stoll(texto))})
                .empty();
}

// Without a code, only the group is tested as a prefix; with one, both group and code are matched
// as prefixes in `VINCODIGO`.
bool VINCULO_EXISTE(TDM& dm, const std::string& grupo, const std::optional<std::string>& codigo) {
    plat::Database& db = dm.Conexao.database();
    if (!codigo)
        return !db.select("select vingrupo from VINGRUPO where vingrupo LIKE CAST(? AS VARCHAR(100))", {grupo + "%"})
                    .empty();
    return !db.select("select vincodigo from VINCODIGO where vingrupo LIKE CAST(? AS VARCHAR(100)) and "
                      "vincodigo LIKE CAST(? AS VARCHAR(100))",
                      {grupo + "%", *codigo + "%"})
                .empty();
}

std::optional<std::string> ESCOLHE_EMPRESA(QWidget* pai, TDM* dm) {
    TFrmPesquisaEmpresa e(pai, dm);
    // The global points at the local dialog only while it runs.
    FrmPesquisaEmpresa = &e;
    std::optional<std::string> r;
    // Returns a value only after result 1 with a current row; otherwise it is empty.
    if (e.exec() == 1 && e.cdsLocEmpresa.active() && !e.cdsLocEmpresa.isEmpty())
        r = e.cdsLocEmpresa.fieldByName("EMPRESA").asString();
    FrmPesquisaEmpresa = nullptr;
    return r;
}

std::optional<TVinculoEscolhido> ESCOLHE_VINCULO(QWidget* pai, TDM* dm) {
    TFrmPesquisaVinculo v(pai, dm);
    FrmPesquisaVinculo = &v;
    // Result 1 with a current row is required, as for entities.
    if (v.exec() != 1 || !v.cdsLocVinculo.active() || v.cdsLocVinculo.isEmpty()) return std::nullopt;
    return TVinculoEscolhido{v.cdsLocVinculo.fieldByName("VINGRUPO").asString(),
                             v.cdsLocVinculo.fieldByName("VINCODIGO").asString(),
                             v.cdsLocVinculo.fieldByName("VINGRUPONOME").asString(),
                             v.cdsLocVinculo.fieldByName("VINCODIGONOME").asString()};
}
