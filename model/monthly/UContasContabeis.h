#pragma once
// The trial-balance document: root BalanceteContabilGeral, its descriptor
// and one MovimentoMensal per account and entity, each holding the account
// code with the entity's court code and the account's movement. The writer
// touches the elements in declaration order, so the tables below are also
// the written order. Separate classes from their namesakes in
// UContasCorrentes, although the descriptor and the movement have the same
// elements.

#include <string>
#include <string_view>

#include "model/xmlbinding.h"

namespace UContasContabeis {

using xmlbinding::TXMLDocument;
using xmlbinding::TXMLNode;

#define UCTB_DescritorContabil(F)                 \
    F(TEXT, AnoExercicio, "gen:AnoExercicio")     \
    F(TEXT, TipoDocumento, "gen:TipoDocumento")   \
    F(INT, Entidade, "gen:Entidade")              \
    F(TEXT, Municipio, "gen:Municipio")           \
    F(DATE, DataCriacaoXML, "gen:DataCriacaoXML") \
    F(INT, MesExercicio, "gen:MesExercicio")
XB_ELEMENT(TXMLDescritorContabil_t, IXMLDescritorContabil_t, UCTB_DescritorContabil);

#define UCTB_CodigoContabil(F)              \
    F(TEXT, ContaContabil, "ContaContabil") \
    F(INT, EntidadeCtb, "EntidadeCtb")
XB_ELEMENT(TXMLCodigoContabil_t, IXMLCodigoContabil_t, UCTB_CodigoContabil);

// Balances arrive as absolute values with their nature ("D" or "C").
#define UCTB_MovimentoContabil(F)                   \
    F(AMOUNT, SaldoInicial, "SaldoInicial")         \
    F(TEXT, NatInicial, "NatInicial")               \
    F(AMOUNT, MovimentoCredito, "MovimentoCredito") \
    F(AMOUNT, MovimentoDebito, "MovimentoDebito")   \
    F(AMOUNT, SaldoFinal, "SaldoFinal")             \
    F(TEXT, NatFinal, "NatFinal")
XB_ELEMENT(TXMLMovimentoContabil_t, IXMLMovimentoContabil_t, UCTB_MovimentoContabil);

// The writer adds both children with AddChild by name; the registrations
// give them their classes.
#define UCTB_MovimentoMensal(F)                                          \
    F(CHILD, CodigoContabil, "CodigoContabil", TXMLCodigoContabil_t)    \
    F(CHILD, MovimentoContabil, "MovimentoContabil", TXMLMovimentoContabil_t)
XB_ELEMENT(TXMLMovimentoMensal_t, IXMLMovimentoMensal_t, UCTB_MovimentoMensal);
XB_LIST(TXMLMovimentoMensal_tList, IXMLMovimentoMensal_tList, TXMLMovimentoMensal_t);

#define UCTB_BalanceteContabilGeral(F)                           \
    F(CHILD, Descritor, "Descritor", TXMLDescritorContabil_t)    \
    F(LIST, MovimentoMensal, "MovimentoMensal", TXMLMovimentoMensal_tList)
XB_ELEMENT(TXMLBalanceteContabilGeral_t, IXMLBalanceteContabilGeral_t, UCTB_BalanceteContabilGeral);

inline constexpr std::string_view kRootTag = "BalanceteContabilGeral";

// A new trial-balance document as the writer starts it: root bound, version,
// encoding and options set, the default namespace and the prefixes aux, cadc
// and gen declared on the root, and the schema location
// ("../dadoscontabeis/" + base name + ".XSD"; the base name carries "13_" or
// "14_" for the closing months).
TXMLBalanceteContabilGeral_t* NewBalanceteContabilGeral(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace UContasContabeis
