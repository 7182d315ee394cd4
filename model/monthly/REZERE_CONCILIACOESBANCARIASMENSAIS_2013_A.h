#pragma once
// The monthly bank-reconciliation document: root ConciliacoesBancarias, its
// descriptor, either a negative declaration or one Conciliacao per bank
// account, each with the account, the bank and book balances and the four
// kinds of adjustment items as direct children. The writer touches the
// elements in declaration order (items grouped by kind, in kind order).
// Separate classes from their namesakes in the registers and planning units.

#include <string>
#include <string_view>

#include "model/xmlbinding.h"

namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A {

using xmlbinding::TXMLDocument;
using xmlbinding::TXMLNode;

#define RCB_Descritor(F)                          \
    F(TEXT, AnoExercicio, "gen:AnoExercicio")     \
    F(TEXT, TipoDocumento, "gen:TipoDocumento")   \
    F(INT, Entidade, "gen:Entidade")              \
    F(TEXT, Municipio, "gen:Municipio")           \
    F(DATE, DataCriacaoXML, "gen:DataCriacaoXML")
XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, RCB_Descritor);

// The element "Descritor": the generic descriptor and the month.
#define RCB_DescritorContabil(F) F(INT, MesExercicio, "gen:MesExercicio")
XB_ELEMENT_EXT(TXMLDescritorContabil_t_gen, IXMLDescritorContabil_t_gen, TXMLDescritor_t_gen, RCB_DescritorContabil);

// The element "DomicilioBancario" of a Conciliacao.
#define RCB_ContaCorrenteBancaria(F)                \
    F(TEXT, Banco, "gen:Banco")                     \
    F(TEXT, Agencia, "gen:Agencia")                 \
    F(TEXT, DVAgencia, "gen:DVAgencia")             \
    F(TEXT, ContaCorrente, "gen:ContaCorrente")     \
    F(TEXT, DVContaCorrente, "gen:DVContaCorrente")
XB_ELEMENT(TXMLContaCorrenteBancaria_t_gen, IXMLContaCorrenteBancaria_t_gen, RCB_ContaCorrenteBancaria);

// One adjustment item, named by the list it belongs to.
#define RCB_EventoAjuste(F)           \
    F(TEXT, Historico, "Historico")   \
    F(DATE, Data, "Data")             \
    F(AMOUNT, Valor, "Valor")
XB_ELEMENT(TXMLEventoAjuste_t, IXMLEventoAjuste_t, RCB_EventoAjuste);
XB_LIST(TXMLEventoAjuste_tList, IXMLEventoAjuste_tList, TXMLEventoAjuste_t);

#define RCB_Conciliacao(F)                                                                        \
    F(CHILD, DomicilioBancario, "DomicilioBancario", TXMLContaCorrenteBancaria_t_gen)             \
    F(AMOUNT, SaldoBanco, "SaldoBanco")                                                           \
    F(AMOUNT, SaldoContabil, "SaldoContabil")                                                     \
    F(LIST, ValoresCredContabNaoBanco, "ValoresCredContabNaoBanco", TXMLEventoAjuste_tList)       \
    F(LIST, ValoresDebContabNaoBanco, "ValoresDebContabNaoBanco", TXMLEventoAjuste_tList)         \
    F(LIST, ValoresCredBancoNaoContab, "ValoresCredBancoNaoContab", TXMLEventoAjuste_tList)       \
    F(LIST, ValoresDebBancoNaoContab, "ValoresDebBancoNaoContab", TXMLEventoAjuste_tList)
XB_ELEMENT(TXMLConciliacao_t, IXMLConciliacao_t, RCB_Conciliacao);
XB_LIST(TXMLConciliacao_tList, IXMLConciliacao_tList, TXMLConciliacao_t);

#define RCB_ConciliacoesBancarias(F)                                  \
    F(CHILD, Descritor, "Descritor", TXMLDescritorContabil_t_gen)     \
    F(TEXT, DeclaracaoNegativa, "DeclaracaoNegativa")                 \
    F(LIST, Conciliacao, "Conciliacao", TXMLConciliacao_tList)
XB_ELEMENT(TXMLConciliacoesBancarias_t, IXMLConciliacoesBancarias_t, RCB_ConciliacoesBancarias);

inline constexpr std::string_view kRootTag = "ConciliacoesBancarias";

// A new reconciliation document as the writer starts it: root bound,
// version, encoding and options set; on the root the default namespace
// (written with a trailing blank, which the file writer removes, so that the
// prefix cb for the same namespace is declared too), cb, gen and xs, and the
// schema location ("../conciliacoes/" + base name + ".XSD").
TXMLConciliacoesBancarias_t* NewConciliacoesBancarias(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A
