#pragma once
// The demo's bank reconciliation data: two bank accounts without the bank's
// own account number (their codes are split by the reconciliation's rules),
// a year of book entries and bank-statement lines for every bank account,
// with deposits and payments that reach the bank a few days later and fees
// booked in the month after, so that each month ends with open items; one
// account (the institute's investments) carries from February on a statement
// line marked booked that nobody entered, so it is the one that does not
// reconcile. Every account is chosen for January and February.

#include <cstdint>

#include "platform/database.h"

namespace demo {

// Writes into the entity database inside `tx`, after the bank accounts
// (DESCON) are in; returns the rows written.
int64_t conciliacaoBancaria(plat::Database& db, plat::Transaction& tx, int ano);

}  // namespace demo
