#pragma once
// The mapping of a loaded file's records to table columns, as data: one block
// per record kind with its table, caption, attribute rules and element rules.
// Names are compared upper-cased, except the few openers and attribute
// conditions the files spell in one exact case.

#include <string>
#include <vector>

enum class TPaiRegra {
    Qualquer,        // any parent
    Sob,             // parent named `pai`
    NaoSob,          // parent not named `pai`
    Identificacoes,  // parent one of GEN:CNPJ, GEN:CPF, GEN:IDENTIFICACAOESPECIAL, GEN:INSCRICAOGENERICA
};

enum class TConversao {
    Texto,
    Corte255,          // the first 255 characters
    Corte18,           // the first 18 characters
    Valor,             // AJUSTA_VALOR
    InteiroSeDigitos,  // an integer when every character is a digit, else the text
    Aplicacao,         // RETORNA_APLICACAO
    Empenho,           // empenho-number rule
    Contrato,          // contract-number rule
    Convenio,          // convênio-number rule
    Programa,          // program rule
    Mes,               // month rule
};

struct TRegraCarga {
    const char* elemento;  // upper-cased qualified name
    TPaiRegra pai = TPaiRegra::Qualquer;
    const char* nomePai = nullptr;
    const char* coluna = nullptr;
    TConversao conversao = TConversao::Texto;
    // A second column written with a fixed value (FIXO then FUNDEB).
    const char* coluna2 = nullptr;
    const char* valor2 = nullptr;
};

enum class TQuandoAtributo {
    Sempre,         // every visited element of the record
    PaiExato,       // the element's parent is named exactly `nome`
    ElementoExato,  // the element is named exactly `nome`
};

struct TRegraAtributo {
    TQuandoAtributo quando = TQuandoAtributo::Sempre;
    const char* nome = nullptr;
    const char* coluna = nullptr;
};

struct TBlocoCarga {
    const char* chave;    // the record element's name upper-cased ("_14" removed)
    const char* abridor;  // an element named exactly so also opens the block, or null
    const char* tabela;
    const char* legenda;   // the wait panel's caption while the kind loads
    bool soTexto;          // element rules only on text elements
    bool entidadeDaCarga;  // ENTIDADE_REZERE comes from the file's Descritor
    std::vector<TRegraAtributo> atributos;
    std::vector<TRegraCarga> regras;
};

// Pseudo-columns of the trial-balance row: the natures, kept aside from the row.
inline constexpr const char* COLUNA_NATI = "@NATI";
inline constexpr const char* COLUNA_NATF = "@NATF";

const std::vector<TBlocoCarga>& REGRAS_CADASTROS();         // 9 kinds, table order
const TBlocoCarga& REGRA_BALANCETE();                       // the trial-balance row
const std::vector<TBlocoCarga>& REGRAS_CONTAS_CORRENTES();  // 34 kinds, deletion order
