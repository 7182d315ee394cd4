#pragma once
// The demo's final closing by conta-corrente group: each closing entry of an
// account some detail kind reads is split into one row per distinct detail
// of the account's rows, each closing that detail's balance, so that every
// group of every kind closes to zero with the year and the closing rows carry
// the details the month-14 check lists. The account's closing total, and so
// every trial balance, stays as it was.

#include <cstdint>

#include "platform/database.h"

namespace demo {

// In a transaction of its own, after every detail of the journal is filled;
// returns the closing rows written.
int64_t fechaGruposContasCorrentes(plat::Database& db);

}  // namespace demo
