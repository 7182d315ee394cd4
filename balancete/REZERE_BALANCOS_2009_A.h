#pragma once
// The yearly balance-statement document: root "bal:Balancos", its
// descriptor and one "bal:BalancosEntidade" block per reported entity, each
// with the entity's court code and four statements of totals. The writer
// touches the elements in declaration order. Complex children are
// registered under their local names while the accessors and the list use
// the prefixed ones.
//
// The statement values are written without prefix: although their
// statement is a bal: element, they are made with exactly their tag and no
// namespace (as "Descritor" and "EntidadeCtb" are), so that in the saved
// file they belong to the default namespace. Their accessors are the row
// kind BAL_VALUE below; a writer driven by tag names uses GetValue and
// SetValue, not SetChildText (which would give them the bal prefix).

#include <string>
#include <string_view>

#include "model/xmlbinding.h"
#include "platform/money.h"

namespace REZERE_BALANCOS_2009_A {

using xmlbinding::TXMLDocument;
using xmlbinding::TXMLNode;

// A statement value of `statement` by tag: found by name in any namespace,
// else created at the end with exactly that tag in no namespace.
std::string GetValue(TXMLNode& statement, std::string_view tag);
void SetValue(TXMLNode& statement, std::string_view tag, std::string_view text);
// The amount as "0.00".
void SetValue(TXMLNode& statement, std::string_view tag, plat::Money amount);

}  // namespace REZERE_BALANCOS_2009_A

// F(BAL_VALUE, Name, "Tag"): std::string Get_Name(); Set_Name(string_view); Set_Name(plat::Money).
#define XB_API_BAL_VALUE(Name, Lit)                                                                   \
    std::string Get_##Name() { return ::REZERE_BALANCOS_2009_A::GetValue(*this, Lit); }              \
    void Set_##Name(std::string_view value) { ::REZERE_BALANCOS_2009_A::SetValue(*this, Lit, value); } \
    void Set_##Name(::plat::Money value) { ::REZERE_BALANCOS_2009_A::SetValue(*this, Lit, value); }
#define XB_DESC_BAL_VALUE(Name, Lit) XB_DESC_SIMPLE_(Lit, Amount)
#define XB_HOOK_BAL_VALUE XB_NONE_
#define XB_FIELD_BAL_VALUE XB_NONE_

namespace REZERE_BALANCOS_2009_A {

// "gen:AnoExercicio" is the year after the exercise, "gen:AnoReferencia" the
// exercise; both integers here.
#define RBAL_Descritor(F)                         \
    F(INT, AnoExercicio, "gen:AnoExercicio")      \
    F(TEXT, TipoDocumento, "gen:TipoDocumento")   \
    F(INT, Entidade, "gen:Entidade")              \
    F(TEXT, Municipio, "gen:Municipio")           \
    F(DATE, DataCriacaoXML, "gen:DataCriacaoXML") \
    F(INT, AnoReferencia, "gen:AnoReferencia")
XB_ELEMENT(TXMLDescritorType, IXMLDescritorType, RBAL_Descritor);

#define RBAL_BalancoOrcamentario(F)                                  \
    F(BAL_VALUE, ReceitaPrevistaAtualizada, "ReceitaPrevistaAtualizada") \
    F(BAL_VALUE, TotalReceitaArrecadada, "TotalReceitaArrecadada")       \
    F(BAL_VALUE, DotacaoAtualizada, "DotacaoAtualizada")                 \
    F(BAL_VALUE, TotalDespesaEmpenhada, "TotalDespesaEmpenhada")
XB_ELEMENT(TXMLBalancoOrcamentarioType, IXMLBalancoOrcamentarioType, RBAL_BalancoOrcamentario);

#define RBAL_BalancoFinanceiro(F)                                                \
    F(BAL_VALUE, SaldoExercAnterior, "SaldoExercAnterior")                       \
    F(BAL_VALUE, TotalReceitaOrcamentaria, "TotalReceitaOrcamentaria")           \
    F(BAL_VALUE, TotalReceitaExtraOrcamentaria, "TotalReceitaExtraOrcamentaria") \
    F(BAL_VALUE, TotalDespesaOrcamentaria, "TotalDespesaOrcamentaria")           \
    F(BAL_VALUE, TotalDespesaExtraOrcamentaria, "TotalDespesaExtraOrcamentaria") \
    F(BAL_VALUE, SaldoExercAtual, "SaldoExercAtual")
XB_ELEMENT(TXMLBalancoFinanceiroType, IXMLBalancoFinanceiroType, RBAL_BalancoFinanceiro);

#define RBAL_BalancoPatrimonial(F)                                   \
    F(BAL_VALUE, TotalAtivoFinanceiro, "TotalAtivoFinanceiro")       \
    F(BAL_VALUE, TotalAtivoPermanente, "TotalAtivoPermanente")       \
    F(BAL_VALUE, TotalPassivoFinanceiro, "TotalPassivoFinanceiro")   \
    F(BAL_VALUE, TotalPassivoPermanente, "TotalPassivoPermanente")
XB_ELEMENT(TXMLBalancoPatrimonialType, IXMLBalancoPatrimonialType, RBAL_BalancoPatrimonial);

#define RBAL_DemVariacoesPatrimoniais(F)                             \
    F(BAL_VALUE, TotalVariacoesAtivas, "TotalVariacoesAtivas")       \
    F(BAL_VALUE, TotalVariacoesPassivas, "TotalVariacoesPassivas")   \
    F(BAL_VALUE, ResultadoEconomico, "ResultadoEconomico")
XB_ELEMENT(TXMLDemVariacoesPatrimoniaisType, IXMLDemVariacoesPatrimoniaisType, RBAL_DemVariacoesPatrimoniais);

#define RBAL_BalancosEntidade(F)                                                                          \
    F(INT, EntidadeCtb, "EntidadeCtb")                                                                    \
    F(CHILD_REG, BalancoOrcamentario, "bal:BalancoOrcamentario", "BalancoOrcamentario",                   \
      TXMLBalancoOrcamentarioType)                                                                        \
    F(CHILD_REG, BalancoFinanceiro, "bal:BalancoFinanceiro", "BalancoFinanceiro", TXMLBalancoFinanceiroType) \
    F(CHILD_REG, BalancoPatrimonial, "bal:BalancoPatrimonial", "BalancoPatrimonial",                      \
      TXMLBalancoPatrimonialType)                                                                         \
    F(CHILD_REG, DemVariacoesPatrimoniais, "bal:DemVariacoesPatrimoniais", "DemVariacoesPatrimoniais",    \
      TXMLDemVariacoesPatrimoniaisType)
XB_ELEMENT(TXMLBalancosEntidadeType, IXMLBalancosEntidadeType, RBAL_BalancosEntidade);
XB_LIST(TXMLBalancosEntidadeTypeList, IXMLBalancosEntidadeTypeList, TXMLBalancosEntidadeType);

#define RBAL_Balancos(F)                                                                           \
    F(CHILD, Descritor, "Descritor", TXMLDescritorType)                                            \
    F(LIST_REG, BalancosEntidade, "bal:BalancosEntidade", "BalancosEntidade", TXMLBalancosEntidadeTypeList)
XB_ELEMENT(TXMLBalancosType, IXMLBalancosType, RBAL_Balancos);

inline constexpr std::string_view kRootTag = "bal:Balancos";

// A new Balancos document as the writer starts it: root "bal:Balancos"
// bound without namespace, version, encoding and options set; on the root
// the default namespace (written with a trailing blank, which the file
// writer removes, so that the prefix bal for the same namespace is declared
// too), gen, bal and xs, and the schema location ("../balancos/" + base
// name + ".XSD", the base name "REZERE_BALANCOS_" + (layout year + 1) + "_A").
TXMLBalancosType* NewBalancos(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_BALANCOS_2009_A
