/*
 * Declares the planning register's classes from row tables. In each F row, a kind, a name and a
 * tag are given, and CHILD and LIST rows also name the nested class. XB_ELEMENT builds a class
 * from a table, XB_ELEMENT_EXT adds rows to a base class, and XB_LIST wraps a class as a repeating
 * list. Types come leaf first, so every CHILD or LIST row names a class declared above it.
 * NewCadastroPlanejamento starts a document whose root holds one descriptor and four lists.
 */
#pragma once
// The planning register: laws and decrees of the budget cycle, programmes
// with their indicators, actions, and the indicators by programme.

#include <string_view>

#include "model/planning/PlanejamentoGenerico.h"

namespace REZERE_CADASTRO_PLANEJAMENTO_2012_A {

using xmlbinding::TXMLDocument;

// ---- generic and auxiliary types -------------------------------------------

XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, PLN_Descritor);
// Adds the CicloOrcamento text row to the five descriptor rows of PLN_Descritor; the root's
// Descritor uses this extended class.
XB_ELEMENT_EXT(TXMLDescritorPlanejamento_t_gen, IXMLDescritorPlanejamento_t_gen, TXMLDescritor_t_gen,
               PLN_DescritorPlanejamento);
// The base law has no dates; only the extended class below appears in this register's tables.
XB_ELEMENT(TXMLLegislacaoMunicipal_t_aux, IXMLLegislacaoMunicipal_t_aux, PLN_Legislacao);
XB_ELEMENT_EXT(TXMLLegislacaoMunicipalComDatas_t_aux, IXMLLegislacaoMunicipalComDatas_t_aux,
               TXMLLegislacaoMunicipal_t_aux, PLN_LegislacaoDatas);
XB_ELEMENT(TXMLAcaoGoverno_t_gen, IXMLAcaoGoverno_t_gen, PLN_AcaoGoverno);

// ---- the document's own types -------------------------------------------------

#define RCP_LeisDecretos(F)                                                          \
    F(CHILD, Legislacao, "Legislacao", TXMLLegislacaoMunicipalComDatas_t_aux)         \
    F(TEXT, Descricao, "Descricao")
// Each LeisDecretos item holds one dated law as a single child plus a free-text description.
XB_ELEMENT(TXMLLeisDecretos_t, IXMLLeisDecretos_t, RCP_LeisDecretos);
XB_LIST(TXMLLeisDecretos_tList, IXMLLeisDecretos_tList, TXMLLeisDecretos_t);

#define RCP_Indicador(F)                        \
    F(TEXT, NomeIndicador, "NomeIndicador")     \
    F(TEXT, UnidadeMedida, "UnidadeMedida")
// One indicator class and one list serve both Programa and CadastroIndicadores, so a change to
// RCP_Indicador reaches both.
XB_ELEMENT(TXMLIndicador_t, IXMLIndicador_t, RCP_Indicador);
XB_LIST(TXMLIndicador_tList, IXMLIndicador_tList, TXMLIndicador_t);

#define RCP_Programa(F)                                         \
    F(TEXT, NumeroPrograma, "NumeroPrograma")                   \
    F(TEXT, TipoPrograma, "TipoPrograma")                       \
    F(TEXT, ClassificacaoPrograma, "ClassificacaoPrograma")     \
    F(TEXT, NomePrograma, "NomePrograma")                       \
    F(TEXT, ObjetivoPrograma, "ObjetivoPrograma")               \
    F(TEXT, JustificativaPrograma, "JustificativaPrograma")     \
    F(LIST, Indicador, "Indicador", TXMLIndicador_tList)
XB_ELEMENT(TXMLPrograma_t, IXMLPrograma_t, RCP_Programa);
XB_LIST(TXMLPrograma_tList, IXMLPrograma_tList, TXMLPrograma_t);

#define RCP_AcaoCad(F)                                              \
    F(CHILD, AcaoGoverno, "AcaoGoverno", TXMLAcaoGoverno_t_gen)      \
    F(TEXT, NomeAcao, "NomeAcao")                                    \
    F(TEXT, MetaAcao, "MetaAcao")                                    \
    F(TEXT, UnidadeMedidaAcao, "UnidadeMedidaAcao")
// An action wraps the gen: action number and type as a child, then its own name, target and unit.
XB_ELEMENT(TXMLAcaoCad_t, IXMLAcaoCad_t, RCP_AcaoCad);
XB_LIST(TXMLAcaoCad_tList, IXMLAcaoCad_tList, TXMLAcaoCad_t);

#define RCP_CadastroIndicadores(F)                  \
    F(TEXT, NumeroPrograma, "NumeroPrograma")       \
    F(LIST, Indicador, "Indicador", TXMLIndicador_tList)
// Groups an indicator list under a programme number given as text.
XB_ELEMENT(TXMLCadastroIndicadores_t, IXMLCadastroIndicadores_t, RCP_CadastroIndicadores);
XB_LIST(TXMLCadastroIndicadores_tList, IXMLCadastroIndicadores_tList, TXMLCadastroIndicadores_t);

#define RCP_Root(F)                                                                     \
    F(CHILD, Descritor, "Descritor", TXMLDescritorPlanejamento_t_gen)                    \
    F(LIST, LeisDecretos, "LeisDecretos", TXMLLeisDecretos_tList)                        \
    F(LIST, Programa, "Programa", TXMLPrograma_tList)                                    \
    F(LIST, Acao, "Acao", TXMLAcaoCad_tList)                                             \
    F(LIST, CadastroIndicadores, "CadastroIndicadores", TXMLCadastroIndicadores_tList)
// The root's rows are one descriptor, then the four repeating sections in the order the table
// lists them.
XB_ELEMENT(TXMLCadastroPlanejamento, IXMLCadastroPlanejamento, RCP_Root);

// Passed to NovoDocumento, which creates the root in no namespace with the planning namespace as
// default.
inline constexpr std::string_view kRootTag = "CadastroPlanejamento";

// A new register document: root, namespaces and the schema location of
// `schemaBaseName` (XSD_CADASTRO_PLANEJAMENTO).
TXMLCadastroPlanejamento* NewCadastroPlanejamento(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_CADASTRO_PLANEJAMENTO_2012_A
