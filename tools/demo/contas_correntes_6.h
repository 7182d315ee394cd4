#pragma once
// The demo's conta-corrente detail of the transfers between the
// municipality's entities: the journal rows of the transfers granted carry
// the grantor body and those of the transfers received the receiving body,
// each the REZERE code of the entity that posts them, closings included, so
// that every group closes to zero with the year; and the accounts of the
// commitments issued (28) and liquidated (29) and of the employer's
// contribution to the institute (31) are marked for their kinds.

#include <cstdint>

#include "platform/database.h"
#include "tools/demo/partes.h"

namespace demo {

// In a transaction of its own, after the journal is in; returns the journal
// rows completed, by Parte.
LinhasPorParte contasCorrentes6(plat::Database& db);

}  // namespace demo
