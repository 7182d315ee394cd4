// Kinds (28) to (35): Partes 6 and 7, as descriptions on the one engine.

#include "monthly/contas_correntes/UContasCorrentesGeracao.h"

namespace contas_correntes {

std::vector<TTipoContaCorrente> TIPOS_PARTES_6_E_7() { return {}; }

}  // namespace contas_correntes
