#pragma once
// The rules of the monthly registers file that stand on their own: the UF
// check, the number/year references, the commitment numbers that repeat,
// the supplier documents' masks and their January repair. The writer itself
// is TGeracaoMensal::cadastros (monthly/cadastros.cpp).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/database.h"
#include "platform/value.h"

namespace cadastros {

// Upper-cases E in place; an empty E becomes "SP". True when E has more than
// one character and occurs in the list of the states ("AC - AL - ... - TO").
bool VALIDA_UF(std::string& E);

// A "number/year" reference from a free text: the leading digits, a slash
// and the year read from the last two characters (19xx above 30, else 20xx)
// or, without a digit there, the exercise `ano`; "0/0000" without digits.
std::string FORMATA(const std::string& E, const std::string& ano);

// The number a commitment goes out under: "DA" commitments (and "AN" ones
// when the parameter row numbers annulments apart) take "DV" or "AN" and
// their order among the commitments of the same number and type, counted by
// the earlier dates; any other keeps its number.
std::string DEVOLVE_NUMERO_EMPENHO(plat::Database& db, const std::string& TPEM, const std::string& NEMPG,
                                   const plat::Value& DATA, bool anulaRepNum);
// The same with the earlier commitments counted by `anteriores` (number,
// type, date): the writer has the engine count them in the statement that
// reads the month's commitments.
using ContaAnteriores = std::function<int64_t(int64_t NEMPG, const std::string& TPEM, const plat::Date& DATA)>;
std::string DEVOLVE_NUMERO_EMPENHO(const ContaAnteriores& anteriores, const std::string& TPEM, const std::string& NEMPG,
                                   const plat::Value& DATA, bool anulaRepNum);

// The stored document in the standard mask: exactly 11 digits the CPF mask,
// exactly 14 the CNPJ mask; anything else has no masked form (none).
std::optional<std::string> DOCUMENTO_MASCARADO(const std::string& insmf);

// January: every supplier document with a masked form that differs from the
// stored one is rewritten, all in one transaction; other values stay as they
// are. Returns the rows changed.
int CORRIGE_DOCUMENTOS_FORNECEDORES(plat::Database& db);

// The first `n` characters of a UTF-8 text.
std::string PRIMEIROS(const std::string& texto, size_t n);

}  // namespace cadastros
