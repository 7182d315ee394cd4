#pragma once
// The journal rows the demo completes for the conta-corrente detail, counted
// by the Parte of the monthly package whose kind details them.

#include <cstdint>
#include <map>

#include "monthly/contas_correntes/UContasCorrentesGeracao.h"

namespace demo {

using LinhasPorParte = std::map<int, int64_t>;  // Parte -> rows

inline int parteDo(int tipo) { return contas_correntes::TIPO(tipo)->parte; }

}  // namespace demo
