/*
 * Declares the conta-corrente document's types as X-macro tables, where each F(...) row gives a
 * field kind (TEXT, INT, DATE, AMOUNT, ATTR, CHILD, CHILD_REG or LIST), a member name and a tag,
 * and XB_ELEMENT or XB_LIST receives a table together with a T…_t type name and an I…_t interface
 * name. Shared pieces come first, then one table per detail kind, then one list type per kind.
 * After those come the ContasCorrentes table, with one LIST row per kind, and the root. kKinds
 * ties each kind's number and Parte to the same tag used in ContasCorrentes.
 * NewDetalheMovimentoMensal returns the bound root, from which a writer reaches the descriptor and
 * every kind's list.
 */
#pragma once
// The conta-corrente detail document: root DetalheMovimentoMensal, its
// descriptor, the one ContasCorrentes element and the 34 detail kinds whose
// items it holds. Each table below lists a class's elements in declaration
// order; the written order is the order in which a writer first touches
// them, which for many kinds puts Entidade first.

#include <array>
#include <string>
#include <string_view>

#include "model/xmlbinding.h"

namespace UContasCorrentes {

using xmlbinding::TXMLDocument;
using xmlbinding::TXMLNode;

// ---- shared element types ------------------------------------------------------

#define UCC_DescritorContabil(F)              \
    F(TEXT, AnoExercicio, "gen:AnoExercicio")   \
    F(TEXT, TipoDocumento, "gen:TipoDocumento") \
    F(INT, Entidade, "gen:Entidade")            \
    F(TEXT, Municipio, "gen:Municipio")         \
    F(DATE, DataCriacaoXML, "gen:DataCriacaoXML") \
    F(INT, MesExercicio, "gen:MesExercicio")
// Same rows as the trial balance's descriptor, but a distinct type in this namespace, so a change
// to one table does not reach the other and both must be edited together. The gen: tags depend on
// the gen prefix the factory declares on the root.
XB_ELEMENT(TXMLDescritorContabil_t, IXMLDescritorContabil_t, UCC_DescritorContabil);

// A copy of the trial balance's movement table, not shared with it. Every kind table below ends
// with ContaContabil followed by a child of this type, so these rows shape the tail of all 34 item
// kinds.
#define UCC_MovimentoContabil(F)                  \
    F(AMOUNT, SaldoInicial, "SaldoInicial")         \
    F(TEXT, NatInicial, "NatInicial")               \
    F(AMOUNT, MovimentoCredito, "MovimentoCredito") \
    F(AMOUNT, MovimentoDebito, "MovimentoDebito")   \
    F(AMOUNT, SaldoFinal, "SaldoFinal")             \
    F(TEXT, NatFinal, "NatFinal")
// Each kind reaches this type through its MovimentoContabil CHILD row, so every item carries these
// six balance and movement elements.
XB_ELEMENT(TXMLMovimentoContabil_t, IXMLMovimentoContabil_t, UCC_MovimentoContabil);

// The four alternatives of a creditor's identification, alike in shape.
// "Numero" has no prefix: inside a gen: element it is written gen:Numero.
#define UCC_Identificacao(F) \
    F(ATTR, Tipo, "Tipo")    \
    F(TEXT, Numero, "Numero")
// One table feeds four declarations, so editing UCC_Identificacao changes all four alternatives at
// once.
XB_ELEMENT(TXMLCNPJ_t, IXMLCNPJ_t, UCC_Identificacao);
XB_ELEMENT(TXMLCPF_t, IXMLCPF_t, UCC_Identificacao);
XB_ELEMENT(TXMLIdentificacaoEspecial_t, IXMLIdentificacaoEspecial_t, UCC_Identificacao);
XB_ELEMENT(TXMLIdentificacaoInscricaoGenerica_t, IXMLIdentificacaoInscricaoGenerica_t, UCC_Identificacao);

// A choice: a writer touches exactly one alternative per Credor. The
// registrations carry the local names, the getters the prefixed ones.
#define UCC_IdentificacaoCredor(F)                                                                       \
    F(CHILD_REG, CNPJ, "gen:CNPJ", "CNPJ", TXMLCNPJ_t)                                                     \
    F(CHILD_REG, CPF, "gen:CPF", "CPF", TXMLCPF_t)                                                         \
    F(CHILD_REG, IdentificacaoEspecial, "gen:IdentificacaoEspecial", "IdentificacaoEspecial",              \
      TXMLIdentificacaoEspecial_t)                                                                         \
    F(CHILD_REG, InscricaoGenerica, "gen:InscricaoGenerica", "InscricaoGenerica",                          \
      TXMLIdentificacaoInscricaoGenerica_t)
// Kind (3) uses the first, the other kinds with a Credor the second.
XB_ELEMENT(TXMLIdentificacaoCredor_t, IXMLIdentificacaoCredor_t, UCC_IdentificacaoCredor);
// Declared from the same table as TXMLIdentificacaoCredor_t, so it offers the same four
// alternatives under its own name. The Credor rows of (9), (19) to (25) and (35) use it.
XB_ELEMENT(TXMLIdentificacaoCadastral_t, IXMLIdentificacaoCadastral_t, UCC_IdentificacaoCredor);

// The budget unit, as three gen:-prefixed integers. A kind that carries this child never also
// carries an Entidade row. Its gen:Orgao is a different element from the unprefixed Orgao of (30)
// to (32).
#define UCC_EntidadeOrcamentaria(F) \
    F(INT, Orgao, "gen:Orgao")        \
    F(INT, UO, "gen:UO")              \
    F(INT, UE, "gen:UE")
XB_ELEMENT(TXMLEntidadeOrcamentaria_t, IXMLEntidadeOrcamentaria_t, UCC_EntidadeOrcamentaria);

// Number and year of a commitment, an agreement or a contract; the year is text.
#define UCC_NumeroAno(F)          \
    F(TEXT, Numero, "gen:Numero") \
    F(TEXT, Ano, "gen:Ano")
// Used by (9), (10), (11), (14) to (17), (19), (20), (21), (28) and (29), always right after
// EntidadeOrcamentaria.
XB_ELEMENT(TXMLNumeroEmpenho_t, IXMLNumeroEmpenho_t, UCC_NumeroAno);
// Used by (22) to (24), right after Credor.
XB_ELEMENT(TXMLNumeroConvenio_t, IXMLNumeroConvenio_t, UCC_NumeroAno);
// Used by (25) right after Credor, and by (35) after FonteRecursos and CodigoAplicacao.
XB_ELEMENT(TXMLNumeroContrato_t, IXMLNumeroContrato_t, UCC_NumeroAno);

// These are the only aux:-prefixed tags in the header, and they rely on the aux prefix that
// NewDetalheMovimentoMensal declares on the root.
#define UCC_DespesaComLicitacao(F)                     \
    F(TEXT, CodigoComLicitacao, "aux:CodigoComLicitacao") \
    F(TEXT, NumeroLicitacao, "aux:NumeroLicitacao")
XB_ELEMENT(TXMLDespesaComLicitacao_t, IXMLDespesaComLicitacao_t, UCC_DespesaComLicitacao);

// ---- the 34 detail kinds ------------------------------------------------------------

// (1)
#define UCC_DisponibilidadeFinanceira(F)      \
    F(TEXT, FonteRecursos, "FonteRecursos")     \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao") \
    F(INT, Entidade, "Entidade")                \
    F(TEXT, ContaContabil, "ContaContabil")     \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (1) and the other kinds without a budget unit identify the entity by the plain INT Entidade. In
// every such kind the table places Entidade directly before ContaContabil.
XB_ELEMENT(TXMLCC_DisponibilidadeFinanceira_t, IXMLCC_DisponibilidadeFinanceira_t, UCC_DisponibilidadeFinanceira);

// (2)
#define UCC_DomicilioBancario(F)              \
    F(TEXT, Banco, "Banco")                     \
    F(TEXT, Agencia, "Agencia")                 \
    F(TEXT, DVAgencia, "DVAgencia")             \
    F(TEXT, ContaCorrente, "ContaCorrente")     \
    F(TEXT, DVContaCorrente, "DVContaCorrente") \
    F(INT, Entidade, "Entidade")                \
    F(TEXT, ContaContabil, "ContaContabil")     \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (2) keeps bank, branch and account as separate TEXT rows, with each check digit in its own row
// after its code.
XB_ELEMENT(TXMLCC_DomicilioBancario_t, IXMLCC_DomicilioBancario_t, UCC_DomicilioBancario);

// (3)
#define UCC_CredorFornecedor(F)                                   \
    F(CHILD, Credor, "Credor", TXMLIdentificacaoCredor_t)           \
    F(INT, Entidade, "Entidade")                                    \
    F(TEXT, ContaContabil, "ContaContabil")                         \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// Credor is a CHILD, so a writer fills it through the node it returns and touches exactly one
// alternative inside it.
XB_ELEMENT(TXMLCC_CredorFornecedor_t, IXMLCC_CredorFornecedor_t, UCC_CredorFornecedor);

// (4)
#define UCC_IdentificadorReceitas(F)                                \
    F(TEXT, ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita") \
    F(INT, Entidade, "Entidade")                                      \
    F(TEXT, ContaContabil, "ContaContabil")                           \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (4) to (6) share the revenue classification and grow step by step: (5) adds FonteRecursos and
// CodigoAplicacao, and (6) adds Mes after those.
XB_ELEMENT(TXMLCC_IdentificadorReceitas_t, IXMLCC_IdentificadorReceitas_t, UCC_IdentificadorReceitas);

// (5)
#define UCC_ReceitaArrecadar(F)                                     \
    F(TEXT, ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita") \
    F(TEXT, FonteRecursos, "FonteRecursos")                           \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                       \
    F(INT, Entidade, "Entidade")                                      \
    F(TEXT, ContaContabil, "ContaContabil")                           \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
XB_ELEMENT(TXMLCC_ReceitaArrecadar_t, IXMLCC_ReceitaArrecadar_t, UCC_ReceitaArrecadar);

// (6)
#define UCC_PrevisaoReceitaOrcamentaria(F)                          \
    F(TEXT, ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita") \
    F(TEXT, FonteRecursos, "FonteRecursos")                           \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                       \
    F(INT, Mes, "Mes")                                                \
    F(INT, Entidade, "Entidade")                                      \
    F(TEXT, ContaContabil, "ContaContabil")                           \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// Mes is an INT. (12), (33) and (34) also carry an INT Mes, always ahead of Entidade.
XB_ELEMENT(TXMLCC_PrevisaoReceitaOrcamentaria_t, IXMLCC_PrevisaoReceitaOrcamentaria_t,
           UCC_PrevisaoReceitaOrcamentaria);

// (7)
#define UCC_DotacaoOrcamentaria(F)                                               \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(TEXT, Funcao, "Funcao")                                                      \
    F(TEXT, SubFuncao, "SubFuncao")                                                \
    F(TEXT, Programa, "Programa")                                                  \
    F(TEXT, Acao, "Acao")                                                          \
    F(TEXT, ClassificacaoEconomicaDespesa, "ClassificacaoEconomicaDespesa")        \
    F(TEXT, FonteRecursos, "FonteRecursos")                                        \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                                    \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (7) is the first budget-unit kind. EntidadeOrcamentaria comes first, followed by Funcao,
// SubFuncao, Programa and Acao, and there is no Entidade row.
XB_ELEMENT(TXMLCC_DotacaoOrcamentaria_t, IXMLCC_DotacaoOrcamentaria_t, UCC_DotacaoOrcamentaria);

// (8)
#define UCC_AlteracaoDotacaoOrcamentaria(F)                                      \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(TEXT, Funcao, "Funcao")                                                      \
    F(TEXT, SubFuncao, "SubFuncao")                                                \
    F(TEXT, Programa, "Programa")                                                  \
    F(TEXT, Acao, "Acao")                                                          \
    F(TEXT, ClassificacaoEconomicaDespesa, "ClassificacaoEconomicaDespesa")        \
    F(TEXT, FonteRecursos, "FonteRecursos")                                        \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                                    \
    F(DATE, DataPublicacaoAto, "DataPublicacaoAto")                                \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (8) is (7) with the DATE DataPublicacaoAto inserted just before ContaContabil.
XB_ELEMENT(TXMLCC_AlteracaoDotacaoOrcamentaria_t, IXMLCC_AlteracaoDotacaoOrcamentaria_t,
           UCC_AlteracaoDotacaoOrcamentaria);

// (9) DespesaComLicitacao and DespesaSemLicitacao are alternatives.
#define UCC_EmissaoEmpenho(F)                                                    \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(CHILD, NumeroEmpenho, "NumeroEmpenho", TXMLNumeroEmpenho_t)                  \
    F(TEXT, TipoEmpenho, "TipoEmpenho")                                            \
    F(TEXT, Funcao, "Funcao")                                                      \
    F(TEXT, SubFuncao, "SubFuncao")                                                \
    F(TEXT, Programa, "Programa")                                                  \
    F(TEXT, Acao, "Acao")                                                          \
    F(TEXT, ClassificacaoDespesa, "ClassificacaoDespesa")                          \
    F(TEXT, FonteRecursos, "FonteRecursos")                                        \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                                    \
    F(CHILD, Credor, "Credor", TXMLIdentificacaoCadastral_t)                       \
    F(TEXT, RegimeDespesa, "RegimeDespesa")                                        \
    F(CHILD, DespesaComLicitacao, "DespesaComLicitacao", TXMLDespesaComLicitacao_t) \
    F(TEXT, DespesaSemLicitacao, "DespesaSemLicitacao")                            \
    F(DATE, DataEmissao, "DataEmissao")                                            \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (9) has 17 rows, the most of any kind. Its classification row is ClassificacaoDespesa, not the
// ClassificacaoEconomicaDespesa of (7), (8) and (26).
XB_ELEMENT(TXMLCC_EmissaoEmpenho_t, IXMLCC_EmissaoEmpenho_t, UCC_EmissaoEmpenho);

// (10), (11), (14), (15), (16), (17): the commitment events, which differ
// only in the name of their date.
#define UCC_EventoEmpenho(F, DateName)                                               \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(CHILD, NumeroEmpenho, "NumeroEmpenho", TXMLNumeroEmpenho_t)                  \
    F(DATE, DateName, #DateName)                                                           \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// #DateName turns the member name into the tag, so DataEmissaoReforco is written as an unprefixed
// element of that same name. Renaming a member in these defines therefore renames the element.
#define UCC_ReforcoEmpenho(F) UCC_EventoEmpenho(F, DataEmissaoReforco)
#define UCC_AnulacaoEmpenho(F) UCC_EventoEmpenho(F, DataEmissaoAnulacao)
#define UCC_VencimentoEmpenho(F) UCC_EventoEmpenho(F, DataVencimento)
#define UCC_InscricaoRPNaoProcessado(F) UCC_EventoEmpenho(F, DataInscricao)
#define UCC_PagamentoEmpenho(F) UCC_EventoEmpenho(F, DataPagamento)
#define UCC_CancelamentoRP(F) UCC_EventoEmpenho(F, DataCancelamento)
// (10) and (11) are declared here, ahead of (12), while (14) to (17) are declared after it. The
// defines above serve both places.
XB_ELEMENT(TXMLCC_ReforcoEmpenho_t, IXMLCC_ReforcoEmpenho_t, UCC_ReforcoEmpenho);
XB_ELEMENT(TXMLCC_AnulacaoEmpenho_t, IXMLCC_AnulacaoEmpenho_t, UCC_AnulacaoEmpenho);

// (12)
#define UCC_CronogramaDesembolsoMensal(F)     \
    F(TEXT, FonteRecursos, "FonteRecursos")     \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao") \
    F(INT, GrupoDespesa, "GrupoDespesa")        \
    F(INT, Mes, "Mes")                          \
    F(INT, Entidade, "Entidade")                \
    F(TEXT, ContaContabil, "ContaContabil")     \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// GrupoDespesa and Mes are INT rows, while FonteRecursos and CodigoAplicacao stay TEXT as in every
// other kind.
XB_ELEMENT(TXMLCC_CronogramaDesembolsoMensal_t, IXMLCC_CronogramaDesembolsoMensal_t,
           UCC_CronogramaDesembolsoMensal);

// (14) to (17)
XB_ELEMENT(TXMLCC_VencimentoEmpenho_t, IXMLCC_VencimentoEmpenho_t, UCC_VencimentoEmpenho);
XB_ELEMENT(TXMLCC_InscricaoRPNaoProcessado_t, IXMLCC_InscricaoRPNaoProcessado_t, UCC_InscricaoRPNaoProcessado);
XB_ELEMENT(TXMLCC_PagamentoEmpenho_t, IXMLCC_PagamentoEmpenho_t, UCC_PagamentoEmpenho);
XB_ELEMENT(TXMLCC_CancelamentoRP_t, IXMLCC_CancelamentoRP_t, UCC_CancelamentoRP);

// (18) MesDia holds the whole date.
#define UCC_ArrecadacaoDiaria(F)                                    \
    F(TEXT, ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita") \
    F(TEXT, FonteRecursos, "FonteRecursos")                           \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                       \
    F(DATE, MesDia, "MesDia")                                         \
    F(INT, Entidade, "Entidade")                                      \
    F(TEXT, ContaContabil, "ContaContabil")                           \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (18) repeats the leading rows of (5) and puts the DATE MesDia between CodigoAplicacao and
// Entidade.
XB_ELEMENT(TXMLCC_ArrecadacaoDiaria_t, IXMLCC_ArrecadacaoDiaria_t, UCC_ArrecadacaoDiaria);

// (19)
#define UCC_ConcessaoAdiantamentos(F)                                            \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(CHILD, NumeroEmpenho, "NumeroEmpenho", TXMLNumeroEmpenho_t)                  \
    F(INT, PeriodoAplicacao, "PeriodoAplicacao")                                   \
    F(DATE, DataPagamento, "DataPagamento")                                        \
    F(CHILD, Credor, "Credor", TXMLIdentificacaoCadastral_t)                       \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (19) cannot use UCC_Adiantamento because PeriodoAplicacao comes before its date. Otherwise it
// has that shape, with DataPagamento as the date.
XB_ELEMENT(TXMLCC_ConcessaoAdiantamentos_t, IXMLCC_ConcessaoAdiantamentos_t, UCC_ConcessaoAdiantamentos);

// (20), (21)
#define UCC_Adiantamento(F, DateName)                                                \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(CHILD, NumeroEmpenho, "NumeroEmpenho", TXMLNumeroEmpenho_t)                  \
    F(DATE, DateName, #DateName)                                                           \
    F(CHILD, Credor, "Credor", TXMLIdentificacaoCadastral_t)                       \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// In (20) and (21), Credor follows the date, whereas the agreement kinds (22) to (24) put Credor
// first.
#define UCC_UtilizadoAdiantamentos(F) UCC_Adiantamento(F, DataPrestacaoContas)
#define UCC_DevolucaoAdiantamentos(F) UCC_Adiantamento(F, DataDevolucao)
XB_ELEMENT(TXMLCC_UtilizadoAdiantamentos_t, IXMLCC_UtilizadoAdiantamentos_t, UCC_UtilizadoAdiantamentos);
XB_ELEMENT(TXMLCC_DevolucaoAdiantamentos_t, IXMLCC_DevolucaoAdiantamentos_t, UCC_DevolucaoAdiantamentos);

// (22), (23), (24)
#define UCC_Convenio(F, DateName)                                         \
    F(CHILD, Credor, "Credor", TXMLIdentificacaoCadastral_t)            \
    F(CHILD, NumeroConvenio, "NumeroConvenio", TXMLNumeroConvenio_t)    \
    F(DATE, DateName, #DateName)                                                \
    F(INT, Entidade, "Entidade")                                        \
    F(TEXT, ContaContabil, "ContaContabil")                             \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// The agreement kinds are keyed by Credor and NumeroConvenio, with the plain Entidade rather than
// a budget unit.
#define UCC_ConcessaoConvenios(F) UCC_Convenio(F, DataConcessao)
#define UCC_RecebimentoConvenios(F) UCC_Convenio(F, DataRecebimento)
#define UCC_QuitacaoConvenios(F) UCC_Convenio(F, DataQuitacao)
XB_ELEMENT(TXMLCC_ConcessaoConvenios_t, IXMLCC_ConcessaoConvenios_t, UCC_ConcessaoConvenios);
XB_ELEMENT(TXMLCC_RecebimentoConvenios_t, IXMLCC_RecebimentoConvenios_t, UCC_RecebimentoConvenios);
XB_ELEMENT(TXMLCC_QuitacaoConvenios_t, IXMLCC_QuitacaoConvenios_t, UCC_QuitacaoConvenios);

// (25)
#define UCC_Contratos(F)                                              \
    F(CHILD, Credor, "Credor", TXMLIdentificacaoCadastral_t)            \
    F(CHILD, NumeroContrato, "NumeroContrato", TXMLNumeroContrato_t)    \
    F(INT, Entidade, "Entidade")                                        \
    F(TEXT, ContaContabil, "ContaContabil")                             \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (25) has the agreement shape, with NumeroContrato in place of NumeroConvenio and no date row.
XB_ELEMENT(TXMLCC_Contratos_t, IXMLCC_Contratos_t, UCC_Contratos);

// (26)
#define UCC_PreEmpenho(F)                                                        \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(TEXT, NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao")                        \
    F(TEXT, Funcao, "Funcao")                                                      \
    F(TEXT, SubFuncao, "SubFuncao")                                                \
    F(TEXT, Programa, "Programa")                                                  \
    F(TEXT, Acao, "Acao")                                                          \
    F(TEXT, ClassificacaoEconomicaDespesa, "ClassificacaoEconomicaDespesa")        \
    F(TEXT, FonteRecursos, "FonteRecursos")                                        \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                                    \
    F(DATE, DataEmissao, "DataEmissao")                                            \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (26) has no NumeroEmpenho child. The TEXT NumeroProcessoNoOrgao takes its place right after
// EntidadeOrcamentaria.
XB_ELEMENT(TXMLCC_PreEmpenho_t, IXMLCC_PreEmpenho_t, UCC_PreEmpenho);

// (27) differs from (7) only in ClassificacaoDespesa.
#define UCC_DotacaoUtilizada(F)                                                  \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(TEXT, Funcao, "Funcao")                                                      \
    F(TEXT, SubFuncao, "SubFuncao")                                                \
    F(TEXT, Programa, "Programa")                                                  \
    F(TEXT, Acao, "Acao")                                                          \
    F(TEXT, ClassificacaoDespesa, "ClassificacaoDespesa")                          \
    F(TEXT, FonteRecursos, "FonteRecursos")                                        \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                                    \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
XB_ELEMENT(TXMLCC_DotacaoUtilizada_t, IXMLCC_DotacaoUtilizada_t, UCC_DotacaoUtilizada);

// (28)
#define UCC_EmpenhoEmitido(F)                                                    \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t) \
    F(CHILD, NumeroEmpenho, "NumeroEmpenho", TXMLNumeroEmpenho_t)                  \
    F(TEXT, ContaContabil, "ContaContabil")                                        \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (28) is the smallest budget-unit kind: budget unit, commitment number and the account tail, with
// no date.
XB_ELEMENT(TXMLCC_EmpenhoEmitido_t, IXMLCC_EmpenhoEmitido_t, UCC_EmpenhoEmitido);

// (29)
#define UCC_LiquidacaoEmpenho(F) UCC_EventoEmpenho(F, DataLiquidacao)
// (29) is also built from UCC_EventoEmpenho, so a change to that macro alters seven kinds: (10),
// (11), (14) to (17) and (29).
XB_ELEMENT(TXMLCC_LiquidacaoEmpenho_t, IXMLCC_LiquidacaoEmpenho_t, UCC_LiquidacaoEmpenho);

// (30), (32): the body is "Orgao" in both, unprefixed.
#define UCC_OrgaoTransferencia(F)           \
    F(INT, Orgao, "Orgao")                    \
    F(INT, Entidade, "Entidade")              \
    F(TEXT, ContaContabil, "ContaContabil")   \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (30) and (32) are two declarations over one table. (31) sits between them in both kKinds and
// ContasCorrentes.
XB_ELEMENT(TXMLCC_OrgaoRecebedor_t, IXMLCC_OrgaoRecebedor_t, UCC_OrgaoTransferencia);

// (31) Orgao is declared, though no writer sets it.
#define UCC_TransferenciaPrevidenciaria(F)    \
    F(TEXT, Funcao, "Funcao")                   \
    F(TEXT, SubFuncao, "SubFuncao")             \
    F(TEXT, Programa, "Programa")               \
    F(TEXT, Acao, "Acao")                       \
    F(TEXT, FonteRecursos, "FonteRecursos")     \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao") \
    F(INT, Orgao, "Orgao")                      \
    F(INT, Entidade, "Entidade")                \
    F(TEXT, ContaContabil, "ContaContabil")     \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
XB_ELEMENT(TXMLCC_TransferenciaPrevidenciaria_t, IXMLCC_TransferenciaPrevidenciaria_t,
           UCC_TransferenciaPrevidenciaria);

// (32)
XB_ELEMENT(TXMLCC_OrgaoConcessor_t, IXMLCC_OrgaoConcessor_t, UCC_OrgaoTransferencia);

// (33)
#define UCC_CronogramaTransferenciasFinanceiras(F) \
    F(INT, OrgaoConcessor, "OrgaoConcessor")         \
    F(INT, OrgaoRecebedor, "OrgaoRecebedor")         \
    F(TEXT, FonteRecursos, "FonteRecursos")          \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")      \
    F(INT, Mes, "Mes")                               \
    F(INT, Entidade, "Entidade")                     \
    F(TEXT, ContaContabil, "ContaContabil")          \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// Both ends of the transfer are INT organ codes, and the month is an INT Mes after the resource
// fields.
XB_ELEMENT(TXMLCC_CronogramaTransferenciasFinanceiras_t, IXMLCC_CronogramaTransferenciasFinanceiras_t,
           UCC_CronogramaTransferenciasFinanceiras);

// (34) ExercicioCompetencia is a year held as text.
#define UCC_CronogramaTransferenciasPrevidenciarias(F) \
    F(INT, OrgaoConcessor, "OrgaoConcessor")             \
    F(INT, OrgaoRecebedor, "OrgaoRecebedor")             \
    F(TEXT, FonteRecursos, "FonteRecursos")              \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")          \
    F(INT, CodigoContribuicao, "CodigoContribuicao")     \
    F(TEXT, ExercicioCompetencia, "ExercicioCompetencia") \
    F(INT, Mes, "Mes")                                   \
    F(INT, Entidade, "Entidade")                         \
    F(TEXT, ContaContabil, "ContaContabil")              \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (34) extends (33) with CodigoContribuicao and ExercicioCompetencia, placed between
// CodigoAplicacao and Mes.
XB_ELEMENT(TXMLCC_CronogramaTransferenciasPrevidenciarias_t, IXMLCC_CronogramaTransferenciasPrevidenciarias_t,
           UCC_CronogramaTransferenciasPrevidenciarias);

// (35)
#define UCC_AntecipacaoReceitaOrcamentaria(F)                         \
    F(CHILD, Credor, "Credor", TXMLIdentificacaoCadastral_t)            \
    F(TEXT, FonteRecursos, "FonteRecursos")                             \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                         \
    F(CHILD, NumeroContrato, "NumeroContrato", TXMLNumeroContrato_t)    \
    F(DATE, Data, "Data")                                               \
    F(INT, Entidade, "Entidade")                                        \
    F(TEXT, ContaContabil, "ContaContabil")                             \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
// (35) is the only kind with a DATE named simply Data. Its NumeroContrato follows the resource
// fields rather than Credor.
XB_ELEMENT(TXMLCC_AntecipacaoReceitaOrcamentaria_t, IXMLCC_AntecipacaoReceitaOrcamentaria_t,
           UCC_AntecipacaoReceitaOrcamentaria);

// ---- the lists of the kinds --------------------------------------------------------

XB_LIST(TXMLCC_DisponibilidadeFinanceira_tList, IXMLCC_DisponibilidadeFinanceira_tList,
        TXMLCC_DisponibilidadeFinanceira_t);
// There is one list type per kind, declared in kKinds order. Each is the type of the matching LIST
// row in UCC_ListaContasCorrentes.
XB_LIST(TXMLCC_DomicilioBancario_tList, IXMLCC_DomicilioBancario_tList, TXMLCC_DomicilioBancario_t);
XB_LIST(TXMLCC_CredorFornecedor_tList, IXMLCC_CredorFornecedor_tList, TXMLCC_CredorFornecedor_t);
XB_LIST(TXMLCC_IdentificadorReceitas_tList, IXMLCC_IdentificadorReceitas_tList, TXMLCC_IdentificadorReceitas_t);
XB_LIST(TXMLCC_ReceitaArrecadar_tList, IXMLCC_ReceitaArrecadar_tList, TXMLCC_ReceitaArrecadar_t);
XB_LIST(TXMLCC_PrevisaoReceitaOrcamentaria_tList, IXMLCC_PrevisaoReceitaOrcamentaria_tList,
        TXMLCC_PrevisaoReceitaOrcamentaria_t);
XB_LIST(TXMLCC_DotacaoOrcamentaria_tList, IXMLCC_DotacaoOrcamentaria_tList, TXMLCC_DotacaoOrcamentaria_t);
XB_LIST(TXMLCC_AlteracaoDotacaoOrcamentaria_tList, IXMLCC_AlteracaoDotacaoOrcamentaria_tList,
        TXMLCC_AlteracaoDotacaoOrcamentaria_t);
XB_LIST(TXMLCC_EmissaoEmpenho_tList, IXMLCC_EmissaoEmpenho_tList, TXMLCC_EmissaoEmpenho_t);
XB_LIST(TXMLCC_ReforcoEmpenho_tList, IXMLCC_ReforcoEmpenho_tList, TXMLCC_ReforcoEmpenho_t);
XB_LIST(TXMLCC_AnulacaoEmpenho_tList, IXMLCC_AnulacaoEmpenho_tList, TXMLCC_AnulacaoEmpenho_t);
XB_LIST(TXMLCC_CronogramaDesembolsoMensal_tList, IXMLCC_CronogramaDesembolsoMensal_tList,
        TXMLCC_CronogramaDesembolsoMensal_t);
// The list for (14) follows the one for (12) directly because no kind 13 exists.
XB_LIST(TXMLCC_VencimentoEmpenho_tList, IXMLCC_VencimentoEmpenho_tList, TXMLCC_VencimentoEmpenho_t);
XB_LIST(TXMLCC_InscricaoRPNaoProcessado_tList, IXMLCC_InscricaoRPNaoProcessado_tList,
        TXMLCC_InscricaoRPNaoProcessado_t);
XB_LIST(TXMLCC_PagamentoEmpenho_tList, IXMLCC_PagamentoEmpenho_tList, TXMLCC_PagamentoEmpenho_t);
XB_LIST(TXMLCC_CancelamentoRP_tList, IXMLCC_CancelamentoRP_tList, TXMLCC_CancelamentoRP_t);
XB_LIST(TXMLCC_ArrecadacaoDiaria_tList, IXMLCC_ArrecadacaoDiaria_tList, TXMLCC_ArrecadacaoDiaria_t);
XB_LIST(TXMLCC_ConcessaoAdiantamentos_tList, IXMLCC_ConcessaoAdiantamentos_tList,
        TXMLCC_ConcessaoAdiantamentos_t);
XB_LIST(TXMLCC_UtilizadoAdiantamentos_tList, IXMLCC_UtilizadoAdiantamentos_tList,
        TXMLCC_UtilizadoAdiantamentos_t);
XB_LIST(TXMLCC_DevolucaoAdiantamentos_tList, IXMLCC_DevolucaoAdiantamentos_tList,
        TXMLCC_DevolucaoAdiantamentos_t);
XB_LIST(TXMLCC_ConcessaoConvenios_tList, IXMLCC_ConcessaoConvenios_tList, TXMLCC_ConcessaoConvenios_t);
XB_LIST(TXMLCC_RecebimentoConvenios_tList, IXMLCC_RecebimentoConvenios_tList, TXMLCC_RecebimentoConvenios_t);
XB_LIST(TXMLCC_QuitacaoConvenios_tList, IXMLCC_QuitacaoConvenios_tList, TXMLCC_QuitacaoConvenios_t);
XB_LIST(TXMLCC_Contratos_tList, IXMLCC_Contratos_tList, TXMLCC_Contratos_t);
XB_LIST(TXMLCC_PreEmpenho_tList, IXMLCC_PreEmpenho_tList, TXMLCC_PreEmpenho_t);
XB_LIST(TXMLCC_DotacaoUtilizada_tList, IXMLCC_DotacaoUtilizada_tList, TXMLCC_DotacaoUtilizada_t);
XB_LIST(TXMLCC_EmpenhoEmitido_tList, IXMLCC_EmpenhoEmitido_tList, TXMLCC_EmpenhoEmitido_t);
XB_LIST(TXMLCC_LiquidacaoEmpenho_tList, IXMLCC_LiquidacaoEmpenho_tList, TXMLCC_LiquidacaoEmpenho_t);
XB_LIST(TXMLCC_OrgaoRecebedor_tList, IXMLCC_OrgaoRecebedor_tList, TXMLCC_OrgaoRecebedor_t);
XB_LIST(TXMLCC_TransferenciaPrevidenciaria_tList, IXMLCC_TransferenciaPrevidenciaria_tList,
        TXMLCC_TransferenciaPrevidenciaria_t);
XB_LIST(TXMLCC_OrgaoConcessor_tList, IXMLCC_OrgaoConcessor_tList, TXMLCC_OrgaoConcessor_t);
XB_LIST(TXMLCC_CronogramaTransferenciasFinanceiras_tList, IXMLCC_CronogramaTransferenciasFinanceiras_tList,
        TXMLCC_CronogramaTransferenciasFinanceiras_t);
XB_LIST(TXMLCC_CronogramaTransferenciasPrevidenciarias_tList,
        IXMLCC_CronogramaTransferenciasPrevidenciarias_tList, TXMLCC_CronogramaTransferenciasPrevidenciarias_t);
// This is the last of the 34 lists. Adding a kind needs a table, an XB_ELEMENT, an XB_LIST here, a
// LIST row below, and a kKinds entry with the array size raised in both the declaration and the
// definition.
XB_LIST(TXMLCC_AntecipacaoReceitaOrcamentaria_tList, IXMLCC_AntecipacaoReceitaOrcamentaria_tList,
        TXMLCC_AntecipacaoReceitaOrcamentaria_t);

// ---- ContasCorrentes: the table of contents ----------------------------------------

#define UCC_ListaContasCorrentes(F)                                                                            \
    F(LIST, DisponibilidadeFinanceira, "DisponibilidadeFinanceira", TXMLCC_DisponibilidadeFinanceira_tList)      \
    F(LIST, DomicilioBancario, "DomicilioBancario", TXMLCC_DomicilioBancario_tList)                              \
    F(LIST, CredorFornecedor, "CredorFornecedor", TXMLCC_CredorFornecedor_tList)                                 \
    F(LIST, IdentificadorReceitas, "IdentificadorReceitas", TXMLCC_IdentificadorReceitas_tList)                  \
    F(LIST, ReceitaArrecadar, "ReceitaArrecadar", TXMLCC_ReceitaArrecadar_tList)                                 \
    F(LIST, PrevisaoReceitaOrcamentaria, "PrevisaoReceitaOrcamentaria", TXMLCC_PrevisaoReceitaOrcamentaria_tList) \
    F(LIST, DotacaoOrcamentaria, "DotacaoOrcamentaria", TXMLCC_DotacaoOrcamentaria_tList)                        \
    F(LIST, AlteracaoDotacaoOrcamentaria, "AlteracaoDotacaoOrcamentaria",                                        \
      TXMLCC_AlteracaoDotacaoOrcamentaria_tList)                                                                 \
    F(LIST, EmissaoEmpenho, "EmissaoEmpenho", TXMLCC_EmissaoEmpenho_tList)                                       \
    F(LIST, ReforcoEmpenho, "ReforcoEmpenho", TXMLCC_ReforcoEmpenho_tList)                                       \
    F(LIST, AnulacaoEmpenho, "AnulacaoEmpenho", TXMLCC_AnulacaoEmpenho_tList)                                    \
    F(LIST, CronogramaDesembolsoMensal, "CronogramaDesembolsoMensal", TXMLCC_CronogramaDesembolsoMensal_tList)   \
    F(LIST, VencimentoEmpenho, "VencimentoEmpenho", TXMLCC_VencimentoEmpenho_tList)                              \
    F(LIST, InscricaoRPNaoProcessado, "InscricaoRPNaoProcessado", TXMLCC_InscricaoRPNaoProcessado_tList)         \
    F(LIST, PagamentoEmpenho, "PagamentoEmpenho", TXMLCC_PagamentoEmpenho_tList)                                 \
    F(LIST, CancelamentoRP, "CancelamentoRP", TXMLCC_CancelamentoRP_tList)                                       \
    F(LIST, ArrecadacaoDiaria, "ArrecadacaoDiaria", TXMLCC_ArrecadacaoDiaria_tList)                              \
    F(LIST, ConcessaoAdiantamentos, "ConcessaoAdiantamentos", TXMLCC_ConcessaoAdiantamentos_tList)               \
    F(LIST, UtilizadoAdiantamentos, "UtilizadoAdiantamentos", TXMLCC_UtilizadoAdiantamentos_tList)               \
    F(LIST, DevolucaoAdiantamentos, "DevolucaoAdiantamentos", TXMLCC_DevolucaoAdiantamentos_tList)               \
    F(LIST, ConcessaoConvenios, "ConcessaoConvenios", TXMLCC_ConcessaoConvenios_tList)                           \
    F(LIST, RecebimentoConvenios, "RecebimentoConvenios", TXMLCC_RecebimentoConvenios_tList)                     \
    F(LIST, QuitacaoConvenios, "QuitacaoConvenios", TXMLCC_QuitacaoConvenios_tList)                              \
    F(LIST, Contratos, "Contratos", TXMLCC_Contratos_tList)                                                      \
    F(LIST, PreEmpenho, "PreEmpenho", TXMLCC_PreEmpenho_tList)                                                   \
    F(LIST, DotacaoUtilizada, "DotacaoUtilizada", TXMLCC_DotacaoUtilizada_tList)                                 \
    F(LIST, EmpenhoEmitido, "EmpenhoEmitido", TXMLCC_EmpenhoEmitido_tList)                                       \
    F(LIST, LiquidacaoEmpenho, "LiquidacaoEmpenho", TXMLCC_LiquidacaoEmpenho_tList)                              \
    F(LIST, OrgaoRecebedor, "OrgaoRecebedor", TXMLCC_OrgaoRecebedor_tList)                                       \
    F(LIST, TransferenciaPrevidenciaria, "TransferenciaPrevidenciaria", TXMLCC_TransferenciaPrevidenciaria_tList) \
    F(LIST, OrgaoConcessor, "OrgaoConcessor", TXMLCC_OrgaoConcessor_tList)                                       \
    F(LIST, CronogramaTransferenciasFinanceiras, "CronogramaTransferenciasFinanceiras",                          \
      TXMLCC_CronogramaTransferenciasFinanceiras_tList)                                                          \
    F(LIST, CronogramaTransferenciasPrevidenciarias, "CronogramaTransferenciasPrevidenciarias",                  \
      TXMLCC_CronogramaTransferenciasPrevidenciarias_tList)                                                      \
    F(LIST, AntecipacaoReceitaOrcamentaria, "AntecipacaoReceitaOrcamentaria",                                    \
      TXMLCC_AntecipacaoReceitaOrcamentaria_tList)
// The ContasCorrentes element has 34 LIST rows, in the same order and with the same tags as
// kKinds, so kKinds[i].tag names the i-th row. For example, kKinds[0].tag is
// "DisponibilidadeFinanceira".
XB_ELEMENT(TXMLListaContasCorrentes_t, IXMLListaContasCorrentes_t, UCC_ListaContasCorrentes);
// The root reaches ContasCorrentes through this list type rather than through a single CHILD row.
XB_LIST(TXMLListaContasCorrentes_tList, IXMLListaContasCorrentes_tList, TXMLListaContasCorrentes_t);

// ---- the root -----------------------------------------------------------------------------

#define UCC_DetalheMovimentoMensal(F)                                  \
    F(CHILD, Descritor, "Descritor", TXMLDescritorContabil_t)            \
    F(LIST, ContasCorrentes, "ContasCorrentes", TXMLListaContasCorrentes_tList)
// Descritor comes first, then ContasCorrentes. NewDetalheMovimentoMensal returns this type bound
// to kRootTag.
XB_ELEMENT(TXMLDetalheMovimentoMensal_t, IXMLDetalheMovimentoMensal_t, UCC_DetalheMovimentoMensal);

// NewDetalheMovimentoMensal passes this as the root element's tag.
inline constexpr std::string_view kRootTag = "DetalheMovimentoMensal";

// The 34 kinds in document order: the kind number the generators carry in
// their messages (there is no 13), the Parte that runs it, its item tag.
struct Kind {
    // Runs from 1 to 35 with 13 absent, so the index is numero - 1 only up to 12 and numero - 2
    // from 14 on. For example, VencimentoEmpenho, numero 14, sits at index 12.
    int numero;
    // Runs from 1 to 7 and never decreases along the table. For example, EmissaoEmpenho,
    // ReforcoEmpenho and AnulacaoEmpenho are all Parte 2.
    int parte;
    // Views of string literals, so they stay valid for the program's life. Each equals the
    // matching LIST tag in UCC_ListaContasCorrentes.
    std::string_view tag;
};
// Defined in UContasCorrentes.cpp with the same size 34, and the two sizes must change together.
extern const std::array<Kind, 34> kKinds;

// "REZERE_CONTASCORRENTES_" [+ "13_" | "14_"] + anoXsd + "_A".
std::string SchemaBaseName(std::string_view anoXsd, int mes);

// A new conta-corrente document as every writer starts it: root bound,
// version, encoding and options set, the namespaces and the schema location
// declared on the root ("../dadoscontabeis/" + base name + ".XSD").
TXMLDetalheMovimentoMensal_t* NewDetalheMovimentoMensal(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace UContasCorrentes
