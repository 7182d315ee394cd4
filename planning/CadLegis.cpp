/*
 * Keeps the legislation register LEGIS_REZERE editable through cdslegis, with a fixed two-entry
 * type list in CdSTipoLei. The constructor binds cdslegis to the connection, the table and its
 * three-part key, and hooks its post events to the check and write methods. FormShow must run
 * first, since it builds the type list and opens the register. Each post is checked by
 * cdslegisBeforePost, which shows a message and aborts silently, and is then written by
 * cdslegisAfterPost inside a transaction. Exclui and FormClose send deletions and pending edits
 * down the same path.
 */
#include "planning/CadLegis.h"

#include "app/dm.h"
#include "app/trata_erro.h"
#include "platform/silentabort.h"
#include "platform/text.h"

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "2024" gives 4 and the
// two-byte "é" gives 1; the year check therefore counts characters rather than bytes.
size_t caracteres(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

const char* const TCadLegis::TIPOS[2] = {"03 - LEI", "06 - DECRETO"};
const char* const TCadLegis::LISTA = "select * from legis_rezere order by ano, numero";
const char* const TCadLegis::MASCARA_DATA = "00/00/0000;_";
const char* const TCadLegis::MSG_TIPO = "Tipo da Legislação deve ser informado!!!";
const char* const TCadLegis::MSG_NUMERO = "Número da Legislação deve ser informado!!!";
const char* const TCadLegis::MSG_ANO = "Ano da Legislação deve ser informado!!!";
const char* const TCadLegis::MSG_ANO_INVALIDO = "Ano da Legislação digitado inválido!!!";
const char* const TCadLegis::MSG_DTPUBL = "Data de Publicação deve ser informado!!!";
const char* const TCadLegis::MSG_DTVIGE = "Data de Vigência deve ser informado!!!";
const char* const TCadLegis::MSG_DESCRICAO = "Descrição deve ser informado!!!";
const char* const TCadLegis::MSG_ERRO_GRAVAR = "Erro ao Gravar!!!";

TCadLegis::TCadLegis(TDM& dm, plat::Prompts* prompts) : dm_(dm), prompts_(prompts) {
    cdslegis.connection = &dm.Conexao;
    cdslegis.commandText = LISTA;
    cdslegis.updateTable = "LEGIS_REZERE";
    // applyUpdates finds each row by this triple, so NUMERO, ANO and TIPO together must be unique.
    cdslegis.setKeyFields({"NUMERO", "ANO", "TIPO"});
    // An exception thrown in this hook stops the post, so a refused row stays in editing.
    cdslegis.beforePost = [this](plat::ClientDataSet&) { cdslegisBeforePost(); };
    cdslegis.afterPost = [this](plat::ClientDataSet&) { cdslegisAfterPost(); };
}

// The type list is rebuilt from scratch on each call, with one VarChar(15) field and one row per
// TIPOS entry, then positioned on its first row; closing and reopening cdslegis rereads LISTA.
void TCadLegis::FormShow() {
    CdSTipoLei.close();
    CdSTipoLei.clearFieldDefs();
    CdSTipoLei.defineField({"TIPO", plat::FieldType::VarChar, 15});
    CdSTipoLei.createDataSet();
    for (const char* t : TIPOS) {
        CdSTipoLei.append();
        CdSTipoLei.fieldByName("TIPO") = t;
        CdSTipoLei.post();
    }
    CdSTipoLei.first();
    cdslegis.close();
    cdslegis.open();
}

// Never returns normally: after the message the SilentAbort ends the post, so only the first
// failing check is reported.
void TCadLegis::recusa(const char* texto) {
    prompts().message(TITULO_APLICACAO, texto, plat::Icon::None, plat::Buttons::Ok);
    throw plat::SilentAbort();
}

// Checks run in a fixed order and the first failure wins. A blank ANO gets MSG_ANO; otherwise the
// trimmed year must have exactly 4 characters, so "24" or "20245" gets MSG_ANO_INVALIDO. Dates are
// only tested for null.
void TCadLegis::cdslegisBeforePost() {
    auto texto = [this](const char* campo) { return plat::apara(cdslegis.fieldByName(campo).asString()); };
    if (texto("TIPO").empty()) recusa(MSG_TIPO);
    if (texto("NUMERO").empty()) recusa(MSG_NUMERO);
    if (texto("ANO").empty()) recusa(MSG_ANO);
    if (caracteres(texto("ANO")) != 4) recusa(MSG_ANO_INVALIDO);
    if (cdslegis.fieldByName("DTPUBL").isNull()) recusa(MSG_DTPUBL);
    if (cdslegis.fieldByName("DTVIGE").isNull()) recusa(MSG_DTVIGE);
    if (texto("DESCRICAO").empty()) recusa(MSG_DESCRICAO);
}

bool TCadLegis::cdslegisAfterPost() {
    // With nothing pending, true is returned without opening a transaction.
    if (cdslegis.changeCount() == 0) return true;
    // Refused changes keep nothing of the apply, so they stay pending as
    // typed for the user to correct, and the rows saved before stay saved.
    ERROS_GRAVACAO = dm_.GRAVA_EM_TRANSACAO([this] {
        // The error count from applyUpdates(0) is stored here and also handed back to
        // GRAVA_EM_TRANSACAO; the outer assignment keeps whatever that wrapper returns.
        ERROS_GRAVACAO = cdslegis.applyUpdates(0);
        return ERROS_GRAVACAO;
    });
    if (ERROS_GRAVACAO == 0) return true;
    prompts().message(TITULO_APLICACAO, MSG_ERRO_GRAVAR, plat::Icon::None, plat::Buttons::Ok);
    return false;
}

// A row still being inserted is only cancelled and nothing reaches the database; an inactive or
// empty register returns true; otherwise the deletion is written and its result returned.
bool TCadLegis::Exclui() {
    if (!cdslegis.active()) return true;
    if (cdslegis.state() == plat::DataSetState::Insert) {
        cdslegis.cancel();
        return true;
    }
    if (cdslegis.isEmpty()) return true;
    cdslegis.deleteRecord();
    return cdslegisAfterPost();
}

void TCadLegis::FormClose() {
    if (!cdslegis.active()) return;
    if (cdslegis.state() == plat::DataSetState::Insert) {
        // An inserted row counts as blank only if every field is blank after trimming, and the
        // scan stops at the first filled field. Any other row not in Browse is posted, which runs
        // the checks and may throw SilentAbort.
        bool vazia = true;
        for (int i = 0; i < cdslegis.fieldCount() && vazia; ++i)
            vazia = plat::apara(cdslegis.field(i).asString()).empty();
        if (vazia) {
            cdslegis.cancel();
            return;
        }
    }
    if (cdslegis.state() != plat::DataSetState::Browse) cdslegis.post();
}
