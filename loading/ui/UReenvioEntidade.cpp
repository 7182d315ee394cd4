/*
 * The entities' re-send window gathers a month and an entity and hands generation to
 * reenvio_entidade::Cadastros. While that runs, it mirrors the object's log lines, labels and
 * counters into the tree, labels and progress bars. The typed entity number is checked by ADMITE
 * when editing ends. A refused number clears the choice and opens the entity lookup, whose
 * accepted row fills both the edit and `Entidade`. The two other buttons open the XML load and the
 * relation window. When set, `mostraModal` and `abreCarga` take the place of exec and of
 * TFrmCarregaXML::ABRE.
 */
#include "loading/ui/UReenvioEntidade.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/Aguarde.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/ui/guarda.h"
#include "app/versao.h"
#include "loading/CadastrosReenvio.h"
#include "loading/ui/UCarregaXML.h"
#include "loading/ui/URelacionaReenvio.h"
#include "platform/prompts.h"
#include "platform/ui/colunas.h"

TFrmReenvioEntidade* FrmReenvioEntidade = nullptr;

const char* const TFrmReenvioEntidade::TITULO = "Reenvio dos Cadastros Contábeis das Entidades (Exceto Prefeitura)";
const char* const TFrmReenvioEntidade::LEGENDA[4] = {"Arquivo Gerado com Sucesso", "Dados incorretos no arquivo XML",
                                                     "Problemas ao Recuperar os Dados", "Arquivo sendo Preenchido"};

namespace {

// The state images: 0 failed, 1 ended, 2 running; 3 (incorrect data) only
// in the legend.
QIcon imagem(QWidget* w, int estado) {
    // Any state other than 0, 1 and 2 gets the warning icon, which the legend uses for 3.
    switch (estado) {
        case 0: return w->style()->standardIcon(QStyle::SP_MessageBoxCritical);
        case 1: return w->style()->standardIcon(QStyle::SP_DialogApplyButton);
        case 2: return w->style()->standardIcon(QStyle::SP_BrowserReload);
        default: return w->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
}
// Legend entry i shows state kImagemLegenda[i]: success 1, incorrect data 3, problems 0, being
// filled 2.
const int kImagemLegenda[4] = {1, 3, 0, 2};

}  // namespace

TFrmReenvioEntidade::TFrmReenvioEntidade(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      dm_(dm ? dm : DM) {
    setObjectName("FrmReenvioEntidade");
    // Closing only hides it, so the owner's single delete stays valid.
    setAttribute(Qt::WA_DeleteOnClose, false);  // its creator frees it, once
    resize(720, 560);

    Label1 = new QLabel(QString::fromUtf8(TITULO));
    Label1->setObjectName("Label1");
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);

    RzMes = new QComboBox;
    RzMes->setObjectName("RzMes");
    for (const char* m : reenvio_entidade::MESES()) RzMes->addItem(QString::fromUtf8(m));
    RzMes->setCurrentIndex(-1);
    editempresa = new QLineEdit;
    editempresa->setObjectName("editempresa");
    editempresa->setMaximumWidth(90);
    btnconsultaPre = new QToolButton;
    btnconsultaPre->setObjectName("btnconsultaPre");
    btnconsultaPre->setText("...");
    btnconsultaPre->setToolTip("Consulta tabela de Vinculos");
    labelempresa = new QLabel;
    labelempresa->setObjectName("labelempresa");

    RzBitBtn2 = new QPushButton("Carrega XML Entidades");
    RzBitBtn2->setObjectName("RzBitBtn2");
    RzBitBtn3 = new QPushButton("Relaciona Cadastros");
    RzBitBtn3->setObjectName("RzBitBtn3");
    btngerar = new QPushButton("Gerar arquivos");
    btngerar->setObjectName("btngerar");

    lblarqatu = new QLabel;
    lblarqatu->setObjectName("lblarqatu");
    progresso = new QProgressBar;
    progresso->setObjectName("progresso");
    progresso->setTextVisible(false);
    // A 0..1 range at 0 shows an empty bar before any generation.
    progresso->setRange(0, 1);
    progresso->setValue(0);
    progtotal = new QProgressBar;
    progtotal->setObjectName("progtotal");
    progtotal->setTextVisible(true);
    progtotal->setFormat("%p%");
    // Eleven steps at first; during generation the maximum never drops below 11.
    progtotal->setRange(0, 11);
    progtotal->setValue(0);

    lstArqs = new QTreeWidget;
    lstArqs->setObjectName("lstArqs");
    lstArqs->setColumnCount(3);
    lstArqs->setHeaderLabels({"Nome", "Regs.", QString::fromUtf8("Descrição")});
    // Name 320 and description 210, wider for a longer file name.
    plat::colunasInteiras(lstArqs, 2, {320, 0, 210}, false);
    lstArqs->setRootIsDecorated(false);
    lstArqs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstArqs->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Each icon stands right beside its text, two entries a line.
    auto* legenda = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* entrada = new QHBoxLayout;
        entrada->setSpacing(4);
        auto* icone = new QLabel;
        icone->setObjectName(QString("legenda%1").arg(i));
        icone->setPixmap(imagem(this, kImagemLegenda[i]).pixmap(16, 16));
        icone->setFixedSize(16, 16);
        entrada->addWidget(icone);
        auto* texto = new QLabel(QString::fromUtf8(LEGENDA[i]));
        texto->setObjectName(QString("textoLegenda%1").arg(i));
        entrada->addWidget(texto);
        entrada->addStretch();
        // i / 2 gives the line and i % 2 the column: entries 0 and 1 on the first line, 2 and 3 on
        // the second.
        legenda->addLayout(entrada, i / 2, i % 2);
    }
    auto* log = new QWidget;
    auto* logLayout = new QVBoxLayout(log);
    logLayout->addWidget(lstArqs, 1);
    logLayout->addLayout(legenda);
    pagina = new QTabWidget;
    pagina->setObjectName("pagina");
    pagina->addTab(log, "Log Arquivos");

    auto* escolha = new QGridLayout;
    escolha->addWidget(new QLabel(QString::fromUtf8("Mês de Referência")), 0, 0);
    escolha->addWidget(RzMes, 1, 0);
    escolha->addWidget(new QLabel("Entidade"), 0, 1);
    auto* ent = new QHBoxLayout;
    ent->addWidget(editempresa);
    ent->addWidget(btnconsultaPre);
    ent->addWidget(labelempresa, 1);
    escolha->addLayout(ent, 1, 1);
    escolha->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(RzBitBtn2);
    botoes->addWidget(RzBitBtn3);
    botoes->addStretch();
    botoes->addWidget(btngerar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Label1);
    raiz->addLayout(escolha);
    raiz->addLayout(botoes);
    raiz->addWidget(lblarqatu);
    raiz->addWidget(progresso);
    raiz->addWidget(progtotal);
    raiz->addWidget(pagina, 1);

    CONECTA(editempresa, &QLineEdit::editingFinished, this, [this] { editempresaExit(); });
    CONECTA(btnconsultaPre, &QToolButton::clicked, this, [this] { btnconsultaPreClick(); });
    CONECTA(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    CONECTA(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    CONECTA(btngerar, &QPushButton::clicked, this, [this] { btngerarClick(); });
}

TFrmReenvioEntidade::~TFrmReenvioEntidade() {
    if (FrmReenvioEntidade == this) FrmReenvioEntidade = nullptr;
}

void TFrmReenvioEntidade::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred on the screen it is on, or on the primary one, on every show.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    GUARDA([this] { FormShow(); });
}

void TFrmReenvioEntidade::FormShow() {
    setWindowTitle(QString::fromStdString("Gerador XML Rezere (Vrs: " + VERSAO_EXE() + ")"));
}

// A test or caller can replace exec through mostraModal; otherwise the dialog runs modally.
int TFrmReenvioEntidade::modal(QDialog& d) { return mostraModal ? mostraModal(d) : d.exec(); }

// The label reads the number then the name, for example "12 " followed by the name.
void TFrmReenvioEntidade::aceita(const std::string& empresa, const std::string& nome) {
    Entidade = empresa;
    labelempresa->setText(QString::fromStdString(empresa + " " + nome));
}

void TFrmReenvioEntidade::limpaEscolha() {
    Entidade.clear();
    labelempresa->clear();
}

void TFrmReenvioEntidade::editempresaExit() {
    // An empty edit clears the choice without opening the lookup.
    if (editempresa->text().isEmpty()) {
        limpaEscolha();
        return;
    }
    // ADMITE gets the database and the typed text; a result supplies the number and name accepted.
    if (const auto e = reenvio_entidade::ADMITE(dm_->Conexao.database(), editempresa->text().toStdString())) {
        aceita(e->empresa, e->nome);
        return;
    }
    // A refused number is cleared with the choice, so no file is named after it.
    limpaEscolha();
    editempresa->clear();
    // The lookup opens at once so that another entity can be picked.
    btnconsultaPreClick();
    editempresa->setFocus();
}

void TFrmReenvioEntidade::btnconsultaPreClick() {
    TFrmPesquisaEmpresa pesquisa(this, dm_);
    FrmPesquisaEmpresa = &pesquisa;
    // The lookup's own query is replaced by the entities' SQL, without parameters, before it is
    // shown.
    pesquisa.cdsLocEmpresa.close();
    pesquisa.cdsLocEmpresa.commandText = reenvio_entidade::SQL_PESQUISA_ENTIDADES();
    pesquisa.cdsLocEmpresa.params.clear();
    pesquisa.cdsLocEmpresa.open();
    // A choice is taken only from an accepted dialog with a current row, and it is read before
    // `pesquisa` goes out of scope.
    if (modal(pesquisa) == QDialog::Accepted && pesquisa.cdsLocEmpresa.active() && !pesquisa.cdsLocEmpresa.isEmpty()) {
        const std::string empresa = pesquisa.cdsLocEmpresa.fieldByName("EMPRESA").asString();
        editempresa->setText(QString::fromStdString(empresa));
        aceita(empresa, pesquisa.cdsLocEmpresa.fieldByName("NOME").asString());
    }
    if (editempresa->isEnabled()) editempresa->setFocus();
}

void TFrmReenvioEntidade::RzBitBtn2Click() {
    // The replacement, when set, runs instead of the standard XML load.
    if (abreCarga) abreCarga();
    else TFrmCarregaXML::ABRE(0, false, "S", dm_);
}

void TFrmReenvioEntidade::RzBitBtn3Click() {
    TFrmRelacionaReenvio janela(this, dm_);
    // The global names the window only while this call runs, and the window is freed when it
    // returns.
    FrmRelacionaReenvio = &janela;
    modal(janela);
}

void TFrmReenvioEntidade::btngerarClick() {
    // The wait panel lives for the whole generation and is given to Cadastros.
    TPainelAguarde espera(this);
    reenvio_entidade::Cadastros c(*dm_, plat::prompts(), espera);
    // The choices are copied in; mesIndice is -1 with no month chosen.
    c.mesIndice = RzMes->currentIndex();
    c.editempresa = editempresa->text().toStdString();
    c.Entidade = Entidade;
    c.labelempresa = labelempresa->text().toStdString();
    auto mostra = [this, &c](bool agora) {
        while (lstArqs->topLevelItemCount() > int(c.lstArqs.size())) delete lstArqs->takeTopLevelItem(0);
        for (size_t i = 0; i < c.lstArqs.size(); ++i) {
            QTreeWidgetItem* item = lstArqs->topLevelItem(int(i));
            if (!item) {
                item = new QTreeWidgetItem(lstArqs);
                // New lines are appended and scrolled into view.
                lstArqs->scrollToItem(item);
            }
            const reenvio_entidade::LinhaLog& l = c.lstArqs[i];
            item->setText(0, QString::fromStdString(l.nome));
            item->setText(1, QString::fromStdString(l.regs));
            item->setText(2, QString::fromStdString(l.descricao));
            // The icon is rebuilt only when the stored state changed or none is set yet.
            if (item->data(0, Qt::UserRole).toInt() != l.estado || item->icon(0).isNull()) {
                item->setData(0, Qt::UserRole, l.estado);
                item->setIcon(0, imagem(this, l.estado));
            }
        }
        if (!c.lstArqs.empty()) lstArqs->setCurrentItem(lstArqs->topLevelItem(int(c.lstArqs.size()) - 1));
        lblarqatu->setText(QString::fromStdString(c.lblarqatu));
        progresso->setRange(0, std::max(c.progressoMax, 1));
        // The maximum is at least 1 and the value is clamped to it. For example, progresso 7 with
        // progressoMax 5 shows 5 of 5.
        progresso->setValue(std::min(c.progresso, std::max(c.progressoMax, 1)));
        progtotal->setRange(0, std::max(c.progtotalMax, 11));
        progtotal->setValue(c.progtotal);
        const auto agora_ = plat::RepaintClock::Clock::now();
        // A forced call, or a due repaint clock, lets pending events run. User input is excluded,
        // so clicks do not reach the window mid-run.
        if (agora || clock_.due(agora_)) {
            clock_.mark(agora_);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    // Called by Cadastros as it works, so repaints are paced by clock_; the final mostra(true)
    // always repaints.
    c.atualiza = [&] { mostra(false); };
    c.btngerarClick();
    mostra(true);
    // With a month chosen but no entity accepted, focus goes to the entity edit.
    if (RzMes->currentIndex() >= 0 && (editempresa->text().trimmed().isEmpty() || Entidade.empty()))
        editempresa->setFocus();
}
