#pragma once
// The work behind "Acerto de Legislação", without a screen: the system's own
// legislation register LEGIS_REZERE in a dataset whose every saved row, and
// every deleted one, reaches the database at once in one transaction,
// committed only when the database took every pending change.

#include <string>

#include "platform/clientdataset.h"
#include "platform/prompts.h"

class TDM;

class TCadLegis {
public:
    explicit TCadLegis(TDM& dm, plat::Prompts* prompts = nullptr);
    TCadLegis(const TCadLegis&) = delete;
    TCadLegis& operator=(const TCadLegis&) = delete;

    static const char* const TIPOS[2];  // "03 - LEI", "06 - DECRETO"
    static const char* const LISTA;
    static const char* const MASCARA_DATA;  // the dates' edit mask
    // The checks before a row is saved, in their order.
    static const char* const MSG_TIPO;
    static const char* const MSG_NUMERO;
    static const char* const MSG_ANO;
    static const char* const MSG_ANO_INVALIDO;
    static const char* const MSG_DTPUBL;
    static const char* const MSG_DTVIGE;
    static const char* const MSG_DESCRICAO;
    static const char* const MSG_ERRO_GRAVAR;

    plat::ClientDataSet cdslegis{"cdslegis"};
    plat::ClientDataSet CdSTipoLei{"CdSTipoLei"};

    // The type list filled and the register read again.
    void FormShow();
    // Refuses the row with its message (plat::SilentAbort); it stays in editing.
    void cdslegisBeforePost();
    // The pending changes written; false (after "Erro ao Gravar!!!") when
    // the database refused any, which then stay pending as typed.
    bool cdslegisAfterPost();
    // The current row deleted and the deletion written as a save is.
    bool Exclui();
    // Closing: a row being inserted or edited is saved (a new row left blank
    // is dropped). Throws the refusal of its checks.
    void FormClose();

private:
    plat::Prompts& prompts() { return prompts_ ? *prompts_ : plat::prompts(); }
    void recusa(const char* texto);

    TDM& dm_;
    plat::Prompts* prompts_;
};
