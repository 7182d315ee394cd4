#pragma once
// What the kinds' descriptions share: the entry-type labels of the row check
// and the journal's join to the entity table.

namespace contas_correntes {

// The labels of IE '1', '2', '4', '10', '32', '33', '34' in the row check.
inline constexpr const char* IE_ROTULOS_LONGOS[7] = {"SALDO DE BALANÇO",
                                                     "LANÇAMENTO INICIAL ORÇAMENTARIO",
                                                     "LANÇAMENTO DE ROTINA MENSAL",
                                                     "INDEPENDENTE DA EXECUÇÃO (MENSAL)",
                                                     "INDEPENDENTE DA EXECUÇÃO (13º)",
                                                     "LANÇAMENTO DE ROTINA 13º",
                                                     "LANÇAMENTO DE ROTINA 14º"};

inline constexpr const char* JUNCAO_TABEMPRESA = "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG ";

}  // namespace contas_correntes
