/*
 * Keeps the monthly generation's choices in step with the selection screen: the package type, the
 * month, the ticked documents and the entity. Each handler writes straight into the TGeracaoMensal
 * it was given (TipoPacote, Mes, Documentos, marcado), into the static EMPRESA_SELECIONADA and
 * other static flags, and into the visibility and enabled fields the screen reads. Changing the
 * type clears the documents and the entity, then applies the month rules again. In month 14, the
 * accounting and current-account items are ticked and unticked as a pair, tracked by g_.marcado.
 */
#include "monthly/SelecaoMensal.h"

#include <algorithm>

#include "app/dm.h"
#include "app/rotinas.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/text.h"

const char* const TSelecaoMensal::MSG_TIPO_PRIMEIRO = "Informe primeiramente o Tipo de Pacote a ser gerado!!!";

namespace {

// ISOLADO and CONJUNTO are the TipoPacote values. The ITEM_ constants index both Documentos and
// itemHabilitado, in the list's order 0 to 3.
constexpr int ISOLADO = 0;
constexpr int CONJUNTO = 1;
constexpr int ITEM_CADASTROS = 0;
constexpr int ITEM_CONTABIL = 1;
constexpr int ITEM_CORRENTE = 2;
constexpr int ITEM_CONCILIACAO = 3;

// Only a number can name an entity; anything else is simply not found.
TEntidadeMensal daLinha(plat::ClientDataSet& ds) {
    // Reads the current row, so callers first make sure the dataset is not empty.
    return {ds.fieldByName("EMPRESA").asString(), ds.fieldByName("NOME").asString()};
}

}  // namespace

TSelecaoMensal::TSelecaoMensal(TGeracaoMensal& geracao, TDM& dm) : g_(geracao), dm_(dm) {}

// No bounds check is made; every caller passes one of the four item constants.
void TSelecaoMensal::ticaItem(int item, bool marcado) { g_.Documentos[size_t(item)] = marcado; }

void TSelecaoMensal::limpaEntidade() {
    pnlNENTIDADEVisivel = false;
    NENTIDADE.clear();
    // The static selection is read by the generation itself, so clearing it here leaves no entity
    // for the run.
    TGeracaoMensal::EMPRESA_SELECIONADA.clear();
}

// The entity of the CADCLI parameter row. When found, qrAtualiza stays open on that row.
std::optional<TEntidadeMensal> TSelecaoMensal::entidadePropria() {
    dm_.qrAtualiza.close();
    dm_.qrAtualiza.params.clear();
    dm_.qrAtualiza.commandText =
        "SELECT TABEMPRESA.* FROM TABEMPRESA INNER JOIN CADCLI ON CADCLI.EMPRESA=TABEMPRESA.EMPRESA";
    dm_.qrAtualiza.open();
    if (dm_.qrAtualiza.isEmpty()) return std::nullopt;
    return daLinha(dm_.qrAtualiza);
}

void TSelecaoMensal::COMBOTIPOChange(int tipo) {
    g_.TipoPacote = tipo;
    TGeracaoMensal::BALANCETE_CONJUNTO = false;
    TGeracaoMensal::VALIDA_LANCAMENTOS = false;
    g_.gravatabela = true;
    // All ticks are cleared before the type's rules run. Every item starts unticked after a type
    // change.
    g_.Documentos = {};
    limpaEntidade();
    pbtnreenvioVisivel = false;

    if (tipo == ISOLADO) {
        TGeracaoMensal::VALIDA_LANCAMENTOS = true;
        itemHabilitado[ITEM_CADASTROS] = true;
        pbtnxmlVisivel = false;
        pbtnxmlHabilitado = false;
        if (g_.Mes >= 1 && g_.Mes <= 12) {
            itemHabilitado[ITEM_CONCILIACAO] = true;
        } else {
            itemHabilitado[ITEM_CONCILIACAO] = false;
            ticaItem(ITEM_CONCILIACAO, false);
            pbtnConciliaVisivel = false;
        }
        pbtnreenvioHabilitado = g_.Documentos[ITEM_CADASTROS];
        pbtnreenvioVisivel = g_.Documentos[ITEM_CADASTROS];

        dm_.CdsAux.close();
        dm_.CdsAux.params.clear();
        dm_.CdsAux.commandText =
            "SELECT TABEMPRESA.* FROM TABEMPRESA WHERE (GERA_REZERE = 'S' OR EMPRESA = (SELECT CADCLI.EMPRESA FROM "
            "CADCLI))";
        dm_.CdsAux.open();
        // Two or more entities that either generate or are the parameter row's own mean the user
        // must be able to choose.
        const bool varias = dm_.CdsAux.recordCount() >= 2;
        const std::optional<TEntidadeMensal> propria = entidadePropria();
        if (varias) {
            // Several entities generate here: the parameter row's comes
            // preselected and the user may type or look up another.
            pnlNENTIDADEVisivel = false;
            PnEntidadeVisivel = true;
            if (propria) {
                NENTIDADE = propria->EMPRESA + " " + propria->NOME;
                TGeracaoMensal::EMPRESA_SELECIONADA = propria->EMPRESA;
                editempresa = propria->EMPRESA;
                labelempresa = propria->NOME;
            }
        } else if (propria) {
            pnlNENTIDADEVisivel = true;
            NENTIDADE = propria->EMPRESA + " " + propria->NOME;
            TGeracaoMensal::EMPRESA_SELECIONADA = propria->EMPRESA;
        }
        // A missing own entity clears the selection in both branches, including the
        // several-entities case.
        if (!propria) limpaEntidade();
    } else if (tipo == CONJUNTO) {
        pbtnConciliaVisivel = false;
        editempresa.clear();
        labelempresa.clear();
        PnEntidadeVisivel = false;
        // The joint package cannot send registers or reconciliation, so both items are disabled
        // and unticked.
        for (int item : {ITEM_CADASTROS, ITEM_CONCILIACAO}) {
            itemHabilitado[size_t(item)] = false;
            ticaItem(item, false);
        }
        // Its button opens the re-send window of another entity.
        pbtnreenvioVisivel = true;
        pbtnreenvioHabilitado = true;
        pbtnreenvioTag = 3;
        pbtnxmlVisivel = true;
        pbtnxmlHabilitado = true;
        if (const std::optional<TEntidadeMensal> propria = entidadePropria()) {
            pnlNENTIDADEVisivel = true;
            TGeracaoMensal::EMPRESA_SELECIONADA = propria->EMPRESA;
            NENTIDADE = propria->EMPRESA + " " + propria->NOME;
        } else {
            limpaEntidade();
        }
        TGeracaoMensal::BALANCETE_CONJUNTO = true;
        TGeracaoMensal::VALIDA_LANCAMENTOS = true;
    }
    // The closing months disable the registers item for either type. Only RzMesChange unticks it,
    // and only for month 14.
    if ((tipo == ISOLADO || tipo == CONJUNTO) && g_.Mes >= 13) {
        itemHabilitado[ITEM_CADASTROS] = false;
        RzBitBtn3Visivel = false;
    }
    // After the reset both paired items are off, so marcado returns to false.
    RzCheckList1Click();
}

void TSelecaoMensal::RzMesChange(int mes) {
    g_.Mes = mes;
    // Reconciliation is offered only for an isolated package in months 1 to 12. Otherwise it is
    // unticked and its button hidden.
    if (mes >= 1 && mes <= 12 && g_.TipoPacote == ISOLADO) {
        itemHabilitado[ITEM_CONCILIACAO] = true;
    } else {
        itemHabilitado[ITEM_CONCILIACAO] = false;
        ticaItem(ITEM_CONCILIACAO, false);
        pbtnConciliaVisivel = false;
    }
    if (mes == 14) {
        itemHabilitado[ITEM_CADASTROS] = false;
        for (int item : {ITEM_CADASTROS, ITEM_CONTABIL, ITEM_CORRENTE}) ticaItem(item, false);
    } else {
        // Every month other than 14, month 13 included, enables the registers item again.
        itemHabilitado[ITEM_CADASTROS] = true;
    }
    // The pair was just unticked: the next tick of either pairs them again.
    RzCheckList1Click();
}

bool TSelecaoMensal::RzCheckList1Change(int item, bool marcado) {
    // Out-of-range or disabled items change nothing and return true. Without a valid package type,
    // all ticks are cleared and false is returned.
    if (item < 0 || item > 3 || !itemHabilitado[size_t(item)]) return true;
    ticaItem(item, marcado);
    if (g_.TipoPacote != ISOLADO && g_.TipoPacote != CONJUNTO) {
        g_.Documentos = {};
        return false;
    }
    pbtnConciliaVisivel = g_.Documentos[ITEM_CONCILIACAO];
    if (g_.TipoPacote == ISOLADO) {
        pbtnreenvioVisivel = g_.Documentos[ITEM_CADASTROS];
        pbtnreenvioHabilitado = g_.Documentos[ITEM_CADASTROS];
        pbtnreenvioTag = 0;
    }
    if (g_.Mes == 14) {
        bool& contabil = g_.Documentos[ITEM_CONTABIL];
        bool& corrente = g_.Documentos[ITEM_CORRENTE];
        // Example: with marcado false, ticking accounting ticks current account too and sets
        // marcado. Unticking either one then unticks both, and marcado stays true until
        // RzCheckList1Click sees both off.
        if (!g_.marcado && (contabil || corrente)) {
            contabil = corrente = true;
            g_.marcado = true;
        } else if (g_.marcado && !(contabil && corrente)) {
            contabil = corrente = false;
        }
    }
    return true;
}

void TSelecaoMensal::RzCheckList1Click() {
    const bool contabil = g_.Documentos[ITEM_CONTABIL];
    const bool corrente = g_.Documentos[ITEM_CORRENTE];
    // A mixed pair leaves marcado as it was.
    if (!contabil && !corrente) g_.marcado = false;
    if (contabil && corrente) g_.marcado = true;
}

std::optional<TEntidadeMensal> TSelecaoMensal::PROCURA_ENTIDADE(const std::string& texto) {
    const std::optional<int> n = NUMERO_DE_ENTIDADE(texto);
    // A text that is not an entity number is reported as not found without querying.
    if (!n) return std::nullopt;
    ABRE_ENTIDADE_GERADORA(dm_.qrAtualiza, *n);
    std::optional<TEntidadeMensal> e;
    if (!dm_.qrAtualiza.isEmpty()) e = daLinha(dm_.qrAtualiza);
    dm_.qrAtualiza.close();
    return e;
}

TSelecaoMensal::SaidaEntidade TSelecaoMensal::editempresaExit(const std::string& texto) {
    editempresa = texto;
    // The trimmed text decides the outcome, but editempresa keeps what was typed.
    const std::string t = plat::apara(texto);
    if (!t.empty()) {
        if (const std::optional<TEntidadeMensal> e = PROCURA_ENTIDADE(t)) {
            pnlNENTIDADEVisivel = true;
            labelempresa = NENTIDADE = e->EMPRESA + " " + e->NOME;
            TGeracaoMensal::EMPRESA_SELECIONADA = e->EMPRESA;
            return SaidaEntidade::Encontrada;
        }
    }
    limpaEntidade();
    labelempresa.clear();
    // Both failures clear the selection. Blank text gives Vazia; typed but unknown text gives
    // Desconhecida.
    return t.empty() ? SaidaEntidade::Vazia : SaidaEntidade::Desconhecida;
}

void TSelecaoMensal::escolheEntidade(const TEntidadeMensal& e) {
    editempresa = e.EMPRESA;
    if (e.EMPRESA.empty()) {
        // "Confirmar" on an empty list: no entity.
        limpaEntidade();
        labelempresa.clear();
        return;
    }
    // The label and the entity line get the same "number name" text, and the chosen number becomes
    // the run's entity.
    labelempresa = NENTIDADE = e.EMPRESA + " " + e.NOME;
    TGeracaoMensal::EMPRESA_SELECIONADA = e.EMPRESA;
    pnlNENTIDADEVisivel = true;
}
