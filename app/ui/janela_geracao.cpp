/*
 * Builds the widgets the generation windows share and returns raw pointers, owned by whatever
 * layout or parent they are later added to. Each window wires up the entity panels, the file log
 * with a state image per row, the two-tab log view and the progress bars made here. The log rows
 * keep their state index in the item's user data, so a window can read back which image it set.
 * executa runs a job and settles the window's busy flag and its progress display on both the
 * normal and the throwing path.
 */
#include "app/ui/janela_geracao.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "app/pesquisas.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/ui/campo_entidade.h"
#include "platform/ui/widgetprogress.h"
#include "platform/ui/colunas.h"

namespace janela_geracao {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void fixaLugar(QWidget* w) {
    QSizePolicy sp = w->sizePolicy();
    // Only the retain-when-hidden flag changes; the widget's other size settings stay as they
    // were.
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
}

QLabel* faixaTitulo(const char* texto) {
    auto* titulo = new QLabel(texto);
    titulo->setObjectName("LabelTitulo");
    titulo->setStyleSheet("font-size: 14pt; font-weight: bold; background: #d8d8c8; padding: 4px;");
    return titulo;
}

QComboBox* caixaComRotulo(QBoxLayout* onde, const QString& rotulo, const char* nome, const QStringList& itens) {
    auto* coluna = new QVBoxLayout;
    coluna->addWidget(new QLabel(rotulo));
    auto* caixa = new QComboBox;
    caixa->setObjectName(nome);
    caixa->addItems(itens);
    // addItems on an empty combo would select the first item; index -1 leaves it blank until the
    // user chooses.
    caixa->setCurrentIndex(-1);
    coluna->addWidget(caixa);
    onde->addLayout(coluna);
    return caixa;
}

PaineisEntidade montaPaineisEntidade(std::function<bool()> executando, std::function<void()> aoSair) {
    PaineisEntidade p;
    p.PnEntidade = new QWidget;
    p.PnEntidade->setObjectName("PnEntidade");
    auto* pe = new QHBoxLayout(p.PnEntidade);
    pe->addWidget(new QLabel("Entidade"));
    p.editempresa = new QLineEdit;
    p.editempresa->setObjectName("editempresa");
    p.editempresa->setMaximumWidth(80);
    new TCampoEntidade(p.editempresa, std::move(executando), std::move(aoSair));
    pe->addWidget(p.editempresa);
    p.btnconsultaPre = new QToolButton;
    p.btnconsultaPre->setObjectName("btnconsultaPre");
    p.btnconsultaPre->setText("...");
    p.btnconsultaPre->setToolTip("Consulta tabela de Vinculos");
    pe->addWidget(p.btnconsultaPre);
    p.labelempresa = new QLabel;
    p.labelempresa->setObjectName("labelempresa");
    // Stretch 1 gives the entity's name all the width the field and button leave.
    pe->addWidget(p.labelempresa, 1);
    p.PnEntidade->hide();

    p.pnlNENTIDADE = new QWidget;
    p.pnlNENTIDADE->setObjectName("pnlNENTIDADE");
    auto* pn = new QHBoxLayout(p.pnlNENTIDADE);
    p.NENTIDADE = new QLabel;
    p.NENTIDADE->setObjectName("NENTIDADE");
    p.NENTIDADE->setStyleSheet("font-weight: bold;");
    pn->addWidget(p.NENTIDADE);
    p.pnlNENTIDADE->hide();
    // Showing or hiding a panel, or a longer name in it, moves no other
    // control: each panel keeps its place, and the names take the room they
    // are given.
    for (QWidget* w : {p.PnEntidade, p.pnlNENTIDADE}) fixaLugar(w);
    for (QLabel* l : {p.labelempresa, p.NENTIDADE}) {
        QSizePolicy sp = l->sizePolicy();
        // With an Ignored horizontal policy, the label's text length never widens the layout, so a
        // long name is cut to the width it gets.
        sp.setHorizontalPolicy(QSizePolicy::Ignored);
        l->setSizePolicy(sp);
    }
    return p;
}

void pesquisaEntidade(QWidget* pai, QLineEdit* editempresa,
                      const std::function<void(const std::string& empresa, const std::string& nome)>& escolhida) {
    // The lookup lives for this one use.
    std::unique_ptr<TFrmPesquisaEmpresa> pesquisa = std::make_unique<TFrmPesquisaEmpresa>(pai);
    // The global points at this dialog while the lookup runs.
    FrmPesquisaEmpresa = pesquisa.get();
    // Closed before the query text is replaced and then reopened, so the rows read are those of
    // SQL_LOC_EMPRESA_REZERE.
    pesquisa->cdsLocEmpresa.close();
    pesquisa->cdsLocEmpresa.commandText = SQL_LOC_EMPRESA_REZERE;
    pesquisa->cdsLocEmpresa.open();
    if (pesquisa->exec() == QDialog::Accepted) {
        plat::ClientDataSet& cds = pesquisa->cdsLocEmpresa;
        // An inactive or empty dataset still calls back, with two empty strings, so the caller can
        // clear its fields.
        if (cds.active() && !cds.isEmpty())
            escolhida(cds.fieldByName("EMPRESA").asString(), cds.fieldByName("NOME").asString());
        else
            escolhida({}, {});
    }
    // The dialog is destroyed before the focus moves, so editempresa regains it with the lookup
    // already gone.
    pesquisa.reset();
    // A run may have disabled the field meanwhile; then the focus is left where it is.
    if (editempresa->isEnabled()) editempresa->setFocus();
}

QTreeWidget* novoLogArquivos() {
    auto* log = new QTreeWidget;
    log->setObjectName("lstArqs");
    log->setRootIsDecorated(false);
    log->setHeaderLabels({"Nome", "Regs.", QString::fromUtf8("Descrição")});
    // Name 320 and description 400, wider for a longer file name; the
    // description yields when the room is short.
    plat::colunasInteiras(log, 2, {320, 0, 400}, false);
    return log;
}

AbasLog montaAbasLog(QTreeWidget* log, QWidget* cabecalho, const char* nomeImprime) {
    AbasLog a;
    a.abas = new QTabWidget;
    a.abas->setObjectName("RzPageControl1");
    a.abas->addTab(log, "Log Arquivos");
    auto* erros = new QWidget;
    auto* le = new QVBoxLayout(erros);
    if (cabecalho) le->addWidget(cabecalho);
    a.Memo1 = new QPlainTextEdit;
    a.Memo1->setObjectName("Memo1");
    a.Memo1->setReadOnly(true);
    le->addWidget(a.Memo1);
    a.imprime = new QPushButton("Imprimir Erros");
    if (nomeImprime) a.imprime->setObjectName(nomeImprime);
    le->addWidget(a.imprime, 0, Qt::AlignLeft);
    a.abas->addTab(erros, "Log Erros");
    return a;
}

int insereLinhaLog(QTreeWidget* log, const std::string& nome, const std::string& regs, const std::string& descricao) {
    auto* item = new QTreeWidgetItem({q(nome), q(regs), q(descricao)});
    log->addTopLevelItem(item);
    log->scrollToItem(item);
    // The row's index is looked up after insertion rather than taken from the count beforehand.
    return log->indexOfTopLevelItem(item);
}

void imagemLinhaLog(QTreeWidget* log, int linha, int indice, const QIcon& imagem) {
    // A row out of range gives a null item and the call does nothing.
    if (QTreeWidgetItem* item = log->topLevelItem(linha)) {
        item->setIcon(0, imagem);
        // The index is stored beside the icon because the icon alone cannot tell which state it
        // shows; imagemDaLinhaLog reads it back.
        item->setData(0, Qt::UserRole, indice);
    }
}

int imagemDaLinhaLog(const QTreeWidget* log, int linha) {
    QTreeWidgetItem* item = log->topLevelItem(linha);
    // -1 covers both a row that does not exist and a row whose image was never set.
    if (!item || !item->data(0, Qt::UserRole).isValid()) return -1;
    return item->data(0, Qt::UserRole).toInt();
}

const QIcon& imagemEstado(int indice) {
    static const QIcon nenhuma;
    static std::vector<QIcon> lista;
    // Drawn on the first call only; every later call returns the same four icons.
    if (lista.empty()) {
        // Index order matches the states: 0 red for incorrect data, 1 green for generated, 2
        // yellow for being filled, 3 grey for problems reading the data.
        const QColor cores[] = {QColor(200, 30, 30), QColor(30, 150, 50), QColor(230, 180, 20),
                                QColor(120, 120, 120)};
        for (const QColor& c : cores) {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            QPainter pintor(&p);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setBrush(c);
            pintor.setPen(c.darker());
            pintor.drawEllipse(2, 2, 12, 12);
            pintor.end();
            lista.emplace_back(p);
        }
    }
    // Any index outside 0..3 gets the null icon rather than an out-of-range read.
    if (indice < 0 || indice >= int(lista.size())) return nenhuma;
    return lista[size_t(indice)];
}

void legendasEstado(QBoxLayout* l) {
    const char* const legendas[] = {"Dados incorretos no arquivo XML", "Arquivo Gerado com Sucesso",
                                    "Arquivo sendo Preenchido", "Problemas ao Recuperar os Dados"};
    // k indexes both legendas and imagemEstado, so image and text always pair up. For example, k =
    // 1 puts the green image beside "Arquivo Gerado com Sucesso"; the legend reads generated,
    // incorrect, problems, filling.
    for (int k : {1, 0, 3, 2}) {
        auto* icone = new QLabel;
        icone->setPixmap(imagemEstado(k).pixmap(16, 16));
        l->addWidget(icone);
        l->addWidget(new QLabel(legendas[k]));
    }
}

QProgressBar* barraProgresso(const char* nome) {
    auto* b = new QProgressBar;
    b->setObjectName(nome);
    // A range of 0..1 at value 0 draws an empty bar; a 0..0 range would show Qt's busy animation
    // instead.
    b->setRange(0, 1);
    b->setValue(0);
    return b;
}

void executa(plat::WidgetProgress& progresso, bool* executando, const std::function<void()>& trabalho) {
    if (executando) *executando = true;
    try {
        trabalho();
    } catch (...) {
        // Cleared before the refresh, so whatever the refresh triggers already sees the run as
        // over.
        if (executando) *executando = false;
        // A second exception from the refresh is swallowed so that the rethrow below carries the
        // run's own.
        try {
            progresso.refresh();
        } catch (...) {
        }
        throw;
    }
    if (executando) *executando = false;
    // On success the refresh sits outside any try, so an exception it raises reaches the caller.
    progresso.refresh();
}

}  // namespace janela_geracao
