#pragma once
// The demo's conta-corrente detail of the budget kinds: the journal rows of
// the alteration of appropriations (8) carry the date of their act, and the
// payment (16) and cancellation (17) stages their commitment's number, year
// and date, the current-expense appropriation account and the available
// credit also schedule the disbursement (12) by expense group and month, the
// credit committed is also detailed as annulment (11) and unprocessed
// remainder (15), and the commitments issued (9), on the issue account,
// carry their number, year, date, type, bidding, regime and creditor, as the
// monthly run checks them.

#include <cstdint>

#include "platform/database.h"
#include "tools/demo/partes.h"

namespace demo {

// In a transaction of its own, after contasCorrentes; returns the journal
// rows completed, by Parte.
LinhasPorParte contasCorrentes2(plat::Database& db, int ano);

}  // namespace demo
