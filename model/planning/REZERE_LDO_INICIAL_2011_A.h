#pragma once
// The initial LDO: the laws of the budget guidelines, the number of
// programmes, the six fiscal targets and the prioritised programmes.

#include <string_view>

#include "model/planning/PlanejamentoGenerico.h"

namespace REZERE_LDO_INICIAL_2011_A {

using xmlbinding::TXMLDocument;

// ---- generic and auxiliary types -------------------------------------------

XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, PLN_Descritor);
XB_ELEMENT(TXMLLegislacaoMunicipal_t_auxLDO, IXMLLegislacaoMunicipal_t_auxLDO, PLN_Legislacao);
XB_LIST(TXMLLegislacaoMunicipal_t_auxListLDO, IXMLLegislacaoMunicipal_t_auxListLDO, TXMLLegislacaoMunicipal_t_auxLDO);

// ---- the document's own types -------------------------------------------------

XB_ELEMENT(TXMLSumarioLDO_t, IXMLSumarioLDO_t, PLN_LDO_SumarioLDO);
XB_ELEMENT(TXMLMetasFiscais_t, IXMLMetasFiscais_t, PLN_LDO_MetasFiscais);
// The element is itself the list: its items are "CodigoPrograma" texts.
XB_TEXT_LIST(TXMLListaProgramasPriorizados_t, IXMLListaProgramasPriorizados_t, "CodigoPrograma");

#define RLI_LDOConteudo(F)                                                                             \
    F(LIST, Legislacao, "Legislacao", TXMLLegislacaoMunicipal_t_auxListLDO)                             \
    F(CHILD, SumarioLDO, "SumarioLDO", TXMLSumarioLDO_t)                                                \
    F(CHILD, MetasFiscais, "MetasFiscais", TXMLMetasFiscais_t)                                          \
    F(CHILD, ListaProgramasPriorizados, "ListaProgramasPriorizados", TXMLListaProgramasPriorizados_t)
XB_ELEMENT(TXMLLDOConteudo_t, IXMLLDOConteudo_t, RLI_LDOConteudo);

#define RLI_Root(F)                                             \
    F(CHILD, Descritor, "Descritor", TXMLDescritor_t_gen)       \
    F(CHILD, LDOConteudo, "LDOConteudo", TXMLLDOConteudo_t)
XB_ELEMENT(TXMLLDOInicial_t, IXMLLDOInicial_t, RLI_Root);

inline constexpr std::string_view kRootTag = "LDOInicial";

// A new initial LDO: root, namespaces and the schema location of
// `schemaBaseName` (XSD_LDO_INICIAL).
TXMLLDOInicial_t* NewLDOInicial(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_LDO_INICIAL_2011_A
