/*
 * Declares the typed view classes of the updated PPA, each built from a row table by XB_ELEMENT or
 * XB_ELEMENT_EXT. The descriptor is a three-level extension chain, and the root holds it beside
 * the negative declaration text and one content element. The content holds the laws, the summary
 * and two lists: continued programmes, each with multi-year indicators and actions with four
 * yearly MFCF children, and revenue estimates with four yearly values. Each list alias is a live
 * collection whose items are registered under the list's tag.
 */
#pragma once
// The updated multi-year plan, sent per quadrimester: the descriptor with the
// month, and the plan as in force (laws, summary, continued programmes with
// their indicators and actions, revenue estimates) in one content element.

#include <string_view>

#include "model/planning/PlanejamentoGenerico.h"

namespace REZERE_PPA_ATUALIZADO_2011_A {

using xmlbinding::TXMLDocument;

// ---- generic and auxiliary types -------------------------------------------

XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, PLN_Descritor);
// XB_ELEMENT_EXT puts the base's rows before its own in allElements, and a registration lookup
// searches the base's rows first.
XB_ELEMENT_EXT(TXMLDescritorPPA_t_gen, IXMLDescritorPPA_t_gen, TXMLDescritor_t_gen, PLN_DescritorPPA);
// The descriptor the root uses; an object of it also supports both of its bases.
XB_ELEMENT_EXT(TXMLDescritorPPAAtualizacao_t_gen, IXMLDescritorPPAAtualizacao_t_gen, TXMLDescritorPPA_t_gen,
               PLN_DescritorMes);
// Item class of the content's Legislacao list, from the shared planning rows.
XB_ELEMENT(TXMLLegislacaoMunicipal_t_auxPPAAT, IXMLLegislacaoMunicipal_t_auxPPAAT, PLN_Legislacao);
XB_LIST(TXMLLegislacaoMunicipal_t_auxPPAATList, IXMLLegislacaoMunicipal_t_auxPPAATList,
        TXMLLegislacaoMunicipal_t_auxPPAAT);
// The budget entity used by both the actions and the continued programmes.
XB_ELEMENT(TXMLEntidadeOrcamentaria_t_genPPAAT, IXMLEntidadeOrcamentaria_t_genPPAAT, PLN_EntidadeOrcamentaria);

// ---- the document's own types -------------------------------------------------

#define RPA_SumarioPPA(F)                                               \
    F(INT, QuantidadeProgramas, "QuantidadeProgramas")                  \
    F(AMOUNT, PrevisaoTotalReceitas, "PrevisaoTotalReceitas")           \
    F(AMOUNT, DespesaTotalProgramas, "DespesaTotalProgramas")           \
    F(AMOUNT, DespesaTotalAcoes, "DespesaTotalAcoes")
// INT rows convert through GetChildInt. Reading QuantidadeProgramas before setting it creates an
// empty child and then throws the "(Null) into type (Integer)" conversion error; setting 12 writes
// "12".
XB_ELEMENT(TXMLSumarioPPAAT_t, IXMLSumarioPPAAT_t, RPA_SumarioPPA);

XB_ELEMENT(TXMLIndicadorAnualPPAAT_t, IXMLIndicadorAnualPPAAT_t, PLN_IndicadorAnual);
// Extends the yearly indicator, so an item of the multi-year list also supports
// TXMLIndicadorAnualPPAAT_t.
XB_ELEMENT_EXT(TXMLIndicadorPlurianualPPAAT_t, IXMLIndicadorPlurianualPPAAT_t, TXMLIndicadorAnualPPAAT_t,
               PLN_IndicadorPlurianual);
XB_LIST(TXMLIndicadorPlurianualPPAAT_tList, IXMLIndicadorPlurianualPPAAT_tList, TXMLIndicadorPlurianualPPAAT_t);

// One class serves all four MFCFAno children of an action.
XB_ELEMENT(TXMLMFCF_t, IXMLMFCF_t, PLN_MFCF);

// Each year is its own CHILD row under its own literal, so MFCFAno1 to MFCFAno4 are separate
// children of the same class.
#define RPA_AcaoDoProgramaPPA(F)                                                                \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_genPPAAT)  \
    F(TEXT, CodigoAcao, "CodigoAcao")                                                           \
    F(CHILD, MFCFAno1, "MFCFAno1", TXMLMFCF_t)                                                  \
    F(CHILD, MFCFAno2, "MFCFAno2", TXMLMFCF_t)                                                  \
    F(CHILD, MFCFAno3, "MFCFAno3", TXMLMFCF_t)                                                  \
    F(CHILD, MFCFAno4, "MFCFAno4", TXMLMFCF_t)
// The action view; its items are reached through the AcaoDoProgramaPPA list of a continued
// programme.
XB_ELEMENT(TXMLAcaoDoProgramaPPAAt_t, IXMLAcaoDoProgramaPPAAt_t, RPA_AcaoDoProgramaPPA);
XB_LIST(TXMLAcaoDoProgramaPPAAt_tList, IXMLAcaoDoProgramaPPAAt_tList, TXMLAcaoDoProgramaPPAAt_t);

// The two LIST rows create their collections in AfterConstruction, so Get_IndicadorPlurianual and
// Get_AcaoDoProgramaPPA are ready as soon as a programme object exists.
#define RPA_ProgramaContinuado(F)                                                               \
    F(TEXT, CodigoPrograma, "CodigoPrograma")                                                   \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_genPPAAT)  \
    F(AMOUNT, CustoTotalPrograma, "CustoTotalPrograma")                                         \
    F(LIST, IndicadorPlurianual, "IndicadorPlurianual", TXMLIndicadorPlurianualPPAAT_tList)     \
    F(LIST, AcaoDoProgramaPPA, "AcaoDoProgramaPPA", TXMLAcaoDoProgramaPPAAt_tList)
// Item class of the content's ProgramaContinuado list.
XB_ELEMENT(TXMLProgramaContinuadoPPAAT_t, IXMLProgramaContinuadoPPAAT_t, RPA_ProgramaContinuado);
XB_LIST(TXMLProgramaContinuadoPPAAT_tList, IXMLProgramaContinuadoPPAAT_tList, TXMLProgramaContinuadoPPAAT_t);

// Item class of the Receita child of a revenue estimate.
XB_ELEMENT(TXMLReceitaPPAAT_t, IXMLReceitaPPAAT_t, PLN_Receita);

// The AMOUNT rows take either text or plat::Money; Money is written with two decimals through
// AmountText, so a value of five is written "5.00".
#define RPA_EstimativaReceitasPPA(F)                    \
    F(CHILD, Receita, "Receita", TXMLReceitaPPAAT_t)    \
    F(TEXT, ReceitaDeducao, "ReceitaDeducao")           \
    F(AMOUNT, ValorAno1, "ValorAno1")                   \
    F(AMOUNT, ValorAno2, "ValorAno2")                   \
    F(AMOUNT, ValorAno3, "ValorAno3")                   \
    F(AMOUNT, ValorAno4, "ValorAno4")
// Item class of the EstimativaReceitasPPA list.
XB_ELEMENT(TXMLEstimativaReceitasPPA_t, IXMLEstimativaReceitasPPA_t, RPA_EstimativaReceitasPPA);
XB_LIST(TXMLEstimativaReceitasPPA_tList, IXMLEstimativaReceitasPPA_tList, TXMLEstimativaReceitasPPA_t);

// The rows register the four tags of the content, and the two LIST rows give live lists of
// programmes and revenue estimates.
#define RPA_PPAConteudoAtualizado(F)                                                              \
    F(LIST, Legislacao, "Legislacao", TXMLLegislacaoMunicipal_t_auxPPAATList)                      \
    F(CHILD, SumarioPPA, "SumarioPPA", TXMLSumarioPPAAT_t)                                         \
    F(LIST, ProgramaContinuado, "ProgramaContinuado", TXMLProgramaContinuadoPPAAT_tList)           \
    F(LIST, EstimativaReceitasPPA, "EstimativaReceitasPPA", TXMLEstimativaReceitasPPA_tList)
// A single child of the root, created on first Get_PPAConteudoAtualizado.
XB_ELEMENT(TXMLPPAConteudoAtualizado_t, IXMLPPAConteudoAtualizado_t, RPA_PPAConteudoAtualizado);

// The court's model names the negative declaration "ppl:DeclaracaoNegativa",
// a prefix nothing declares and no parser would accept; it is written
// unprefixed, in the planning namespace, as in the updated LDO and LOA. No
// writer sets it.
#define RPA_Root(F)                                                                        \
    F(CHILD, Descritor, "Descritor", TXMLDescritorPPAAtualizacao_t_gen)                     \
    F(TEXT, DeclaracaoNegativa, "DeclaracaoNegativa")                                       \
    F(CHILD, PPAConteudoAtualizado, "PPAConteudoAtualizado", TXMLPPAConteudoAtualizado_t)
// The class NewPPAAtualizado binds to the root.
XB_ELEMENT(TXMLPPAAtualizado_t, IXMLPPAAtualizado_t, RPA_Root);

// The tag the root element gets when the factory creates it.
inline constexpr std::string_view kRootTag = "PPAAtualizado";

// A new updated PPA: root, namespaces and the schema location of
// `schemaBaseName` (XSD_PPA_ATUALIZADO).
TXMLPPAAtualizado_t* NewPPAAtualizado(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_PPA_ATUALIZADO_2011_A
