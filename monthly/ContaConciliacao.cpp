/*
 * Manages which bank accounts (DESCON rows) are chosen for reconciliation in month MES, using the
 * DESCON_CONCILIA table, which holds one row per account and month with SIT 'S' (selected) or 'E'
 * (sent). CdsConta lists the in-scope accounts that have no row for MES, and CdsSit lists those
 * that do. Buttons insert or delete 'S' rows, and unlocking turns an 'E' row back into 'S' and
 * moves the account's TRAVA_CONCILIA lock back. FormShow must run first: it derives DTINICIO and
 * DTFIM from MES and MEXER, which the queries bind. Each change reopens one or both lists and then
 * reapplies the stored text filters.
 */
#include "monthly/ContaConciliacao.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "app/trata_erro.h"
#include "app/versao.h"
#include "platform/text.h"

const char* const TContaConciliacao::MSG_SEM_REGISTROS = "Não há registros para selecionar!!!";
const char* const TContaConciliacao::MSG_SEM_SELECIONADOS = "Não há registros selecionados!!!";
const char* const TContaConciliacao::MSG_JA_ENVIADO = "Registro já enviado ao Rezere!!!";
const char* const TContaConciliacao::TEXTO_AGUARDE = "Aguarde...";

namespace {

// Indexed by month minus one, so "03" reads kMeses[2].
const char* const kMeses[12] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// Zero-pads a month so that it matches MES text: for month 3, PASSA_MES_ANTERIOR looks up "02".
std::string doisDigitos(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// "dd.mm.yyyy" of a date.
std::string comPontos(const plat::Date& d) {
    char b[48];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day, d.month, d.year);
    return b;
}

// Parses by fixed positions: day from characters 0–1, month from 3–4, year from 6–9. Any string
// that is not exactly ten characters, such as an empty DTFIM, gives a default-constructed Date.
plat::Date deComPontos(const std::string& s) {
    if (s.size() != 10) return {};
    return plat::Date{STR_TO_INT(s.substr(6, 4)), STR_TO_INT(s.substr(3, 2)), STR_TO_INT(s.substr(0, 2))};
}

// Runs `corpo`, then `depois` on every way out; a failure of `depois` after
// one of `corpo` does not hide the first.
template <typename C, typename D>
void depoisDe(C corpo, D depois) {
    try {
        corpo();
    } catch (...) {
        try {
            depois();
        } catch (...) {
        }
        throw;
    }
    depois();
}

// The dataset is closed before its text and params change, so that open() runs the new query
// rather than leaving the old result in place.
void abre(plat::ClientDataSet& ds, const std::string& texto, const plat::Params& params) {
    ds.close();
    ds.commandText = texto;
    ds.params = params;
    ds.open();
}

}  // namespace

// Both lists query through the data module's connection. aguarde may be null, and each progress
// panel checks it before use.
TContaConciliacao::TContaConciliacao(TDM& dm, plat::Prompts* prompts, plat::Progress* aguarde)
    : dm_(dm), prompts_(prompts), aguarde_(aguarde) {
    CdsConta.connection = &dm.Conexao;
    CdsSit.connection = &dm.Conexao;
}

std::string TContaConciliacao::CAPTION() { return "Gerador XML Rezere (Versão " + VERSAO_EXE() + ")"; }

// Any MES outside 1..12 yields the bare label with no month name.
std::string TContaConciliacao::ROTULO_MES(const std::string& mes) {
    const int m = STR_TO_INT(mes);
    if (m < 1 || m > 12) return "Mês de Referência";
    return std::string("Mês de Referência: ") + kMeses[m - 1];
}

// Trimmed MEXER value, or empty when null. Callers read its first four characters as the year.
std::string TContaConciliacao::mexer() const {
    const plat::Value v = dm_.Conexao.database().scalar("SELECT MEXER FROM CADCLI");
    return v.isNull() ? std::string() : plat::apara(v.asString());
}

void TContaConciliacao::aviso(const std::string& texto) {
    prompts().message(CAPTION_ATENCAO, texto, plat::Icon::Warning, plat::Buttons::Ok);
}

void TContaConciliacao::FormShow() {
    TDM::abre(dm_.QrCliente);
    const int ano = STR_TO_INT(mexer().substr(0, 4));
    const int m = STR_TO_INT(MES);
    // DTFIM is the last day of month MES in MEXER's year. It stays empty for an out-of-range
    // month, and deComPontos then binds a default date.
    DTFIM = m >= 1 && m <= 12 ? comPontos(plat::Date{ano, m, ULTIMO_DIA_MES(m, ano)}) : std::string();
    DTINICIO = "01." + MES + "." + mexer();
    abre_cds();
}

// Both queries depend on the check box, so both lists reopen.
void TContaConciliacao::ckmovimentoClick(bool marcado) {
    ckmovimento = marcado;
    abre_cds();
}

// The scope on the account A and its entity B: the accounts of every entity
// of the REZERE code of ENTIDADE (when that is the parameter row's entity),
// or of ENTIDADE alone.
std::string TContaConciliacao::escopo(plat::Params& p) const {
    // 'G' selects the group scope, which covers every entity sharing ENTIDADE's code. Any other
    // value, or null, keeps ENTIDADE alone.
    const plat::Value tipo = dm_.Conexao.database().scalar("SELECT ADP_TIPOBALANC FROM CADCLI");
    // Pushed before either text is returned, since each text has exactly one placeholder. Callers
    // must call escopo at the point where that placeholder falls among the params.
    p.emplace_back(int64_t(STR_TO_INT(ENTIDADE)));
    if (!tipo.isNull() && plat::apara(tipo.asString()) == "G")
        return "EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.CODREZERE = B.CODREZERE AND Z.EMPRESA = ? AND "
               "Z.EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI)) ";
    return "A.EMPRESA = ? ";
}

namespace {

// The conditions that depend on the check box and the scope.
std::string condicoesMovimento(bool grupo, bool ckmovimento, int mes, plat::Params& p) {
    std::string s;
    // The GERA_REZERE/own-entity restriction is dropped only when the group scope and the check
    // box are both on.
    if (!grupo || !ckmovimento) s += "AND ((B.GERA_REZERE = 'S') OR (A.EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI))) ";
    if (ckmovimento) {
        s += "AND (EXISTS (SELECT Z.CONTA FROM ORDCAI Z WHERE Z.CONTA = A.CONTA AND (Z.DEBIT <> 0 OR Z.CREDI <> 0) "
             "AND EXTRACT(MONTH FROM Z.DTLAN) <= ?) OR EXISTS (SELECT Z.CONTA FROM ORDCAIBANCO Z WHERE Z.CONTA = "
             "A.CONTA AND (EXTRACT(MONTH FROM Z.DTCONCILIA) <= ? OR EXTRACT(MONTH FROM Z.DTCONTABILIZADO) = ?))) ";
        // One month value per placeholder, in the order in which they appear. These are month-only
        // comparisons; the year is not checked.
        p.insert(p.end(), {mes, mes, mes});
    }
    return s;
}

}  // namespace

void TContaConciliacao::abreDisponiveis() {
    plat::Params p;
    const std::string e = escopo(p);
    // The group scope is recognised by the prefix of the text escopo returned.
    const bool grupo = e.rfind("EXISTS", 0) == 0;
    const plat::Date fim = deComPontos(DTFIM);
    std::string q = "SELECT A.* FROM DESCON A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA WHERE " + e +
                    "AND A.BALCO NOT LIKE '3111%' AND A.DTLAN <= ? AND (A.DATA_ENCERRA > ? OR A.DATA_ENCERRA IS "
                    "NULL) ";
    // Bound to A.DTLAN <= ? and then A.DATA_ENCERRA > ?. Both use the month's last day.
    p.insert(p.end(), {fim, fim});
    q += condicoesMovimento(grupo, ckmovimento, STR_TO_INT(MES), p);
    q += "AND NOT EXISTS (SELECT Y.CONTA FROM DESCON_CONCILIA Y WHERE Y.CONTA = A.CONTA AND Y.MES = ?)";
    p.emplace_back(MES);
    abre(CdsConta, q, p);
    // Reapplies the remembered filter to the freshly queried rows.
    filtra(CdsConta, filtroConta_, filtroDescricao_);
}

void TContaConciliacao::abreEscolhidas() {
    // MES goes first because C.MES = ? in the join precedes the scope's placeholder.
    plat::Params p{MES};
    // SITUACAO is the column that ENVIADO reads.
    std::string q =
        "SELECT A.*, CAST(TRIM(CASE WHEN C.SIT = 'E' THEN 'ENVIADO' WHEN C.SIT = 'S' THEN 'SELECIONADO' END) "
        "AS VARCHAR(11)) AS SITUACAO FROM DESCON A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN "
        "DESCON_CONCILIA C ON C.CONTA = A.CONTA AND C.MES = ? WHERE ";
    const std::string e = escopo(p);
    const bool grupo = e.rfind("EXISTS", 0) == 0;
    q += e + "AND A.BALCO NOT LIKE '3111%' ";
    q += condicoesMovimento(grupo, ckmovimento, STR_TO_INT(MES), p);
    q += "AND EXISTS (SELECT Y.CONTA FROM DESCON_CONCILIA Y WHERE Y.CONTA = A.CONTA AND Y.MES = ?)";
    p.emplace_back(MES);
    abre(CdsSit, q, p);
    filtra(CdsSit, filtroContaSit_, filtroDescricaoSit_);
}

void TContaConciliacao::abre_cds() {
    abreDisponiveis();
    abreEscolhidas();
}

// CONTA must start with the typed text, and NOME_COMPLETO must contain the description. Both tests
// apply when both are given, and both are case-sensitive. For example, "12" keeps "123" but drops
// "312". A null field fails its test. Blank-after-trim input removes the filter entirely.
void TContaConciliacao::filtra(plat::ClientDataSet& ds, const std::string& conta, const std::string& descricao) {
    const bool porConta = !plat::apara(conta).empty();
    const bool porDescricao = !plat::apara(descricao).empty();
    if (!porConta && !porDescricao) {
        ds.clearFilter();
        return;
    }
    // The lambda captures the strings by value, so the filter stays valid after the caller's
    // arguments are gone.
    ds.setFilter([=](const plat::RowView& r) {
        if (porConta) {
            const plat::Value& v = r["CONTA"];
            if (v.isNull() || v.asString().compare(0, conta.size(), conta) != 0) return false;
        }
        if (porDescricao) {
            const plat::Value& v = r["NOME_COMPLETO"];
            if (v.isNull() || v.asString().find(descricao) == std::string::npos) return false;
        }
        return true;
    });
}

void TContaConciliacao::EdContaChange(const std::string& conta, const std::string& descricao) {
    filtroConta_ = conta;
    filtroDescricao_ = descricao;
    // The text is stored even while the list is closed, so the next reopen applies it.
    if (CdsConta.active()) filtra(CdsConta, conta, descricao);
}

void TContaConciliacao::edcontasitChange(const std::string& conta, const std::string& descricao) {
    filtroContaSit_ = conta;
    filtroDescricaoSit_ = descricao;
    if (CdsSit.active()) filtra(CdsSit, conta, descricao);
}

void TContaConciliacao::posiciona(plat::ClientDataSet& ds, const std::string& conta) {
    // Sorts by CONTA before locating. If the account is absent, the cursor goes to the first row.
    ds.setIndexFieldNames("CONTA");
    if (!ds.locate("CONTA", {conta})) ds.first();
}

bool TContaConciliacao::ENVIADO(plat::ClientDataSet& ds) {
    // An empty list counts as not sent.
    return !ds.isEmpty() && plat::apara(ds.fieldByName("SITUACAO").asString()) == "ENVIADO";
}

bool TContaConciliacao::PASSA_MES_ANTERIOR(const std::string& conta, const plat::Value& dtlan) {
    const int m = STR_TO_INT(MES);
    // The first month, and any MES that reads as 0 or less, has no previous month to check.
    if (m <= 1) return true;
    plat::Database& db = dm_.Conexao.database();
    // 1. The previous month was sent.
    if (!db.select("SELECT CONTA FROM DESCON_CONCILIA WHERE CONTA = ? AND MES = ? AND SIT = 'E'",
                   {conta, doisDigitos(m - 1)})
             .empty())
        return true;
    // 2. Opened in the month.
    if (!dtlan.isNull() && dtlan.asDate() >= deComPontos(DTINICIO)) return true;
    // 3. Nothing to carry from before the month.
    if (db.select("SELECT A.CONTA FROM DESCON A WHERE ((CAST(A.SALDOINICIAL AS NUMERIC(14,2)) <> 0) OR "
                  "(CAST(A.SALDOBANCO AS NUMERIC(14,2)) <> 0) OR (EXISTS (SELECT Z.REG FROM ORDCAI Z WHERE Z.CONTA = "
                  "A.CONTA AND EXTRACT(MONTH FROM Z.DTLAN) < ? AND (CAST(Z.DEBIT AS NUMERIC(14,2)) <> 0 OR "
                  "CAST(Z.CREDI AS NUMERIC(14,2)) <> 0)))) AND A.CONTA = ?",
                  {m, conta})
            .empty())
        return true;
    // The warning is shown only when all three checks fail.
    aviso("Não foi enviada Conciliação da Conta " + conta + " no mês anterior!!!");
    return false;
}

void TContaConciliacao::insere(const std::string& conta) {
    dm_.Conexao.database().execute("INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES (?, ?, 'S')", {conta, MES});
}

// Adds the current available row. It is removed from CdsConta in place, and only the chosen list
// is re-queried before the account is selected there.
void TContaConciliacao::SpeedButton4Click() {
    if (!CdsConta.active() || CdsConta.isEmpty()) {
        aviso(MSG_SEM_REGISTROS);
        return;
    }
    const std::string conta = CdsConta.fieldByName("CONTA").asString();
    if (!PASSA_MES_ANTERIOR(conta, CdsConta.fieldByName("DTLAN").value())) return;
    insere(conta);
    CdsConta.deleteRecord();
    abreEscolhidas();
    posiciona(CdsSit, conta);
}

// Adds every listed account that passes PASSA_MES_ANTERIOR. Each rejected account gives its own
// warning and is skipped.
void TContaConciliacao::SpeedButton1Click() {
    if (!CdsConta.active() || CdsConta.isEmpty()) {
        aviso(MSG_SEM_REGISTROS);
        return;
    }
    std::optional<plat::ProgressStep> painel;
    if (aguarde_) painel.emplace(*aguarde_, TEXTO_AGUARDE);
    // The rows as listed now; each accepted one leaves the list.
    std::vector<std::pair<std::string, plat::Value>> contas;
    // The list is copied first because deleting rows while walking the dataset would move the
    // cursor.
    for (CdsConta.first(); !CdsConta.eof(); CdsConta.next())
        contas.emplace_back(CdsConta.fieldByName("CONTA").asString(), CdsConta.fieldByName("DTLAN").value());
    // Both lists reopen even if an insert throws, so they reflect whatever rows were already
    // written.
    depoisDe([&] {
        for (const auto& [conta, dtlan] : contas) {
            if (!PASSA_MES_ANTERIOR(conta, dtlan)) continue;
            insere(conta);
            if (CdsConta.locate("CONTA", {conta})) CdsConta.deleteRecord();
        }
    }, [&] { abre_cds(); });
}

// Removes the current chosen row. Sent rows are refused, and otherwise that month's row is deleted
// and the account is located back in the available list.
void TContaConciliacao::SpeedButton5Click() {
    if (!CdsSit.active() || CdsSit.isEmpty()) {
        aviso(MSG_SEM_SELECIONADOS);
        return;
    }
    if (ENVIADO(CdsSit)) {
        aviso(MSG_JA_ENVIADO);
        return;
    }
    const std::string conta = CdsSit.fieldByName("CONTA").asString();
    dm_.Conexao.database().execute("DELETE FROM DESCON_CONCILIA WHERE CONTA = ? AND MES = ?", {conta, MES});
    CdsSit.deleteRecord();
    abreDisponiveis();
    posiciona(CdsConta, conta);
}

// Clears every selected, but not sent, row of MES in this window's scope.
void TContaConciliacao::SpeedButton6Click() {
    if (!CdsSit.active() || CdsSit.isEmpty()) {
        aviso(MSG_SEM_SELECIONADOS);
        return;
    }
    // Only the choices of the accounts in this window's scope: the table has
    // no entity column, and other entities' choices are theirs.
    plat::Params p{MES};
    const std::string e = escopo(p);
    dm_.Conexao.database().execute(
        "DELETE FROM DESCON_CONCILIA WHERE MES = ? AND SIT = 'S' AND CONTA IN (SELECT A.CONTA FROM DESCON A INNER "
        "JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA WHERE " + e + ")",
        p);
    abre_cds();
    // Keeps the reopened available list sorted by account.
    CdsConta.setIndexFieldNames("CONTA");
}

// Refuses with a warning and returns false if the account was sent for any later month. For month
// 1 it clears the lock. For a later month, such as "03", it sets the lock to the last day of month
// 2 in MEXER's year. In either case it then marks this month's row as selected again.
bool TContaConciliacao::DESBLOQUEIA_CONTA(const std::string& mes, const std::string& conta) {
    plat::Database& db = dm_.Conexao.database();
    if (!db.select("SELECT Y.CONTA FROM DESCON_CONCILIA Y INNER JOIN DESCON Z ON Z.CONTA = Y.CONTA WHERE Y.SIT = 'E' "
                   "AND Y.MES > ? AND Y.CONTA = ?",
                   {mes, conta})
             .empty()) {
        aviso("A Conta Bancária \"" + conta +
              "\" não pode ser desbloqueada pois já foi efetuada a conciliação em mês posterior!!!");
        return false;
    }
    const int m = STR_TO_INT(mes);
    if (m <= 1) {
        db.execute("UPDATE DESCON SET TRAVA_CONCILIA = NULL WHERE CONTA = ?", {conta});
    } else {
        const int ano = STR_TO_INT(mexer().substr(0, 4));
        db.execute("UPDATE DESCON SET TRAVA_CONCILIA = ? WHERE CONTA = ?",
                   {plat::Date{ano, m - 1, ULTIMO_DIA_MES(m - 1, ano)}, conta});
    }
    db.execute("UPDATE DESCON_CONCILIA SET SIT = 'S' WHERE CONTA = ? AND MES = ?", {conta, mes});
    return true;
}

// Unlocks the current chosen account. Both lists reopen, and the account is reselected, even after
// a refusal or an exception.
void TContaConciliacao::DesbloquearConta1Click() {
    if (!CdsSit.active() || CdsSit.isEmpty()) return;
    const std::string conta = CdsSit.fieldByName("CONTA").asString();
    std::optional<plat::ProgressStep> painel;
    if (aguarde_) painel.emplace(*aguarde_, TEXTO_AGUARDE);
    depoisDe([&] { DESBLOQUEIA_CONTA(MES, conta); },
             [&] {
                 abre_cds();
                 if (!CdsSit.locate("CONTA", {conta})) CdsSit.first();
             });
}

// Tries each chosen account in turn. A refusal warns and continues, while an exception stops the
// loop, though the lists still reopen.
void TContaConciliacao::DesbloquearTodos1Click() {
    if (!CdsSit.active() || CdsSit.isEmpty()) return;
    std::optional<plat::ProgressStep> painel;
    if (aguarde_) painel.emplace(*aguarde_, TEXTO_AGUARDE);
    std::vector<std::string> contas;
    for (CdsSit.first(); !CdsSit.eof(); CdsSit.next()) contas.push_back(CdsSit.fieldByName("CONTA").asString());
    depoisDe([&] {
        for (const std::string& c : contas) DESBLOQUEIA_CONTA(MES, c);
    }, [&] { abre_cds(); });
}
