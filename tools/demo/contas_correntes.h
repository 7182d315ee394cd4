#pragma once
// The demo's conta-corrente detail: every journal row on an account of the
// kinds (1) to (3), (10) and (11) carries the columns those kinds check (the
// commitment's number, year and date of the event; the creditor; source and
// application code, valid and already in the form the monthly run's repairs
// leave), and every entity has the previous exercise's final-closing rows of
// those kinds, so that January's opening balances find what was sent before.

#include <cstdint>

#include "platform/database.h"

namespace demo {

// In a transaction of its own, once the journal, the entities and the
// monthly registers are in; returns the rows of the previous exercise written.
int64_t contasCorrentes(plat::Database& db, int ano);

}  // namespace demo
