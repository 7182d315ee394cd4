#pragma once
// The lists behind the planning lookups ("Programas", "Ações",
// "Indicadores"), without a screen: the register restricted to what takes
// part in the PPA, whole or searched by code or by text (in upper case,
// bound, so a quote is only a character of the search).

#include <string>

#include "platform/clientdataset.h"

class TDM;

class TPesquisaPlanejamento {
public:
    enum Tipo { PROGRAMAS = 0, ACOES = 1, INDICADORES = 2 };
    // The client dataset is named as the window's (CdsProg, CdsAcao, cdsmeta).
    TPesquisaPlanejamento(TDM& dm, Tipo tipo);
    TPesquisaPlanejamento(const TPesquisaPlanejamento&) = delete;
    TPesquisaPlanejamento& operator=(const TPesquisaPlanejamento&) = delete;

    Tipo tipo() const { return tipo_; }
    plat::ClientDataSet dados;

    // The whole list.
    void FormShow();
    // An empty search (after trimming) lists everything again; otherwise the
    // code search or the text search with the upper-case text.
    void Localiza(const std::string& texto, bool porCodigo);
    // The key the caller marks: PROGRAMA, PROJATIV or CODMETA; null when
    // the list is empty.
    plat::Value chave();

    static std::string MAIUSCULAS(const std::string& texto);

private:
    void abre(const std::string& comando, const plat::Params& params);
    Tipo tipo_;
};
