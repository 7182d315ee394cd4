/*
 * Builds the initial-configuration window: folder fields, an editable SIAFI combo, a button for
 * the Rezere parameters, and three tabs of grids for entities, budget units and executing units.
 * TConfiguracoesIniciais, held in `config_`, owns the settings and the three datasets; each grid
 * is a TModeloGrade whose CODREZERE edits are written through GRAVA_CODIGO. FormShow replaces
 * `config_`, loads the settings into the fields and reloads every grid; FormClose copies the
 * folder fields back and calls GRAVA. The grid's current cell and the dataset's record are kept in
 * step both ways: currentRowChanged moves the record, and seleciona moves the cell after reloads,
 * sorting and edits.
 */
#include "app/ui/UPath.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/siafi.h"
#include "app/ui/Uparametrosrezere.h"
#include "app/ui/grade_rezere.h"
#include "app/ui/guarda.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/ui/colunas.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Builds a dark header strip label with the given text and object name, used for the window title
// bar and the grid section bar.
QLabel* barra(const char* texto, const char* nome) {
    auto* l = new QLabel(QString::fromUtf8(texto));
    l->setObjectName(nome);
    l->setStyleSheet("background: #3c4a5a; color: white; font-weight: bold; padding: 5px;");
    return l;
}

QLabel* rotulo(const char* texto) { return new QLabel(QString::fromUtf8(texto)); }

// The grids' columns: the code the product uses, the name, the court's code.
const char* const kCodigoZorv[] = {"EMPRESA", "UO", "CODLO"};

}  // namespace

// `config_` exists from construction on, because montaGrade builds each grid's model on one of its
// datasets.
Tfrmpath::Tfrmpath(QWidget* parent) : QWidget(parent), config_(std::make_unique<TConfiguracoesIniciais>(*DM)) {
    setObjectName("frmpath");
    setWindowTitle(QString::fromUtf8("Configurações Iniciais"));
    // No border icons: the main window's close button is how it is left.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montaTela();
}

Tfrmpath::~Tfrmpath() = default;

void Tfrmpath::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    Cabecalho = barra("Configurações Iniciais", "Cabecalho");
    // The style sheet is extended rather than replaced, so the title keeps barra's colours and
    // padding and only gets a larger font.
    Cabecalho->setStyleSheet(Cabecalho->styleSheet() + " font-size: 13pt;");
    raiz->addWidget(Cabecalho);

    auto* campos = new QGridLayout;
    campos->addWidget(rotulo("Caminho da Pasta onde os arquivos XML serão salvos..."), 0, 0, 1, 2);
    rzcaminho = new QLineEdit;
    rzcaminho->setObjectName("rzcaminho");
    RzBitBtn1 = new QPushButton("...");
    RzBitBtn1->setObjectName("RzBitBtn1");
    campos->addWidget(rzcaminho, 1, 0);
    campos->addWidget(RzBitBtn1, 1, 1);

    campos->addWidget(rotulo("Caminho do arquivo do coletor (AMBIENTE DE PRODUÇÃO) ..."), 2, 0, 1, 2);
    Rzcaminhofile2 = new QLineEdit;
    Rzcaminhofile2->setObjectName("Rzcaminhofile2");
    RzBitBtn3 = new QPushButton("...");
    RzBitBtn3->setObjectName("RzBitBtn3");
    campos->addWidget(Rzcaminhofile2, 3, 0);
    campos->addWidget(RzBitBtn3, 3, 1);
    // The test collector's folder is kept from show to close, not shown.
    Rzcaminhofile = new QLineEdit(this);
    Rzcaminhofile->setObjectName("Rzcaminhofile");
    Rzcaminhofile->hide();

    campos->addWidget(rotulo("Código do Municipio definido pelo SIAFI"), 4, 0, 1, 2);
    SIAFI = new QComboBox;
    SIAFI->setObjectName("SIAFI");
    // The combo is editable, but NoInsert means typed text never becomes a list item; typed text
    // reaches the engine through SIAFIDigitado instead.
    SIAFI->setEditable(true);
    SIAFI->setInsertPolicy(QComboBox::NoInsert);
    QFont mono("Courier New");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    SIAFI->setFont(mono);
    for (const std::string& item : LISTA_SIAFI()) SIAFI->addItem(q(item));
    // The combo starts with no item selected; FormShow then sets the loaded position.
    SIAFI->setCurrentIndex(-1);
    SIAFI->setMaxVisibleItems(20);
    campos->addWidget(SIAFI, 5, 0);
    campos->setColumnStretch(0, 1);
    raiz->addLayout(campos);
    RzBitBtn4 = new QPushButton(QString::fromUtf8("Parâmetros do Rezere"));
    RzBitBtn4->setObjectName("RzBitBtn4");
    auto* linhaBotao = new QHBoxLayout;
    linhaBotao->addWidget(RzBitBtn4);
    linhaBotao->addStretch();
    raiz->addLayout(linhaBotao);

    BarraGrades = barra("Relação das Entidades e Unidades do ZORV com o cadastro de Entidades definido pelo Tribunal.",
                        "BarraGrades");
    raiz->addWidget(BarraGrades);
    RzPageControl1 = new QTabWidget;
    RzPageControl1->setObjectName("RzPageControl1");
    TabEntidade = new QWidget;
    TabEntidade->setObjectName("TabEntidade");
    TabUo = new QWidget;
    TabUo->setObjectName("TabUo");
    TabUe = new QWidget;
    TabUe->setObjectName("TabUe");
    DBGrid2 = montaGrade(TConfiguracoesIniciais::ENTIDADE, "DBGrid2", kCodigoZorv[0]);
    DBGrid1 = montaGrade(TConfiguracoesIniciais::UNIDADE_ORCAMENTARIA, "DBGrid1", kCodigoZorv[1]);
    DBGrid3 = montaGrade(TConfiguracoesIniciais::UNIDADE_EXECUTORA, "DBGrid3", kCodigoZorv[2]);
    const std::pair<QWidget*, QTableView*> abas[] = {{TabEntidade, DBGrid2}, {TabUo, DBGrid1}, {TabUe, DBGrid3}};
    // Each tab page gets a margin-free layout holding only its grid.
    for (auto [aba, gradeDaAba] : abas) {
        auto* l = new QVBoxLayout(aba);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(gradeDaAba);
    }
    RzPageControl1->addTab(TabEntidade, "ENTIDADE");
    RzPageControl1->addTab(TabUo, QString::fromUtf8("UNIDADE ORÇAMENTÁRIA"));
    RzPageControl1->addTab(TabUe, "UNIDADE EXECUTORA");
    raiz->addWidget(RzPageControl1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The action's text starts as PERMITIR; PopupMenu1Popup replaces it before every showing.
    POPACAO = PopupMenu1->addAction(QString::fromUtf8(TConfiguracoesIniciais::PERMITIR));
    POPACAO->setObjectName("POPACAO");
    // Only the entity grid offers the context menu.
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);

    // The two "..." buttons are made exactly as wide as their text plus 24 pixels, so the line
    // edits take the rest of the row.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn3}) b->setFixedWidth(b->fontMetrics().horizontalAdvance("...") + 24);
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, &Tfrmpath::RzBitBtn1Click);
    CONECTA(RzBitBtn3, &QPushButton::clicked, this, &Tfrmpath::RzBitBtn3Click);
    CONECTA(RzBitBtn4, &QPushButton::clicked, this, &Tfrmpath::RzBitBtn4Click);
    CONECTA(RzPageControl1, &QTabWidget::currentChanged, this, &Tfrmpath::RzPageControl1Change);
    CONECTA(POPACAO, &QAction::triggered, this, &Tfrmpath::POPACAOClick);
    // A text change (typed, or an item's text put in) comes before the
    // choice that may follow it: an item picked again after typing is
    // chosen again through `activated`.
    CONECTA(SIAFI, &QComboBox::editTextChanged, this, &Tfrmpath::SIAFIDigitado);
    // When a pick changes the index, both this signal and `activated` arrive, so ESCOLHE_SIAFI can
    // receive the same position twice.
    CONECTA(SIAFI, &QComboBox::currentIndexChanged, this, &Tfrmpath::SIAFIEscolhido);
    CONECTA(SIAFI, &QComboBox::activated, this, &Tfrmpath::SIAFIEscolhido);
    CONECTA(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click on a cell first makes that cell current, which also moves the dataset's
        // record; on empty space the current row stays. The menu opens only when PopupMenu1Popup
        // finds a caption.
        const QModelIndex i = DBGrid2->indexAt(pos);
        if (i.isValid()) DBGrid2->setCurrentIndex(i);
        if (PopupMenu1Popup()) PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(pos));
    });
}

// Builds one tab's grid over `config_`'s dataset for `aba`, shows the tab's own code field plus
// NOME and CODREZERE, and stores the model in the member for that tab.
QTableView* Tfrmpath::montaGrade(int aba, const char* nome, const char* campoCodigo) {
    plat::ClientDataSet& ds = config_->DATASET(aba);
    auto* g = new QTableView;
    g->setObjectName(nome);
    // The dataset is looked up through `config_` when an edit happens, not when the grid is built.
    // `gravou` starts false, so the model gets true only when GRAVA_CODIGO returned true.
    auto grava = [this, aba](int recNo, const std::string& texto) {
        bool gravou = false;
        GUARDA([&] { gravou = config_->GRAVA_CODIGO(config_->DATASET(aba), recNo, texto); });
        // The edited row may have moved in the grid's order.
        seleciona(aba);
        return gravou;
    };
    auto* m = new TModeloGrade(&ds, "CODREZERE", grava, g);
    m->setColumns({{campoCodigo, "COD.ZORV"}, {"NOME", "NOME"}, {"CODREZERE", "COD.REZERE"}});
    g->setModel(m);
    g->setItemDelegate(new TPintaGrade(g));
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The row height is the font height plus 6 pixels.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setSectionsClickable(true);
    // The name gives way when the window is narrow, the codes stay whole.
    plat::colunasInteiras(g, 1);
    // Only the three known tab values are passed in, so anything other than the first two stores
    // its model as DS_UE.
    if (aba == TConfiguracoesIniciais::ENTIDADE) DsEntidade = m;
    else if (aba == TConfiguracoesIniciais::UNIDADE_ORCAMENTARIA) DS_UO = m;
    else DS_UE = m;
    CONECTA(g->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, aba](int coluna) { TitleClick(aba, coluna); });
    // The dataset's current row follows the grid's, as a data-aware grid does.
    CONECTA(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, aba](const QModelIndex& atual) {
                plat::ClientDataSet& d = config_->DATASET(aba);
                // Invalid indexes, a closed dataset and rows past recordCount are ignored; row 0
                // becomes recNo 1.
                if (atual.isValid() && d.active() && atual.row() < d.recordCount()) d.setRecNo(atual.row() + 1);
            });
    return g;
}

// Unknown tab values fall back to the entity grid, as modelo falls back to its model.
QTableView* Tfrmpath::grade(int aba) const {
    switch (aba) {
        case TConfiguracoesIniciais::UNIDADE_ORCAMENTARIA: return DBGrid1;
        case TConfiguracoesIniciais::UNIDADE_EXECUTORA: return DBGrid3;
        default: return DBGrid2;
    }
}

TModeloGrade* Tfrmpath::modelo(int aba) const {
    switch (aba) {
        case TConfiguracoesIniciais::UNIDADE_ORCAMENTARIA: return DS_UO;
        case TConfiguracoesIniciais::UNIDADE_EXECUTORA: return DS_UE;
        default: return DsEntidade;
    }
}

void Tfrmpath::recarrega(int aba) {
    modelo(aba)->reload();
    seleciona(aba);
}

// Moves the grid's current cell to the dataset's record, keeping the cursor's column (column 0 if
// none). Example: recNo 5 with the cursor in column 2 gives index (4,2). Nothing happens on a
// closed or empty dataset or when the cell is already there.
void Tfrmpath::seleciona(int aba) {
    plat::ClientDataSet& ds = config_->DATASET(aba);
    QTableView* g = grade(aba);
    if (!ds.active() || ds.isEmpty()) return;
    const QModelIndex atual = g->currentIndex();
    const QModelIndex novo = g->model()->index(ds.recNo() - 1, atual.isValid() ? atual.column() : 0);
    if (novo != atual) g->setCurrentIndex(novo);
}

// ---------------------------------------------------------------------------
// Show and close

void Tfrmpath::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only show events sent by the application reload; spontaneous ones from the window system,
    // such as restoring a minimised window, keep what is on screen.
    if (!e->spontaneous()) GUARDA([this] { FormShow(); });
}

void Tfrmpath::closeEvent(QCloseEvent* e) {
    // The settings are written before the close goes ahead, and the close is always accepted.
    GUARDA([this] { FormClose(); });
    e->accept();
}

void Tfrmpath::FormShow() {
    {
        // Choosing the tab is no tab change: its dataset is reopened below.
        const QSignalBlocker semSinal(RzPageControl1);
        RzPageControl1->setCurrentIndex(TConfiguracoesIniciais::ENTIDADE);
    }
    // A fresh engine on every show, so the settings and datasets are read again rather than taken
    // from the last session.
    config_ = std::make_unique<TConfiguracoesIniciais>(*DM);
    const TConfiguracoes& c = config_->CARREGA();
    rzcaminho->setText(q(c.rzcaminho));
    Rzcaminhofile->setText(q(c.Rzcaminhofile));
    Rzcaminhofile2->setText(q(c.Rzcaminhofile2));
    {
        // Showing what was loaded is no choice of the user's.
        const QSignalBlocker semSinal(SIAFI);
        // A position of -1 leaves no item selected; the text is then set by hand on the next line.
        SIAFI->setCurrentIndex(c.SIAFI_ITEM);
        // A hand-typed text stays when no list item is selected.
        if (c.SIAFI_ITEM < 0) SIAFI->setEditText(q(c.SIAFI));
    }
    // All three tabs are reloaded, each put on its dataset's current record, whichever tab is
    // shown.
    for (int aba : {TConfiguracoesIniciais::ENTIDADE, TConfiguracoesIniciais::UNIDADE_ORCAMENTARIA,
                    TConfiguracoesIniciais::UNIDADE_EXECUTORA})
        recarrega(aba);
}

void Tfrmpath::FormClose() {
    // The SIAFI text and position are the engine's already (SIAFIEscolhido,
    // SIAFIDigitado).
    TConfiguracoes& c = config_->ATUAIS();
    c.rzcaminho = rzcaminho->text().toStdString();
    c.Rzcaminhofile = Rzcaminhofile->text().toStdString();
    c.Rzcaminhofile2 = Rzcaminhofile2->text().toStdString();
    config_->GRAVA();
    // The field is filled again from `c.rzcaminho` as it stands after GRAVA.
    rzcaminho->setText(q(c.rzcaminho));
}

// The position goes to the engine unchanged, -1 included.
void Tfrmpath::SIAFIEscolhido(int posicao) { config_->ESCOLHE_SIAFI(posicao); }

void Tfrmpath::SIAFIDigitado(const QString& texto) { config_->DIGITA_SIAFI(texto.toStdString()); }

// ---------------------------------------------------------------------------
// Buttons

void Tfrmpath::RzBitBtn1Click() {
    const std::optional<std::string> pasta =
        plat::prompts().chooseFolder("Selecione a Pasta onde os arquivos XML serão salvos",
                                     plat::localPath(rzcaminho->text().toStdString()));
    // A cancelled dialog changes nothing; the dialog opens at the local form of the current text,
    // and the field gets PASTA_ESCOLHIDA of the chosen folder.
    if (pasta) rzcaminho->setText(q(TConfiguracoesIniciais::PASTA_ESCOLHIDA(*pasta)));
}

void Tfrmpath::RzBitBtn3Click() {
    const std::optional<std::string> arquivo =
        plat::prompts().openFile("Abrir", "*.bat (*.bat)", plat::localPath("C:\\Rezere\\") + "*.bat");
    // The field gets PASTA_DO_ARQUIVO of the chosen .bat file, not the dialog's return as it is.
    if (arquivo) Rzcaminhofile2->setText(q(TConfiguracoesIniciais::PASTA_DO_ARQUIVO(*arquivo)));
}

void Tfrmpath::RzBitBtn4Click() {
    // The parameters dialog is modal and lives only for this call.
    TFrmParametrosRezere parametros(this);
    parametros.exec();
}

// ---------------------------------------------------------------------------
// Grids

void Tfrmpath::RzPageControl1Change(int aba) {
    // The newly shown tab's dataset is reopened before its grid reloads; FormShow's own tab choice
    // sends no signal and reloads all tabs itself.
    config_->REABRE(aba);
    recarrega(aba);
}

void Tfrmpath::TitleClick(int aba, int coluna) {
    plat::ClientDataSet& ds = config_->DATASET(aba);
    // The clicked column is mapped to its field name through the model; a name the dataset does
    // not know gives -1 and the click is ignored.
    const std::string campo = modelo(aba)->fieldAt(coluna);
    const int i = ds.fieldIndex(campo);
    if (i < 0) return;
    // Memo and blob columns are not sorted.
    const plat::FieldType tipo = ds.fieldDefs()[size_t(i)].type;
    if (tipo == plat::FieldType::Text || tipo == plat::FieldType::Blob) return;
    // After sorting, the model is reloaded and the cursor put back on the dataset's current record
    // wherever the sort left it.
    ORDENA_GRID(&ds, campo);
    modelo(aba)->reload();
    seleciona(aba);
}

bool Tfrmpath::PopupMenu1Popup() {
    const std::optional<std::string> caption = config_->CAPTION_POPACAO();
    // With no caption from the engine the menu is not shown at all.
    if (!caption) return false;
    POPACAO->setText(q(*caption));
    return true;
}

void Tfrmpath::POPACAOClick() {
    // Only the entity tab's data is affected, so only its model is reloaded and reselected.
    config_->ALTERNA_GERA_REZERE();
    DsEntidade->reload();
    seleciona(TConfiguracoesIniciais::ENTIDADE);
}
