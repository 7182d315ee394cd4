/*
 * Builds the account search window over the DESCON table: a row of search fields, a list of the
 * account kinds found in the table, a situation choice and a paged grid. Each showing lists every
 * row of DESCON. A search runs from the Procurar button, from Enter released in a search field or
 * the kinds list, or from a change to a kind's item; it hands all the inputs to CONDICAO_CONTAS
 * and reopens the dataset with the SQL that comes back, ordered by RECUR. OK, or a row chosen in
 * the grid, closes with result 1, asking first about a closed account unless Tag is 99; Cancela
 * closes with 2.
 */
#include "loading/ui/ULocalizaConta.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "loading/Pesquisas.h"
#include "loading/ui/ULocalizaGrade.h"
#include "platform/prompts.h"
#include "platform/quietly.h"

TFrmpesqconta* Frmpesqconta = nullptr;

// With no data module given and no global DM, the dataset gets no connection, the kinds list stays
// empty and the three exit handlers return early.
TFrmpesqconta::TFrmpesqconta(QWidget* owner, TDM* dm) : QDialog(owner), dm_(dm ? dm : DM) {
    setObjectName("Frmpesqconta");
    setWindowTitle("Pesquisa de contas");
    resize(1150, 560);
    if (dm_) cdsLocDescon.connection = &dm_->Conexao;

    // Every search field gets this window's event filter, so Enter released in it starts a search
    // (see eventFilter).
    auto edit = [this](const char* nome, int max) {
        auto* e = new QLineEdit;
        e->setObjectName(nome);
        e->setMaxLength(max);
        e->installEventFilter(this);
        return e;
    };
    edempresa = edit("edempresa", 10);
    EDITCONTA = edit("EDITCONTA", 16);
    editcontac = edit("editcontac", 16);
    editRECUR = edit("editRECUR", 20);
    editbanco = edit("editbanco", 3);
    edbalco = edit("edbalco", 6);
    edVingrupo = edit("edVingrupo", 3);
    edVinCodigo = edit("edVinCodigo", 3);
    LGRUPO = new QLabel;
    LGRUPO->setObjectName("LGRUPO");
    LCODIGO = new QLabel;
    LCODIGO->setObjectName("LCODIGO");
    btnconsultaEmpresa = new QPushButton("...");
    btnconsultaEmpresa->setObjectName("btnconsultaEmpresa");
    btnconsultaEmpresa->setToolTip("Consulta tabela de Entidades Contabeis");
    btnconsultaPre = new QPushButton("...");
    btnconsultaPre->setObjectName("btnconsultaPre");
    btnconsultaPre->setToolTip("Consulta tabela de Vinculos");
    btnprocura = new QPushButton("&Procurar");
    btnprocura->setObjectName("btnprocura");
    for (QPushButton* b : {btnconsultaEmpresa, btnconsultaPre, btnprocura}) b->setAutoDefault(false);
    for (QPushButton* b : {btnconsultaEmpresa, btnconsultaPre}) b->setFixedWidth(28);

    ENS = new QListWidget;
    ENS->setObjectName("ENS");
    ENS->setMaximumHeight(90);
    // The kinds list shares the same filter, so Enter there also starts a search.
    ENS->installEventFilter(this);
    auto* situacao = new QGroupBox("Situação");
    situacao->setObjectName("GrSituacao");
    GrSituacao = new QButtonGroup(this);
    auto* ls = new QVBoxLayout(situacao);
    // The ids follow the captions' order (0 Todas, 1 Abertas, 2 Encerradas). btnprocuraClick
    // passes the checked id on as f.situacao, and Todas is checked at the start.
    int i = 0;
    for (const char* t : {"Todas", "Abertas", "Encerradas"}) {
        auto* b = new QRadioButton(QString::fromUtf8(t));
        GrSituacao->addButton(b, i++);
        ls->addWidget(b);
    }
    GrSituacao->button(0)->setChecked(true);

    auto* painel = new QGroupBox(QString::fromUtf8(
        "PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA LOCALIZAR OU CLIQUE NO BOTÃO <PROCURAR>"));
    auto* g = new QGridLayout(painel);
    int col = 0;
    // Puts each caption in row 0 with its widget below it in row 1, moving one column right each
    // time. The six fields take columns 0 to 5, and row 2 holds the link box over columns 0–2, the
    // kinds over 3–4, the situation in 5 and Procurar in 6.
    auto campo = [&](const char* rotulo, QWidget* w) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo)), 0, col);
        g->addWidget(w, 1, col++);
    };
    auto* ent = new QHBoxLayout;
    ent->addWidget(edempresa);
    ent->addWidget(btnconsultaEmpresa);
    auto* entW = new QWidget;
    entW->setLayout(ent);
    campo("Entidade", entW);
    campo("N Conta", EDITCONTA);
    campo("Conta Compl.", editcontac);
    campo("Recurso", editRECUR);
    campo("N Banco", editbanco);
    campo("Cod Patrim.", edbalco);
    auto* vinc = new QGroupBox("Vinc Receita/Despesa");
    auto* lv = new QGridLayout(vinc);
    lv->addWidget(new QLabel("Grupo"), 0, 0);
    lv->addWidget(edVingrupo, 0, 1);
    lv->addWidget(LGRUPO, 0, 2);
    lv->addWidget(btnconsultaPre, 0, 3);
    lv->addWidget(new QLabel("Codigo"), 1, 0);
    lv->addWidget(edVinCodigo, 1, 1);
    lv->addWidget(LCODIGO, 1, 2);
    g->addWidget(vinc, 2, 0, 1, 3);
    g->addWidget(ENS, 2, 3, 1, 2);
    g->addWidget(situacao, 2, 5);
    g->addWidget(btnprocura, 2, 6);

    DBGrid1 = new TGradeLocaliza(&cdsLocDescon, TGradeLocaliza::Ordem::SoCrescente);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->modelo->colunas({{"EMPRESA", "ENTIDADE"},
                              {"BANCO", "BANCO"},
                              {"CONTA", "CONTA"},
                              {"CONTAC", "CONTA COMPLETA"},
                              {"RECUR", "RECUR"},
                              {"DEBIT", "DEBIT"},
                              {"CREDI", "CREDI"},
                              {"SALDO", "SALDO"},
                              {"BALCO", "BALCO"},
                              {"TIPO", "TIPO"},
                              {"VINGRUPO", "VINGRUPO"},
                              {"VINCODIGO", "VINCODIGO"},
                              {"FONGRUPO", "FONGRUPO"},
                              {"FONCODIGO", "FONCODIGO"}});
    // Enter in the grid chooses the row, and choosing clicks OK, so a choice made in the grid also
    // gets the closed-account question.
    DBGrid1->enterEscolhe = true;
    DBGrid1->aoEscolher = [this] { btnok->click(); };
    // A closed account: red brush; the window colour as font, black when selected.
    DBGrid1->pinta->estilo = [this](int linha, bool selecionada, TPintaLocaliza::Estilo& e) {
        // The column index is looked up for each painted row. With no DATA_ENCERRA field, or a
        // null date (an open account), the row keeps the default style.
        const int f = cdsLocDescon.fieldIndex("DATA_ENCERRA");
        if (f < 0 || cdsLocDescon.rowValues(linha)[size_t(f)].isNull()) return;
        e.fundo = QColor(Qt::red);
        e.fonte = selecionada ? QColor(Qt::black) : palette().color(QPalette::Base);
    };
    const char* nomes[4] = {"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo"};
    // The footer layout that comes back gets the legend, OK and Cancela after the paging buttons.
    QHBoxLayout* rodape = BOTOES_PAGINA(DBGrid1, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, nomes);
    // Each legend entry is a 14×14 coloured box followed by its caption. The red matches the brush
    // that estilo uses for closed accounts.
    auto legenda = [&rodape](const char* texto, const char* cor) {
        auto* caixa = new QLabel;
        caixa->setFixedSize(14, 14);
        caixa->setStyleSheet(QString("QLabel { background-color: %1; border: 1px solid gray; }").arg(cor));
        auto* l = new QLabel(QString::fromUtf8(texto));
        rodape->addWidget(caixa);
        rodape->addWidget(l);
    };
    rodape->addWidget(new QLabel("Legenda:"));
    legenda("Contas Encerradas", "#FF0000");
    legenda("Contas em Aberto", "#EFEFE6");
    btnok = new QPushButton("&OK");
    btnok->setObjectName("btnok");
    btnok->setAutoDefault(false);
    btncancel = new QPushButton("&Cancela");
    btncancel->setObjectName("btncancel");
    btncancel->setAutoDefault(false);
    rodape->addWidget(btnok);
    rodape->addWidget(btncancel);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(painel);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(rodape);

    // The account kinds in the table, in place of the design's items.
    if (dm_) {
        // While the items are added, preenchendo_ stops the itemChanged handler. Without it,
        // setCheckState would start one search for each kind before the window is shown.
        preenchendo_ = true;
        // Adds one unchecked item for each distinct TIPO. Checking items narrows the search
        // through f.tipos.
        for (const auto& l : dm_->Conexao.database().select("SELECT DISTINCT TIPO FROM DESCON").rows) {
            auto* item = new QListWidgetItem(QString::fromStdString(l[0].asString()), ENS);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        preenchendo_ = false;
    }

    CONECTA(btnprocura, &QPushButton::clicked, this, [this] { btnprocuraClick(); });
    CONECTA(btnok, &QPushButton::clicked, this, [this] { btnokClick(); });
    // Result 2 stands for Cancela, and btnokClick gives 1.
    CONECTA(btncancel, &QPushButton::clicked, this, [this] { done(2); });
    CONECTA(ENS, &QListWidget::itemChanged, this, [this] {
        if (!preenchendo_) btnprocuraClick();
    });
    CONECTA(btnconsultaPre, &QPushButton::clicked, this, [this] { btnconsultaPreClick(); });
    CONECTA(btnconsultaEmpresa, &QPushButton::clicked, this, [this] { btnconsultaEmpresaClick(); });
    CONECTA(edempresa, &QLineEdit::editingFinished, this, [this] { edempresaExit(); });
    CONECTA(edVingrupo, &QLineEdit::editingFinished, this, [this] { edVingrupoExit(); });
    CONECTA(edVinCodigo, &QLineEdit::editingFinished, this, [this] { edVinCodigoExit(); });
}

TFrmpesqconta::~TFrmpesqconta() {
    plat::quietly([&] { cdsLocDescon.close(); });
    // The global is cleared only while it still names this window, so a newer window assigned to
    // it keeps its pointer.
    if (Frmpesqconta == this) Frmpesqconta = nullptr;
}

void TFrmpesqconta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // FormShow runs on every showing, so each show drops the last search and lists all accounts
    // again.
    GUARDA([this] { FormShow(); });
}

void TFrmpesqconta::FormShow() {
    // The filter and the parameters of an earlier search are cleared before the plain select
    // reopens, so none of them carries over.
    cdsLocDescon.clearFilter();
    cdsLocDescon.close();
    cdsLocDescon.commandText = "select * from DESCON";
    cdsLocDescon.params.clear();
    cdsLocDescon.open();
    DBGrid1->recarrega();
}

void TFrmpesqconta::btnprocuraClick() {
    TFiltroContas f;
    f.empresa = edempresa->text().toStdString();
    f.conta = EDITCONTA->text().toStdString();
    f.contac = editcontac->text().toStdString();
    f.recur = editRECUR->text().toStdString();
    f.banco = editbanco->text().toStdString();
    f.balco = edbalco->text().toStdString();
    f.vingrupo = edVingrupo->text().toStdString();
    f.vincodigo = edVinCodigo->text().toStdString();
    f.situacao = GrSituacao->checkedId();
    for (int i = 0; i < ENS->count(); ++i)
        f.tipos.push_back({ENS->item(i)->text().toStdString(), ENS->item(i)->checkState() == Qt::Checked});
    // CONDICAO_CONTAS gives the SQL text and its parameter values. The dataset is closed before
    // both are replaced and opened again afterwards.
    const TCondicao c = CONDICAO_CONTAS(f);
    cdsLocDescon.close();
    cdsLocDescon.commandText = c.sql;
    cdsLocDescon.params = c.valores;
    cdsLocDescon.open();
    // Index definitions are cleared first, so each search defines INDICE anew instead of adding to
    // the last one. The cursor then goes to the first row in RECUR order before the grid reloads
    // and takes the focus.
    cdsLocDescon.clearIndexDefs();
    cdsLocDescon.addIndex({"INDICE", "RECUR", false});
    cdsLocDescon.setIndexName("INDICE");
    cdsLocDescon.first();
    DBGrid1->recarrega();
    DBGrid1->setFocus();
}

void TFrmpesqconta::btnokClick() {
    // The question comes only when there is a current row. If DATA_ENCERRA is set and the answer
    // is No (the default), the window stays open. With Tag 99, an empty result or a closed
    // dataset, it closes with 1 at once.
    if (Tag != 99 && cdsLocDescon.active() && !cdsLocDescon.isEmpty()) {
        const plat::Value d = cdsLocDescon.fieldByName("DATA_ENCERRA").value();
        if (!d.isNull()) {
            const plat::Answer r = plat::prompts().ask(
                "Atenção", "Conta Encerrada na data de " + d.asString() + "!!!\rDeseja continuar assim mesmo?",
                plat::Icon::Question, plat::Buttons::YesNo, plat::Answer::No);
            if (r != plat::Answer::Yes) return;
        }
    }
    done(1);
}

void TFrmpesqconta::edempresaExit() {
    // A blank entity, after trimming, is left as it is. An entity that EMPRESA_EXISTE does not
    // find opens the entity picker.
    const std::string t = edempresa->text().trimmed().toStdString();
    if (t.empty() || !dm_) return;
    if (!EMPRESA_EXISTE(*dm_, t)) btnconsultaEmpresaClick();
}

void TFrmpesqconta::edVingrupoExit() {
    // Only the emptiness check uses trimmed text. The lookup and the warning use the group exactly
    // as typed.
    const std::string t = edVingrupo->text().toStdString();
    if (edVingrupo->text().trimmed().isEmpty() || !dm_) return;
    if (!VINCULO_EXISTE(*dm_, t)) {
        plat::prompts().message("Atenção", "Não existem vinculos iniciando com " + t, plat::Icon::Warning);
        btnconsultaPreClick();
    }
}

void TFrmpesqconta::edVinCodigoExit() {
    // The code is checked together with the group field as it stands, even when the group is
    // empty.
    const std::string g = edVingrupo->text().toStdString(), t = edVinCodigo->text().toStdString();
    if (edVinCodigo->text().trimmed().isEmpty() || !dm_) return;
    if (!VINCULO_EXISTE(*dm_, g, t)) {
        plat::prompts().message(
            "Atenção",
            "Não existem vinculos iniciando com grupo \"" + g + "\" and subgrupo iniciando com \"" + t + "\"",
            plat::Icon::Warning);
        btnconsultaPreClick();
    }
}

void TFrmpesqconta::btnconsultaPreClick() {
    // If the picker returns nothing, all four fields keep their values. The group field gets the
    // focus either way.
    if (const auto v = ESCOLHE_VINCULO(this, dm_)) {
        edVingrupo->setText(QString::fromStdString(v->grupo));
        edVinCodigo->setText(QString::fromStdString(v->codigo));
        LGRUPO->setText(QString::fromStdString(v->nomeGrupo));
        LCODIGO->setText(QString::fromStdString(v->nomeCodigo));
    }
    edVingrupo->setFocus();
}

void TFrmpesqconta::btnconsultaEmpresaClick() {
    // Fills in the entity only when one is picked, then returns the focus to the field.
    if (const auto e = ESCOLHE_EMPRESA(this, dm_)) edempresa->setText(QString::fromStdString(*e));
    edempresa->setFocus();
}

bool TFrmpesqconta::eventFilter(QObject* o, QEvent* e) {
    // Enter released in a search field or in the kinds searches.
    if (e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            GUARDA([this] { btnprocuraClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
