/*
 * A dialog that loads a month's XML file for an entity, or deletes a loaded month, through
 * TCarregaXML. "&Inserir" and "&Excluir" move the window out of idle and enable the fields each
 * operation needs. BtnOkClick validates the choices, builds TParametrosCargaXml and runs the load
 * with the window's controls locked. Meanwhile TProgressoCarga shows a wait panel with a
 * "Cancelar" button and pumps events. Choosing a type, month and entity shows which months are
 * already loaded. Cancelling, closing, rejecting and destroying the window all roll back
 * TRANSACAO_CARGA.
 */
#include "loading/ui/UCarregaXML.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/dm.h"
#include "app/ui/Aguarde.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/xml_edit.h"
#include "loading/CarregaXML.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "platform/win1252.h"

// Set by ABRE to its stack-allocated window and cleared by the destructor.
TFrmCarregaXML* FrmCarregaXML = nullptr;

const char* const TFrmCarregaXML::CAPTION = "Carregar XML das Entidades";
const char* const TFrmCarregaXML::TITULO = "Carregar XML das Entidades (exceto Prefeitura)";
const char* const TFrmCarregaXML::TITULO_ANTERIOR = "Carregar XML do exercício anterior";
// Appended by carregaMemo when the file is larger than LIMITE_MEMO.
const char* const TFrmCarregaXML::AVISO_MEMO_CORTADO =
    "*** Arquivo maior que 8 MiB: mostrados somente os primeiros 8 MiB. A carga lê o arquivo inteiro. ***";

namespace {

const char* const ATENCAO = "Atenção";

// The lookups of the two modes: mode 2 admits the municipality and the
// entities this program generates, the others every entity but the
// municipality's type.
const char* const SQL_LOOKUP_ANTERIOR =
    "select EMPRESA, NOME from TABEMPRESA WHERE ((TIPO = 1 AND EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI)) OR "
    "(GERA_REZERE = 'S') OR (EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI)) ) order by NOME";
// The lookup for every mode except 2. The single-entity checks below use the same filters, with
// the typed number bound to "?".
const char* const SQL_LOOKUP = "select EMPRESA, NOME from TABEMPRESA WHERE TIPO <> '1' AND TIPO IS NOT NULL order by NOME";
const char* const SQL_ENTIDADE_ANTERIOR =
    "select EMPRESA, NOME from TABEMPRESA WHERE ((TIPO = 1 AND EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI)) OR "
    "(GERA_REZERE = 'S') OR (EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI)) ) AND EMPRESA = ?";
const char* const SQL_ENTIDADE = "SELECT EMPRESA, NOME FROM TABEMPRESA WHERE TIPO <> '1' AND EMPRESA = ?";

QString q(const char* s) { return QString::fromUtf8(s); }
QString q(const std::string& s) { return QString::fromStdString(s); }

using plat::apara;

// Accepts at most nine digits, so std::stoll in EdtEntidadeExit cannot overflow. "0042" passes;
// "42a", "" and " 42" fail, and a failing text opens the lookup.
bool soDigitos(const std::string& s) {
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The two glyphs: 1 "not loaded", 2 "loaded".
QPixmap glifo(QStyle* estilo, int imagem) {
    // Standard style icons, drawn at 16x16.
    return estilo->standardIcon(imagem == 2 ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton)
        .pixmap(16, 16);
}

// The file's text as its declaration says it is encoded: single-byte
// declarations (ISO-8859-1, Windows-1252) as Windows-1252, anything else as
// UTF-8.
std::string decodifica(const std::string& bytes) {
    const size_t fim = bytes.find("?>");
    // Only the declaration is examined: the text before the first "?>", or the first 200 bytes
    // when there is none.
    std::string decl = bytes.substr(0, fim == std::string::npos ? std::min<size_t>(bytes.size(), 200) : fim);
    std::transform(decl.begin(), decl.end(), decl.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The text must begin with "<?XML" at offset 0. A byte-order mark or leading blanks send the
    // file down the UTF-8 path. Example: <?xml version="1.0" encoding="iso-8859-1"?> upper-cases
    // to a match on ISO-8859-1, so the file is converted from Windows-1252.
    const bool umByte = decl.rfind("<?XML", 0) == 0 &&
                        (decl.find("ISO-8859-1") != std::string::npos || decl.find("WINDOWS-1252") != std::string::npos ||
                         decl.find("LATIN1") != std::string::npos);
    if (umByte) return plat::win1252::toUtf8(bytes);
    // QString::fromUtf8 replaces invalid sequences with U+FFFD rather than failing.
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdString();
}

}  // namespace

// Index i is month i + 1. The thirteenth and fourteenth entries are the closing periods, reached
// as p.mes 13 and 14.
const char* const TFrmCarregaXML::MESES[14] = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                               "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                               "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO",
                                               "13º ENCERRAMENTO PARCIAL", "14º ENCERRAMENTO FINAL"};
// The order matches the TTipoArquivoXml values cast from ArqRef's index and the labels in
// StatusXML.
const char* const TFrmCarregaXML::TIPOS[3] = {"CADASTROS CONTÁBEIS", "CONTAS CONTÁBEIS", "CONTAS CORRENTES"};

// ---- the wait panel of a load -----------------------------------------------------

TProgressoCarga::~TProgressoCarga() { delete painel_.data(); }

// Creates the panel and also registers it as the global FrmAguarde.
void TProgressoCarga::cria() {
    auto* p = new TFrmAguarde(owner_);
    painel_ = p;
    FrmAguarde = p;
    // Room below the line for the count and the button.
    p->setFixedSize(238, 82);
    // The image stretches over the enlarged panel.
    p->Img->setGeometry(0, 0, 238, 82);
    // Set by BtnOkClick for loads of the cadastre type.
    if (fontePequena) {
        QFont f = p->Label1->font();
        f.setPixelSize(11);
        p->Label1->setFont(f);
    }
    // The panel's detail label receives the "n de m" count from setStep.
    contagem_ = p->label_detalhe;
    contagem_->setText(QString());
    auto* b = new QPushButton(q("Cancelar"), p);
    b->setObjectName("BtnCancelar");
    // Centred horizontally: 81 + 76 / 2 = 119, half of 238.
    b->setGeometry(81, 54, 76, 24);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QPushButton::clicked, [this] { requestCancel(); });
    cancelar_ = b;
}

void TProgressoCarga::bombeia(bool agora) {
    const auto t = plat::RepaintClock::Clock::now();
    // Throttled by clock_ unless agora is set; beginStep forces a pump.
    if (!agora && !clock_.due(t)) return;
    clock_.mark(t);
    if (painel_) painel_->volta();
    // repaint paints now, instead of waiting for the event loop.
    if (painel_ && painel_->isVisible()) painel_->repaint();
    // The click on "Cancelar" and the paints; the window's own buttons are
    // locked meanwhile.
    QCoreApplication::processEvents();
}

void TProgressoCarga::setText(const std::string& text) {
    if (painel_) painel_->setText(text);
    bombeia(false);
}

void TProgressoCarga::setStep(int total, int position) {
    if (contagem_) {
        // Example: total 120, position 5 gives "5 de 120"; a total of 0 or less shows only "5".
        contagem_->setText(total > 0 ? QString("%1 de %2").arg(position).arg(total) : QString::number(position));
    }
    bombeia(false);
}

bool TProgressoCarga::cancelRequested() {
    // Events are pumped first so that a click on "Cancelar" made since the last pump is seen. The
    // flag is not cleared here: BtnOkClick clears it when a confirmation starts.
    bombeia(false);
    return cancel_;
}

void TProgressoCarga::beginStep(const std::string& text) {
    // A request made while an earlier step of the same confirmation ran
    // (the validation) stands: the window clears it when a confirmation starts.
    if (profundidade_ == 0 && !painel_) cria();
    // Steps nest. Only the outermost beginStep creates the panel, and only the matching outermost
    // endStep deletes it.
    ++profundidade_;
    if (painel_) painel_->beginStep(text);
    bombeia(true);
}

void TProgressoCarga::endStep() noexcept {
    // A surplus endStep at depth 0 does nothing, so the call is harmless from cleanup paths.
    if (profundidade_ == 0) return;
    --profundidade_;
    if (painel_) painel_->endStep();
    // The next outermost beginStep builds a fresh panel.
    if (profundidade_ == 0) delete painel_.data();
}

// ---- the window ---------------------------------------------------------------------

TFrmCarregaXML::TFrmCarregaXML(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dm_(dm ? dm : DM) {
    setObjectName("FrmCarregaXML");
    setWindowTitle(q(CAPTION));
    // The widgets must exist before FormCreate, because idle touches them.
    montaTela();
    FormCreate();
}

TFrmCarregaXML::~TFrmCarregaXML() {
    // Any transaction a load left open is rolled back before the window goes.
    desfazTransacao();
    if (FrmCarregaXML == this) FrmCarregaXML = nullptr;
}

void TFrmCarregaXML::montaTela() {
    resize(720, 560);
    auto* raiz = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    BtnInserir = new QPushButton(q("&Inserir"));
    BtnInserir->setObjectName("BtnInserir");
    BtnInserir->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    BtnExcluir = new QPushButton(q("&Excluir"));
    BtnExcluir->setObjectName("BtnExcluir");
    BtnExcluir->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    barra->addWidget(BtnInserir);
    barra->addWidget(BtnExcluir);
    barra->addStretch();
    raiz->addLayout(barra);

    Label3 = new QLabel(q(TITULO));
    Label3->setObjectName("Label3");
    QFont fTitulo = Label3->font();
    fTitulo.setBold(true);
    fTitulo.setPointSize(fTitulo.pointSize() + 3);
    Label3->setFont(fTitulo);
    raiz->addWidget(Label3);

    auto* grade = new QGridLayout;
    ArqRef = new QComboBox;
    ArqRef->setObjectName("ArqRef");
    for (const char* t : TIPOS) ArqRef->addItem(q(t));
    MesRef = new QComboBox;
    MesRef->setObjectName("MesRef");
    for (const char* m : MESES) MesRef->addItem(q(m));
    auto* lTipo = new QLabel(q("Tipo de Arquivo"));
    auto* lMes = new QLabel(q("Mês de Referência"));
    grade->addWidget(lTipo, 0, 0);
    grade->addWidget(ArqRef, 1, 0);
    grade->addWidget(lMes, 0, 1);
    grade->addWidget(MesRef, 1, 1);

    grade->addWidget(new QLabel(q("Entidade")), 2, 0);
    auto* linhaEnt = new QHBoxLayout;
    EdtEntidade = new QLineEdit;
    EdtEntidade->setObjectName("EdtEntidade");
    EdtEntidade->setMaximumWidth(90);
    LocEmpresa = new QToolButton;
    LocEmpresa->setObjectName("LocEmpresa");
    LocEmpresa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    LblEntidade = new QLabel;
    LblEntidade->setObjectName("LblEntidade");
    QPalette azul = LblEntidade->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    LblEntidade->setPalette(azul);
    linhaEnt->addWidget(EdtEntidade);
    linhaEnt->addWidget(LocEmpresa);
    linhaEnt->addWidget(LblEntidade, 1);
    grade->addLayout(linhaEnt, 3, 0, 1, 2);

    grade->addWidget(new QLabel(q("Arquivo XML")), 4, 0);
    auto* linhaArq = new QHBoxLayout;
    EdtLocal = new QLineEdit;
    EdtLocal->setObjectName("EdtLocal");
    // Read-only, so a path arrives only through BtnXml.
    EdtLocal->setReadOnly(true);
    BtnXml = new QToolButton;
    BtnXml->setObjectName("BtnXml");
    BtnXml->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    linhaArq->addWidget(EdtLocal, 1);
    linhaArq->addWidget(BtnXml);
    grade->addLayout(linhaArq, 5, 0, 1, 2);
    raiz->addLayout(grade);

    PMeses = new QFrame;
    PMeses->setObjectName("PMeses");
    static_cast<QFrame*>(PMeses)->setFrameShape(QFrame::StyledPanel);
    auto* lm = new QVBoxLayout(PMeses);
    LBL = new QLabel;
    LBL->setObjectName("LBL");
    lm->addWidget(LBL);
    auto* glifos = new QHBoxLayout;
    // Builds fourteen glyph labels, Mes01 to Mes14, each starting as "not loaded".
    for (int i = 0; i < 14; ++i) {
        auto* caixa = new QVBoxLayout;
        auto* img = new QLabel;
        img->setObjectName(QString("Mes%1").arg(i + 1, 2, 10, QChar('0')));
        img->setAlignment(Qt::AlignCenter);
        auto* rot = new QLabel(QString("%1").arg(i + 1, 2, 10, QChar('0')));
        rot->setAlignment(Qt::AlignCenter);
        caixa->addWidget(img);
        caixa->addWidget(rot);
        glifos->addLayout(caixa);
        Mes[size_t(i)] = img;
        mostraGlifo(i + 1, false);
    }
    lm->addLayout(glifos);
    // Shown only by StatusXML, once a type, a month and an entity are all chosen.
    PMeses->hide();
    raiz->addWidget(PMeses);

    MemoXml = new QPlainTextEdit;
    MemoXml->setObjectName("MemoXml");
    MemoXml->setReadOnly(true);
    MemoXml->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixa.setBold(true);
    MemoXml->setFont(fixa);
    raiz->addWidget(MemoXml, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    BtnOk = new QPushButton(q("&Confirmar"));
    BtnOk->setObjectName("BtnOk");
    BtnOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Neither footer button becomes the dialog's default, so Enter in a field does not press them.
    BtnOk->setAutoDefault(false);
    BtnCancel = new QPushButton(q("Fecha&r"));
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BtnCancel->setAutoDefault(false);
    rodape->addWidget(BtnOk);
    rodape->addWidget(BtnCancel);
    raiz->addLayout(rodape);

    connect(BtnInserir, &QPushButton::clicked, this, [this] { BtnInserirClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnXml, &QToolButton::clicked, this, [this] { BtnXmlClick(); });
    connect(LocEmpresa, &QToolButton::clicked, this, [this] { LocEmpresaClick(); });
    // Only the user's choice: selecting from code does not fire it.
    connect(ArqRef, qOverload<int>(&QComboBox::activated), this, [this](int) { ArqRefChange(); });
    connect(MesRef, qOverload<int>(&QComboBox::activated), this, [this](int) { MesRefChange(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // Focus leaving EdtEntidade runs EdtEntidadeExit through eventFilter.
    EdtEntidade->installEventFilter(this);

    // A null-terminated list walked by travaBotoes. antes_ is matched to it by position, so the
    // order must not change between a lock and its unlock.
    QWidget* travados[] = {BtnInserir, BtnExcluir, BtnOk, BtnCancel, ArqRef, MesRef,
                           EdtEntidade, LocEmpresa, EdtLocal, BtnXml, MemoXml, nullptr};
    std::copy(std::begin(travados), std::end(travados), travados_);
}

int TFrmCarregaXML::ABRE(int Tag, bool XMLANTERIOR, const std::string& CADASTRO, TDM* dm) {
    // The window lives on this stack frame for the modal run, and its destructor clears
    // FrmCarregaXML when ShowModal returns. A Tag of 2 selects the previous-year mode.
    TFrmCarregaXML janela(QApplication::activeWindow(), dm);
    FrmCarregaXML = &janela;
    janela.Tag = Tag;
    janela.XMLANTERIOR = XMLANTERIOR;
    janela.CADASTRO = CADASTRO;
    return janela.ShowModal();
}

void TFrmCarregaXML::FormCreate() {
    // ABRE assigns XMLANTERIOR after construction, so its value replaces this one.
    XMLANTERIOR = false;
    idle();
}

// Idle: only "&Inserir", "&Excluir" and "Fecha&r"; nothing chosen.
void TFrmCarregaXML::idle() {
    for (QWidget* w : {static_cast<QWidget*>(MesRef), static_cast<QWidget*>(ArqRef), static_cast<QWidget*>(EdtLocal),
                       static_cast<QWidget*>(EdtEntidade), static_cast<QWidget*>(BtnXml),
                       static_cast<QWidget*>(LocEmpresa), static_cast<QWidget*>(BtnOk)})
        w->setEnabled(false);
    BtnInserir->setEnabled(true);
    BtnExcluir->setEnabled(true);
    // Index -1 leaves no type or month chosen. StatusXML then hides the panel, and BtnOkClick
    // refuses to proceed.
    ArqRef->setCurrentIndex(-1);
    MesRef->setCurrentIndex(-1);
    LblEntidade->clear();
    EdtEntidade->clear();
    EdtLocal->clear();
    MemoXml->clear();
    BtnCancel->setText(q("Fecha&r"));
}

void TFrmCarregaXML::FormShow() {
    // Runs on the first show only, after ABRE has set Tag.
    if (Tag == 2) {
        Label3->setText(q(TITULO_ANTERIOR));
        BtnExcluir->hide();
    }
}

void TFrmCarregaXML::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TFrmCarregaXML::BtnInserirClick() {
    OPERACAO = "I";
    for (QWidget* w : {static_cast<QWidget*>(MesRef), static_cast<QWidget*>(ArqRef), static_cast<QWidget*>(EdtLocal),
                       static_cast<QWidget*>(EdtEntidade), static_cast<QWidget*>(LocEmpresa),
                       static_cast<QWidget*>(BtnXml), static_cast<QWidget*>(BtnOk)})
        w->setEnabled(true);
    BtnInserir->setEnabled(false);
    BtnExcluir->setEnabled(false);
    BtnCancel->setText(q("Cancela&r"));
    if (XMLANTERIOR) {
        // The previous-year file is fixed to contas correntes, index 2. When CADASTRO is also "S",
        // the block below runs second and its index 0 wins.
        ArqRef->setCurrentIndex(2);
        ArqRef->setEnabled(false);
    }
    if (CADASTRO == "S") {
        ArqRef->setCurrentIndex(0);
        ArqRef->setEnabled(false);
    }
}

void TFrmCarregaXML::BtnExcluirClick() {
    OPERACAO = "E";
    // EdtLocal and BtnXml stay disabled: a deletion needs no file, and BtnOkClick requires a path
    // only for "I".
    for (QWidget* w : {static_cast<QWidget*>(MesRef), static_cast<QWidget*>(ArqRef),
                       static_cast<QWidget*>(EdtEntidade), static_cast<QWidget*>(LocEmpresa),
                       static_cast<QWidget*>(BtnOk)})
        w->setEnabled(true);
    BtnInserir->setEnabled(false);
    BtnExcluir->setEnabled(false);
    BtnCancel->setText(q("Cancela&r"));
}

void TFrmCarregaXML::BtnXmlClick() {
    // The file chosen before, or the exercise's files folder, where the
    // other windows open too.
    std::string inicio = EdtLocal->text().toStdString();
    if (apara(inicio).empty()) inicio = TEditorXml::PASTA_INICIAL();
    // A cancelled file dialog keeps the earlier path. The memo is reloaded whenever any path is
    // present, changed or not.
    if (auto escolhido = plat::prompts().openFile(CAPTION, "*.xml (*.xml)", inicio))
        EdtLocal->setText(q(*escolhido));
    if (!apara(EdtLocal->text().toStdString()).empty()) carregaMemo(EdtLocal->text().toStdString());
}

// What the memo shows is for reading only: the load reads the file itself.
void TFrmCarregaXML::carregaMemo(const std::string& caminho) {
    MemoXml->clear();
    QFile f(q(caminho));
    // An unreadable file leaves the memo empty without a message.
    if (!f.open(QIODevice::ReadOnly)) return;
    // Reads at most LIMITE_MEMO bytes, whatever the file's size.
    const QByteArray bytes = f.read(LIMITE_MEMO);
    const bool cortado = f.size() > LIMITE_MEMO;
    std::string texto = decodifica(std::string(bytes.constData(), size_t(bytes.size())));
    if (cortado) {
        // Never end inside a line: the cut line is left out.
        const size_t fim = texto.rfind('\n');
        // With no newline in the read part, the whole text is kept before the notice.
        if (fim != std::string::npos) texto.resize(fim + 1);
        texto += std::string("\n") + AVISO_MEMO_CORTADO + "\n";
    }
    MemoXml->setPlainText(q(texto));
}

// The label text, as set by the lookup or by EdtEntidadeExit.
std::string TFrmCarregaXML::nomeEntidade() const { return LblEntidade->text().toStdString(); }

void TFrmCarregaXML::LocEmpresaClick() {
    TFrmPesquisaEmpresa busca(this, dm_);
    busca.cdsLocEmpresa.close();
    // The lookup's query follows the mode, and earlier parameters are cleared before it opens.
    busca.cdsLocEmpresa.commandText = Tag == 2 ? SQL_LOOKUP_ANTERIOR : SQL_LOOKUP;
    busca.cdsLocEmpresa.params.clear();
    busca.cdsLocEmpresa.open();
    // The entity is taken from the lookup's current record only when the dialog is accepted and
    // has rows.
    if (busca.exec() == QDialog::Accepted && !busca.cdsLocEmpresa.isEmpty()) {
        EdtEntidade->setText(q(busca.cdsLocEmpresa.fieldByName("EMPRESA").asString()));
        LblEntidade->setText(q(busca.cdsLocEmpresa.fieldByName("NOME").asString()));
    }
    if (EdtEntidade->isEnabled()) EdtEntidade->setFocus();
}

void TFrmCarregaXML::EdtEntidadeExit() {
    const std::string texto = apara(EdtEntidade->text().toStdString());
    // An empty field does nothing and leaves the months panel as it was.
    if (texto.empty()) return;
    plat::ResultSet r;
    // A text that is no number names no entity: the lookup opens, as for an
    // unknown one.
    if (soDigitos(texto))
        r = dm_->Conexao.database().select(Tag == 2 ? SQL_ENTIDADE_ANTERIOR : SQL_ENTIDADE, {int64_t(std::stoll(texto))});
    if (!r.empty()) {
        // In mode 2 the typed entity is compared with QrCliente's EMPRESA. A mismatch only warns,
        // and the name is still filled in.
        if (Tag == 2) {
            dm_->QrCliente.close();
            dm_->QrCliente.open();
            if (r.at(0, "EMPRESA").asString() != dm_->QrCliente.fieldByName("EMPRESA").asString())
                plat::prompts().message(
                    ATENCAO, "É necessário carregar somente as entidades que prestam contas por esta instituição!",
                    plat::Icon::Warning);
        }
        LblEntidade->setText(q(r.at(0, "NOME").asString()));
    } else {
        LblEntidade->clear();
        LocEmpresaClick();
    }
    // Runs on whatever entity text remains, including one the lookup just filled in.
    if (!apara(EdtEntidade->text().toStdString()).empty()) StatusXML(apara(EdtEntidade->text().toStdString()));
}

bool TFrmCarregaXML::eventFilter(QObject* o, QEvent* e) {
    // saindo_ stops re-entry: the lookup opened by EdtEntidadeExit takes focus, which would fire
    // FocusOut again. carregando_ blocks the check during a load. The event always reaches the
    // base filter.
    if (o == EdtEntidade && e->type() == QEvent::FocusOut && EdtEntidade->isEnabled() && !carregando_ &&
        !saindo_) {
        saindo_ = true;
        try {
            EdtEntidadeExit();
        } catch (...) {
            // The flag is reset before rethrowing, so a failure does not leave the field's exit
            // check switched off.
            saindo_ = false;
            throw;
        }
        saindo_ = false;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmCarregaXML::ArqRefChange() {
    // ArqRefChange and MesRefChange only refresh the months panel, and only when an entity has
    // been typed.
    if (!apara(EdtEntidade->text().toStdString()).empty()) StatusXML(apara(EdtEntidade->text().toStdString()));
}

void TFrmCarregaXML::MesRefChange() {
    if (!apara(EdtEntidade->text().toStdString()).empty()) StatusXML(apara(EdtEntidade->text().toStdString()));
}

void TFrmCarregaXML::mostraGlifo(int mes, bool carregado) {
    // mes is 1-based, from 1 to 14.
    QLabel* l = Mes[size_t(mes - 1)];
    const int imagem = carregado ? 2 : 1;
    // The glyph number is kept as a property alongside the picture.
    l->setProperty("imagem", imagem);
    l->setPixmap(glifo(style(), imagem));
}

void TFrmCarregaXML::StatusXML(const std::string& Entidade) {
    // A month must be chosen before the panel shows, although the loaded-month flags do not depend
    // on it.
    if (ArqRef->currentIndex() < 0 || MesRef->currentIndex() < 0 || apara(Entidade).empty()) {
        PMeses->hide();
        return;
    }
    PMeses->show();
    static const char* const rotulos[3] = {"Meses Carregados (Cadastros)", "Meses Carregados (Conta-Contábil)",
                                           "Meses Carregados (Conta-Corrente)"};
    LBL->setText(q(rotulos[ArqRef->currentIndex()]));
    // One flag per month. Flag i drives glyph i + 1.
    const std::array<bool, 14> meses =
        TCarregaXML::StatusXML(*dm_, Tag, TTipoArquivoXml(ArqRef->currentIndex()), Entidade);
    for (int i = 0; i < 14; ++i) mostraGlifo(i + 1, meses[size_t(i)]);
}

void TFrmCarregaXML::travaBotoes(bool travar) {
    carregando_ = travar;
    // The window stays enabled so that its wait panel's "Cancelar" can be
    // pressed; its own controls are locked one by one.
    if (travar) {
        // Each control's enabled state is recorded before it is disabled, and unlocking restores
        // exactly those states.
        antes_.clear();
        for (QWidget* const* w = travados_; *w; ++w) {
            antes_.push_back((*w)->isEnabled());
            (*w)->setEnabled(false);
        }
    } else {
        size_t i = 0;
        // The bound on antes_ makes an unlock without a preceding lock restore nothing.
        for (QWidget* const* w = travados_; *w && i < antes_.size(); ++w, ++i) (*w)->setEnabled(antes_[i]);
    }
}

void TFrmCarregaXML::BtnOkClick() {
    // A second click that arrives while bombeia pumps events during a load is ignored.
    if (carregando_) return;
    progresso.clearCancel();
    // Read again on every confirmation, before the checks.
    CONVERSAO_DIARIO_CONJUNTO = TCarregaXML::LE_CONVERSAO_DIARIO_CONJUNTO(*dm_);
    const int tipo = ArqRef->currentIndex();
    // The checks run in order: type, month, entity, then the file for an insertion. Each failure
    // warns, focuses its field and stops.
    const int mes = MesRef->currentIndex();
    if (tipo < 0) {
        plat::prompts().message(ATENCAO, "Informe o Tipo de Arquivo!!!", plat::Icon::Warning);
        ArqRef->setFocus();
        return;
    }
    if (mes < 0) {
        plat::prompts().message(ATENCAO, "Informe o Mês de Referência!!!", plat::Icon::Warning);
        MesRef->setFocus();
        return;
    }
    const std::string entidade = apara(EdtEntidade->text().toStdString());
    if (entidade.empty()) {
        plat::prompts().message(ATENCAO, "Informe a Entidade do ZORV!!!", plat::Icon::Warning);
        EdtEntidade->setFocus();
        return;
    }
    const std::string caminho = EdtLocal->text().toStdString();
    if (OPERACAO == "I" && apara(caminho).empty()) {
        plat::prompts().message(ATENCAO, std::string("Informe o Arquivo XML de ") + TIPOS[tipo] + "!!!",
                                plat::Icon::Warning);
        EdtLocal->setFocus();
        return;
    }

    TParametrosCargaXml p;
    p.modo = Tag;
    p.tipo = TTipoArquivoXml(tipo);
    // MesRef's 0-based index becomes the month number 1 to 14.
    p.mes = mes + 1;
    p.entidade = entidade;
    p.nomeEntidade = nomeEntidade();
    p.conversaoDiarioConjunto = CONVERSAO_DIARIO_CONJUNTO;
    progresso.fontePequena = p.tipo == TTipoArquivoXml::CadastrosContabeis;
    TResultadoCargaXml r;
    bool naLeitura = false;
    travaBotoes(true);
    try {
        TCarregaXML carga(*dm_, p, progresso);
        // "E" deletes the chosen month; anything else inserts from the file.
        r = OPERACAO == "E" ? carga.EXCLUI() : carga.INSERE(caminho);
        naLeitura = carga.recusadoNaLeitura();
    } catch (...) {
        // On an exception, the controls are unlocked and the transaction rolled back before
        // rethrowing.
        travaBotoes(false);
        desfazTransacao();
        throw;
    }
    travaBotoes(false);
    switch (r) {
    case TResultadoCargaXml::Gravado:
        // Only a recorded load returns the window to idle.
        idle();
        PMeses->hide();
        break;
    case TResultadoCargaXml::Falhou:
    case TResultadoCargaXml::Cancelado:
        // The mode stays so that the user can correct and confirm again.
        PMeses->hide();
        break;
    case TResultadoCargaXml::Recusado:
        // Refused while its records were read: the load got as far as a
        // written one would, and the panel goes as after it.
        if (naLeitura) PMeses->hide();
        break;
    case TResultadoCargaXml::Desistiu:
        break;
    }
}

void TFrmCarregaXML::desfazTransacao() noexcept {
    // The transaction is replaced with a new plat::Transaction after the quiet rollback.
    TRANSACAO_CARGA.rollbackQuietly();
    TRANSACAO_CARGA = plat::Transaction();
}

void TFrmCarregaXML::BtnCancelClick() {
    if (carregando_) return;
    PMeses->hide();
    // An enabled "&Inserir" means the window is idle, so "Fecha&r" closes it. Otherwise the button
    // reads "Cancela&r", and it returns to idle and rolls back.
    if (BtnInserir->isEnabled()) {
        close();
        return;
    }
    idle();
    desfazTransacao();
}

void TFrmCarregaXML::closeEvent(QCloseEvent* e) {
    // A load in progress ends by its own "Cancelar", never by closing.
    if (carregando_) {
        e->ignore();
        return;
    }
    // Closing rolls back whatever a finished load left uncommitted.
    desfazTransacao();
    QDialog::closeEvent(e);
}

void TFrmCarregaXML::reject() {
    // QDialog calls reject on Escape. During a load that is refused here, as closing is in
    // closeEvent.
    if (carregando_) return;
    desfazTransacao();
    QDialog::reject();
}
