#pragma once
// The search conditions of the re-send window's lookups, built without a
// screen: the statement text with "?" wherever a typed value goes, and the
// values in that order. Whatever the user types (quotes, "%", "_", SQL
// text) is bound as a value; a "%" or "_" inside a LIKE pattern keeps its
// meaning there.

#include <stdexcept>
#include <string>
#include <vector>

#include "app/rotinas.h"
#include "platform/clientdataset.h"
#include "platform/database.h"

struct TCondicao {
    std::string sql;
    plat::Params valores;
};

// A numeric or date field holding something that is not one; the message
// names the field by its label.
class TErroCampo : public std::runtime_error {
public:
    TErroCampo(const std::string& campo, bool data);
    const std::string& campo() const { return campo_; }

private:
    std::string campo_;
};

// FILTRO_LIKE with its patterns bound: " (Upper(F) like ?)" per ";"-part,
// the first part a prefix, the others anywhere, joined with " AND ".
std::string FILTRO_LIKE_PARAM(const std::string& campo, const std::string& texto, plat::Params& valores);
// FILTRO_CHECKLIST with its items bound; empty when nothing is checked. At
// most 15 checked items count, as in the check lists' own filter.
std::string FILTRO_CHECKLIST_PARAM(const std::vector<ItemChecklist>& itens, const std::string& campo,
                                   plat::Params& valores);

// ---- suppliers ------------------------------------------------------------------------

// RadioGroup1's options and RadioGroup2's filters, by index.
enum TOpcaoFornecedor { OPC_CODIGO = 0, OPC_RAZAO_SOCIAL = 1, OPC_NOME_FANTASIA = 2, OPC_CNPJ_CPF = 3 };
enum TFiltroFornecedor { FILTRO_COMECA = 0, FILTRO_CONTEM = 1 };

// " WHERE ..." for the option, filter and text, or nothing for a blank text.
TCondicao CONDICAO_FORNECEDOR(int opcao, int filtro, const std::string& texto);
std::string SQL_FORNECEDOR(const TCondicao& c);

// ---- contracts --------------------------------------------------------------------------

// The controls' texts as shown, a mask's empty positions as blanks.
struct TFiltroContratos {
    std::string codigo;  // "!9999/99": an empty one reads "    /  "
    std::string dtAss;   // "dd/mm/yyyy"
    std::string dtPub;
    std::string objeto;
};
// The whole statement; throws TErroCampo for a date that is not one.
TCondicao CONDICAO_CONTRATOS(const TFiltroContratos& f);

// ---- bank accounts ----------------------------------------------------------------------

struct TFiltroContas {
    std::string empresa, conta, contac, recur, banco, balco, vingrupo, vincodigo;
    std::vector<ItemChecklist> tipos;  // ENS
    int situacao = 0;                  // GrSituacao: 0 Todas, 1 Abertas, 2 Encerradas
};
// The whole statement ("SELECT * FROM DESCON " and its conditions).
TCondicao CONDICAO_CONTAS(const TFiltroContas& f);

// ---- commitments --------------------------------------------------------------------------

extern const char* const CAMPOS_EMPENHO;  // the list's select list
extern const char* const ORIGEM_EMPENHO;  // its joins

struct TFiltroEmpenho {
    std::vector<ItemChecklist> tipos;  // LISTAEMP
    std::string nemp, pedido, reserva, produ, balco, processo, vinccod, vincpre, data, empresa, ficha, local, funcional,
        categoria, nome, codif, tpem;
    bool orcamentaria = false, extras = false, restos = false;
    bool pagos = false, aPagar = false;
};

// An order number typed in part ("123  /  ") written out in full with the
// exercise's year ("00123/13" for MEXER 2013); a blank one empty; a full
// one (eight characters) as typed. Throws TErroCampo when the number part
// is not a number.
std::string NORMALIZA_PEDIDO(const std::string& pedido, const std::string& mexer);

// " WHERE ..." of the twenty criteria in order, the same for the list and
// its totals (`pedido` already normalised). Throws TErroCampo for a number
// or date field that holds something else.
TCondicao CONDICAO_EMPENHO(const TFiltroEmpenho& f);
std::string SQL_LISTA_EMPENHO(const TCondicao& c);
std::string SQL_TOTAIS_EMPENHO(const TCondicao& c);

// The totals statement's figures read off the fetched list instead of a
// second pass over the commitments: the list keeps every row of the same
// joins and conditions (no grouping, no DISTINCT), so its numbered rows
// are COUNT(NEMPG) and its exact sums are the statement's sums (0 where
// the statement gives null).
struct TTotaisEmpenho {
    int64_t quant = 0;
    plat::Money vadem, vapag;
};
TTotaisEmpenho TOTAIS_EMPENHO(const plat::ClientDataSet& lista);

// ---- what the lookups remember and compute ------------------------------------------------

// "Voruvoz.ini" beside the program, section "FrmPesqFornecedor", key "OPC":
// the supplier lookup's option; a missing file or key, or a value that is
// not an option's index, reads as 0 ("Código").
std::string ARQUIVO_VORUVOZ();
int LE_OPCAO_FORNECEDOR();
// False when the file could not be written (the option is then forgotten).
bool GRAVA_OPCAO_FORNECEDOR(int opcao);

// The agreement's kind from its TIPO: "RECEBIDO" above 3, else "CONCEDIDO"
// (a TIPO that is not a number reads as 0).
std::string TIPO_R_C(const std::string& tipo);
