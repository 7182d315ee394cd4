#pragma once
// Monthly balances of the trial balance: rebuilds the CONPLA_TCE_MES rows of
// one period (months 1 to 12, the partial closing 13 and the final closing
// 14) for one entity, or for all entities that share its REZERE code, from
// the journal CONDIA_TCE and the court's chart CONPLA_TCE.
//
// Per (account, indicator) a row holds the balance before the period, the
// period's credits and debits and the balance at its end, as debits minus
// credits. A posting account gets one row per financial-surplus indicator of
// its entries; every account enclosing it (levels 1 to NIVEIS_MASCARA of its
// path) gets a single row with indicator "-" summing everything below it.
//
// The balance window itself is not built: the class carries only the
// calculation, which the trial-balance writer runs on a hidden instance.

#include <string>

#include "platform/progress.h"

class TDM;
namespace plat {
class Prompts;
}

// Balance types of CALCULA_BALANCETE's TIPO; the system passes only the first.
inline constexpr int BALANCETE_ISOLADO = 0;
inline constexpr int BALANCETE_CONJUNTO = 1;
inline constexpr int BALANCETE_CONSOLIDADO = 2;

// The marker the trial-balance writer puts in Tag: the grouping rule by
// REZERE code applies only to a marked instance.
inline constexpr int TAG_BALANCETE_GERACAO = 88;

// What a calculation came to. A refusal carries its own reason, the text the
// user was shown, for a caller that logs why the month has no new balances.
struct TCalculoBalancete {
    bool calculado = false;
    std::string recusa;  // empty when the rows were rebuilt or the call was cancelled
    explicit operator bool() const { return calculado; }
};

class TfrmBalanceteREZERE {
public:
    // Works on the data module's main connection (the global DM by default),
    // reports to `progresso` (by default nowhere, never cancelled) and shows
    // its messages through `usuario` (by default plat::prompts()).
    explicit TfrmBalanceteREZERE(TDM* dm = nullptr, plat::Progress* progresso = nullptr,
                                 plat::Prompts* usuario = nullptr);

    int Tag = 0;
    // Whether the calculation covers every entity with the code in CODREZERE.
    // Set by the grouping rule on a marked instance; an unmarked caller sets
    // both itself.
    bool CALCULA_MESMO_CODREZERE = false;
    int CODREZERE = 0;

    // The calculation is one step of its caller's task ("Calculando...", a
    // window's wait panel for its length); its position is that of the rows
    // written, and the cancel is polled once per row read and written.
    plat::Progress& progresso() const { return *progresso_; }

    // Rebuilds period MES (1..14) of ENTIDADE (TABEMPRESA.EMPRESA as text).
    // Calculated when the rows were rebuilt. A refusal (chart needing update,
    // no final-closing entry for 13 and 14, an entity of a grouped calculation
    // without REZERE code) is shown to the user, changes nothing and comes
    // back with its text. A cancel request seen at a poll also changes
    // nothing, comes back without a reason and without a message, and stays
    // for the caller to answer. Database
    // failures are raised after everything the call did was undone: the
    // period's earlier rows stay as they were.
    //
    // The delete and the new rows form one unit of work: a transaction of its
    // own, or a savepoint of the connection's current transaction (the
    // writers' TRANSACAO) when one is open, whose owner then commits.
    TCalculoBalancete CALCULA_BALANCETE(int MES, int TIPO, const std::string& ENTIDADE);

    static const char* const TEXTO_CALCULANDO;  // "Calculando..."

private:
    // Shows a refusal and gives it back as the call's result.
    TCalculoBalancete recusa(const std::string& texto) const;
    void aviso(const std::string& texto) const;

    TDM* dm_;
    plat::Progress* progresso_;
    plat::Prompts* usuario_;
};

// The instance the trial-balance writer creates and calls.
extern TfrmBalanceteREZERE* frmBalanceteREZERE;
