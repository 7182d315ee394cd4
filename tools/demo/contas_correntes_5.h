#pragma once
// The demo's conta-corrente detail of Parte 5: the realized revenue is also
// detailed by day of collection (18), the commitments to settle are the used
// appropriation (27) and, with the administrative process that preceded each,
// the pre-commitments (26); a few hundred commitments a month bring an advance
// to a servant granted, accounted for in part and the rest returned (19 to
// 21), an agreement granted, received and settled (22 to 24) and a contract
// (25), posted on control accounts of their own with every detail they check.

#include <cstdint>

#include "platform/database.h"
#include "tools/demo/partes.h"

namespace demo {

// In a transaction of its own, after contasCorrentes2; returns the journal
// rows completed, by Parte.
LinhasPorParte contasCorrentes5(plat::Database& db);

}  // namespace demo
