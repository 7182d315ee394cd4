/*
 * Builds the "Parâmetros" dialog from TParametrosRezere::GRUPOS(): a two-digit prefecture code box
 * plus one group box of radio buttons per group, with every user change forwarded to the
 * TParametrosRezere object. The Alterar, Confirmar and Cancelar buttons call ALTERA, CONFIRMA and
 * CANCELA on it, and after each mostraEstado enables the controls only in the Edicao state. Each
 * show the program requests runs ABRE and refills the controls; done() runs FECHA once, however
 * the dialog ends. A help dialog lists each parameter's title, explanation and advice (in red),
 * and is opened modally from the question-mark picture.
 */
#include "app/ui/Uparametrosrezere.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "app/versao.h"

// Both globals point to the live instance and are cleared by its destructor only while they still
// point to it.
TFrmParametrosRezere* FrmParametrosRezere = nullptr;
TFrmAjudaParametros* FrmAjudaParametros = nullptr;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* cabecalho(const char* texto) {
    auto* l = new QLabel(QString::fromUtf8(texto));
    l->setObjectName("Cabecalho");
    l->setStyleSheet("background: #3c4a5a; color: white; font-weight: bold; font-size: 12pt; padding: 6px;");
    return l;
}

}  // namespace

// The base handler runs first. clicked is emitted only for a left-button release inside the
// picture, so pressing and dragging out cancels the click.
void TImagem::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// ---------------------------------------------------------------------------
// Parameters

TFrmParametrosRezere::TFrmParametrosRezere(QWidget* owner)
    : QDialog(owner), param_(std::make_unique<TParametrosRezere>(*DM)) {
    setObjectName("FrmParametrosRezere");
    FrmParametrosRezere = this;
    montaTela();
    FormCreate();
}

TFrmParametrosRezere::~TFrmParametrosRezere() {
    if (FrmParametrosRezere == this) FrmParametrosRezere = nullptr;
}

void TFrmParametrosRezere::montaTela() {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);
    Cabecalho = cabecalho("Parâmetros");
    raiz->addWidget(Cabecalho);

    auto* linhaPref = new QHBoxLayout;
    auto* rotulo = new QLabel(QString::fromUtf8(
        "Informe o Cód.Rezere da Entidade \"Prefeitura\" na estrutura orçamentária do município:"));
    rotulo->setWordWrap(true);
    DbPref = new QLineEdit;
    DbPref->setObjectName("DbPref");
    // The length limit and the validator together accept zero to two digits: "", "7" and "07"
    // pass, while "a1" is refused.
    DbPref->setMaxLength(2);
    DbPref->setFixedWidth(48);
    DbPref->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), DbPref));
    linhaPref->addWidget(rotulo, 1);
    linhaPref->addWidget(DbPref);
    raiz->addLayout(linhaPref);

    const auto& grupos = TParametrosRezere::GRUPOS();
    // Grupos and Escolhas are appended in GRUPOS() order, so Escolhas[k] is the group that
    // mostraValores matches with GRUPOS()[k].
    for (size_t k = 0; k < grupos.size(); ++k) {
        const TParametrosRezere::Grupo& g = grupos[k];
        auto* caixa = new QGroupBox(QString::fromUtf8(g.titulo));
        caixa->setObjectName(g.controle);
        auto* grade = new QGridLayout(caixa);
        auto* escolha = new QButtonGroup(caixa);
        for (size_t i = 0; i < g.opcoes.size(); ++i) {
            auto* b = new QRadioButton(QString::fromUtf8(g.opcoes[i].rotulo));
            escolha->addButton(b, int(i));
            // The button id is the option's index, and options fill the grid row by row: with 2
            // columns, option 3 lands at row 1, column 1.
            grade->addWidget(b, int(i) / g.colunas, int(i) % g.colunas);
        }
        CONECTA(escolha, &QButtonGroup::idClicked, this,
                [this, k](int id) { param_->ESCOLHE(TParametrosRezere::GRUPOS()[k], id); });
        Grupos.push_back(caixa);
        Escolhas.push_back(escolha);
        raiz->addWidget(caixa);
    }
    // textEdited, unlike textChanged, is not emitted by setText, so refilling the box in
    // mostraValores does not write back through DEFINE_PREF.
    CONECTA(DbPref, &QLineEdit::textEdited, this, [this](const QString& t) { param_->DEFINE_PREF(t.toStdString()); });

    auto* botoes = new QHBoxLayout;
    Image1 = new TImagem;
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip("Ajuda");
    BtnAlterar = new QPushButton("&Alterar");
    BtnAlterar->setObjectName("BtnAlterar");
    BtnConfirmar = new QPushButton("&Confirmar");
    BtnConfirmar->setObjectName("BtnConfirmar");
    BtnConfirmar->setEnabled(false);
    BtnCancelar = new QPushButton("Fecha&r");
    BtnCancelar->setObjectName("BtnCancelar");
    // With autoDefault off, Enter in the code box presses no button.
    for (QPushButton* b : {BtnAlterar, BtnConfirmar, BtnCancelar}) b->setAutoDefault(false);
    botoes->addWidget(Image1);
    botoes->addStretch();
    botoes->addWidget(BtnAlterar);
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    raiz->addLayout(botoes);

    CONECTA(BtnAlterar, &QPushButton::clicked, this, &TFrmParametrosRezere::BtnAlterarClick);
    CONECTA(BtnConfirmar, &QPushButton::clicked, this, &TFrmParametrosRezere::BtnConfirmarClick);
    CONECTA(BtnCancelar, &QPushButton::clicked, this, &TFrmParametrosRezere::BtnCancelarClick);
    CONECTA(Image1, &TImagem::clicked, this, &TFrmParametrosRezere::Image1Click);
}

// Linear search comparing each group box's object name, set from the group's controle, with the
// name given.
QGroupBox* TFrmParametrosRezere::grupo(const std::string& controle) const {
    for (QGroupBox* g : Grupos)
        if (g->objectName().toStdString() == controle) return g;
    return nullptr;
}

void TFrmParametrosRezere::FormCreate() { setWindowTitle(q("Varodo 2010 (Vrs: " + VERSAO_EXE() + ")")); }

void TFrmParametrosRezere::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // shows the program requests re-centre the dialog and reload the values.
    if (e->spontaneous()) return;
    // Centred on the screen, as the dialog is placed.
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    GUARDA([this] { FormShow(); });
}

void TFrmParametrosRezere::FormShow() {
    // ABRE runs before the controls are filled, so they show what it loaded. The enabled state is
    // set last.
    param_->ABRE();
    mostraValores();
    mostraEstado();
}

void TFrmParametrosRezere::mostraValores() {
    DbPref->setText(q(param_->PREF()));
    const auto& grupos = TParametrosRezere::GRUPOS();
    for (size_t k = 0; k < grupos.size(); ++k) {
        QButtonGroup* escolha = Escolhas[k];
        const int i = param_->ESCOLHA(grupos[k]);
        // A stored value that is none of the choices shows none checked.
        escolha->setExclusive(false);
        for (QAbstractButton* b : escolha->buttons()) b->setChecked(escolha->id(b) == i);
        escolha->setExclusive(true);
    }
}

void TFrmParametrosRezere::mostraEstado() {
    const bool edicao = param_->estado() == TParametrosRezere::Estado::Edicao;
    DbPref->setEnabled(edicao);
    QPalette p = DbPref->palette();
    // While not editing, the box takes the Button colour as its background so it reads as
    // read-only.
    p.setColor(QPalette::Base, edicao ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    DbPref->setPalette(p);
    for (QGroupBox* g : Grupos) g->setEnabled(edicao);
    // Alterar and Confirmar are never both enabled. The third button's caption shows whether it
    // cancels an edit or closes the dialog.
    BtnAlterar->setEnabled(!edicao);
    BtnConfirmar->setEnabled(edicao);
    BtnCancelar->setText(edicao ? "Cancela&r" : "Fecha&r");
}

void TFrmParametrosRezere::BtnAlterarClick() {
    param_->ALTERA();
    mostraEstado();
}

void TFrmParametrosRezere::BtnCancelarClick() {
    // When CANCELA returns true the dialog closes; otherwise it stays open and only the control
    // states are refreshed.
    if (param_->CANCELA()) {
        close();
        return;
    }
    mostraEstado();
}

void TFrmParametrosRezere::BtnConfirmarClick() {
    param_->CONFIRMA();
    mostraEstado();
}

void TFrmParametrosRezere::Image1Click() {
    // The help dialog lives on the stack, runs modally and is destroyed when exec returns.
    TFrmAjudaParametros ajuda(this);
    ajuda.exec();
}

void TFrmParametrosRezere::done(int r) {
    // Accept, reject and closing the window all end here. fechado_ keeps FECHA to a single run
    // even if done is called again; it runs before the base class hides the dialog.
    if (!fechado_) {
        fechado_ = true;
        GUARDA([this] { FormClose(); });
    }
    QDialog::done(r);
}

void TFrmParametrosRezere::FormClose() { param_->FECHA(); }

// ---------------------------------------------------------------------------
// Help

const std::vector<TFrmAjudaParametros::Topico>& TFrmAjudaParametros::TOPICOS() {
    // Built on the first call. Its order fixes the Titulo1 to Titulo5 and Conselho1 to Conselho5
    // object names given below.
    static const std::vector<Topico> topicos = {
        {"Cód.Rezere da Entidade Prefeitura:",
         "Código que o Tribunal atribuiu à Prefeitura na estrutura orçamentária do município. As demais entidades "
         "precisam dele no cronograma de transferências financeiras, onde se informam o órgão concedente e o "
         "órgão recebedor.",
         "Obrigatório para as entidades que não são a Prefeitura."},
        {"Utiliza Código de Aplicação na Dotação Orçamentária:",
         "Alguns registros da conta-corrente têm o código de aplicação como opcional: SIM envia o código, NÃO não "
         "envia. A opção não deve ser alterada enquanto houver arquivos XML do exercício atual já armazenados.",
         "Recomendado: SIM."},
        {"Utiliza Código de Aplicação no Cronog.de Desembolso:",
         "O mesmo para o cronograma de desembolso: SIM envia o código de aplicação, NÃO não envia.",
         "Recomendado: SIM."},
        {"Utiliza Código de Aplicação na Previsão de Arrecad.:",
         "O mesmo para a previsão de arrecadação: SIM envia o código de aplicação, NÃO não envia.",
         "Recomendado: SIM."},
        {"Gerar Balancetes da Entidade Principal...",
         "Usado somente onde unidades gestoras pertencem à entidade principal e têm o mesmo código REZERE dela: a "
         "geração agrupada reúne os arquivos XML de todas as unidades com esse código.",
         "Recomendado: Isoladamente. Utilize a geração agrupada somente após contatar o suporte."},
    };
    return topicos;
}

TFrmAjudaParametros::TFrmAjudaParametros(QWidget* owner) : QDialog(owner) {
    setObjectName("FrmAjudaParametros");
    FrmAjudaParametros = this;
    setWindowTitle("Ajuda");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);
    int n = 0;
    for (const Topico& t : TOPICOS()) {
        auto* titulo = new QLabel(QString::fromUtf8(t.titulo));
        // The pre-increment numbers titles from 1, and the advice label below reuses the same n.
        titulo->setObjectName(QString("Titulo%1").arg(++n));
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        auto* texto = new QLabel(QString::fromUtf8(t.explicacao));
        texto->setWordWrap(true);
        auto* conselho = new QLabel(QString::fromUtf8(t.conselho));
        conselho->setObjectName(QString("Conselho%1").arg(n));
        conselho->setWordWrap(true);
        conselho->setStyleSheet("color: red;");
        raiz->addWidget(titulo);
        raiz->addWidget(texto);
        raiz->addWidget(conselho);
        raiz->addSpacing(6);
    }
    RzBitBtn1 = new QPushButton("Fechar");
    RzBitBtn1->setObjectName("RzBitBtn1");
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(RzBitBtn1);
    raiz->addLayout(linha);
    setMinimumWidth(520);
    // Centres the dialog using its size at construction time, before it is shown.
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, &TFrmAjudaParametros::RzBitBtn1Click);
}

TFrmAjudaParametros::~TFrmAjudaParametros() {
    if (FrmAjudaParametros == this) FrmAjudaParametros = nullptr;
}

void TFrmAjudaParametros::RzBitBtn1Click() { close(); }
