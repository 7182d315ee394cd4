#pragma once
// The re-send marks on the municipality's own registers, without a screen:
// the month's list of marked rows per register type, and the statements
// that mark one row or a whole table and clear them. A mark is REENVIO (the
// month, 1 to 12) with TIPOREENVIO ("INCLUSAO" or "ALTERACAO"), written and
// cleared together, so a row carries one mark at most. Every statement runs
// by itself and is committed as it runs; every value is bound.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/clientdataset.h"
#include "platform/connection.h"
#include "platform/value.h"

// The register types in the order of the window's type list.
enum TTipoCadastro {
    TC_FORNECEDORES = 0,
    TC_CONTRATOS = 1,
    TC_CONVENIOS = 2,
    TC_APLICACAO = 3,
    TC_BANCARIO = 4,
    TC_EMPENHOS = 5,
    TC_ADITAMENTO_CONTRATO = 6,
    TC_ADITAMENTO_CONVENIO = 7,
};

struct TTipoReenvio {
    const char* item;  // the type list's text
    const char* tabela;
    const char* confirmacao;  // the whole-table question, before the status
};
extern const std::array<TTipoReenvio, 8> TIPOS_REENVIO;

// The status list's items and what they store.
extern const std::array<const char*, 2> ITENS_STATUS;    // "INCLUSÃO", "ALTERAÇÃO"
extern const std::array<const char*, 2> STATUS_REENVIO;  // "INCLUSAO", "ALTERACAO"

// One row of a type: its key column (CODIF, CODIGO, CONVENIO, VINGRUPO,
// CONTA, PKEMP or CONTRATO), the code of an application code, the date of
// an amendment.
struct TChaveReenvio {
    std::string chave;
    std::string codigo;
    plat::Date data;
};

class TReenvio {
public:
    explicit TReenvio(plat::Connection& conexao) : conexao_(conexao) {}

    // The type's list statement, "?" standing for the month.
    static std::string SQL_LISTA(int tipo);
    // Opens `lista` on the month's marked rows of the type.
    void LISTA(int tipo, int mes, plat::ClientDataSet& lista);
    // The status bar's text for a list of that many rows.
    static std::string TEXTO_STATUS(int registros);

    // Every row of the table (for commitments: value above 0, budgetary
    // allocation, not of type "RD") gets the month and status; returns the
    // rows marked.
    int64_t MARCA_TODOS(int tipo, int mes, const std::string& status);
    // One row; 0 when the key finds none.
    int64_t MARCA(int tipo, int mes, const std::string& status, const TChaveReenvio& chave);
    // The marks of every row of the table, whatever their month.
    int64_t LIMPA_TODOS(int tipo);
    int64_t LIMPA(int tipo, const TChaveReenvio& chave);

    // The key of the list's current row; none when the list is closed or
    // empty or the key is blank.
    static std::optional<TChaveReenvio> CHAVE_DA_LISTA(int tipo, plat::ClientDataSet& lista);

private:
    int64_t executa(const std::string& sql, const plat::Params& valores);
    plat::Connection& conexao_;
};
