/*
 * Declares the typed view classes of the initial LOA document, each built by XB_ELEMENT from a row
 * table. The root holds a descriptor and a content element; the content holds the laws list, the
 * summary and two programme lists; each programme holds an indicator list and an action list. A
 * list is a TXMLNodeCollectionOf alias over its item class, and the same table row registers the
 * item tag, so items come back as that class. NewLOAInicial starts a document with this root.
 */
#pragma once
// The initial LOA: the budget law of the exercise as first sent, its laws,
// a summary, and every programme with its indicators and actions.

#include <string_view>

#include "model/planning/PlanejamentoGenerico.h"

namespace REZERE_LOA_INICIAL_2011_A {

using xmlbinding::TXMLDocument;

// ---- generic and auxiliary types -------------------------------------------

XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, PLN_Descritor);
// The item class of the content's Legislacao list; its rows come from the shared planning table.
XB_ELEMENT(TXMLLegislacaoMunicipal_t_auxLOA, IXMLLegislacaoMunicipal_t_auxLOA, PLN_Legislacao);
XB_LIST(TXMLLegislacaoMunicipal_t_auxListLOA, IXMLLegislacaoMunicipal_t_auxListLOA, TXMLLegislacaoMunicipal_t_auxLOA);
XB_ELEMENT(TXMLEntidadeOrcamentaria_t_gen, IXMLEntidadeOrcamentaria_t_gen, PLN_EntidadeOrcamentaria);

// ---- the document's own types -------------------------------------------------

XB_ELEMENT(TXMLSumarioLOA_t, IXMLSumarioLOA_t, PLN_LOA_SumarioLOA);
XB_ELEMENT(TXMLIndicadorAnualLoaIni_t, IXMLIndicadorAnualLoaIni_t, PLN_IndicadorAnual);
XB_LIST(TXMLIndicadorAnualLoaIni_tList, IXMLIndicadorAnualLoaIni_tList, TXMLIndicadorAnualLoaIni_t);
XB_ELEMENT(TXMLMFCF_t, IXMLMFCF_t, PLN_MFCF);

// CHILD rows are registered under their literal, so Get_EntidadeOrcamentaria and Get_MFCFAno
// return typed objects; the TEXT rows read and write the child's text, creating the child at the
// end when it is missing.
#define RLOI_AcaoDoProgramaLOA(F)                                                           \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_gen)   \
    F(TEXT, FuncaoGoverno, "FuncaoGoverno")                                                 \
    F(TEXT, SubfuncaoGoverno, "SubfuncaoGoverno")                                           \
    F(TEXT, CodigoAcao, "CodigoAcao")                                                       \
    F(CHILD, MFCFAno, "MFCFAno", TXMLMFCF_t)
// Each row gives a Get_/Set_ pair and an entry in Info(); the class holds no values of its own.
XB_ELEMENT(TXMLAcaoDoProgramaLOA_t, IXMLAcaoDoProgramaLOA_t, RLOI_AcaoDoProgramaLOA);
XB_LIST(TXMLAcaoDoProgramaLOA_tList, IXMLAcaoDoProgramaLOA_tList, TXMLAcaoDoProgramaLOA_t);

// Continued and not continued programmes have the same elements.
#define RLOI_Programa(F)                                                                    \
    F(TEXT, CodigoPrograma, "CodigoPrograma")                                               \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_gen)   \
    F(AMOUNT, CustoAnualPrograma, "CustoAnualPrograma")                                     \
    F(LIST, IndicadorAnual, "IndicadorAnual", TXMLIndicadorAnualLoaIni_tList)               \
    F(LIST, AcaoDoProgramaLOA, "AcaoDoProgramaLOA", TXMLAcaoDoProgramaLOA_tList)
// Both programme classes expand RLOI_Programa, so their members are the same, but they are
// distinct classes: As<T> of one on an item of the other throws "Interface not supported".
XB_ELEMENT(TXMLProgramaContinuadoAnual_t, IXMLProgramaContinuadoAnual_t, RLOI_Programa);
XB_LIST(TXMLProgramaContinuadoAnual_tList, IXMLProgramaContinuadoAnual_tList, TXMLProgramaContinuadoAnual_t);
XB_ELEMENT(TXMLProgramaNaoContinuado_t, IXMLProgramaNaoContinuado_t, RLOI_Programa);
XB_LIST(TXMLProgramaNaoContinuado_tList, IXMLProgramaNaoContinuado_tList, TXMLProgramaNaoContinuado_t);

// Row order here is declaration order only. A child is created at the end when first reached, so
// the writer's order of access decides the order of the elements in the document.
#define RLOI_LOAConteudo(F)                                                                           \
    F(LIST, Legislacao, "Legislacao", TXMLLegislacaoMunicipal_t_auxListLOA)                            \
    F(CHILD, SumarioLOA, "SumarioLOA", TXMLSumarioLOA_t)                                               \
    F(LIST, ProgramaContinuadoAnual, "ProgramaContinuadoAnual", TXMLProgramaContinuadoAnual_tList)     \
    F(LIST, ProgramaNaoContinuado, "ProgramaNaoContinuado", TXMLProgramaNaoContinuado_tList)
// Its four rows register Legislacao, SumarioLOA and the two programme tags, so items added to the
// lists are wrapped as the item classes.
XB_ELEMENT(TXMLLOAConteudo_t, IXMLLOAConteudo_t, RLOI_LOAConteudo);

// The root's two children, each created on first access in the order the writer reaches them.
#define RLOI_Root(F)                                            \
    F(CHILD, Descritor, "Descritor", TXMLDescritor_t_gen)       \
    F(CHILD, LOAConteudo, "LOAConteudo", TXMLLOAConteudo_t)
// Bound as the document's root class by NewLOAInicial; nodes below it get their classes through
// its registrations.
XB_ELEMENT(TXMLLOAInicial_t, IXMLLOAInicial_t, RLOI_Root);

// The tag the root element gets when the factory creates it.
inline constexpr std::string_view kRootTag = "LOAInicial";

// A new initial LOA: root, namespaces and the schema location of
// `schemaBaseName` (XSD_LOA_INICIAL).
TXMLLOAInicial_t* NewLOAInicial(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_LOA_INICIAL_2011_A
