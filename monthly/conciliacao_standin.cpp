// The bank reconciliation writer is not here yet: its step says so and
// writes nothing.

#include "monthly/UGeracaoMensal.h"

bool TGeracaoMensal::Conciliacao(const std::string& /*DATA*/) { return GERACAO_INDISPONIVEL(3); }
