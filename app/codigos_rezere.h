#pragma once
// Before a monthly or a planning run: the entities, budget units and
// executing units the accounts use must carry the court's code.

class TDM;

// The message for the first kind that lacks its code, read on the data
// module's qrAtualiza: `semEntidade` for the entities (the two runs word it
// apart), the units' own otherwise; null when every one has its code.
const char* CODIGO_REZERE_AUSENTE(TDM& dm, const char* semEntidade);
