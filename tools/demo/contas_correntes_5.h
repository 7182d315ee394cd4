#pragma once
// The demo's conta-corrente detail of Parte 5: the realized revenue is also
// detailed by day of collection (18), the commitments to settle are the used
// appropriation (27) and, with the administrative process that preceded each,
// the pre-commitments (26); the columns those kinds check are filled in.

#include <cstdint>

#include "platform/database.h"

namespace demo {

// In a transaction of its own, after contasCorrentes2; returns the journal
// rows completed.
int64_t contasCorrentes5(plat::Database& db);

}  // namespace demo
