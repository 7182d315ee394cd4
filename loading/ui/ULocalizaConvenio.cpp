/*
 * Provides TLocalizaTabela, a lookup window that runs one fixed SQL into a paged, ascending-only
 * grid, with Ok (result 1) and Cancelar (result 2). Three windows are built on it, for agreements,
 * agreement amendments and contract amendments; each gives only its caption, SQL and grid columns.
 * The query opens on the first showing only, so later showings keep the rows and the current
 * position. Each derived window clears its global pointer on destruction if the pointer still
 * names that window.
 */
#include "loading/ui/ULocalizaConvenio.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "loading/Pesquisas.h"
#include "loading/ui/ULocalizaGrade.h"
#include "platform/quietly.h"

TFrmlocalizaConvenio* FrmlocalizaConvenio = nullptr;
TFrmlocalizaConvenioAditamento* FrmlocalizaConvenioAditamento = nullptr;
TFrmLocalizaContratoAditamento* FrmLocalizaContratoAditamento = nullptr;

TLocalizaTabela::TLocalizaTabela(QWidget* owner, TDM* dm, const char* nome, const char* caption, std::string sql,
                                 const std::vector<std::pair<std::string, std::string>>& colunas)
    : QDialog(owner), sql_(std::move(sql)) {
    setObjectName(nome);
    setWindowTitle(QString::fromUtf8(caption));
    resize(760, 460);
    // Uses the given data module, or else the global DM. With neither, query1 has no connection.
    if (TDM* d = dm ? dm : DM) query1.connection = &d->Conexao;

    DBGrid1 = new TGradeLocaliza(&query1, TGradeLocaliza::Ordem::SoCrescente);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->modelo->colunas(colunas);
    // A row chosen in the grid clicks Ok, so it closes with the same result 1. Ok is also the
    // default button, so Enter reaches it.
    DBGrid1->aoEscolher = [this] { btnOk->click(); };
    const char* nomes[4] = {"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo"};
    QHBoxLayout* rodape = BOTOES_PAGINA(DBGrid1, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, nomes);
    btnOk = new QPushButton("&Ok");
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancelar = new QPushButton("&Cancelar");
    btnCancelar->setObjectName("btnCancelar");
    btnCancelar->setAutoDefault(false);
    rodape->addWidget(btnOk);
    rodape->addWidget(btnCancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(rodape);

    CONECTA(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    CONECTA(btnCancelar, &QPushButton::clicked, this, [this] { done(2); });
}

TLocalizaTabela::~TLocalizaTabela() {
    plat::quietly([&] { query1.close(); });
}

void TLocalizaTabela::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    GUARDA([this] { FormShow(); });
}

void TLocalizaTabela::FormShow() {
    // An already open query is left alone, so showing the window again neither re-reads nor moves
    // the current row.
    if (query1.active()) return;
    query1.commandText = sql_;
    query1.open();
    DBGrid1->recarrega();
    DBGrid1->setFocus();
}

TFrmlocalizaConvenio::TFrmlocalizaConvenio(QWidget* owner, TDM* dm)
    : TLocalizaTabela(
          owner, dm, "FrmlocalizaConvenio", "Pesquisa de Convênios (Auxilios, Subvenções e Contribuições)",
          "select cadconv.*,desfor.nome nomefor from cadconv\r\nleft join desfor on desfor.codif=cadconv.codif",
          {{"EMPRESA", "EMPRESA"},
           {"CONVENIO", "COD. CONVENIO"},
           {"NUMCONV", "NUMERO CONV"},
           {"TIPO_R_C", "TIPO CONVENIO"},
           {"NOME", "NOME"},
           {"VALOR", "VALOR"},
           {"CODIF", "FORNECEDOR"},
           {"NOMEFOR", "NOMEFOR"},
           {"FONGRUPO", "FONGRUPO"},
           {"FONCODIGO", "FONCODIGO"},
           {"VINGRUPO", "VINGRUPO"},
           {"VINCODIGO", "VINCODIGO"},
           {"BALCO", "BALCO"},
           {"TIPO", "TIPO"},
           {"ESPECIF", "ESPECIF"},
           {"DATA", "DATA"},
           {"PRAZO", "PRAZO"},
           {"TPEM", "TPEM"},
           {"AGENTE", "AGENTE"},
           {"DTVENC", "DTVENC"},
           {"DTPUB", "DTPUB"},
           {"TIPOPRES", "TIPOPRES"},
           {"LEGISLACAOTIPO", "LEGISLACAOTIPO"},
           {"LEGISLACAONUM", "LEGISLACAONUM"},
           {"PROCESSO", "PROCESSO"}}) {
    // TIPO_R_C is filled per row by passing that row's TIPO through TIPO_R_C. Without a TIPO field
    // it gets an empty string instead.
    DBGrid1->modelo->calculado("TIPO_R_C", [this](int linha) {
        const int f = query1.fieldIndex("TIPO");
        return QString::fromStdString(TIPO_R_C(f < 0 ? std::string() : query1.rowValues(linha)[size_t(f)].asString()));
    });
}

TFrmlocalizaConvenio::~TFrmlocalizaConvenio() {
    // Cleared only while the global still names this window.
    if (FrmlocalizaConvenio == this) FrmlocalizaConvenio = nullptr;
}

// The SQL cuts DESCRICAO to 60 characters and orders by CONVENIO. REENVIO is fetched but gets no
// grid column.
TFrmlocalizaConvenioAditamento::TFrmlocalizaConvenioAditamento(QWidget* owner, TDM* dm)
    : TLocalizaTabela(
          owner, dm, "FrmlocalizaConvenioAditamento",
          "Pesquisa de Aditamentos de Convênios (Auxilios, Subvenções e Contribuições)",
          "SELECT\r\nCONVENIO, DTLAN, CAST(SUBSTRING(DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)) AS DESCRICAO, "
          "VALOR, REENVIO\r\n     FROM CADCONVADITAMENTO\r\nORDER BY CONVENIO\r\n",
          {{"CONVENIO", "CONVENIO"}, {"DTLAN", "DTLAN"}, {"DESCRICAO", "DESCRICAO"}, {"VALOR", "VALOR"}}) {}

TFrmlocalizaConvenioAditamento::~TFrmlocalizaConvenioAditamento() {
    if (FrmlocalizaConvenioAditamento == this) FrmlocalizaConvenioAditamento = nullptr;
}

// Same pattern as the agreement amendments: DESCRICAO is cut to 60 characters, rows are ordered by
// CONTRATO, and REENVIO is fetched without a column.
TFrmLocalizaContratoAditamento::TFrmLocalizaContratoAditamento(QWidget* owner, TDM* dm)
    : TLocalizaTabela(owner, dm, "FrmLocalizaContratoAditamento", "Pesquisa de Aditamentos de Contrato",
                      "SELECT\r\nCONTRATO, DTLAN,  TERMO, DATAENCERRAMENTO, VALOR,\r\nCAST(SUBSTRING(DESCRICAO FROM 1 "
                      "FOR 60) AS VARCHAR(60)) AS DESCRICAO, REENVIO\r\n     FROM CONTRATOSADITAMENTO\r\nORDER BY "
                      "CONTRATO",
                      {{"CONTRATO", "CONTRATO"},
                       {"DTLAN", "DTLAN"},
                       {"TERMO", "TERMO"},
                       {"DATAENCERRAMENTO", "DATAENCERRAMENTO"},
                       {"VALOR", "VALOR"},
                       {"DESCRICAO", "DESCRICAO"}}) {}

TFrmLocalizaContratoAditamento::~TFrmLocalizaContratoAditamento() {
    if (FrmLocalizaContratoAditamento == this) FrmLocalizaContratoAditamento = nullptr;
}
