#pragma once
// The REZERE parameters of the municipality row CADCLI without a screen: its
// own dataset over the six columns, the read-only and edit states, and the
// save (one transaction held in TRANSACAO; refused rows told through
// TRATA_ERRO, rolled back, the edit state and the user's values kept).

#include <string>
#include <vector>

#include "platform/clientdataset.h"

class TDM;

class TParametrosRezere {
public:
    explicit TParametrosRezere(TDM& dm);
    ~TParametrosRezere();

    // "SELECT PREF_REZERE, ... FROM CADCLI" on the main connection; refused
    // rows go to DspParamUpdateError.
    plat::ClientDataSet CdsParam{"CdsParam"};
    static const char* const SQL_PARAM;

    // One radio group: the column, the control, its caption, and the choices
    // shown with the letter each stores.
    struct Opcao {
        const char* rotulo;
        const char* letra;
    };
    struct Grupo {
        const char* campo;
        const char* controle;
        const char* titulo;
        std::vector<Opcao> opcoes;
        int colunas;
    };
    static const std::vector<Grupo>& GRUPOS();

    enum class Estado { Leitura, Edicao };
    Estado estado() const { return estado_; }

    // Show: CdsParam reopened, read-only state.
    void ABRE();
    // "&Alterar": edit state, CdsParam in edit.
    void ALTERA();
    // "Fecha&r"/"Cancela&r": true when the window closes (read-only state);
    // otherwise back to read-only with CdsParam and the user's values as
    // they are.
    bool CANCELA();
    // "&Confirmar": true when committed (read-only state); false after a
    // refusal, rolled back, still in the edit state.
    bool CONFIRMA();
    // Close: the data module's parameter row read again for the others.
    void FECHA();

    // The stored choice of a group: index into its options, -1 when the
    // value is none of them.
    int ESCOLHA(const Grupo& g) const;
    void ESCOLHE(const Grupo& g, int opcao);
    // PREF_REZERE as text, and set from what the user typed: digits only,
    // at most 2; empty stores null. False when the text was refused.
    std::string PREF() const;
    bool DEFINE_PREF(const std::string& texto);

    // The provider's update-error event.
    plat::ReconcileAction DspParamUpdateError(const plat::DbError& e);

private:
    void editando();
    TDM& dm_;
    Estado estado_ = Estado::Leitura;
};
