#pragma once
// The registers document CadastrosContabeis in the form the entity re-send
// writes it: root, descriptor and one ListaCadastros holding the registers
// of nine kinds as direct children. There is no list of registers: a writer
// appends each register with AddChild(kind tag) on ListaCadastros and takes
// it as the kind's class (ListaCadastros registers the nine tags); the kind
// getters give the first register of their tag. Every kind declares
// OperacaoCadastro first, but the writer sets it last, so it is written last.
// Separate classes from the monthly registers binding
// (REZERE_CADASTROSCONTABEIS_2010_A) and from UContasCorrentes.

#include <string>
#include <string_view>

#include "model/xmlbinding.h"

namespace UCadastrosContabeis {

using xmlbinding::TXMLDocument;
using xmlbinding::TXMLNode;

// ---- shared element types -------------------------------------------------------

// A typed document number; five classes of one table. The number carries the
// gen prefix itself, so it is gen:Numero also under unprefixed parents.
#define UCAD_Documento(F) \
    F(ATTR, Tipo, "Tipo") \
    F(TEXT, Numero, "gen:Numero")
XB_ELEMENT(TXMLCNPJ_t, IXMLCNPJ_t, UCAD_Documento);
XB_ELEMENT(TXMLCPF_t, IXMLCPF_t, UCAD_Documento);
XB_ELEMENT(TXMLIdentificacaoEspecial_t, IXMLIdentificacaoEspecial_t, UCAD_Documento);
XB_ELEMENT(TXMLInscricaoGenericaDoc_t, IXMLInscricaoGenericaDoc_t, UCAD_Documento);
XB_ELEMENT(TXMLIdentificacaoInscricaoGenerica_t, IXMLIdentificacaoInscricaoGenerica_t, UCAD_Documento);

// A choice: the writer fills one child per identification, picked by the
// type code ("01" CNPJ, "02" CPF, "03" special, any other the generic
// inscription). Registered under the prefixed names the getters use.
#define UCAD_IdentificacaoCadastral(F)                                                     \
    F(CHILD, CNPJ, "gen:CNPJ", TXMLCNPJ_t)                                                   \
    F(CHILD, CPF, "gen:CPF", TXMLCPF_t)                                                      \
    F(CHILD, IdentificacaoEspecial, "gen:IdentificacaoEspecial", TXMLIdentificacaoEspecial_t) \
    F(CHILD, InscricaoGenerica, "gen:InscricaoGenerica", TXMLInscricaoGenericaDoc_t)
XB_ELEMENT(TXMLIdentificacaoCadastral_t, IXMLIdentificacaoCadastral_t, UCAD_IdentificacaoCadastral);

#define UCAD_Endereco(F)                      \
    F(TEXT, Logradouro, "gen:Logradouro")     \
    F(TEXT, Bairro, "gen:Bairro")             \
    F(TEXT, Cidade, "gen:Cidade")             \
    F(TEXT, UF, "gen:UF")                     \
    F(TEXT, CEP, "gen:CEP")
XB_ELEMENT(TXMLEndereco_t, IXMLEndereco_t, UCAD_Endereco);

#define UCAD_Telefone(F)      \
    F(TEXT, DDD, "gen:DDD")   \
    F(TEXT, Numero, "gen:Numero")
XB_ELEMENT(TXMLTelefone_t, IXMLTelefone_t, UCAD_Telefone);

#define UCAD_ContaCorrenteBancaria(F)               \
    F(TEXT, Banco, "gen:Banco")                     \
    F(TEXT, Agencia, "gen:Agencia")                 \
    F(TEXT, DVAgencia, "gen:DVAgencia")             \
    F(TEXT, ContaCorrente, "gen:ContaCorrente")     \
    F(TEXT, DVContaCorrente, "gen:DVContaCorrente")
XB_ELEMENT(TXMLContaCorrenteBancaria_t, IXMLContaCorrenteBancaria_t, UCAD_ContaCorrenteBancaria);
XB_LIST(TXMLContaCorrenteBancaria_tList, IXMLContaCorrenteBancaria_tList, TXMLContaCorrenteBancaria_t);

// Number and year; the year is text.
#define UCAD_NumeroAno(F)         \
    F(TEXT, Numero, "gen:Numero") \
    F(TEXT, Ano, "gen:Ano")
XB_ELEMENT(TXMLNumeroEmpenho_t, IXMLNumeroEmpenho_t, UCAD_NumeroAno);
XB_ELEMENT(TXMLNumeroConvenio_t, IXMLNumeroConvenio_t, UCAD_NumeroAno);
XB_ELEMENT(TXMLNumeroContrato_t, IXMLNumeroContrato_t, UCAD_NumeroAno);

// The only aux element of the document; Tipo is a number.
#define UCAD_Legislacao(F)      \
    F(ATTR_INT, Tipo, "Tipo")   \
    F(TEXT, Numero, "aux:Numero")
XB_ELEMENT(TXMLLegislacao_t, IXMLLegislacao_t, UCAD_Legislacao);

// ---- the nine kinds of register -----------------------------------------------------

// "Fundeb" in mixed case in this form of the document.
#define UCAD_CodigoAplicacao(F)                                        \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                      \
    F(INT, CodigoAplicacaoFixo, "CodigoAplicacaoFixo")                 \
    F(INT, CodigoAplicacaoVariavel, "CodigoAplicacaoVariavel")         \
    F(INT, CodigoAplicacaoFixoFundeb, "CodigoAplicacaoFixoFundeb")     \
    F(INT, CodigoAplicacaoVariavelFundeb, "CodigoAplicacaoVariavelFundeb") \
    F(TEXT, NomeCodigoAplicacao, "NomeCodigoAplicacao")
XB_ELEMENT(TXMLCodigoAplicacao_t, IXMLCodigoAplicacao_t, UCAD_CodigoAplicacao);

// ContaCorrente is plain text here; CodigoAplicacao text, unlike the kind above.
#define UCAD_DomicilioBancario(F)                         \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")         \
    F(TEXT, CodigoBanco, "CodigoBanco")                   \
    F(TEXT, NomeBanco, "NomeBanco")                       \
    F(TEXT, CodigoAgencia, "CodigoAgencia")               \
    F(TEXT, DVCodigoAgencia, "DVCodigoAgencia")           \
    F(TEXT, NomeAgencia, "NomeAgencia")                   \
    F(TEXT, ContaCorrente, "ContaCorrente")               \
    F(TEXT, DVContaCorrente, "DVContaCorrente")           \
    F(INT, TipoContaCorrente, "TipoContaCorrente")        \
    F(TEXT, NomeContaCorrente, "NomeContaCorrente")       \
    F(TEXT, CodigoFonteRecursos, "CodigoFonteRecursos")   \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")
XB_ELEMENT(TXMLDomicilioBancario_t, IXMLDomicilioBancario_t, UCAD_DomicilioBancario);

#define UCAD_CredorFornecedorDevedor(F)                                                        \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                                              \
    F(CHILD, Identificacao, "Identificacao", TXMLIdentificacaoCadastral_t)                     \
    F(CHILD, InscricaoGenerica, "InscricaoGenerica", TXMLIdentificacaoInscricaoGenerica_t)     \
    F(TEXT, Nome, "Nome")                                                                      \
    F(CHILD, Endereco, "Endereco", TXMLEndereco_t)                                             \
    F(CHILD, Telefone, "Telefone", TXMLTelefone_t)                                             \
    F(TEXT, Fornecimento, "Fornecimento")                                                      \
    F(LIST, ContaCorrente, "ContaCorrente", TXMLContaCorrenteBancaria_tList)
XB_ELEMENT(TXMLCredorFornecedorDevedor_t, IXMLCredorFornecedorDevedor_t, UCAD_CredorFornecedorDevedor);

// Its child bears the tag of the kind itself.
#define UCAD_InscricaoGenerica(F)                                                              \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                                              \
    F(CHILD, InscricaoGenerica, "InscricaoGenerica", TXMLIdentificacaoInscricaoGenerica_t)     \
    F(TEXT, Nome, "Nome")
XB_ELEMENT(TXMLInscricaoGenerica_t, IXMLInscricaoGenerica_t, UCAD_InscricaoGenerica);

#define UCAD_HistoricoEmpenho(F)                                          \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                         \
    F(CHILD, NumeroEmpenho, "NumeroEmpenho", TXMLNumeroEmpenho_t)         \
    F(INT, UnidadeOrcamentaria, "UnidadeOrcamentaria")                    \
    F(INT, UnidadeExecutora, "UnidadeExecutora")                          \
    F(CHILD, NumeroContrato, "NumeroContrato", TXMLNumeroContrato_t)      \
    F(TEXT, NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao")               \
    F(TEXT, Historico, "Historico")
XB_ELEMENT(TXMLHistoricoEmpenho_t, IXMLHistoricoEmpenho_t, UCAD_HistoricoEmpenho);

#define UCAD_ConvenioInicial(F)                                                                \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                                              \
    F(CHILD, Numero, "Numero", TXMLNumeroConvenio_t)                                           \
    F(TEXT, TipoConvenio, "TipoConvenio")                                                      \
    F(TEXT, OrgaoConcedente, "OrgaoConcedente")                                                \
    F(TEXT, FonteRecursos, "FonteRecursos")                                                    \
    F(TEXT, CodigoAplicacao, "CodigoAplicacao")                                                \
    F(CHILD, IdentificacaoFavorecido, "IdentificacaoFavorecido", TXMLIdentificacaoCadastral_t) \
    F(CHILD, InscricaoGenerica, "InscricaoGenerica", TXMLIdentificacaoInscricaoGenerica_t)     \
    F(CHILD, Legislacao, "Legislacao", TXMLLegislacao_t)                                       \
    F(TEXT, NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao")                                    \
    F(DATE, DataAssinatura, "DataAssinatura")                                                  \
    F(DATE, DataTermino, "DataTermino")                                                        \
    F(TEXT, Objeto, "Objeto")
XB_ELEMENT(TXMLConvenioInicial_t, IXMLConvenioInicial_t, UCAD_ConvenioInicial);

#define UCAD_TermosAditivosConvenio(F)                                    \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                         \
    F(TEXT, NumeroTermo, "NumeroTermo")                                   \
    F(TEXT, AnoEmissao, "AnoEmissao")                                     \
    F(CHILD, NumeroConvenio, "NumeroConvenio", TXMLNumeroConvenio_t)      \
    F(TEXT, DescricaoAlteracao, "DescricaoAlteracao")                     \
    F(DATE, DataAssinatura, "DataAssinatura")
XB_ELEMENT(TXMLTermosAditivosConvenio_t, IXMLTermosAditivosConvenio_t, UCAD_TermosAditivosConvenio);

#define UCAD_ContratoInicial(F)                                                                \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                                              \
    F(CHILD, Numero, "Numero", TXMLNumeroContrato_t)                                           \
    F(INT, TipoContratacao, "TipoContratacao")                                                 \
    F(CHILD, IdentificacaoContratado, "IdentificacaoContratado", TXMLIdentificacaoCadastral_t) \
    F(TEXT, NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao")                                    \
    F(TEXT, Objeto, "Objeto")                                                                  \
    F(AMOUNT, ValorGarantia, "ValorGarantia")                                                  \
    F(DATE, DataAssinatura, "DataAssinatura")                                                  \
    F(DATE, DataTermino, "DataTermino")
XB_ELEMENT(TXMLContratoInicial_t, IXMLContratoInicial_t, UCAD_ContratoInicial);

#define UCAD_TermosAditivosContrato(F)                                    \
    F(TEXT, OperacaoCadastro, "OperacaoCadastro")                         \
    F(TEXT, NumeroTermo, "NumeroTermo")                                   \
    F(TEXT, AnoEmissao, "AnoEmissao")                                     \
    F(CHILD, NumeroContrato, "NumeroContrato", TXMLNumeroContrato_t)      \
    F(TEXT, DescricaoAlteracao, "DescricaoAlteracao")                     \
    F(DATE, DataAssinatura, "DataAssinatura")
XB_ELEMENT(TXMLTermosAditivosContrato_t, IXMLTermosAditivosContrato_t, UCAD_TermosAditivosContrato);

// ---- ListaCadastros, descriptor, root --------------------------------------------------

#define UCAD_ListaCadastros(F)                                                                  \
    F(CHILD, CodigoAplicacao, "CodigoAplicacao", TXMLCodigoAplicacao_t)                         \
    F(CHILD, DomicilioBancario, "DomicilioBancario", TXMLDomicilioBancario_t)                   \
    F(CHILD, CredorFornecedorDevedor, "CredorFornecedorDevedor", TXMLCredorFornecedorDevedor_t) \
    F(CHILD, InscricaoGenerica, "InscricaoGenerica", TXMLInscricaoGenerica_t)                   \
    F(CHILD, HistoricoEmpenho, "HistoricoEmpenho", TXMLHistoricoEmpenho_t)                      \
    F(CHILD, ConvenioInicial, "ConvenioInicial", TXMLConvenioInicial_t)                         \
    F(CHILD, TermosAditivosConvenio, "TermosAditivosConvenio", TXMLTermosAditivosConvenio_t)    \
    F(CHILD, ContratoInicial, "ContratoInicial", TXMLContratoInicial_t)                         \
    F(CHILD, TermosAditivosContrato, "TermosAditivosContrato", TXMLTermosAditivosContrato_t)
XB_ELEMENT(TXMLListaCadastros_t, IXMLListaCadastros_t, UCAD_ListaCadastros);

// No month element.
#define UCAD_Descritor(F)                         \
    F(TEXT, AnoExercicio, "gen:AnoExercicio")     \
    F(TEXT, TipoDocumento, "gen:TipoDocumento")   \
    F(INT, Entidade, "gen:Entidade")              \
    F(TEXT, Municipio, "gen:Municipio")           \
    F(DATE, DataCriacaoXML, "gen:DataCriacaoXML")
XB_ELEMENT(TXMLDescritor_t, IXMLDescritor_t, UCAD_Descritor);

#define UCAD_CadastrosContabeis(F)                      \
    F(CHILD, Descritor, "Descritor", TXMLDescritor_t)   \
    F(CHILD, ListaCadastros, "ListaCadastros", TXMLListaCadastros_t)
XB_ELEMENT(TXMLCadastrosContabeis_t, IXMLCadastrosContabeis_t, UCAD_CadastrosContabeis);

inline constexpr std::string_view kRootTag = "CadastrosContabeis";

// A new registers document as the re-send writer starts it: root bound,
// version, encoding and options set, the default namespace (registers) and
// the prefixes aux and gen declared on the root, and the schema location
// ("../cadcontabeis/" + base name + ".XSD").
TXMLCadastrosContabeis_t* NewCadastrosContabeis(TXMLDocument& doc, std::string_view schemaBaseName);

// Appends a register of kind T (its tag is `tag`, one of the nine) at the end
// of ListaCadastros, as the writer does: AddChild and the kind's class.
// "Interface not supported" when `tag` is not registered for T.
template <class T>
T* AddRegister(TXMLListaCadastros_t* lista, std::string_view tag) {
    return lista->AddChild(tag)->As<T>();
}

}  // namespace UCadastrosContabeis
