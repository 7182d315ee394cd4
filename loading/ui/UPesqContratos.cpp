/*
 * Searches contracts modally. The four edits become a condition through CONDICAO_CONTRATOS, and
 * its SQL and values reopen the dataset. The grid then re-reads its rows and the label shows the
 * count. Enter is routed by swapping the default button: a search that finds rows hands it to Ok
 * and focuses the grid, and focusing any edit (through eventFilter) hands it back to Procurar.
 * Choosing a row clicks Ok, which ends the dialog with 1; Cancelar ends it with 2.
 */
#include "loading/ui/UPesqContratos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/ui/guarda.h"
#include "loading/Pesquisas.h"
#include "loading/ui/ULocalizaGrade.h"
#include "platform/prompts.h"
#include "platform/quietly.h"

TfrmPesqContratos* frmPesqContratos = nullptr;

// With a mask, each blank position shown as '_' becomes a space while the literals stay, so "12"
// typed in the number edit gives "12  /  ". An unmasked edit's text is returned as shown.
std::string TEXTO_MASCARA(const QLineEdit* e) {
    QString t = e->displayText();
    if (!e->inputMask().isEmpty()) t.replace('_', ' ');
    return t.toStdString();
}

TfrmPesqContratos::TfrmPesqContratos(QWidget* owner, TDM* dm) : QDialog(owner) {
    setObjectName("frmPesqContratos");
    setWindowTitle("Localizar Contratos");
    resize(720, 460);
    // Uses the given data module, else the global DM; with neither, the dataset gets no
    // connection.
    if (TDM* d = dm ? dm : DM) cdsContratos.connection = &d->Conexao;

    auto mascara = [this](const char* nome, const char* m) {
        auto* e = new QLineEdit;
        e->setObjectName(nome);
        e->setInputMask(m);
        e->installEventFilter(this);
        return e;
    };
    edtCodigo = mascara("edtCodigo", "0000/00;_");
    edtDtAss = mascara("edtDtAss", "00/00/0000;_");
    edtDtPub = mascara("edtDtPub", "00/00/0000;_");
    edtObjeto = new QLineEdit;
    edtObjeto->setObjectName("edtObjeto");
    edtObjeto->setMaxLength(500);
    edtObjeto->installEventFilter(this);
    btnProcurar = new QPushButton("&Procurar");
    btnProcurar->setObjectName("btnProcurar");
    lblCount = new QLabel("Registros Encontratos: 0");
    lblCount->setObjectName("lblCount");

    grdContratos = new TGradeLocaliza(&cdsContratos, TGradeLocaliza::Ordem::SoCrescente);
    grdContratos->setObjectName("grdContratos");
    grdContratos->horizontalHeader()->setSectionsClickable(false);
    // btnOk is created further down; the lambda reads it only when a row is chosen, by which time
    // it is set.
    grdContratos->aoEscolher = [this] { btnOk->click(); };
    const char* nomes[4] = {"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo"};
    QHBoxLayout* rodape = BOTOES_PAGINA(grdContratos, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, nomes);
    btnOk = new QPushButton("&Ok");
    btnOk->setObjectName("btnOk");
    btnCancelar = new QPushButton("&Cancelar");
    btnCancelar->setObjectName("btnCancelar");
    btnCancelar->setAutoDefault(false);
    rodape->addWidget(btnOk);
    rodape->addWidget(btnCancelar);

    auto* campos = new QFormLayout;
    campos->addRow("Nº Contrato", edtCodigo);
    campos->addRow("Dt. Assinatura", edtDtAss);
    campos->addRow("Dt. Publicação", edtDtPub);
    campos->addRow("Objeto", edtObjeto);
    auto* busca = new QHBoxLayout;
    busca->addLayout(campos, 1);
    busca->addWidget(btnProcurar, 0, Qt::AlignBottom);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(busca);
    raiz->addWidget(lblCount);
    raiz->addWidget(grdContratos, 1);
    raiz->addLayout(rodape);
    // Enter starts on Procurar. This call must come after both buttons are built, since it sets
    // both.
    padraoProcurar(true);

    CONECTA(btnProcurar, &QPushButton::clicked, this, [this] { btnProcurarClick(); });
    CONECTA(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    CONECTA(btnCancelar, &QPushButton::clicked, this, [this] { done(2); });
}

TfrmPesqContratos::~TfrmPesqContratos() {
    plat::quietly([&] { cdsContratos.close(); });
    // Cleared only while it still names this window, so a later instance's pointer is kept.
    if (frmPesqContratos == this) frmPesqContratos = nullptr;
}

void TfrmPesqContratos::padraoProcurar(bool procurar) {
    btnProcurar->setDefault(procurar);
    btnProcurar->setAutoDefault(procurar);
    btnOk->setDefault(!procurar);
    btnOk->setAutoDefault(!procurar);
}

void TfrmPesqContratos::btnProcurarClick() {
    TCondicao c;
    try {
        c = CONDICAO_CONTRATOS({TEXTO_MASCARA(edtCodigo), TEXTO_MASCARA(edtDtAss), TEXTO_MASCARA(edtDtPub),
                                edtObjeto->text().toStdString()});
    } catch (const TErroCampo& e) {
        // A rejected field leaves the previous list and count untouched.
        plat::prompts().message("Atenção", TEXTO_DO_ERRO(e), plat::Icon::Warning);
        return;
    }
    // The command and parameters are changed only while the dataset is closed.
    cdsContratos.close();
    cdsContratos.commandText = c.sql;
    cdsContratos.params = c.valores;
    cdsContratos.open();
    grdContratos->recarrega();
    lblCount->setText(QString("Registros Encontrados: %1").arg(cdsContratos.recordCount()));
    // With no rows, Enter stays on Procurar and focus stays where it was.
    if (!cdsContratos.isEmpty()) {
        padraoProcurar(false);
        grdContratos->setFocus();
    }
}

bool TfrmPesqContratos::eventFilter(QObject* o, QEvent* e) {
    // Entering the search panel again gives Enter back to "&Procurar".
    if (e->type() == QEvent::FocusIn) padraoProcurar(true);
    // Focus events are never consumed here; the edits still receive them.
    return QDialog::eventFilter(o, e);
}
