// Kinds (4) to (9), (12) and (14) to (17), as descriptions on the one engine.

#include "monthly/contas_correntes/UContasCorrentesGeracao.h"

namespace contas_correntes {

std::vector<TTipoContaCorrente> TIPOS_PARTES_1_A_4() { return {}; }

}  // namespace contas_correntes
