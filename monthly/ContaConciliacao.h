#pragma once
// The choice of the bank accounts of a month's reconciliation, without a
// screen: the accounts still available for the month and those already
// chosen (with their situation), adding and removing choices, and releasing
// sent accounts so that they can be generated again. What it leaves behind
// are the rows of DESCON_CONCILIA and the lock date DESCON.TRAVA_CONCILIA;
// every statement is committed on its own.

#include <string>

#include "platform/clientdataset.h"
#include "platform/progress.h"
#include "platform/prompts.h"

class TDM;

class TContaConciliacao {
public:
    // Messages go to `prompts` (plat::prompts() when none); the wait panel of
    // the long actions is `aguarde` (none when null).
    explicit TContaConciliacao(TDM& dm, plat::Prompts* prompts = nullptr, plat::Progress* aguarde = nullptr);

    // Set by the caller before showing: the entity's number and the month "01" to "12".
    std::string ENTIDADE;
    std::string MES;
    // Last and first day of the month, "dd.mm.yyyy".
    std::string DTFIM;
    std::string DTINICIO;
    // "Mostrar apenas contas com movimento até o mês".
    bool ckmovimento = true;

    // The available accounts and the chosen ones (with SITUACAO).
    plat::ClientDataSet CdsConta{"CdsConta"};
    plat::ClientDataSet CdsSit{"CdsSit"};

    // The window's caption and the month's caption (lblref).
    static std::string CAPTION();
    static std::string ROTULO_MES(const std::string& mes);

    // Showing: the dates of the month, then both lists.
    void FormShow();
    // Both lists filled again; the typed filters stay on.
    void abre_cds();
    void ckmovimentoClick(bool marcado);
    // Filters: account prefix and description substring; empty shows all.
    void EdContaChange(const std::string& conta, const std::string& descricao);
    void edcontasitChange(const std::string& conta, const std::string& descricao);

    // Add the selected available account / every available one.
    void SpeedButton4Click();
    void SpeedButton1Click();
    // Remove the selected chosen account / every chosen, unsent one.
    void SpeedButton5Click();
    void SpeedButton6Click();
    // Unlock the selected chosen account / every chosen one.
    void DesbloquearConta1Click();
    void DesbloquearTodos1Click();
    // Unlocks one account for the month; false (after its message) when it
    // was sent for a later month.
    bool DESBLOQUEIA_CONTA(const std::string& mes, const std::string& conta);
    // The previous-month rule for adding an account (after its message when refused).
    bool PASSA_MES_ANTERIOR(const std::string& conta, const plat::Value& dtlan);

    // Whether the current chosen row was sent.
    static bool ENVIADO(plat::ClientDataSet& ds);

    static const char* const MSG_SEM_REGISTROS;     // add on an empty list
    static const char* const MSG_SEM_SELECIONADOS;  // remove on an empty list
    static const char* const MSG_JA_ENVIADO;        // remove a sent account
    static const char* const TEXTO_AGUARDE;         // the wait panel's line

private:
    std::string escopo(plat::Params& p) const;
    void abreDisponiveis();
    void abreEscolhidas();
    void filtra(plat::ClientDataSet& ds, const std::string& conta, const std::string& descricao);
    void posiciona(plat::ClientDataSet& ds, const std::string& conta);
    void insere(const std::string& conta);
    void aviso(const std::string& texto);
    std::string mexer() const;
    plat::Prompts& prompts() { return prompts_ ? *prompts_ : plat::prompts(); }

    TDM& dm_;
    plat::Prompts* prompts_;
    plat::Progress* aguarde_;
    std::string filtroConta_, filtroDescricao_, filtroContaSit_, filtroDescricaoSit_;
};
