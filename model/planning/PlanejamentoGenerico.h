#pragma once
// What the seven planning units share: the element tables of the generic
// (gen:) and auxiliary (aux:) types, and the document start. Each unit makes
// its own classes from these tables, so that two units never share a type
// (the LDO's descriptor is not the LOA's), as the court's schemas have it.

#include <string>
#include <string_view>

#include "model/xmlbinding.h"

// The descriptor, first child of every root. Year and entity are integers;
// the extensions' cycle, plan start and month are text ("04" keeps its zero).
#define PLN_Descritor(F)                            \
    F(INT, AnoExercicio, "gen:AnoExercicio")        \
    F(TEXT, TipoDocumento, "gen:TipoDocumento")     \
    F(INT, Entidade, "gen:Entidade")                \
    F(TEXT, Municipio, "gen:Municipio")             \
    F(DATE, DataCriacaoXML, "gen:DataCriacaoXML")
#define PLN_DescritorPlanejamento(F) F(TEXT, CicloOrcamento, "gen:CicloOrcamento")
#define PLN_DescritorPPA(F) F(TEXT, AnoInicioPPA, "gen:AnoInicioPPA")
#define PLN_DescritorMes(F) F(TEXT, MesExercicio, "gen:MesExercicio")

// A municipal law or decree; "Tipo" is an attribute of the element itself.
#define PLN_Legislacao(F) \
    F(ATTR, Tipo, "Tipo") \
    F(TEXT, Numero, "aux:Numero")
#define PLN_LegislacaoDatas(F)                      \
    F(DATE, DataPublicacao, "aux:DataPublicacao")   \
    F(DATE, DataVigencia, "aux:DataVigencia")

#define PLN_EntidadeOrcamentaria(F) \
    F(INT, Orgao, "gen:Orgao")      \
    F(INT, UO, "gen:UO")            \
    F(INT, UE, "gen:UE")

#define PLN_AcaoGoverno(F)                  \
    F(TEXT, NumeroAcao, "gen:NumeroAcao")   \
    F(TEXT, TipoAcao, "gen:TipoAcao")

// A year's physical target and financial cost (PPA and LOA actions).
#define PLN_MFCF(F)                                         \
    F(TEXT, QuantidadeMetaFisica, "QuantidadeMetaFisica")   \
    F(AMOUNT, ValorCustoFinanceiro, "ValorCustoFinanceiro")

#define PLN_IndicadorAnual(F)                   \
    F(TEXT, NomeIndicador, "NomeIndicador")     \
    F(TEXT, IndiceRecente, "IndiceRecente")     \
    F(TEXT, IndiceFuturo, "IndiceFuturo")
#define PLN_IndicadorPlurianual(F)              \
    F(TEXT, QuantidadeAno1, "QuantidadeAno1")   \
    F(TEXT, QuantidadeAno2, "QuantidadeAno2")   \
    F(TEXT, QuantidadeAno3, "QuantidadeAno3")   \
    F(TEXT, QuantidadeAno4, "QuantidadeAno4")

#define PLN_Receita(F)    \
    F(ATTR, Tipo, "Tipo") \
    F(TEXT, Codigo, "Codigo")

#define PLN_LDO_SumarioLDO(F) F(INT, QuantidadeProgramas, "QuantidadeProgramas")
#define PLN_LDO_MetasFiscais(F)                                         \
    F(AMOUNT, MetasReceitasAnuais, "MetasReceitasAnuais")               \
    F(AMOUNT, MetasDespesasAnuais, "MetasDespesasAnuais")               \
    F(AMOUNT, ResultadoPrimario, "ResultadoPrimario")                   \
    F(AMOUNT, ResultadoNominal, "ResultadoNominal")                     \
    F(AMOUNT, MontanteDaDividaFlutuante, "MontanteDaDividaFlutuante")   \
    F(AMOUNT, MontanteDaDividaFundada, "MontanteDaDividaFundada")

#define PLN_LOA_SumarioLOA(F)                                   \
    F(INT, QuantidadeProgramas, "QuantidadeProgramas")          \
    F(AMOUNT, DespesaTotalProgramas, "DespesaTotalProgramas")   \
    F(AMOUNT, DespesaTotalAcoes, "DespesaTotalAcoes")

namespace planejamento {

// The planning documents' folder beside the court's schemas.
inline constexpr std::string_view kPasta = "pecasplanejamento";

// Every planning writer's start: the root in no namespace, version "1.0",
// ISO-8859-1, auto-creation and indentation, then on the root only the
// planning namespace as default, "aux", "gen" and the schema location.
template <class Root>
Root* NovoDocumento(xmlbinding::TXMLDocument& doc, std::string_view rootTag, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    const std::string planejamento = NamespaceURI(paths::Planejamento);
    return NewRezereDocument<Root>(doc, rootTag,
                                   {{"", planejamento},
                                    {"aux", NamespaceURI(paths::Auxiliar)},
                                    {"gen", NamespaceURI(paths::Generico)}},
                                   planejamento, kPasta, schemaBaseName);
}

}  // namespace planejamento
