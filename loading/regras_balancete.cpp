/*
 * Holds the one block for the trial-balance MOVIMENTOMENSAL record, loaded into CONPLA_TCE_MES
 * with element rules on text elements only and without ENTIDADE_REZERE from the Descritor: the
 * account is cut to 18 characters, four balances go through the value rule, and the natures go to
 * @NATI and @NATF.
 */
#include "loading/regras.h"

namespace {
using P = TPaiRegra;
using C = TConversao;

// The natures go to pseudo-columns: the row's balances take their sign from them.
const TBlocoCarga kBalancete = {
    "MOVIMENTOMENSAL", nullptr, "CONPLA_TCE_MES", "Movimento Mensal...", true, false, {},
    {
        {"CONTACONTABIL", P::Qualquer, nullptr, "BALCO", C::Corte18},
        {"SALDOINICIAL", P::Qualquer, nullptr, "SALDO_INICIAL", C::Valor},
        {"MOVIMENTOCREDITO", P::Qualquer, nullptr, "CREDI", C::Valor},
        {"MOVIMENTODEBITO", P::Qualquer, nullptr, "DEBIT", C::Valor},
        {"SALDOFINAL", P::Qualquer, nullptr, "SALDO_FINAL", C::Valor},
        {"NATINICIAL", P::Qualquer, nullptr, COLUNA_NATI},
        {"NATFINAL", P::Qualquer, nullptr, COLUNA_NATF},
    }};
}  // namespace

const TBlocoCarga& REGRA_BALANCETE() { return kBalancete; }
