/*
 * Declares the updated LOA's classes from row tables, leaf types first, so each CHILD or LIST row
 * names a class declared above it. The budget entity, the annual indicator and the MFCF pair feed
 * the two programme kinds and their actions. The decree statements feed QuadroAnexo18. Laws,
 * summary, programmes and that statement make up the updated content. The root carries the month
 * descriptor, the negative declaration and that content, and NewLOAAtualizada starts a document
 * with this root.
 */
#pragma once
// The updated LOA, sent per quadrimester: the budget law as in force at the
// quadrimester's end, with the statement of its alterations
// ("QuadroAnexo18"), or a negative declaration when there is nothing to
// declare.

#include <string_view>

#include "model/planning/PlanejamentoGenerico.h"

namespace REZERE_LOA_ATUALIZADA_2011_A {

using xmlbinding::TXMLDocument;

// ---- generic and auxiliary types -------------------------------------------

XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, PLN_Descritor);
// Extends the base descriptor with MesExercicio, a TEXT row, where the planning register's
// descriptor adds the budget cycle instead.
XB_ELEMENT_EXT(TXMLDescritorPlanejamentoAtualizacao_t_gen, IXMLDescritorPlanejamentoAtualizacao_t_gen,
               TXMLDescritor_t_gen, PLN_DescritorMes);
// This unit's law has Tipo and Numero only, no dates, and its class name differs from the LDO
// units' law classes.
XB_ELEMENT(TXMLLegislacaoMunicipal_t_auxLOAAT, IXMLLegislacaoMunicipal_t_auxLOAAT, PLN_Legislacao);
XB_LIST(TXMLLegislacaoMunicipal_t_auxLOAATList, IXMLLegislacaoMunicipal_t_auxLOAATList,
        TXMLLegislacaoMunicipal_t_auxLOAAT);
// Orgao, UO and UE are INT rows; both programme kinds and their actions carry one of these as a
// child.
XB_ELEMENT(TXMLEntidadeOrcamentaria_t_gen, IXMLEntidadeOrcamentaria_t_gen, PLN_EntidadeOrcamentaria);

// ---- the document's own types -------------------------------------------------

XB_ELEMENT(TXMLSumarioLOA_t, IXMLSumarioLOA_t, PLN_LOA_SumarioLOA);
// An annual indicator holds a name, a recent index and a future index, all as text.
XB_ELEMENT(TXMLIndicadorAnualLOAAT_t, IXMLIndicadorAnualLOAAT_t, PLN_IndicadorAnual);
XB_LIST(TXMLIndicadorAnualLOAAT_tList, IXMLIndicadorAnualLOAAT_tList, TXMLIndicadorAnualLOAAT_t);
// The physical target stays text while the financial cost is an AMOUNT row; each action holds one
// pair as MFCFAno.
XB_ELEMENT(TXMLMFCFLOAAT_t, IXMLMFCFLOAAT_t, PLN_MFCF);

// The action keeps the initial unit's class name; its interface is its own.
#define RLOA_AcaoDoProgramaLOA(F)                                                           \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_gen)   \
    F(TEXT, FuncaoGoverno, "FuncaoGoverno")                                                 \
    F(TEXT, SubfuncaoGoverno, "SubfuncaoGoverno")                                           \
    F(TEXT, CodigoAcao, "CodigoAcao")                                                       \
    F(CHILD, MFCFAno, "MFCFAno", TXMLMFCFLOAAT_t)
XB_ELEMENT(TXMLAcaoDoProgramaLOA_t, IXMLAcaoDoProgramaLOAAtual_t, RLOA_AcaoDoProgramaLOA);
// The list's interface also carries the Atual name, matching the item's interface above.
XB_LIST(TXMLAcaoDoProgramaLOA_tList, IXMLAcaoDoProgramaLOAAtual_tList, TXMLAcaoDoProgramaLOA_t);

// Both programme kinds expand this one table, so continued and non-continued programmes have the
// same rows but separate classes; editing RLOA_Programa changes both.
#define RLOA_Programa(F)                                                                    \
    F(TEXT, CodigoPrograma, "CodigoPrograma")                                               \
    F(CHILD, EntidadeOrcamentaria, "EntidadeOrcamentaria", TXMLEntidadeOrcamentaria_t_gen)   \
    F(AMOUNT, CustoAnualPrograma, "CustoAnualPrograma")                                     \
    F(LIST, IndicadorAnual, "IndicadorAnual", TXMLIndicadorAnualLOAAT_tList)                \
    F(LIST, AcaoDoProgramaLOA, "AcaoDoProgramaLOA", TXMLAcaoDoProgramaLOA_tList)
XB_ELEMENT(TXMLProgramaContinuadoAnualLOAAT_t, IXMLProgramaContinuadoAnualLOAAT_t, RLOA_Programa);
XB_LIST(TXMLProgramaContinuadoAnualLOAAT_tList, IXMLProgramaContinuadoAnualLOAAT_tList,
        TXMLProgramaContinuadoAnualLOAAT_t);
XB_ELEMENT(TXMLProgramaNaoContinuadoLOAAT_t, IXMLProgramaNaoContinuadoLOAAT_t, RLOA_Programa);
XB_LIST(TXMLProgramaNaoContinuadoLOAAT_tList, IXMLProgramaNaoContinuadoLOAAT_tList,
        TXMLProgramaNaoContinuadoLOAAT_t);

// One alteration decree: its "Legislacao" is a single child here, of the
// class of the content's law items.
#define RLOA_DemonstrativoAltOrcam(F)                                           \
    F(CHILD, Legislacao, "Legislacao", TXMLLegislacaoMunicipal_t_auxLOAAT)       \
    F(TEXT, Finalidade, "Finalidade")                                           \
    F(AMOUNT, SuplementacaoAnulacao, "SuplementacaoAnulacao")                   \
    F(AMOUNT, SuplementacaoExcesso, "SuplementacaoExcesso")                     \
    F(AMOUNT, SuplementacaoSuperavit, "SuplementacaoSuperavit")                 \
    F(AMOUNT, EspecialAnulacao, "EspecialAnulacao")                             \
    F(AMOUNT, EspecialExcesso, "EspecialExcesso")                               \
    F(AMOUNT, EspecialSuperavit, "EspecialSuperavit")
// Six AMOUNT rows cross two prefixes (Suplementacao, Especial) with three sources (Anulacao,
// Excesso, Superavit).
XB_ELEMENT(TXMLDemonstrativoAltOrcam_t, IXMLDemonstrativoAltOrcam_t, RLOA_DemonstrativoAltOrcam);
// List form, so QuadroAnexo18 can hold many decrees.
XB_LIST(TXMLDemonstrativoAltOrcam_tList, IXMLDemonstrativoAltOrcam_tList, TXMLDemonstrativoAltOrcam_t);

#define RLOA_QuadroAnexo18(F)                                                               \
    F(AMOUNT, ReceitaPrevista, "ReceitaPrevista")                                           \
    F(AMOUNT, PercentualAutorizadoSuplementacao, "PercentualAutorizadoSuplementacao")       \
    F(LIST, DemonstrativoAltOrcam, "DemonstrativoAltOrcam", TXMLDemonstrativoAltOrcam_tList)  \
    F(AMOUNT, TotalSuplementacaoAnulacao, "TotalSuplementacaoAnulacao")                     \
    F(AMOUNT, TotalSuplementacaoExcesso, "TotalSuplementacaoExcesso")                       \
    F(AMOUNT, TotalSuplementacaoSuperavit, "TotalSuplementacaoSuperavit")                   \
    F(AMOUNT, TotalEspecialAnulacao, "TotalEspecialAnulacao")                               \
    F(AMOUNT, TotalEspecialExcesso, "TotalEspecialExcesso")                                 \
    F(AMOUNT, TotalEspecialSuperavit, "TotalEspecialSuperavit")
// Each Total row pairs by name with one of the six amounts of DemonstrativoAltOrcam; the decree
// list sits between the percentage and the totals.
XB_ELEMENT(TXMLQuadroAnexo18_t, IXMLQuadroAnexo18_t, RLOA_QuadroAnexo18);

#define RLOA_LOAConteudoAtualizado(F)                                                                 \
    F(LIST, Legislacao, "Legislacao", TXMLLegislacaoMunicipal_t_auxLOAATList)                          \
    F(CHILD, SumarioLOA, "SumarioLOA", TXMLSumarioLOA_t)                                               \
    F(LIST, ProgramaContinuadoAnual, "ProgramaContinuadoAnual", TXMLProgramaContinuadoAnualLOAAT_tList) \
    F(LIST, ProgramaNaoContinuado, "ProgramaNaoContinuado", TXMLProgramaNaoContinuadoLOAAT_tList)      \
    F(CHILD, QuadroAnexo18, "QuadroAnexo18", TXMLQuadroAnexo18_t)
// Holds the law list, the LOA summary, both programme lists and the alteration statement.
XB_ELEMENT(TXMLLOAConteudoAtualizado_t, IXMLLOAConteudoAtualizado_t, RLOA_LOAConteudoAtualizado);

// "DeclaracaoNegativa" and "LOAConteudoAtualizado" are alternatives: the
// writer fills one of them.
#define RLOA_Root(F)                                                                       \
    F(CHILD, Descritor, "Descritor", TXMLDescritorPlanejamentoAtualizacao_t_gen)            \
    F(TEXT, DeclaracaoNegativa, "DeclaracaoNegativa")                                       \
    F(CHILD, LOAConteudoAtualizado, "LOAConteudoAtualizado", TXMLLOAConteudoAtualizado_t)
// The descriptor row comes first, whichever alternative the writer fills.
XB_ELEMENT(TXMLLOAAtualizada_t, IXMLLOAAtualizada_t, RLOA_Root);

// Handed to NovoDocumento as the root's tag; the root is created in no namespace.
inline constexpr std::string_view kRootTag = "LOAAtualizada";

// A new updated LOA: root, namespaces and the schema location of
// `schemaBaseName` (XSD_LOA_ATUALIZADA).
TXMLLOAAtualizada_t* NewLOAAtualizada(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_LOA_ATUALIZADA_2011_A
