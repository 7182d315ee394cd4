// The registers writer is not here yet: its step says so and writes nothing.

#include "monthly/UGeracaoMensal.h"

bool TGeracaoMensal::cadastros(const std::string& /*reenvio*/) { return GERACAO_INDISPONIVEL(0); }
