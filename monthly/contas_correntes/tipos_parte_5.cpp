// Kinds (18) to (27): Parte 5, as descriptions on the one engine.

#include "monthly/contas_correntes/UContasCorrentesGeracao.h"

namespace contas_correntes {

std::vector<TTipoContaCorrente> TIPOS_PARTE_5() { return {}; }

}  // namespace contas_correntes
