/*
 * Edits the REZERE parameters of CADCLI without a screen, through the dataset CdsParam that this
 * class owns. GRUPOS is one table that both defines the one-letter columns and lists each radio
 * group's choices. ABRE and ALTERA switch between the read-only and edit states. ESCOLHE and
 * DEFINE_PREF put CdsParam into edit before writing a field. CONFIRMA posts and applies the
 * changes inside TRANSACAO. A row the engine refuses goes to DspParamUpdateError, is counted by
 * applyUpdates, and makes CONFIRMA roll back. FECHA rereads the data module's QrCliente so other
 * code sees the saved values.
 */
#include "app/parametros_rezere.h"

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/trata_erro.h"

const char* const TParametrosRezere::SQL_PARAM =
    "SELECT PREF_REZERE, VINC_REZERE, VINC_PREVRECORC_REZERE, VINC_CRODES_REZERE, ADP_TIPOBALANC, "
    "INDICADOR_REZERE FROM CADCLI";

TParametrosRezere::TParametrosRezere(TDM& dm) : dm_(dm) {
    CdsParam.connection = &dm.Conexao;
    CdsParam.commandText = SQL_PARAM;
    CdsParam.updateTable = "CADCLI";
    CdsParam.quoteIdentifiers = true;
    CdsParam.defineField({"PREF_REZERE", plat::FieldType::Integer});
    // Each group's column is a one-character VarChar that holds the letter of the chosen option.
    for (const Grupo& g : GRUPOS()) CdsParam.defineField({g.campo, plat::FieldType::VarChar, 1});
    // Every refused row is reported through DspParamUpdateError, whatever the update kind.
    CdsParam.onReconcileError = [this](plat::ClientDataSet&, const plat::DbError& e, plat::UpdateKind,
                                       std::vector<plat::Value>&) { return DspParamUpdateError(e); };
}

TParametrosRezere::~TParametrosRezere() = default;

const std::vector<TParametrosRezere::Grupo>& TParametrosRezere::GRUPOS() {
    // Built once on first call and shared. colunas is the radio group's column count: 2 for the
    // SIM/NÃO groups, 1 for the others.
    static const std::vector<Grupo> grupos = {
        {"VINC_REZERE", "RBVinc", "Utiliza Código de Aplicação na Dotação Orçamentária", {{"SIM", "S"}, {"NÃO", "N"}},
         2},
        {"VINC_CRODES_REZERE", "RBCRODES", "Utiliza Código de Aplicação no Cronog.de Desembolso",
         {{"SIM", "S"}, {"NÃO", "N"}}, 2},
        {"VINC_PREVRECORC_REZERE", "rbprev", "Utiliza Código de Aplicação na Previsão de Arrecad.",
         {{"SIM", "S"}, {"NÃO", "N"}}, 2},
        {"ADP_TIPOBALANC", "RzBalanc", "Gerar Balancetes da Entidade Principal...",
         {{"Isoladamente", "I"}, {"Agrupados pelo Código da UG do Rezere", "G"}}, 1},
        {"INDICADOR_REZERE", "rbindicador", "Gerar Indicador do Programa...",
         {{"Com Acentuação", "C"}, {"Sem Acentuação", "S"}}, 1},
    };
    return grupos;
}

void TParametrosRezere::ABRE() {
    CdsParam.close();
    CdsParam.open();
    estado_ = Estado::Leitura;
}

void TParametrosRezere::ALTERA() {
    estado_ = Estado::Edicao;
    editando();
}

void TParametrosRezere::editando() {
    // Edit is entered only from a browse state. Repeated calls therefore keep the values already
    // typed instead of restarting the edit.
    if (CdsParam.state() != plat::DataSetState::Edit && CdsParam.state() != plat::DataSetState::Insert)
        CdsParam.edit();
}

// In the edit state this only returns to read-only and leaves CdsParam as it is. A second call
// then returns true and the window closes.
bool TParametrosRezere::CANCELA() {
    if (estado_ == Estado::Leitura) return true;
    estado_ = Estado::Leitura;
    return false;
}

bool TParametrosRezere::CONFIRMA() {
    // Starts a transaction only when the connection has none. The refusal and commit paths below
    // both reset TRANSACAO to empty.
    if (!dm_.Conexao.inTransaction()) TRANSACAO = dm_.Conexao.database().startTransaction();
    int erros = 0;
    try {
        if (CdsParam.state() == plat::DataSetState::Edit || CdsParam.state() == plat::DataSetState::Insert)
            CdsParam.post();
        if (CdsParam.changeCount() > 0) erros = CdsParam.applyUpdates(-1);
    } catch (...) {
        TRANSACAO.rollbackQuietly();
        TRANSACAO = plat::Transaction();
        throw;
    }
    // At least one row was refused (and already reported). The save is undone, and the state stays
    // in edit so the user can correct and confirm again.
    if (erros > 0) {
        TRANSACAO.rollback();
        TRANSACAO = plat::Transaction();
        estado_ = Estado::Edicao;
        return false;
    }
    if (TRANSACAO.active()) TRANSACAO.commit();
    TRANSACAO = plat::Transaction();
    estado_ = Estado::Leitura;
    return true;
}

void TParametrosRezere::FECHA() {
    dm_.QrCliente.close();
    dm_.QrCliente.open();
}

int TParametrosRezere::ESCOLHA(const Grupo& g) const {
    // Gives -1 when the set is closed or empty, when the column is missing, or when the letter
    // matches no option. For example, ADP_TIPOBALANC "G" gives 1.
    if (!CdsParam.active() || CdsParam.isEmpty()) return -1;
    // The field, not the stored row: in the edit state it shows the user's value.
    auto campo = const_cast<plat::ClientDataSet&>(CdsParam).findField(g.campo);
    if (!campo) return -1;
    const std::string v = campo->asString();
    for (size_t k = 0; k < g.opcoes.size(); ++k)
        if (v == g.opcoes[k].letra) return int(k);
    return -1;
}

void TParametrosRezere::ESCOLHE(const Grupo& g, int opcao) {
    // An index outside the group's options is ignored and the field is left unchanged.
    if (opcao < 0 || opcao >= int(g.opcoes.size())) return;
    editando();
    CdsParam.fieldByName(g.campo) = std::string(g.opcoes[size_t(opcao)].letra);
}

std::string TParametrosRezere::PREF() const {
    if (!CdsParam.active() || CdsParam.isEmpty()) return {};
    auto campo = const_cast<plat::ClientDataSet&>(CdsParam).findField("PREF_REZERE");
    return campo ? campo->asString() : std::string();
}

bool TParametrosRezere::DEFINE_PREF(const std::string& texto) {
    // Refuses text longer than two characters or rejected by E_NUMERICO. "12" stores 12 and "123"
    // is refused. Empty text stores null.
    if (texto.size() > 2 || !E_NUMERICO(texto)) return false;
    editando();
    CdsParam.fieldByName("PREF_REZERE") = texto.empty() ? plat::Value() : plat::Value(std::stoi(texto));
    return true;
}

plat::ReconcileAction TParametrosRezere::DspParamUpdateError(const plat::DbError& e) {
    // Tells the user through TRATA_ERRO. Skip leaves the row unapplied, and applyUpdates counts
    // it, so CONFIRMA sees the failure.
    TRATA_ERRO(e.what());
    return plat::ReconcileAction::Skip;
}
