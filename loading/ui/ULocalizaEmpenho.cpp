/*
 * Runs the commitment lookup dialog: a panel of filter fields and check boxes, a grid over
 * `QUERY1`, a history memo, and a footer with paging buttons, totals, OK and Cancel. A search
 * reads the controls through `filtro()` and normalizes the order number. It turns them into a
 * condition with `CONDICAO_EMPENHO`, then reopens `QUERY1` with the SQL and parameters that
 * condition gives. After that it reloads the grid and refreshes the totals. Enter in a field, a
 * check-box click and either Procurar button all search. Each activation also searches while the
 * number or supplier-code field holds text. The entity and vínculo fields are checked when focus
 * leaves them, and an unknown value opens the matching lookup.
 */
#include "loading/ui/ULocalizaEmpenho.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/ui/guarda.h"
#include "loading/ui/ULocalizaGrade.h"
#include "loading/ui/UPesqContratos.h"
#include "platform/prompts.h"
#include "platform/quietly.h"

// Cleared by the destructor only when it points at the instance being destroyed.
TfrmlocalizaEmpenho* frmlocalizaEmpenho = nullptr;

// The check list offers only the kinds in this table that `SELECT DISTINCT TIPO FROM DESPES` also
// returns.
const char* const TIPOS_LC101[10] = {"PE", "DJ", "CE", "ID", "DV", "MO", "AA", "IC", "IF", "IN"};

// With no `dm` given, the global `DM` is used. If that is null too, the query has no connection,
// the LC101 list stays empty, the entity and vínculo checks return at once, and `MEXER` is read as
// empty.
TfrmlocalizaEmpenho::TfrmlocalizaEmpenho(QWidget* owner, TDM* dm) : QDialog(owner), dm_(dm ? dm : DM) {
    setObjectName("frmlocalizaEmpenho");
    setWindowTitle("Localizar...");
    resize(1000, 640);
    if (dm_) {
        QUERY1.connection = &dm_->Conexao;
    }
    QUERY1.packetRecords = 100;

    // A mask, when given, wins: `max` is then never applied. The uppercase handler is on
    // `textEdited`, which `setText` does not emit, so rewriting the text cannot loop; the cursor
    // position is restored after it. Each field gets this dialog as event filter, so Enter, Up and
    // Down are handled by `eventFilter`.
    auto edit = [this](const char* nome, const char* mascara = nullptr, int max = 60, bool maiusculas = false) {
        auto* e = new QLineEdit;
        e->setObjectName(nome);
        if (mascara)
            e->setInputMask(mascara);
        else
            e->setMaxLength(max);
        if (maiusculas)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            });
        e->installEventFilter(this);
        return e;
    };
    edemp = edit("edemp", nullptr, 11);
    // Digits and hyphens only, at most 11 characters.
    edemp->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9-]*"), edemp));
    editprocesso = edit("editprocesso", nullptr, 12);
    EDPEDIDO = edit("EDPEDIDO", "00000/00;_");
    edData = edit("edData", "00/00/0000;_");
    edFicha = edit("edFicha", nullptr, 4);
    // Up to four digits.
    edFicha->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), edFicha));
    edlocal = edit("edlocal", "000000;_");
    EdFuncional = edit("EdFuncional", "00.000.0000.0000.0000;_");
    EdFuncional->setMinimumWidth(170);
    EdCategoria = edit("EdCategoria", "0.0.00.00.00;_");
    edcodif = edit("edcodif", nullptr, 11, true);
    EdNome = edit("EdNome", nullptr, 100, true);
    edTPEM = edit("edTPEM", nullptr, 2, true);
    edempresa = edit("edempresa", nullptr, 10);
    editvincpre = edit("editvincpre", nullptr, 3);
    editvinccod = edit("editvinccod", nullptr, 3);
    edbalco = edit("edbalco", nullptr, 6);
    edreserva = edit("edreserva", nullptr, 6);
    edprodu = edit("edprodu", nullptr, 255, true);
    LISTAEMP = new QListWidget;
    LISTAEMP->setObjectName("LISTAEMP");
    LISTAEMP->setMaximumHeight(80);
    // Each box reruns the search on every click, so its new state takes effect at once.
    auto caixa = [this](const char* nome, const char* texto) {
        auto* c = new QCheckBox(QString::fromUtf8(texto));
        c->setObjectName(nome);
        CONECTA(c, &QCheckBox::clicked, this, [this] { btnprocuraClick(); });
        return c;
    };
    CheckORC = caixa("CheckORC", "Orçamentária");
    ChecKEXTRA = caixa("ChecKEXTRA", "Extras");
    CHECKRESTOS = caixa("CHECKRESTOS", "Restos a Pagar");
    chpago = caixa("chpago", "Pagos");
    chApagar = caixa("chApagar", "A Pagar");
    // No button becomes the dialog's default, so Enter is left to the event filter and the grid.
    auto botao = [](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto));
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    btnconsultaEmpresa = botao("btnconsultaEmpresa", "...");
    btnconsultaEmpresa->setToolTip("Consulta tabela da Receita");
    btnconsultaPre = botao("btnconsultaPre", "...");
    btnconsultaPre->setToolTip("Consulta tabela de Vinculos");
    for (QPushButton* b : {btnconsultaEmpresa, btnconsultaPre}) b->setFixedWidth(28);
    btnprocura = botao("btnprocura", "&Procurar");
    // A second search button, placed beside the history field.
    BitBtn1 = botao("BitBtn1", "&Procurar");
    btnok = botao("btnok", "&Seleciona");
    btncancel = botao("btncancel", "&Cancela");

    auto* painel = new QGroupBox(QString::fromUtf8(
        "PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA LOCALIZAR OU CLIQUE NO BOTÃO <PROCURAR>"));
    auto* g = new QGridLayout(painel);
    int n = 0;
    // Seven fields per grid row, each as a label row over a widget row. For example, n = 8 (Cod.
    // F) lands at label row 2, widget row 3, column 1. The sixteen fields fill rows 0 to 5, and
    // column 7 is left for the check boxes and the search button.
    auto campo = [&](const char* rotulo, QWidget* w) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo)), (n / 7) * 2, n % 7);
        g->addWidget(w, (n / 7) * 2 + 1, n % 7);
        ++n;
    };
    // Packs two or three widgets into one grid cell with no margins.
    auto par = [](QWidget* a, QWidget* b, QWidget* c = nullptr) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a);
        l->addWidget(b);
        if (c) l->addWidget(c);
        return w;
    };
    campo("N Emp", edemp);
    campo("Processo", editprocesso);
    campo("Pedido", EDPEDIDO);
    campo("Data Empenho", edData);
    campo("Ficha", edFicha);
    campo("Local", edlocal);
    campo("Funcional", EdFuncional);
    campo("Categoria Econ", EdCategoria);
    campo("Cod. F", edcodif);
    campo("Fornecedor (Nome)", EdNome);
    campo("Tipo", edTPEM);
    campo("Entidade", par(edempresa, btnconsultaEmpresa));
    campo("Cod. Aplic(Vinculo)", par(editvincpre, editvinccod, btnconsultaPre));
    campo("Plano Conta", edbalco);
    campo("Reserva", edreserva);
    campo("LC101", LISTAEMP);
    auto* alocacao = new QVBoxLayout;
    for (QCheckBox* c : {CheckORC, ChecKEXTRA, CHECKRESTOS, chpago, chApagar}) alocacao->addWidget(c);
    g->addLayout(alocacao, 0, 7, 4, 1);
    g->addWidget(btnprocura, 4, 7);

    gridpesquisa = new TGradeLocaliza(&QUERY1, TGradeLocaliza::Ordem::SoCrescente);
    gridpesquisa->setObjectName("gridpesquisa");
    gridpesquisa->modelo->colunas(
        {{"NEMPG", "NEMPG"},         {"TPEM", "TPEM"},         {"EMPRESA", "ENTIDADE"},   {"PROC", "PROC"},
         {"NUMPED", "PEDIDO"},       {"FICHA", "FICHA"},       {"DATAE", "DATAE"},        {"NOME", "NOME"},
         {"VADEM", "VALOR EMP"},     {"VAPAG", "VALOR PAG"},   {"ANULA", "ANULADO"},      {"DTPAG", "DTPAG"},
         {"DESCO", "DESCO"},         {"CODLO", "CODLO"},       {"CFPRO", "CFPRO"},        {"CATEC", "CATEC"},
         {"ORDCRE", "ORDCRE"},       {"PKEMP", "PKEMP"},       {"CODIF", "CODIF"},        {"BALCO", "BALCO"},
         {"HISTORICO", "HISTORICO"}, {"VINGRUPO", "VINGRUPO"}, {"VINCODIGO", "VINCODIGO"}});
    // Enter and double-click in the grid both press `btnok`, which closes with result 1.
    gridpesquisa->enterEscolhe = true;
    gridpesquisa->aoEscolher = [this] { btnok->click(); };
    // Later rules override earlier ones: extra-budgetary red (restos a
    // pagar) or navy, an accounted advance green, "RD" purple, reinforcement bold.
    gridpesquisa->pinta->estilo = [this](int linha, bool, TPintaLocaliza::Estilo& e) {
        // Values are read by the painted row's index, not the current record. A field missing from
        // the query gives an empty `Value`, so that rule just does not apply. `rfind(..., 0) == 0`
        // is a starts-with test on `BALCO`.
        const auto& v = QUERY1.rowValues(linha);
        auto campo = [&](const char* nome) {
            const int f = QUERY1.fieldIndex(nome);
            return f < 0 ? plat::Value() : v[size_t(f)];
        };
        const std::string tpem = campo("TPEM").asString();
        if (campo("EXTRA").asString() == "S")
            e.fonte = campo("BALCO").asString().rfind("3211", 0) == 0 ? QColor(Qt::red) : QColor(0x00, 0x00, 0x80);
        if (tpem == "AD" && !campo("PRESTOU_CONTA").isNull()) e.fonte = QColor(0x00, 0x80, 0x00);
        if (tpem == "RD") e.fonte = QColor(0x80, 0x00, 0x80);
        const std::string reforco = campo("REFORCO").asString();
        // Bold when `REFORCO` holds any character other than a space; empty or all-blank text
        // stays normal.
        e.negrito = reforco.find_first_not_of(' ') != std::string::npos;
    };
    DBMemo1 = new QPlainTextEdit;
    DBMemo1->setObjectName("DBMemo1");
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(60);
    // Runs after each row change and each reload. A closed or empty query clears the memo.
    gridpesquisa->aoMover = [this] {
        DBMemo1->setPlainText(QUERY1.active() && !QUERY1.isEmpty()
                                  ? QString::fromStdString(QUERY1.fieldByName("HISTORICO").asString())
                                  : QString());
    };
    const char* nomes[4] = {"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo"};
    // Creates the four paging buttons into these members and returns the footer layout, still
    // ending in a stretch.
    QHBoxLayout* rodape = BOTOES_PAGINA(gridpesquisa, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, nomes);
    lblEncontrados = new QLabel;
    lblEncontrados->setObjectName("lblEncontrados");
    lblEmpenhado = new QLabel;
    lblEmpenhado->setObjectName("lblEmpenhado");
    lblPago = new QLabel;
    lblPago->setObjectName("lblPago");
    // Fills the three total labels before any search has run.
    totais();
    rodape->addWidget(new QLabel("Encontrados"));
    rodape->addWidget(lblEncontrados);
    rodape->addWidget(new QLabel("Valor Empenhado:"));
    rodape->addWidget(lblEmpenhado);
    rodape->addWidget(new QLabel("Valor Pago:"));
    rodape->addWidget(lblPago);
    rodape->addWidget(btnok);
    rodape->addWidget(btncancel);
    auto* historico = new QHBoxLayout;
    historico->addWidget(new QLabel(QString::fromUtf8("Histórico do Emp. Contendo")));
    historico->addWidget(edprodu);
    historico->addWidget(BitBtn1);
    historico->addWidget(DBMemo1, 1);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(painel);
    raiz->addWidget(gridpesquisa, 1);
    raiz->addLayout(historico);
    raiz->addLayout(rodape);

    // The LC101 kinds the commitments hold, in the order the query gives them.
    if (dm_) {
        // Kinds not in `TIPOS_LC101` are skipped. `DISTINCT` keeps each kind to one item, and each
        // item starts unchecked.
        for (const auto& l : dm_->Conexao.database().select("SELECT DISTINCT TIPO FROM DESPES").rows) {
            const std::string t = l[0].asString();
            if (std::find_if(std::begin(TIPOS_LC101), std::end(TIPOS_LC101), [&](const char* k) { return t == k; }) ==
                std::end(TIPOS_LC101))
                continue;
            auto* item = new QListWidgetItem(QString::fromStdString(t), LISTAEMP);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }

    CONECTA(btnprocura, &QPushButton::clicked, this, [this] { btnprocuraClick(); });
    CONECTA(BitBtn1, &QPushButton::clicked, this, [this] { btnprocuraClick(); });
    // OK and Cancel close with result codes 1 and 2.
    CONECTA(btnok, &QPushButton::clicked, this, [this] { done(1); });
    CONECTA(btncancel, &QPushButton::clicked, this, [this] { done(2); });
    CONECTA(btnconsultaPre, &QPushButton::clicked, this, [this] { btnconsultaPreClick(); });
    CONECTA(btnconsultaEmpresa, &QPushButton::clicked, this, [this] { btnconsultaEmpresaClick(); });
    // The event filter consumes Enter in these fields, so these checks run when focus leaves them.
    CONECTA(edempresa, &QLineEdit::editingFinished, this, [this] { edempresaExit(); });
    CONECTA(editvincpre, &QLineEdit::editingFinished, this, [this] { editvincpreExit(); });
    CONECTA(editvinccod, &QLineEdit::editingFinished, this, [this] { editvinccodExit(); });
}

TfrmlocalizaEmpenho::~TfrmlocalizaEmpenho() {
    plat::quietly([&] { QUERY1.close(); });
    // Only the global that points at this instance is reset.
    if (frmlocalizaEmpenho == this) frmlocalizaEmpenho = nullptr;
}

void TfrmlocalizaEmpenho::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Set so the activation that follows showing does not run `FormActivate` a second time.
    mostrando_ = true;
    GUARDA([this] { FormActivate(); });
}

// Every later activation, returning from the entity or vínculo lookup
// included; the one that follows showing was just served.
void TfrmlocalizaEmpenho::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Only the change to active matters; losing activation is ignored.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (mostrando_) {
        mostrando_ = false;
        return;
    }
    GUARDA([this] { FormActivate(); });
}

void TfrmlocalizaEmpenho::FormActivate() {
    // The search clears `edemp` but leaves `edcodif`. A supplier code therefore keeps triggering a
    // new search on every return to the window.
    if (!edemp->text().trimmed().isEmpty() || !edcodif->text().trimmed().isEmpty()) btnprocuraClick();
}

// Every LC101 item goes in with its checked flag, and each text field goes in as `TEXTO_MASCARA`
// reads it.
TFiltroEmpenho TfrmlocalizaEmpenho::filtro() const {
    TFiltroEmpenho f;
    for (int i = 0; i < LISTAEMP->count(); ++i)
        f.tipos.push_back({LISTAEMP->item(i)->text().toStdString(), LISTAEMP->item(i)->checkState() == Qt::Checked});
    auto t = [](const QLineEdit* e) { return TEXTO_MASCARA(e); };
    f.nemp = t(edemp);
    f.pedido = t(EDPEDIDO);
    f.reserva = t(edreserva);
    f.produ = t(edprodu);
    f.balco = t(edbalco);
    f.processo = t(editprocesso);
    f.vinccod = t(editvinccod);
    f.vincpre = t(editvincpre);
    f.data = t(edData);
    f.empresa = t(edempresa);
    f.ficha = t(edFicha);
    f.local = t(edlocal);
    f.funcional = t(EdFuncional);
    f.categoria = t(EdCategoria);
    f.nome = t(EdNome);
    f.codif = t(edcodif);
    f.tpem = t(edTPEM);
    f.orcamentaria = CheckORC->isChecked();
    f.extras = ChecKEXTRA->isChecked();
    f.restos = CHECKRESTOS->isChecked();
    f.pagos = chpago->isChecked();
    f.aPagar = chApagar->isChecked();
    return f;
}

// Everything that can raise `TErroCampo` is done before the query is touched. A bad field
// therefore shows the warning and leaves the previous results listed.
bool TfrmlocalizaEmpenho::btnprocuraClick() {
    QUERY1.clearFilter();
    TCondicao c;
    try {
        std::string mexer;
        if (dm_) {
            // `QrCliente` is opened on demand so that `MEXER` can be read for the order-number
            // normalization.
            if (!dm_->QrCliente.active()) dm_->QrCliente.open();
            mexer = dm_->QrCliente.fieldByName("MEXER").asString();
        }
        const std::string pedido = NORMALIZA_PEDIDO(TEXTO_MASCARA(EDPEDIDO), mexer);
        // The order field is rewritten only when normalization changed its text.
        if (pedido != TEXTO_MASCARA(EDPEDIDO)) EDPEDIDO->setText(QString::fromStdString(pedido));
        TFiltroEmpenho f = filtro();
        f.pedido = pedido;
        c = CONDICAO_EMPENHO(f);
    } catch (const TErroCampo& e) {
        plat::prompts().message("Atenção", TEXTO_DO_ERRO(e), plat::Icon::Warning);
        return false;
    }
    // Lets pending repaints run before the query blocks.
    QApplication::processEvents();
    QUERY1.close();
    QUERY1.commandText = SQL_LISTA_EMPENHO(c);
    QUERY1.params = c.valores;
    QUERY1.open();
    gridpesquisa->recarrega();
    totais();
    // Only these eight fields are cleared. Supplier code, order, kind, entity, vínculo, account
    // plan, reservation, history text, LC101 marks and check boxes all carry into the next search.
    for (QLineEdit* e : {edemp, editprocesso, edData, edFicha, EdFuncional, EdCategoria, EdNome, edlocal}) e->clear();
    gridpesquisa->setFocus();
    return true;
}

// The count and both sums come from `TOTAIS_EMPENHO` over `QUERY1`, so they match what is listed.
void TfrmlocalizaEmpenho::totais() {
    const TTotaisEmpenho t = TOTAIS_EMPENHO(QUERY1);
    lblEncontrados->setText(QString::number(t.quant));
    lblEmpenhado->setText(FORMATA_VALOR(t.vadem));
    lblPago->setText(FORMATA_VALOR(t.vapag));
}

void TfrmlocalizaEmpenho::edempresaExit() {
    const std::string t = edempresa->text().trimmed().toStdString();
    if (t.empty() || !dm_) return;
    // `EMPRESA_EXISTE` also fails for non-digit text or ten or more characters, so such text opens
    // the lookup too.
    if (!EMPRESA_EXISTE(*dm_, t)) btnconsultaEmpresaClick();
}

void TfrmlocalizaEmpenho::editvincpreExit() {
    const std::string t = editvincpre->text().toStdString();
    if (editvincpre->text().trimmed().isEmpty() || !dm_) return;
    // The group is matched as a prefix, so "1" is accepted while any group starts with 1.
    // Otherwise the field is emptied and the lookup opens.
    if (!VINCULO_EXISTE(*dm_, t)) {
        editvincpre->clear();
        btnconsultaPreClick();
    }
}

void TfrmlocalizaEmpenho::editvinccodExit() {
    const std::string t = editvinccod->text().trimmed().toStdString();
    if (t.empty() || !dm_) return;
    // A code that is not a number is no code: the lookup opens.
    const bool numero = t.find_first_not_of("0123456789") == std::string::npos;
    char b[8] = "";
    // A numeric code is padded to three digits: "7" becomes "007" and is checked under the current
    // group as a prefix. Text such as "7a" is cleared and the lookup opens instead.
    if (numero) std::snprintf(b, sizeof b, "%03d", std::stoi(t));
    if (numero) editvinccod->setText(b);
    if (!numero || !VINCULO_EXISTE(*dm_, editvincpre->text().toStdString(), std::string(b))) {
        editvinccod->clear();
        btnconsultaPreClick();
    }
}

// When the lookup is cancelled, both fields keep their text; focus returns to the group field
// either way.
void TfrmlocalizaEmpenho::btnconsultaPreClick() {
    if (const auto v = ESCOLHE_VINCULO(this, dm_)) {
        editvincpre->setText(QString::fromStdString(v->grupo));
        editvinccod->setText(QString::fromStdString(v->codigo));
    }
    editvincpre->setFocus();
}

void TfrmlocalizaEmpenho::btnconsultaEmpresaClick() {
    // When the lookup is cancelled, the field keeps its text.
    if (const auto e = ESCOLHE_EMPRESA(this, dm_)) edempresa->setText(QString::fromStdString(*e));
    edempresa->setFocus();
}

// Installed only on the line edits. Enter searches and is consumed, and Up or Down moves focus to
// the previous or next control. All other keys pass through.
bool TfrmlocalizaEmpenho::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(o);
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            GUARDA([this] { btnprocuraClick(); });
            return true;
        }
        if (w && k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (w && k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
