/*
 * Declares the typed view classes of the initial PPA, each built from a row table by XB_ELEMENT or
 * XB_ELEMENT_EXT. Unlike the other two planning documents, it has no content element: the root
 * holds the descriptor, a single dated legislation child, the summary and three lists directly.
 * The three lists are continued programmes with multi-year indicators, executions of actions with
 * four yearly MFCF children, and revenue estimates. The actions sit in their own root list and
 * carry CodigoPrograma, not nested in a programme.
 */
#pragma once
// The initial multi-year plan: its law with dates, a summary, the continued
// programmes with their multi-year indicators, the executions of the plan's
// actions with four yearly targets, and the revenue estimates. No window
// writes it; it is part of the planning model all the same.

#include <string_view>

#include "model/planning/PlanejamentoGenerico.h"

namespace REZERE_PPA_INICIAL_2010_A {

using xmlbinding::TXMLDocument;

// ---- generic and auxiliary types -------------------------------------------

XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, PLN_Descritor);
// Adds the PPA rows after the base descriptor's, and it is the class the root uses for its
// Descritor.
XB_ELEMENT_EXT(TXMLDescritorPPA_t_gen, IXMLDescritorPPA_t_gen, TXMLDescritor_t_gen, PLN_DescritorPPA);
XB_ELEMENT(TXMLLegislacaoMunicipal_t_aux, IXMLLegislacaoMunicipal_t_aux, PLN_Legislacao);
// Extends the plain legislation with dated rows. The root takes it as one CHILD, not a list, so
// Get_Legislacao always returns the same element.
XB_ELEMENT_EXT(TXMLLegislacaoMunicipalComDatas_t_aux, IXMLLegislacaoMunicipalComDatas_t_aux,
               TXMLLegislacaoMunicipal_t_aux, PLN_LegislacaoDatas);
// Shared by the continued programmes and the action executions.
XB_ELEMENT(TXMLEntidadeOrcamentaria_t_gen, IXMLEntidadeOrcamentaria_t_gen, PLN_EntidadeOrcamentaria);

// ---- the document's own types -------------------------------------------------

#define RPI_SumarioPPA(F)                                               \
    F(INT, QuantidadeProgramas, "QuantidadeProgramas")                  \
    F(INT, QuantidadeExecucaoAcaoPPA, "QuantidadeExecucaoAcaoPPA")      \
    F(AMOUNT, PrevisaoTotalReceitas, "PrevisaoTotalReceitas")           \
    F(AMOUNT, DespesaTotalProgramas, "DespesaTotalProgramas")           \
    F(AMOUNT, DespesaTotalAcoes, "DespesaTotalAcoes")
// Two INT counts: reading either one before it is set fails with the conversion error, because the
// child is created empty.
XB_ELEMENT(TXMLSumarioPPA_t, IXMLSumarioPPA_t, RPI_SumarioPPA);

// The base of the multi-year indicator; never used on its own here.
XB_ELEMENT(TXMLIndicadorAnual_t, IXMLIndicadorAnual_t, PLN_IndicadorAnual);
// The class and its interface are named apart in the court's model.
XB_ELEMENT_EXT(TXMLIndicadorPlurianual_t, IXMLIndicadorPlurianualPPA_t, TXMLIndicadorAnual_t,
               PLN_IndicadorPlurianual);
// The list alias names the interface alias, which is the same type as the class.
XB_LIST(TXMLIndicadorPlurianual_tList, IXMLIndicadorPlurianualPPA_tList, TXMLIndicadorPlurianual_t);

// Unlike the updated PPA, a continued programme here lists only its indicators; the actions live
// in the root's ExecucaoAcaoPPA list.
#define RPI_ProgramaContinuado(F)                                                           \
    F(TEXT, CodigoPrograma, "CodigoPrograma")                                               \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_gen)   \
    F(AMOUNT, CustoTotalPrograma, "CustoTotalPrograma")                                     \
    F(LIST, IndicadorPlurianual, "IndicadorPlurianual", TXMLIndicadorPlurianual_tList)
// Item class of the root's ProgramaContinuado list.
XB_ELEMENT(TXMLProgramaContinuado_t, IXMLProgramaContinuado_t, RPI_ProgramaContinuado);
XB_LIST(TXMLProgramaContinuado_tList, IXMLProgramaContinuado_tList, TXMLProgramaContinuado_t);

// One class for all four yearly MFCF children of an execution.
XB_ELEMENT(TXMLMFCF_t, IXMLMFCF_t, PLN_MFCF);

// An execution ties an action to its programme by the CodigoPrograma text, beside the function and
// subfunction codes and one MFCF child per plan year.
#define RPI_ExecucaoAcaoPPA(F)                                                              \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_gen)   \
    F(TEXT, FuncaoGoverno, "FuncaoGoverno")                                                 \
    F(TEXT, SubfuncaoGoverno, "SubfuncaoGoverno")                                           \
    F(TEXT, CodigoPrograma, "CodigoPrograma")                                               \
    F(TEXT, CodigoAcao, "CodigoAcao")                                                       \
    F(CHILD, MFCFAno1, "MFCFAno1", TXMLMFCF_t)                                              \
    F(CHILD, MFCFAno2, "MFCFAno2", TXMLMFCF_t)                                              \
    F(CHILD, MFCFAno3, "MFCFAno3", TXMLMFCF_t)                                              \
    F(CHILD, MFCFAno4, "MFCFAno4", TXMLMFCF_t)
// Item class of the root's ExecucaoAcaoPPA list.
XB_ELEMENT(TXMLExecucaoAcaoPPA_t, IXMLExecucaoAcaoPPA_t, RPI_ExecucaoAcaoPPA);
XB_LIST(TXMLExecucaoAcaoPPA_tList, IXMLExecucaoAcaoPPA_tList, TXMLExecucaoAcaoPPA_t);

// Item class of the Receita child of a revenue estimate.
XB_ELEMENT(TXMLReceita_t, IXMLReceita_t, PLN_Receita);

// Same rows as the updated PPA's estimate table, with a Receita child of this document's class.
#define RPI_EstimativaReceitasPPA(F)                    \
    F(CHILD, Receita, "Receita", TXMLReceita_t)         \
    F(TEXT, ReceitaDeducao, "ReceitaDeducao")           \
    F(AMOUNT, ValorAno1, "ValorAno1")                   \
    F(AMOUNT, ValorAno2, "ValorAno2")                   \
    F(AMOUNT, ValorAno3, "ValorAno3")                   \
    F(AMOUNT, ValorAno4, "ValorAno4")
// Item class of the EstimativaReceitasPPA list.
XB_ELEMENT(TXMLEstimativaReceitasPPA_t, IXMLEstimativaReceitasPPA_t, RPI_EstimativaReceitasPPA);
XB_LIST(TXMLEstimativaReceitasPPA_tList, IXMLEstimativaReceitasPPA_tList, TXMLEstimativaReceitasPPA_t);

// Three single children and three lists on the root itself, each created on first access in the
// order the writer reaches them.
#define RPI_Root(F)                                                                          \
    F(CHILD, Descritor, "Descritor", TXMLDescritorPPA_t_gen)                                  \
    F(CHILD, Legislacao, "Legislacao", TXMLLegislacaoMunicipalComDatas_t_aux)                 \
    F(CHILD, SumarioPPA, "SumarioPPA", TXMLSumarioPPA_t)                                      \
    F(LIST, ProgramaContinuado, "ProgramaContinuado", TXMLProgramaContinuado_tList)           \
    F(LIST, ExecucaoAcaoPPA, "ExecucaoAcaoPPA", TXMLExecucaoAcaoPPA_tList)                    \
    F(LIST, EstimativaReceitasPPA, "EstimativaReceitasPPA", TXMLEstimativaReceitasPPA_tList)
// The class NewPPAInicial binds to the root.
XB_ELEMENT(TXMLPPAInicial_t, IXMLPPAInicial_t, RPI_Root);

// The tag the root element gets when the factory creates it.
inline constexpr std::string_view kRootTag = "PPAInicial";

// A new initial PPA: root, namespaces and the schema location of
// `schemaBaseName` (XSD_PPA_INICIAL).
TXMLPPAInicial_t* NewPPAInicial(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_PPA_INICIAL_2010_A
