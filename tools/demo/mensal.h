#pragma once
// The monthly trial balances of the entities whose files are loaded here
// (not the parameter row's entity, TIPO other than 1, GERA_REZERE not 'S'):
// the rows the loader leaves for each month 1 to 12, so that the joint
// package of any month finds them once the generating entities' own files
// exist.

#include <cstdint>

namespace plat {
class Database;
}

namespace demo {

// Writes, from each such entity's journal, its CONPLA_TCE_MES rows of months
// 1 to 12 (one per account, no indicator, every level of the chart; opening
// balance, the month's credits and debits, closing balance, credit balances
// negative) and its DESCRITOR row "CONTABIL" of each month, in one
// transaction. Returns the CONPLA_TCE_MES rows written. Throws when a month
// does not balance.
int64_t balancetesCarregados(plat::Database& db);

}  // namespace demo
