#pragma once
// The updated LDO, sent per quadrimester: the descriptor with the month, a
// negative declaration no writer fills, and the contents of the initial LDO.

#include <string_view>

#include "model/planning/PlanejamentoGenerico.h"

namespace REZERE_LDO_ATUALIZADA_2011_A {

using xmlbinding::TXMLDocument;

// ---- generic and auxiliary types -------------------------------------------

XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, PLN_Descritor);
XB_ELEMENT_EXT(TXMLDescritorPlanejamentoAtualizacao_t_gen, IXMLDescritorPlanejamentoAtualizacao_t_gen,
               TXMLDescritor_t_gen, PLN_DescritorMes);
XB_ELEMENT(TXMLLegislacaoMunicipal_t_auxLDOAT, IXMLLegislacaoMunicipal_t_auxLDOAT, PLN_Legislacao);
XB_LIST(TXMLLegislacaoMunicipal_t_auxLDOATList, IXMLLegislacaoMunicipal_t_auxLDOATList,
        TXMLLegislacaoMunicipal_t_auxLDOAT);

// ---- the document's own types -------------------------------------------------

XB_ELEMENT(TXMLSumarioLDO_t, IXMLSumarioLDO_t, PLN_LDO_SumarioLDO);
XB_ELEMENT(TXMLMetasFiscais_t, IXMLMetasFiscais_t, PLN_LDO_MetasFiscais);
XB_TEXT_LIST(TXMLListaProgramasPriorizados_t, IXMLListaProgramasPriorizados_t, "CodigoPrograma");

#define RLA_LDOConteudoAtualizado(F)                                                                   \
    F(LIST, Legislacao, "Legislacao", TXMLLegislacaoMunicipal_t_auxLDOATList)                           \
    F(CHILD, SumarioLDO, "SumarioLDO", TXMLSumarioLDO_t)                                                \
    F(CHILD, MetasFiscais, "MetasFiscais", TXMLMetasFiscais_t)                                          \
    F(CHILD, ListaProgramasPriorizados, "ListaProgramasPriorizados", TXMLListaProgramasPriorizados_t)
XB_ELEMENT(TXMLLDOConteudoAtualizado_t, IXMLLDOConteudoAtualizado_t, RLA_LDOConteudoAtualizado);

#define RLA_Root(F)                                                                          \
    F(CHILD, Descritor, "Descritor", TXMLDescritorPlanejamentoAtualizacao_t_gen)              \
    F(TEXT, DeclaracaoNegativa, "DeclaracaoNegativa")                                         \
    F(CHILD, LDOConteudoAtualizado, "LDOConteudoAtualizado", TXMLLDOConteudoAtualizado_t)
XB_ELEMENT(TXMLLDOAtualizada_t, IXMLLDOAtualizada_t, RLA_Root);

inline constexpr std::string_view kRootTag = "LDOAtualizada";

// A new updated LDO: root, namespaces and the schema location of
// `schemaBaseName` (XSD_LDO_ATUALIZADA).
TXMLLDOAtualizada_t* NewLDOAtualizada(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_LDO_ATUALIZADA_2011_A
