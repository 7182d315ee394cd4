#pragma once
// What the kinds' descriptions share: the entry-type labels of the row check
// and the journal's joins.

#include "monthly/contas_correntes/UContasCorrentesGeracao.h"

namespace contas_correntes {

// The labels of IE '1', '2', '4', '10', '32', '33', '34' in the row check.
inline constexpr const char* IE_ROTULOS_LONGOS[7] = {"SALDO DE BALANÇO",
                                                     "LANÇAMENTO INICIAL ORÇAMENTARIO",
                                                     "LANÇAMENTO DE ROTINA MENSAL",
                                                     "INDEPENDENTE DA EXECUÇÃO (MENSAL)",
                                                     "INDEPENDENTE DA EXECUÇÃO (13º)",
                                                     "LANÇAMENTO DE ROTINA 13º",
                                                     "LANÇAMENTO DE ROTINA 14º"};

inline void rotulosIe(TTipoContaCorrente& t, const char* const (&r)[7] = IE_ROTULOS_LONGOS) {
    for (int k = 0; k < 7; ++k) t.rotulosIe[k] = r[k];
}

// A kind's description under its generator's name, by which the driver runs it.
inline TTipoContaCorrente gerador(const char* nome, TTipoContaCorrente t) {
    t.gerador = nome;
    return t;
}

inline constexpr const char* JUNCAO_TABEMPRESA = "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG ";

// The body and unit of the entry's location code, and its entity, each kept
// when missing.
inline constexpr const char* JUNCOES_LOCAL[3] = {
    "LEFT JOIN TABORGAO ON TABORGAO.PODER = SUBSTRING(CONDIA_TCE.CODLO FROM 1 FOR 2) AND TABORGAO.ORGAO = "
    "SUBSTRING(CONDIA_TCE.CODLO FROM 3 FOR 2) ",
    "LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO ",
    "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG "};

}  // namespace contas_correntes
