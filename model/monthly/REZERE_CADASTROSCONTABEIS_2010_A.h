/*
 * Each element class comes from XB_ELEMENT over a field table macro. Each row of a table gives the
 * field's kind (attribute, text, number, date, amount, child or list), its member name, its tag
 * and, for a child or a list, its class. Each list class comes from XB_LIST over the record class
 * it repeats. Classes are declared before the tables that name them: the shared gen and aux types
 * first, then the nine records, their lists, ListaCadastros, the descriptor and the root.
 * Unprefixed tags fall into the default namespace that NewCadastrosContabeis declares, and the gen
 * and aux tags into the prefixes it declares with it.
 */
#pragma once
// The monthly registers document CadastrosContabeis in the layout of the
// court's 2010 schema: root, descriptor and one ListaCadastros holding the
// records of nine kinds as direct children, each kind with a list over its
// records. The monthly registers writer adds records with AddChild(kind tag)
// on ListaCadastros (which the registrations make equal to the list's Add)
// and fills them in declaration order, OperacaoCadastro last; among the
// kinds it writes ContratoInicial before TermosAditivosConvenio. Separate
// classes from the re-send form (UCadastrosContabeis), though several names
// are the same.

#include <string>
#include <string_view>

#include "model/xmlbinding.h"

namespace REZERE_CADASTROSCONTABEIS_2010_A {

using xmlbinding::TXMLDocument;
using xmlbinding::TXMLNode;

// ---- shared element types -------------------------------------------------------

// A typed document number: four classes of one table.
#define RCC_Documento(F)  \
    F(ATTR, Tipo, "Tipo") \
    F(TEXT, Numero, "gen:Numero")
// Tipo is an attribute read as text here, while Legislacao's Tipo is a number; an unprefixed
// attribute is in no namespace, while Numero is in gen.
XB_ELEMENT(TXMLCNPJ_t_gen, IXMLCNPJ_t_gen, RCC_Documento);
XB_ELEMENT(TXMLCPF_t_gen, IXMLCPF_t_gen, RCC_Documento);
XB_ELEMENT(TXMLIdentificacaoEspecial_t_gen, IXMLIdentificacaoEspecial_t_gen, RCC_Documento);
XB_ELEMENT(TXMLIdentificacaoInscricaoGenerica_t_gen, IXMLIdentificacaoInscricaoGenerica_t_gen, RCC_Documento);

// A creditor's identification: one of three, registered under the prefixed names.
#define RCC_IdentificacaoIndividual(F)                                                        \
    F(CHILD, CNPJ, "gen:CNPJ", TXMLCNPJ_t_gen)                                                  \
    F(CHILD, CPF, "gen:CPF", TXMLCPF_t_gen)                                                     \
    F(CHILD, IdentificacaoEspecial, "gen:IdentificacaoEspecial", TXMLIdentificacaoEspecial_t_gen)
// Only the creditor record uses this three-way form; agreement and contract parties use the
// four-way one below, which adds InscricaoGenerica.
XB_ELEMENT(TXMLIdentificacaoIndividual_t_gen, IXMLIdentificacaoIndividual_t_gen, RCC_IdentificacaoIndividual);

// The identification of an agreement's or a contract's party: one of four,
// registered under the local names while the getters use the prefixed ones.
#define RCC_Identificacao(F)                                                                          \
    F(CHILD_REG, CNPJ, "gen:CNPJ", "CNPJ", TXMLCNPJ_t_gen)                                              \
    F(CHILD_REG, CPF, "gen:CPF", "CPF", TXMLCPF_t_gen)                                                  \
    F(CHILD_REG, IdentificacaoEspecial, "gen:IdentificacaoEspecial", "IdentificacaoEspecial",           \
      TXMLIdentificacaoEspecial_t_gen)                                                                  \
    F(CHILD_REG, InscricaoGenerica, "gen:InscricaoGenerica", "InscricaoGenerica",                       \
      TXMLIdentificacaoInscricaoGenerica_t_gen)
// Used by ConvenioInicial's IdentificacaoFavorecido and by ContratoInicial's
// IdentificacaoContratado.
XB_ELEMENT(TXMLIdentificacao_t_gen, IXMLIdentificacao_t_gen, RCC_Identificacao);

#define RCC_Endereco(F)                   \
    F(TEXT, Logradouro, "gen:Logradouro") \
    F(TEXT, Bairro, "gen:Bairro")         \
    F(TEXT, Cidade, "gen:Cidade")         \
    F(TEXT, UF, "gen:UF")                 \
    F(TEXT, CEP, "gen:CEP")
// Only the creditor's Endereco uses it, and all five fields are text.
XB_ELEMENT(TXMLEndereco_t_gen, IXMLEndereco_t_gen, RCC_Endereco);

// Telephone and bank account keep their children without prefix.
#define RCC_Telefone(F)   \
    F(TEXT, DDD, "DDD")   \
    F(TEXT, Numero, "Numero")
// The creditor's Telefone, with both parts as text.
XB_ELEMENT(TXMLTelefone_t_gen, IXMLTelefone_t_gen, RCC_Telefone);

#define RCC_ContaCorrenteBancaria(F)            \
    F(TEXT, Banco, "Banco")                     \
    F(TEXT, Agencia, "Agencia")                 \
    F(TEXT, DVAgencia, "DVAgencia")             \
    F(TEXT, ContaCorrente, "ContaCorrente")     \
    F(TEXT, DVContaCorrente, "DVContaCorrente")
// All five parts of the account are text.
XB_ELEMENT(TXMLContaCorrenteBancaria_t_gen, IXMLContaCorrenteBancaria_t_gen, RCC_ContaCorrenteBancaria);
// The creditor's ContaCorrente row is a list, so one creditor can hold several accounts.
XB_LIST(TXMLContaCorrenteBancaria_t_genList, IXMLContaCorrenteBancaria_t_genList, TXMLContaCorrenteBancaria_t_gen);

// Number and year; the year is text.
#define RCC_NumeroAno(F)          \
    F(TEXT, Numero, "gen:Numero") \
    F(TEXT, Ano, "gen:Ano")
// NumeroEmpenho goes into HistoricoEmpenho; NumeroContrato into HistoricoEmpenho, ContratoInicial
// and TermosAditivosContrato; NumeroConvenio into ConvenioInicial and TermosAditivosConvenio.
XB_ELEMENT(TXMLNumeroEmpenho_t_gen, IXMLNumeroEmpenho_t_gen, RCC_NumeroAno);
XB_ELEMENT(TXMLNumeroContrato_t_gen, IXMLNumeroContrato_t_gen, RCC_NumeroAno);
XB_ELEMENT(TXMLNumeroConvenio_t_gen, IXMLNumeroConvenio_t_gen, RCC_NumeroAno);

// The only aux element of the document; Tipo is a number.
#define RCC_Legislacao(F)     \
    F(ATTR_INT, Tipo, "Tipo") \
    F(TEXT, Numero, "aux:Numero")
// Only ConvenioInicial's Legislacao uses it.
XB_ELEMENT(TXMLLegislacao_t_aux, IXMLLegislacao_t_aux, RCC_Legislacao);

// ---- the nine record kinds ------------------------------------------------------------

// Either the plain pair or the FUNDEB pair.
#define RCC_CodigoAplicacao(F)                                             \
    F(INT, CodigoAplicacaoFixo, "CodigoAplicacaoFixo")                     \
    F(INT, CodigoAplicacaoVariavel, "CodigoAplicacaoVariavel")             \
    F(INT, CodigoAplicacaoFixoFUNDEB, "CodigoAplicacaoFixoFUNDEB")         \
    F(INT, CodigoAplicacaoVariavelFUNDEB, "CodigoAplicacaoVariavelFUNDEB") \
    F(TEXT, NomeCodigoAplicacao, "NomeCodigoAplicacao")                    \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// The four codes are numbers and the name is text.
XB_ELEMENT(TXMLCodigoAplicacao_t, IXMLCodigoAplicacao_t, RCC_CodigoAplicacao);

#define RCC_DomicilioBancario(F)                        \
    F(TEXT, CodigoBanco, "CodigoBanco")                 \
    F(TEXT, CodigoAgencia, "CodigoAgencia")             \
    F(TEXT, DVCodigoAgencia, "DVCodigoAgencia")         \
    F(TEXT, NomeAgencia, "NomeAgencia")                 \
    F(TEXT, ContaCorrente, "ContaCorrente")             \
    F(TEXT, DVContaCorrente, "DVContaCorrente")         \
    F(INT, TipoContaCorrente, "TipoContaCorrente")      \
    F(TEXT, NomeContaCorrente, "NomeContaCorrente")     \
    F(TEXT, CodigoFonteRecursos, "CodigoFonteRecursos") \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")         \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// Here the codes are text, CodigoAplicacao included, unlike the numbers of the CodigoAplicacao
// record; TipoContaCorrente is the one number.
XB_ELEMENT(TXMLDomicilioBancario_t, IXMLDomicilioBancario_t, RCC_DomicilioBancario);

// The record "CredorFornecedorDevedor".
#define RCC_Credor(F)                                                                 \
    F(CHILD, Identificacao, "Identificacao", TXMLIdentificacaoIndividual_t_gen)       \
    F(TEXT, Nome, "Nome")                                                             \
    F(CHILD, Endereco, "Endereco", TXMLEndereco_t_gen)                                \
    F(CHILD, Telefone, "Telefone", TXMLTelefone_t_gen)                                \
    F(TEXT, Fornecimento, "Fornecimento")                                             \
    F(LIST, ContaCorrente, "ContaCorrente", TXMLContaCorrenteBancaria_t_genList)      \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// The creditor's identification is the three-way form, and its ContaCorrente is a list of bank
// accounts.
XB_ELEMENT(TXMLCredor_t, IXMLCredor_t, RCC_Credor);

// Its first child bears the tag of the record itself.
#define RCC_InscricaoGenerica(F)                                                                  \
    F(CHILD, InscricaoGenerica, "InscricaoGenerica", TXMLIdentificacaoInscricaoGenerica_t_gen)    \
    F(TEXT, Nome, "Nome")                                                                         \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// The same tag "InscricaoGenerica" names both the record inside ListaCadastros and its first
// child, which has the gen identification type.
XB_ELEMENT(TXMLInscricaoGenerica_t, IXMLInscricaoGenerica_t, RCC_InscricaoGenerica);

#define RCC_HistoricoEmpenho(F)                                            \
    F(CHILD, NumeroEmpenho, "NumeroEmpenho", TXMLNumeroEmpenho_t_gen)      \
    F(INT, UnidadeOrcamentaria, "UnidadeOrcamentaria")                     \
    F(INT, UnidadeExecutora, "UnidadeExecutora")                           \
    F(CHILD, NumeroContrato, "NumeroContrato", TXMLNumeroContrato_t_gen)   \
    F(TEXT, NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao")                \
    F(TEXT, Historico, "Historico")                                        \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// Both units are numbers; the contract number beside the commitment number uses the shared
// number-and-year type.
XB_ELEMENT(TXMLHistoricoEmpenho_t, IXMLHistoricoEmpenho_t, RCC_HistoricoEmpenho);

#define RCC_ConvenioInicial(F)                                                                 \
    F(CHILD, Numero, "Numero", TXMLNumeroConvenio_t_gen)                                       \
    F(TEXT, TipoConvenio, "TipoConvenio")                                                      \
    F(TEXT, OrgaoConcedente, "OrgaoConcedente")                                                \
    F(TEXT, FonteRecursos, "FonteRecursos")                                                    \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                                                \
    F(CHILD, IdentificacaoFavorecido, "IdentificacaoFavorecido", TXMLIdentificacao_t_gen)      \
    F(CHILD, Legislacao, "Legislacao", TXMLLegislacao_t_aux)                                   \
    F(TEXT, NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao")                                    \
    F(DATE, DataAssinatura, "DataAssinatura")                                                  \
    F(DATE, DataTermino, "DataTermino")                                                        \
    F(TEXT, Objeto, "Objeto")                                                                  \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// The agreement's own number sits under "Numero"; the signing and end dates are dates, while the
// source of funds and the application code are text.
XB_ELEMENT(TXMLConvenioInicial_t, IXMLConvenioInicial_t, RCC_ConvenioInicial);

#define RCC_TermosAditivosConvenio(F)                                      \
    F(TEXT, NumeroTermo, "NumeroTermo")                                    \
    F(TEXT, AnoEmissao, "AnoEmissao")                                      \
    F(CHILD, NumeroConvenio, "NumeroConvenio", TXMLNumeroConvenio_t_gen)   \
    F(TEXT, DescricaoAlteracao, "DescricaoAlteracao")                      \
    F(DATE, DataAssinatura, "DataAssinatura")                              \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// An amendment points at its agreement through NumeroConvenio; the term number and the year of
// issue are text.
XB_ELEMENT(TXMLTermosAditivosConvenio_t, IXMLTermosAditivosConvenio_t, RCC_TermosAditivosConvenio);

#define RCC_ContratoInicial(F)                                                               \
    F(CHILD, Numero, "Numero", TXMLNumeroContrato_t_gen)                                     \
    F(INT, TipoContratacao, "TipoContratacao")                                               \
    F(CHILD, IdentificacaoContratado, "IdentificacaoContratado", TXMLIdentificacao_t_gen)    \
    F(TEXT, NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao")                                  \
    F(TEXT, Objeto, "Objeto")                                                                \
    F(AMOUNT, ValorGarantia, "ValorGarantia")                                                \
    F(DATE, DataAssinatura, "DataAssinatura")                                                \
    F(DATE, DataTermino, "DataTermino")                                                      \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// TipoContratacao is a number, and ValorGarantia is the only amount field in the document.
XB_ELEMENT(TXMLContratoInicial_t, IXMLContratoInicial_t, RCC_ContratoInicial);

#define RCC_TermosAditivosContrato(F)                                      \
    F(TEXT, NumeroTermo, "NumeroTermo")                                    \
    F(TEXT, AnoEmissao, "AnoEmissao")                                      \
    F(CHILD, NumeroContrato, "NumeroContrato", TXMLNumeroContrato_t_gen)   \
    F(TEXT, DescricaoAlteracao, "DescricaoAlteracao")                      \
    F(DATE, DataAssinatura, "DataAssinatura")                              \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")
// The same fields as the agreement amendments, pointing at the contract through NumeroContrato.
XB_ELEMENT(TXMLTermosAditivosContrato_t, IXMLTermosAditivosContrato_t, RCC_TermosAditivosContrato);

// One list class per record kind, each named by a row of ListaCadastros.
XB_LIST(TXMLCodigoAplicacao_tList, IXMLCodigoAplicacao_tList, TXMLCodigoAplicacao_t);
XB_LIST(TXMLDomicilioBancario_tList, IXMLDomicilioBancario_tList, TXMLDomicilioBancario_t);
XB_LIST(TXMLCredor_tList, IXMLCredor_tList, TXMLCredor_t);
XB_LIST(TXMLInscricaoGenerica_tList, IXMLInscricaoGenerica_tList, TXMLInscricaoGenerica_t);
XB_LIST(TXMLHistoricoEmpenho_tList, IXMLHistoricoEmpenho_tList, TXMLHistoricoEmpenho_t);
XB_LIST(TXMLConvenioInicial_tList, IXMLConvenioInicial_tList, TXMLConvenioInicial_t);
XB_LIST(TXMLTermosAditivosConvenio_tList, IXMLTermosAditivosConvenio_tList, TXMLTermosAditivosConvenio_t);
XB_LIST(TXMLContratoInicial_tList, IXMLContratoInicial_tList, TXMLContratoInicial_t);
XB_LIST(TXMLTermosAditivosContrato_tList, IXMLTermosAditivosContrato_tList, TXMLTermosAditivosContrato_t);

// ---- ListaCadastros, descriptor, root ----------------------------------------------------

// Nine lists without wrapper elements: every record is a child of ListaCadastros.
#define RCC_ListaCadastros(F)                                                                     \
    F(LIST, CodigoAplicacao, "CodigoAplicacao", TXMLCodigoAplicacao_tList)                        \
    F(LIST, DomicilioBancario, "DomicilioBancario", TXMLDomicilioBancario_tList)                  \
    F(LIST, CredorFornecedorDevedor, "CredorFornecedorDevedor", TXMLCredor_tList)                 \
    F(LIST, InscricaoGenerica, "InscricaoGenerica", TXMLInscricaoGenerica_tList)                  \
    F(LIST, HistoricoEmpenho, "HistoricoEmpenho", TXMLHistoricoEmpenho_tList)                     \
    F(LIST, ConvenioInicial, "ConvenioInicial", TXMLConvenioInicial_tList)                        \
    F(LIST, TermosAditivosConvenio, "TermosAditivosConvenio", TXMLTermosAditivosConvenio_tList)   \
    F(LIST, ContratoInicial, "ContratoInicial", TXMLContratoInicial_tList)                        \
    F(LIST, TermosAditivosContrato, "TermosAditivosContrato", TXMLTermosAditivosContrato_tList)
// Each row's tag equals its record's tag, so the records of a kind are the children of
// ListaCadastros that bear that tag.
XB_ELEMENT(TXMLListaCadastros_t, IXMLListaCadastros_t, RCC_ListaCadastros);

// No month element.
#define RCC_Descritor(F)                          \
    F(TEXT, AnoExercicio, "gen:AnoExercicio")     \
    F(TEXT, TipoDocumento, "gen:TipoDocumento")   \
    F(INT, Entidade, "gen:Entidade")              \
    F(TEXT, Municipio, "gen:Municipio")           \
    F(DATE, DataCriacaoXML, "gen:DataCriacaoXML")
// Entidade is a number, DataCriacaoXML is a date and the other three fields are text; all five are
// in gen.
XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, RCC_Descritor);

#define RCC_CadastrosContabeis(F)                           \
    F(CHILD, Descritor, "Descritor", TXMLDescritor_t_gen)   \
    F(CHILD, ListaCadastros, "ListaCadastros", TXMLListaCadastros_t)
// The root holds Descritor and then ListaCadastros, both unprefixed.
XB_ELEMENT(TXMLCadastrosContabeis_t, IXMLCadastrosContabeis_t, RCC_CadastrosContabeis);

// The tag that NewCadastrosContabeis gives the root.
inline constexpr std::string_view kRootTag = "CadastrosContabeis";

// A new registers document as the monthly writer starts it: root bound,
// version, encoding and options set, the default namespace (registers) and
// the prefixes aux and gen declared on the root, and the schema location
// ("../cadcontabeis/" + base name + ".XSD", the base name
// "REZERE_CADASTROSCONTABEIS_" + layout year + "_A").
TXMLCadastrosContabeis_t* NewCadastrosContabeis(TXMLDocument& doc, std::string_view schemaBaseName);

}  // namespace REZERE_CADASTROSCONTABEIS_2010_A
