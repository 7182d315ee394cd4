#pragma once
// The registers the monthly registers file tells about, over the demo's
// year: suppliers with documents of every length the rules tell apart (and a
// few nameless ones or with a bad state), application codes with splits,
// group 001 and the FUNDEB groups, bank accounts, contracts and agreements
// with their amendments used by the commitments and the journal, "DA" and
// "AN" commitments, first uses spread over the months, a few re-send marks,
// and the institute's registers as its loaded files leave them in the
// ADP_CAD_ tables.

#include <cstdint>
#include <map>
#include <string>

namespace plat {
class Database;
}

namespace demo {

// Adds them to the demo's database in one transaction; the amounts of the
// journal do not change (its new entries debit and credit the same account).
// Scaled by the journal's size. Returns the rows added per table.
std::map<std::string, int64_t> registrosMensais(plat::Database& db, int64_t linhasDiario, uint64_t semente);

// Once every step has written its journal rows: a supplier with a bad state
// that the journal first uses in January gets a good one, since the demo
// writes January's registers file and checks it against the schema. Returns
// the suppliers changed.
int64_t estadosDoPrimeiroMes(plat::Database& db);

}  // namespace demo
