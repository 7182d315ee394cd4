/*
 * Marks rows of four registers for re-sending, clears those marks, and lists the marked rows.
 * COMBOTIPO, from 0 to 3, picks the entry in kComandos, kCampoChave and LISTAS, and each public
 * path that indexes them first rejects any other value. Adicionar marks either every row of the
 * type, after a yes/no question, or the one key a picker returns. Remover clears the mark of the
 * current list row or of every row. Statements run through executa on qrUpdate; afterwards
 * AbreLista reopens cdsQuery, whose afterOpen hook rewrites StatusBar1 with the row count.
 */
#include "planning/CadPlanej.h"

#include "app/dm.h"
#include "app/trata_erro.h"
#include "platform/text.h"

namespace {

// Each type has four statements: mark all, mark one, clear all and clear one. When status is true,
// the marking statements take the status letter first and the key after it; with status false only
// the key is bound.
struct Comandos {
    const char* todos;
    const char* um;
    const char* limpaTodos;
    const char* limpaUm;
    bool status;  // whether the table keeps TIPOREENVIO
};

// Keys and the status letter are bound; the indicators keep no status.
const Comandos kComandos[4] = {
    {"UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = ? ",
     "UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = ? WHERE PROGRAMA = ? ",
     "UPDATE TABPROGRAMA SET REENVIO = NULL, TIPOREENVIO = NULL",
     "UPDATE TABPROGRAMA SET REENVIO = NULL, TIPOREENVIO = NULL WHERE PROGRAMA = ?", true},
    {"UPDATE TABPROJATIV SET REENVIO = 'S', TIPOREENVIO = ? ",
     "UPDATE TABPROJATIV SET REENVIO = 'S', TIPOREENVIO = ? WHERE PROJATIV = ?",
     "UPDATE TABPROJATIV SET REENVIO = NULL, TIPOREENVIO = NULL ",
     "UPDATE TABPROJATIV SET REENVIO = NULL, TIPOREENVIO = NULL WHERE PROJATIV = ?", true},
    {"UPDATE LEGIS_REZERE SET REENVIO = 'S', TIPOREENVIO = ? ",
     "UPDATE LEGIS_REZERE SET REENVIO = 'S', TIPOREENVIO = ? WHERE NUMERO = ? AND ANO = ? AND TIPO = ?",
     "UPDATE LEGIS_REZERE SET REENVIO = NULL, TIPOREENVIO = NULL ",
     "UPDATE LEGIS_REZERE SET REENVIO = NULL, TIPOREENVIO = NULL WHERE NUMERO = ? AND ANO = ? AND TIPO = ?", true},
    {"UPDATE PPA_METAS SET REENVIO = 'S' ", "UPDATE PPA_METAS SET REENVIO = 'S' WHERE CODMETA = ? ",
     "UPDATE PPA_METAS SET REENVIO = NULL ", "UPDATE PPA_METAS SET REENVIO = NULL WHERE CODMETA = ?", false},
};

// The list column that holds the first part of the key.
const char* const kCampoChave[4] = {"PROGRAMA", "PROJATIV", "LEGISLACAO", "CODMETA"};

}  // namespace

// The order follows the Tipo enum, which also indexes kComandos, kCampoChave and LISTAS.
const char* const TCadPlanej::TIPOS[4] = {"CADASTRO DE PROGRAMAS", "CADASTRO DE AÇÕES", "CADASTRO DE LEGISLAÇÃO",
                                          "CADASTRO DE INDICADORES"};
const char* const TCadPlanej::STATUS[2] = {"INCLUSÃO", "ALTERAÇÃO"};
const char* const TCadPlanej::LISTAS[4] = {
    "SELECT distinct A.PROGRAMA, A.NOME, A.TIPOREENVIO AS STATUS FROM TABPROGRAMA A INNER JOIN PPA_PROGRAMA B ON "
    "B.PROGRAMA = A.PROGRAMA WHERE A.REENVIO = 'S' ",
    "SELECT distinct A.PROJATIV, A.NOME, A.TIPOREENVIO AS STATUS FROM TABPROJATIV A INNER JOIN PPA_ACOES B ON "
    "B.PROJATIV = A.PROJATIV WHERE A.REENVIO = 'S' ",
    "SELECT A.NUMERO AS LEGISLACAO, a.ANO, A.TIPO, A.DTPUBL, A.DTVIGE, A.TIPOREENVIO AS STATUS FROM LEGIS_REZERE A "
    "WHERE A.REENVIO = 'S' ",
    "SELECT A.CODMETA, B.PROGRAMA, A.DESCRICAO, A.UNIDADE FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = "
    "A.CODPROG WHERE A.REENVIO = 'S' ",
};
const char* const TCadPlanej::MSG_SEM_TIPO_ADICIONAR = "Selecione um Tipo de Cadastro antes de adicionar um registro!";
const char* const TCadPlanej::MSG_SEM_TIPO_REMOVER = "Selecione um Tipo de Cadastro Antes de Adicionar um Registro!";
const char* const TCadPlanej::CAPTION_REMOVER = "Varodo 2010";
const std::string TCadPlanej::TEXTO_REMOVER = std::string("Selecione uma das opções...") + std::string(56, ' ');

// Built once, on the first call. cancelIndex 2 makes Cancel return 2, and Remover acts only on 0
// and 1.
const plat::NamedButtons& TCadPlanej::BOTOES_REMOVER() {
    static const plat::NamedButtons b = [] {
        plat::NamedButtons n;
        n.texts = {"Remover &Seleção", "Remover &Todos", "&Cancelar"};
        n.cancelIndex = 2;
        n.width = 110;
        n.left = {14, 130, 247};
        n.handCursor = true;
        return n;
    }();
    return b;
}

// For example, 0 or any negative count gives "Nenhum...", 1 gives the singular text and 5 gives "5
// Registros Selecionados para Reenvio".
std::string TCadPlanej::TEXTO_STATUS(int registros) {
    if (registros <= 0) return "Nenhum Registro Selecionado pra Reenvio";
    if (registros == 1) return "1 Registro Selecionado para Reenvio";
    return std::to_string(registros) + " Registros Selecionados para Reenvio";
}

// Indicators, and any other tipo, get the question without a status, matching PPA_METAS, which has
// no TIPOREENVIO.
std::string TCadPlanej::PERGUNTA_TODOS(int tipo, const std::string& status) {
    switch (tipo) {
        case PROGRAMAS: return "Deseja adicionar todo o cadastro de Programas com o status " + status + "?";
        case ACOES: return "Deseja adicionar todo o cadastro de Ações com o status " + status + "?";
        case LEGISLACAO: return "Deseja adicionar todo o cadastro de Legislação com o status " + status + "?";
        default: return "Deseja adicionar todo o cadastro de Indicadores?";
    }
}

TCadPlanej::TCadPlanej(TDM& dm, plat::Prompts* prompts) : dm_(dm), prompts_(prompts) {
    cdsQuery.connection = &dm.Conexao;
    qrUpdate.connection = &dm.Conexao;
    // This hook makes each successful AbreLista refresh the status text.
    cdsQuery.afterOpen = [this](plat::ClientDataSet& ds) { StatusBar1 = TEXTO_STATUS(ds.recordCount()); };
}

// The list and status are cleared first, so an index outside 0–3 leaves both empty; cbTipo returns
// to 0 ("INCLUSÃO").
void TCadPlanej::COMBOTIPOChange(int indice) {
    cdsQuery.close();
    StatusBar1.clear();
    COMBOTIPO = indice;
    cbTipo = 0;
    if (indice >= 0 && indice < 4) AbreLista();
}

void TCadPlanej::AbreLista() {
    cdsQuery.close();
    if (COMBOTIPO < 0 || COMBOTIPO >= 4) return;
    cdsQuery.commandText = LISTAS[COMBOTIPO];
    cdsQuery.open();
}

// The command and parameters are replaced on every call. On failure the parameters are cleared,
// the list is reread (any error from that is swallowed) and the original exception is rethrown.
void TCadPlanej::executa(const std::string& comando, const plat::Params& params) {
    qrUpdate.close();
    qrUpdate.commandText = comando;
    qrUpdate.params = params;
    try {
        qrUpdate.execSQL();
    } catch (...) {
        qrUpdate.params.clear();
        // The statement took back its own work: show what the database holds.
        try {
            AbreLista();
        } catch (...) {
        }
        throw;
    }
    qrUpdate.params.clear();
}

void TCadPlanej::marcaTodos() {
    const Comandos& c = kComandos[COMBOTIPO];
    // The "all" statements have no WHERE, so only the status letter, if any, is bound.
    executa(c.todos, c.status ? plat::Params{letraStatus()} : plat::Params{});
}

void TCadPlanej::marcaUm(const Chave& chave) {
    const Comandos& c = kComandos[COMBOTIPO];
    plat::Params p;
    if (c.status) p.push_back(letraStatus());
    // A law needs NUMERO, ANO and TIPO; the other types need one key value. Missing parts are
    // filled with default Values. Example: law {12, 2020, "03 - LEI"} with cbTipo 1 binds "A", 12,
    // 2020, "03 - LEI".
    const size_t partes = COMBOTIPO == LEGISLACAO ? 3 : 1;
    for (size_t k = 0; k < partes; ++k) p.push_back(k < chave.size() ? chave[k] : plat::Value());
    executa(c.um, p);
}

bool TCadPlanej::Adicionar(const Seletor& escolhe) {
    if (COMBOTIPO < 0 || COMBOTIPO >= 4) {
        prompts().message(TITULO_APLICACAO, MSG_SEM_TIPO_ADICIONAR, plat::Icon::None, plat::Buttons::Ok);
        return false;
    }
    // Any answer other than Yes returns true with nothing changed and the list not reread. Without
    // a picker, or when the picker returns nothing, only the list is reread.
    if (CkAdiciona) {
        // cbTipo 1 gives "ALTERAÇÃO" and any other value gives "INCLUSÃO", the same rule as
        // letraStatus.
        const std::string pergunta = PERGUNTA_TODOS(COMBOTIPO, STATUS[cbTipo == 1 ? 1 : 0]);
        if (prompts().message(CAPTION_ATENCAO, pergunta, plat::Icon::Question, plat::Buttons::YesNo) !=
            plat::Answer::Yes)
            return true;
        marcaTodos();
    } else if (escolhe) {
        if (std::optional<Chave> chave = escolhe(COMBOTIPO)) marcaUm(*chave);
    }
    AbreLista();
    return true;
}

void TCadPlanej::removeTodos() { executa(kComandos[COMBOTIPO].limpaTodos, {}); }

void TCadPlanej::removeUm() {
    // The key comes from cdsQuery's current row. For laws the list aliases NUMERO as LEGISLACAO,
    // and ANO and TIPO are appended in the order that limpaUm's WHERE expects.
    plat::Params p{cdsQuery.fieldByName(kCampoChave[COMBOTIPO]).value()};
    if (COMBOTIPO == LEGISLACAO) {
        p.push_back(cdsQuery.fieldByName("ANO").value());
        p.push_back(cdsQuery.fieldByName("TIPO").value());
    }
    executa(kComandos[COMBOTIPO].limpaUm, p);
}

bool TCadPlanej::Remover() {
    if (COMBOTIPO < 0 || COMBOTIPO >= 4) {
        prompts().message(TITULO_APLICACAO, MSG_SEM_TIPO_REMOVER, plat::Icon::None, plat::Buttons::Ok);
        return false;
    }
    const plat::NamedButtons& botoes = BOTOES_REMOVER();
    const int escolha = prompts().choose(CAPTION_REMOVER, TEXTO_REMOVER, plat::Icon::Question, botoes);
    // Cancel, or any other result, returns true without rereading the list.
    if (escolha != 0 && escolha != 1) return true;
    std::string chave;
    // Both choices need an open, non-empty list whose current row has a non-blank key column;
    // otherwise nothing runs, but the list is still reread.
    if (cdsQuery.active() && !cdsQuery.isEmpty()) chave = cdsQuery.fieldByName(kCampoChave[COMBOTIPO]).asString();
    if (!plat::apara(chave).empty()) {
        if (escolha == 0)
            removeUm();
        else
            removeTodos();
    }
    AbreLista();
    return true;
}
