/*
 * The "Editor de Xml" dialog has two tabs. On the edit tab, the file path comes from the editable
 * combo (filled with recent files on the first show), from the open-file dialog or from a picked
 * item. btnLoadClick checks the path with TEditorXml::VERIFICA_ABERTURA, loads it into the text
 * view behind a wait panel and fills the status bar from ESTADO_ANALISE. Search, schema validation
 * and the data report all work on the combo's text. The view tab can be entered only when that
 * text names a local file; it then reads a TArvoreXml and builds tree items lazily. Each item
 * stores its node number and a flag telling whether its children exist. Two buttons launch
 * external tools.
 */
#include "app/ui/XmlEditForm.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/relatorio_xml.h"
#include "app/rotinas.h"
#include "app/ui/Aguarde.h"
#include "app/ui/guarda.h"
#include "app/ui/visualiza_dados.h"
#include "platform/prompts.h"
#include "platform/textbuffer.h"
#include "platform/ui/xmltextview.h"

// A QPointer, so it reads null once the dialog is destroyed; the constructor points it at the
// newest instance.
QPointer<TFormXmlEdit> FormXmlEdit;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Item data roles: the node number in the TArvoreXml, and whether the item's children have already
// been created.
constexpr int kPapelNo = Qt::UserRole;
constexpr int kPapelFilhosFeitos = Qt::UserRole + 1;

QPushButton* botao(const char* nome, const char* texto, const char* dica = nullptr) {
    auto* b = new QPushButton(QString::fromUtf8(texto));
    b->setObjectName(nome);
    if (dica) b->setToolTip(QString::fromUtf8(dica));
    // No button answers Enter: Enter in the search box searches.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// An icon-only, auto-raised button using one of the style's standard icons.
QToolButton* botaoPlano(const char* nome, QStyle::StandardPixmap icone, const char* dica) {
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setAutoRaise(true);
    b->setIcon(b->style()->standardIcon(icone));
    b->setToolTip(QString::fromUtf8(dica));
    return b;
}

}  // namespace

TFormXmlEdit::TFormXmlEdit(QWidget* owner) : QDialog(owner) {
    FormXmlEdit = this;
    setObjectName("FormXmlEdit");
    setWindowTitle("Editor de Xml");
    setModal(true);
    montaTela();
}

TFormXmlEdit::~TFormXmlEdit() = default;

void TFormXmlEdit::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    PanelTitulo = new QLabel("Editor de XML");
    PanelTitulo->setObjectName("PanelTitulo");
    PanelTitulo->setStyleSheet("background: #202830; color: white; font-size: 14pt; font-weight: bold; padding: 8px;");
    raiz->addWidget(PanelTitulo);

    // The hidden tool bar: only the open operation is used, by the other controls.
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    btnLoad = ToolBar1->addAction("&Abrir");
    btnLoad->setObjectName("btnLoad");
    btnSave = ToolBar1->addAction("&Salvar");
    btnSave->setObjectName("btnSave");
    ToolButton1 = ToolBar1->addAction("Refresh");
    ToolButton1->setObjectName("ToolButton1");
    btndestrava = ToolBar1->addAction("Destrava");
    btndestrava->setObjectName("btndestrava");
    ToolBar1->hide();

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    raiz->addWidget(PageControl1, 1);

    // --- "Editar XML" ---------------------------------------------------------
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* editar = new QVBoxLayout(TabSheet1);

    auto* linhaArquivo = new QHBoxLayout;
    EditXmlFile = new QComboBox;
    EditXmlFile->setObjectName("EditXmlFile");
    EditXmlFile->setEditable(true);
    // With NoInsert, typed paths never become list items; the list holds only the recent files set
    // in FormShow.
    EditXmlFile->setInsertPolicy(QComboBox::NoInsert);
    EditXmlFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    EditXmlFile->setMinimumContentsLength(40);
    BitBtn1 = botaoPlano("BitBtn1", QStyle::SP_DirOpenIcon, "Localiza Arquivo XML");
    BitBtn2 = botao("BitBtn2", "Validar", "Valida Arquivo XML conforme o \"Schema\"");
    BitBtn3 = botao("BitBtn3", "Visualizar dados", "Visualiza os Dados do XML");
    BtnCompara = botao("BtnCompara", "Analisador de Saldos");
    RzBitBtn1 = botao("RzBitBtn1", "Comparar 2 XMLs", "Compara XMLs do mesmo mês");
    BitBtn4 = botao("BitBtn4", "Salvar");
    BitBtn4->hide();
    linhaArquivo->addWidget(EditXmlFile, 1);
    linhaArquivo->addWidget(BitBtn1);
    linhaArquivo->addWidget(BitBtn2);
    linhaArquivo->addWidget(BitBtn3);
    linhaArquivo->addWidget(BtnCompara);
    linhaArquivo->addWidget(RzBitBtn1);
    linhaArquivo->addWidget(BitBtn4);
    editar->addLayout(linhaArquivo);

    auto* linhaBusca = new QHBoxLayout;
    auto* rotuloBusca = new QLabel("Localizar Palavra ");
    Edit1 = new QLineEdit;
    Edit1->setObjectName("Edit1");
    BTNCONSULTA = botaoPlano("BTNCONSULTA", QStyle::SP_FileDialogContentsView, "Localiza Texto no Arquivo XML");
    linhaBusca->addWidget(rotuloBusca);
    linhaBusca->addWidget(Edit1);
    linhaBusca->addWidget(BTNCONSULTA);
    linhaBusca->addStretch();
    editar->addLayout(linhaBusca);

    MemoXml = new plat::XmlTextView;
    MemoXml->setObjectName("MemoXml");
    editar->addWidget(MemoXml, 1);

    xmlBar = new QStatusBar;
    xmlBar->setObjectName("xmlBar");
    xmlBar->setSizeGripEnabled(false);
    // Panels 0 and 1 (caret position, first analysis text) are fixed at 70 pixels. Panel 2 is at
    // least 500 pixels and takes the remaining width.
    const int larguras[3] = {70, 70, 500};
    for (int i = 0; i < 3; ++i) {
        xmlBarPanels[i] = new QLabel;
        xmlBarPanels[i]->setObjectName(QString("xmlBarPanel%1").arg(i));
        xmlBarPanels[i]->setMinimumWidth(larguras[i]);
        if (i < 2) xmlBarPanels[i]->setFixedWidth(larguras[i]);
        xmlBar->addWidget(xmlBarPanels[i], i == 2 ? 1 : 0);
    }
    editar->addWidget(xmlBar);
    PageControl1->addTab(TabSheet1, "Editar XML");

    // --- "Ver XML" ----------------------------------------------------------------
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    auto* ver = new QVBoxLayout(TabSheet2);
    auto* linhaVer = new QHBoxLayout;
    linhaVer->addWidget(new QLabel("Arquivo Selecionado:"));
    lblArquivo = new QLabel("...");
    lblArquivo->setObjectName("lblArquivo");
    lblArquivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linhaVer->addWidget(lblArquivo, 1);
    BitBtn5 = botao("BitBtn5", "Refresh");
    linhaVer->addWidget(BitBtn5);
    ver->addLayout(linhaVer);
    XmlBrowser = new QTreeWidget;
    XmlBrowser->setObjectName("XmlBrowser");
    XmlBrowser->setHeaderHidden(true);
    XmlBrowser->setColumnCount(1);
    XmlBrowser->setUniformRowHeights(true);
    XmlBrowser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sizing to contents without stretching the last section lets long labels widen the column, so
    // they are not cut to the view's width.
    XmlBrowser->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    XmlBrowser->header()->setStretchLastSection(false);
    // The filter watches focus entering the tree; see eventFilter.
    XmlBrowser->installEventFilter(this);
    ver->addWidget(XmlBrowser, 1);
    PageControl1->addTab(TabSheet2, "Ver XML");

    resize(1000, 680);

    CONECTA(btnLoad, &QAction::triggered, this, [this] { btnLoadClick(); });
    CONECTA(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    // An editable combo emits textActivated both when an item is picked and when Enter is pressed
    // in its edit, so both load the file.
    CONECTA(EditXmlFile, &QComboBox::textActivated, this, [this](const QString& t) { EditXmlFileClick(t); });
    CONECTA(MemoXml, &plat::XmlTextView::caretMoved, this,
            [this](qint64 l, qint64 c) { MemoXmlCaret(l, c); });
    CONECTA(MemoXml, &plat::XmlTextView::findNextRequested, this, [this] { BTNCONSULTAClick(); });
    CONECTA(Edit1, &QLineEdit::returnPressed, this, [this] { BTNCONSULTAClick(); });
    CONECTA(BTNCONSULTA, &QToolButton::clicked, this, [this] { BTNCONSULTAClick(); });
    CONECTA(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    CONECTA(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    CONECTA(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    CONECTA(BtnCompara, &QPushButton::clicked, this, [this] { BtnComparaClick(); });
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    CONECTA(XmlBrowser, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { criaFilhos(i); });
    CONECTA(PageControl1, &QTabWidget::currentChanged, this, [this](int indice) {
        if (indice == abaAnterior_) return;
        // A refused change restores the previous tab. The restore runs with signals blocked, so it
        // does not re-enter this handler.
        if (!PageControl1Changing(indice)) {
            const QSignalBlocker bloqueio(PageControl1);
            PageControl1->setCurrentIndex(abaAnterior_);
            return;
        }
        abaAnterior_ = indice;
        // Entering the tab shows the file at once: the focus a hidden tree
        // is given may never arrive, and the user would face an empty page.
        if (PageControl1->widget(indice) == TabSheet2) TabVerEnter();
    });
}

void TFormXmlEdit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    GUARDA([this] { FormShow(); });
}

bool TFormXmlEdit::eventFilter(QObject* o, QEvent* e) {
    if (o == XmlBrowser && e->type() == QEvent::FocusIn) {
        // Coming back from another window or a menu is no new request.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
        // Focus coming from any other reason, such as a click or Tab, rebuilds the tree from the
        // file.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            GUARDA([this] { TabVerEnter(); });
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// Recent files and opening

void TFormXmlEdit::FormShow() {
    const std::vector<std::string> recentes = TEditorXml::ARQUIVOS_RECENTES();
    const QString texto = EditXmlFile->currentText();
    // The items are replaced only when the recent list is non-empty. Signals are blocked so
    // clearing and refilling start no load.
    if (!recentes.empty()) {
        const QSignalBlocker bloqueio(EditXmlFile);
        EditXmlFile->clear();
        for (const std::string& r : recentes) EditXmlFile->addItem(q(r));
        // With index -1 followed by setEditText, the combo keeps the text that was there instead
        // of showing the first recent file.
        EditXmlFile->setCurrentIndex(-1);
        EditXmlFile->setEditText(texto);
    }
}

void TFormXmlEdit::btnLoadClick() {
    TEditorXml editor;
    const std::optional<std::string> local = editor.VERIFICA_ABERTURA(EditXmlFile->currentText().toStdString());
    // When VERIFICA_ABERTURA yields no path, nothing loads and the view keeps its previous file.
    if (!local) return;
    TPainelAguarde painel(this);
    // The progress step shows TEXTO_CARREGANDO on the wait panel while the file is read; both end
    // at the end of the scope.
    plat::ProgressStep passo(painel, TEXTO_CARREGANDO);
    MemoXml->setBuffer(plat::TextBuffer::fromFile(*local));
    // The status bar's analysis panels are updated only after the new buffer is in place.
    MemoXmlChange(*local);
}

void TFormXmlEdit::BitBtn1Click() {
    // filtro_ is the dialog's file filter. BitBtn2Click and BitBtn3Click clear it after the editor
    // or report has used a dialog of its own.
    const std::optional<std::string> escolhido = plat::prompts().openFile("Abrir", filtro_, TEditorXml::PASTA_INICIAL());
    if (!escolhido) return;
    // The chosen path goes into the combo and then through the same check-and-load as a typed one.
    EditXmlFile->setEditText(q(*escolhido));
    btnLoadClick();
}

void TFormXmlEdit::EditXmlFileClick(const QString& item) {
    EditXmlFile->setEditText(item);
    btnLoadClick();
}

void TFormXmlEdit::MemoXmlChange(const std::string& arquivoLocal) {
    const TEstadoAnalise e = ESTADO_ANALISE(arquivoLocal);
    xmlBarPanels[1]->setText(q(e.painel1));
    xmlBarPanels[2]->setText(q(e.painel2));
    xmlBarPanels[2]->setToolTip(q(e.painel2));
}

void TFormXmlEdit::MemoXmlCaret(qint64 linha, qint64 coluna) {
    xmlBarPanels[0]->setText(QString("Pos: %1.%2").arg(linha + 1).arg(coluna + 1));
}

// ---------------------------------------------------------------------------
// Search

void TFormXmlEdit::Find(int linha, int coluna) {
    MemoXml->setFocus(Qt::OtherFocusReason);
    const auto& buffer = MemoXml->buffer();
    // Without a buffer, or with a line out of range, only the focus moves. A negative column is
    // clamped to 0.
    if (!buffer || linha < 0 || size_t(linha) >= buffer->lineCount()) return;
    MemoXml->selectChar(size_t(linha), size_t(std::max(coluna, 0)));
}

void TFormXmlEdit::BTNCONSULTAClick() {
    const QString texto = Edit1->text();
    const auto& buffer = MemoXml->buffer();
    if (buffer && !texto.isEmpty()) {
        // From the caret on, its own line included: after a match the caret
        // stands past its first character, so every occurrence comes in turn.
        const plat::TextPosition caret = MemoXml->caret();
        if (const auto achado = buffer->find(texto, caret.line, caret.column)) {
            Find(int(achado->line), int(achado->column));
            return;
        }
    }
    // No text, no buffer or no further match all end here. The caret then returns to the start, so
    // the next search begins at the top.
    plat::prompts().message(CAPTION_ATENCAO, "Fim da busca!", plat::Icon::Warning);
    MemoXml->setCaret(0, 0);
}

// ---------------------------------------------------------------------------
// Validation and the data report

void TFormXmlEdit::BitBtn2Click() {
    TPainelAguarde painel(this);
    // The editor reports its progress through the wait panel passed to it.
    TEditorXml editor(painel);
    const TResultadoValidacao r = editor.VALIDA(EditXmlFile->currentText().toStdString());
    if (editor.dialogoUsado()) filtro_.clear();
    // With no file to validate, the file chooser opens and loads the chosen file; validation is
    // not repeated afterwards.
    if (r.situacao == TSituacaoValidacao::SemArquivo) {
        BitBtn1Click();
        return;
    }
    // An error that carries a position moves the caret to it.
    if (r.erro && r.erro->selecao) Find(r.erro->selecao->linha, r.erro->selecao->coluna);
}

void TFormXmlEdit::BitBtn3Click() {
    if (!DM) return;  // no data module, no report set
    TPainelAguarde painel(this);
    TImpressoraXmlTela impressora(*DM, this);
    TVisualizaDadosXml visualiza(*DM, impressora, painel);
    const TSituacaoVisualizacao r = visualiza.VISUALIZA(EditXmlFile->currentText().toStdString());
    if (visualiza.dialogoUsado()) filtro_.clear();
    // As with validation, a missing file opens the chooser instead of the report.
    if (r == TSituacaoVisualizacao::SemArquivo) BitBtn1Click();
}

// ---------------------------------------------------------------------------
// "Ver XML"

bool TFormXmlEdit::PageControl1Changing(int indice) {
    // Any other tab may always be entered. The view tab needs the combo's text to name a local
    // file, and it is that text, not the loaded buffer, that the tree shows.
    if (PageControl1->widget(indice) != TabSheet2) return true;
    const std::string texto = EditXmlFile->currentText().toStdString();
    if (!TEditorXml::ARQUIVO_LOCAL(texto)) {
        plat::prompts().message(CAPTION_ATENCAO, "Nenhum arquivo para exibir!", plat::Icon::Warning);
        return false;
    }
    lblArquivo->setText(q(texto));
    return true;
}

void TFormXmlEdit::TabVerEnter() { mostraArvore(); }

void TFormXmlEdit::BitBtn5Click() { mostraArvore(); }

void TFormXmlEdit::mostraArvore() {
    // The label's path is resolved and read again on every call, so Refresh shows the file as it
    // now is on disk.
    const std::optional<std::string> local = TEditorXml::ARQUIVO_LOCAL(lblArquivo->text().toStdString());
    XmlBrowser->clear();
    // The old tree is dropped before reading, so a path that no longer resolves leaves an empty
    // view, and criaFilhos returns at once while arvore_ is empty.
    arvore_.reset();
    if (!local) return;
    {
        TPainelAguarde painel(this);
        plat::ProgressStep passo(painel, TEXTO_CARREGANDO);
        arvore_ = TArvoreXml::LE(*local);
    }
    // Signals are blocked so setExpanded below does not go through itemExpanded; criaFilhos is
    // called directly instead.
    const QSignalBlocker bloqueio(XmlBrowser);
    QList<QTreeWidgetItem*> topo;
    // Top-level siblings run from primeiro() through proximo() until NENHUM.
    for (uint32_t no = arvore_->primeiro(); no != TArvoreXml::NENHUM; no = arvore_->proximo(no))
        topo.append(itemDe(no));
    XmlBrowser->addTopLevelItems(topo);
    // Two levels open.
    for (QTreeWidgetItem* t : topo) {
        criaFilhos(t);
        t->setExpanded(true);
        for (int i = 0; i < t->childCount(); ++i) {
            criaFilhos(t->child(i));
            t->child(i)->setExpanded(true);
        }
    }
    // When reading reports an error, the last top-level item is painted red and scrolled into
    // view.
    if (arvore_->erro()) {
        QTreeWidgetItem* erro = topo.back();
        erro->setForeground(0, Qt::red);
        XmlBrowser->scrollToItem(erro);
    }
}

QTreeWidgetItem* TFormXmlEdit::itemDe(uint32_t no) {
    auto* item = new QTreeWidgetItem(QStringList{q(arvore_->rotulo(no))});
    item->setData(0, kPapelNo, qulonglong(no));
    // The expand indicator is shown before any children exist, so the item can be opened.
    // criaFilhos then hides it when there turn out to be none.
    if (arvore_->temFilhos(no)) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TFormXmlEdit::criaFilhos(QTreeWidgetItem* item) {
    // The flag makes this run once per item; opening the item again reuses the children already
    // made.
    if (!arvore_ || item->data(0, kPapelFilhosFeitos).toBool()) return;
    item->setData(0, kPapelFilhosFeitos, true);
    const uint32_t no = uint32_t(item->data(0, kPapelNo).toULongLong());
    QList<QTreeWidgetItem*> filhos;
    for (uint32_t f = arvore_->primeiroFilho(no); f != TArvoreXml::NENHUM; f = arvore_->proximo(f))
        filhos.append(itemDe(f));
    item->addChildren(filhos);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// ---------------------------------------------------------------------------
// The family's tools

void TFormXmlEdit::BtnComparaClick() { ABRE_PROGRAMA_EXTERNO(EXE_ANALISADOR_SALDOS, CLASSE_FERRAMENTAS_XML); }

// Both tool buttons call ABRE_PROGRAMA_EXTERNO with the same CLASSE_FERRAMENTAS_XML and different
// executables.
void TFormXmlEdit::RzBitBtn1Click() { ABRE_PROGRAMA_EXTERNO(EXE_COMPARA_XML, CLASSE_FERRAMENTAS_XML); }
