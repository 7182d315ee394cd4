#pragma once
// The work of "Configurações Iniciais" without a screen: what the window
// loads from REZERE.INI on every show and stores on every close, the REZERE
// codes of entities, organs and units typed into its grids, and the switch
// that lets an entity's movement be generated on its own (GERA_REZERE).
// Messages go through plat::prompts().

#include <optional>
#include <string>

#include "app/rezere_ini.h"

class TDM;
namespace plat {
class ClientDataSet;
}

// What the window shows between its show and its close.
struct TConfiguracoes {
    std::string rzcaminho;       // output folder, "DIR" + year
    std::string Rzcaminhofile;   // test collector folder, written back as read
    std::string Rzcaminhofile2;  // production collector folder
    std::string SIAFI;           // text of the SIAFI box
    int SIAFI_ITEM = -1;         // selected list position; -1 none
};

class TConfiguracoesIniciais {
public:
    TConfiguracoesIniciais(TDM& dm, TRezereIni ini);
    // Over the program's municipality and exercise year.
    explicit TConfiguracoesIniciais(TDM& dm);

    const TRezereIni& ini() const { return ini_; }

    // The three tabs, in the window's order.
    enum Aba { ENTIDADE = 0, UNIDADE_ORCAMENTARIA = 1, UNIDADE_EXECUTORA = 2 };
    plat::ClientDataSet& DATASET(int aba) const;

    // Loading on show: the five keys (a "SIAFI_ITEM" that is no list position
    // selects nothing and keeps the text read), the exercise's file folder
    // stored at once when no output folder is set, the three datasets
    // reopened. An unreadable file or a failed write is reported; loading
    // goes on. What was loaded becomes ATUAIS().
    const TConfiguracoes& CARREGA();
    // What the window shows from its show to its close. The SIAFI text and
    // position change only through ESCOLHE_SIAFI and DIGITA_SIAFI, so the
    // position stored is the item chosen, never one guessed from the text.
    TConfiguracoes& ATUAIS() { return atuais_; }
    // An item chosen from the SIAFI list: its text and position. A position
    // outside the list chooses nothing and leaves the text.
    void ESCOLHE_SIAFI(int posicao);
    // A text typed into the SIAFI box: no item is chosen, whatever it reads.
    void DIGITA_SIAFI(const std::string& texto);
    // Storing on close: the output folder closed with its separator, then
    // the five keys, all or none. False after reporting a failed write.
    bool GRAVA(TConfiguracoes& c);
    bool GRAVA() { return GRAVA(atuais_); }

    // Tab change: the tab's dataset closed and reopened.
    void REABRE(int aba);

    // A code typed into the COD.REZERE column of row `recNo` (from 1):
    // digits, or empty for none. The row is posted and so applied at once
    // (the data module's handlers); a refused code was reported by them and
    // the row shows the stored code again. False when nothing was stored.
    bool GRAVA_CODIGO(plat::ClientDataSet& ds, int recNo, const std::string& texto);

    // The entity grid's menu: its caption for the current entity, or nothing
    // (no menu) for the principal entity of CADCLI.
    std::optional<std::string> CAPTION_POPACAO();
    // Switches the current entity's GERA_REZERE ("S" becomes "N", anything
    // else "S") and refreshes the entities on the same row. A failing
    // statement throws with the row unchanged.
    void ALTERNA_GERA_REZERE();

    // A folder picked in a dialog, as stored: local form ending in "/".
    static std::string PASTA_ESCOLHIDA(const std::string& pastaLocal);
    // The folder of a picked file, as stored: local form ending in "/".
    static std::string PASTA_DO_ARQUIVO(const std::string& arquivoLocal);

    static constexpr const char* PERMITIR = "Permitir geração de Movimento Isolado do Rezere";
    static constexpr const char* NAO_PERMITIR = "Não permitir geração de Movimento Isolado do Rezere";

private:
    TDM& dm_;
    TRezereIni ini_;
    TConfiguracoes atuais_;
};
