/*
 * Tests building the accounting registers re-send document with the XML binding and then checking
 * the result. Each test starts from a Reenvio, a fresh document with its descriptor filled. It
 * adds registers to ListaCadastros with AddRegister and fills them through setters, then compares
 * the serialized text with expected text wrapped by withRegisters. Elements appear in the order
 * their setters run, untouched optional elements are not written, and the gen: and aux: prefixes
 * follow each element's class. Validation against the re-send schema then shows which orders,
 * capitals, missing parts and patterns the schema refuses.
 */
#include "model/monthly/UCadastrosContabeis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/salva_xml.h"
#include "support/cadastros_esperado.h"
#include "support/documento.h"
#include "support/testdb.h"
#include "support/xsd.h"

using namespace UCadastrosContabeis;
using plat::Date;
using xmlbinding::NamespaceURI;
namespace fs = std::filesystem;
namespace paths = xmlbinding::paths;

namespace {

using testsupport::saved;
using testsupport::textOf;

const fs::path& schema() {
    // The static makes the schema path resolve once, on the first call, and later calls return the
    // same path.
    static const fs::path p =
        testsupport::testSchema("model/monthly/xsd/cadastroscontabeis_reenvio.xsd");
    return p;
}

struct Reenvio {
    TXMLDocument doc;
    // NewCadastrosContabeis builds the root in doc, and root points into that document.
    TXMLCadastrosContabeis_t* root = NewCadastrosContabeis(doc, "REZERE_CADASTROSCONTABEIS_2013_A");

    Reenvio() {
        // The municipality untrimmed, as the settings give it.
        testsupport::fillDescriptor(root->Get_Descritor(), "2013", "CADASTROS-CONTABEIS", 5, "3550308 ",
                                    Date{2013, 7, 1});
    }
    TXMLListaCadastros_t* lista() { return root->Get_ListaCadastros(); }
};

// The same entity, untrimmed municipality and date as the constructor, with the date in ISO form.
std::string header() { return testsupport::aberturaCadastros("5", "3550308 ", "2013-07-01"); }

std::string withRegisters(const std::string& registers) {
    // Register text must already carry its four-space indent, as kFullMonth does, because only the
    // list's own tags are added here.
    return header() + "  <ListaCadastros>\n" + registers + "  </ListaCadastros>\n</CadastrosContabeis>\n";
}

// The identification group: the child chosen by the type code.
void identifica(TXMLIdentificacaoCadastral_t* id, const std::string& tipo, const char* numero) {
    // A generic lambda, because the four identification children are different classes that share
    // Set_Tipo and Set_Numero.
    auto fill = [&](auto* doc) {
        doc->Set_Tipo(tipo);
        doc->Set_Numero(numero);
    };
    // "01" picks CNPJ, "02" CPF and "03" IdentificacaoEspecial; any other code, such as "05" or
    // "07", picks InscricaoGenerica. The code is written as the child's Tipo attribute.
    if (tipo == "01") fill(id->Get_CNPJ());
    else if (tipo == "02") fill(id->Get_CPF());
    else if (tipo == "03") fill(id->Get_IdentificacaoEspecial());
    else fill(id->Get_InscricaoGenerica());
}

// The re-send writer's registers, kind by kind, each filled in its order with
// OperacaoCadastro last.
void fullMonth(Reenvio& r) {
    // The register kinds are added in the order the schema expects for ListaCadastros; a refused
    // case below puts InscricaoGenerica before a creditor.
    auto* l = r.lista();
    {
        auto* x = AddRegister<TXMLCodigoAplicacao_t>(l, "CodigoAplicacao");
        x->Set_CodigoAplicacaoFixoFundeb(264);
        x->Set_CodigoAplicacaoVariavelFundeb(1);
        x->Set_NomeCodigoAplicacao("FUNDEB 60 POR CENTO");
        x->Set_OperacaoCadastro("INCLUSAO");
    }
    {
        auto* x = AddRegister<TXMLDomicilioBancario_t>(l, "DomicilioBancario");
        x->Set_CodigoBanco("104");
        x->Set_CodigoAgencia("00321");
        x->Set_NomeAgencia("CENTRO");
        x->Set_ContaCorrente("55001");
        x->Set_DVContaCorrente("7");
        x->Set_TipoContaCorrente(1);
        x->Set_NomeContaCorrente("FUNDEB");
        x->Set_CodigoFonteRecursos("02");
        x->Set_OperacaoCadastro("ALTERACAO");
    }
    // The "01" creditor carries a CNPJ, an address and Fornecimento. The "05" creditor has only
    // identification and name, and its unset elements are left out of the text.
    for (const char* tipo : {"01", "05"}) {
        auto* x = AddRegister<TXMLCredorFornecedorDevedor_t>(l, "CredorFornecedorDevedor");
        // Wrapping in std::string compares the characters; comparing the two char pointers would
        // compare addresses.
        identifica(x->Get_Identificacao(), tipo, tipo == std::string("01") ? "12345678000199" : "77");
        x->Set_Nome("FORNECEDOR " + std::string(tipo));
        if (tipo == std::string("01")) {
            x->Get_Endereco()->Set_Logradouro("RUA A 1");
            x->Get_Endereco()->Set_UF("SP");
            x->Set_Fornecimento("MATERIAL");
        }
        x->Set_OperacaoCadastro("INCLUSAO");
    }
    {
        auto* x = AddRegister<TXMLInscricaoGenerica_t>(l, "InscricaoGenerica");
        x->Get_InscricaoGenerica()->Set_Tipo("09");
        x->Get_InscricaoGenerica()->Set_Numero("4711");
        x->Set_Nome("CONDOMINIO ED. SOL");
        x->Set_OperacaoCadastro("INCLUSAO");
    }
    {
        auto* x = AddRegister<TXMLHistoricoEmpenho_t>(l, "HistoricoEmpenho");
        x->Get_NumeroEmpenho()->Set_Numero("15");
        x->Get_NumeroEmpenho()->Set_Ano("2013");
        x->Set_UnidadeOrcamentaria(2);
        x->Set_UnidadeExecutora(1);
        x->Set_Historico("AQUISICAO DE MEDICAMENTOS");
        x->Set_OperacaoCadastro("INCLUSAO");
    }
    {
        auto* x = AddRegister<TXMLConvenioInicial_t>(l, "ConvenioInicial");
        x->Get_Numero()->Set_Numero("72012");
        x->Get_Numero()->Set_Ano("2012");
        x->Set_TipoConvenio("1");
        x->Set_OrgaoConcedente("ESTADO");
        x->Set_FonteRecursos("02");
        x->Set_CodigoAplicacao("11000");
        // Type "02" places the favoured party's number under gen:CPF.
        identifica(x->Get_IdentificacaoFavorecido(), "02", "12345678901");
        // Legislacao's type becomes an attribute, and its number is written as aux:Numero.
        x->Get_Legislacao()->Set_Tipo(3);
        x->Get_Legislacao()->Set_Numero("10/2012");
        x->Set_NumeroProcessoNoOrgao("9/2012");
        x->Set_DataAssinatura("2012-10-01");
        x->Set_DataTermino("2013-10-01");
        x->Set_Objeto("REFORMA DE ESCOLA");
        x->Set_OperacaoCadastro("INCLUSAO");
    }
    {
        auto* x = AddRegister<TXMLContratoInicial_t>(l, "ContratoInicial");
        x->Get_Numero()->Set_Numero("46");
        x->Get_Numero()->Set_Ano("2013");
        x->Set_TipoContratacao(2);
        // Type "03" makes the contracted party an IdentificacaoEspecial.
        identifica(x->Get_IdentificacaoContratado(), "03", "4712");
        x->Set_NumeroProcessoNoOrgao("46/2013");
        x->Set_Objeto("LIMPEZA");
        x->Set_DataAssinatura("2013-02-01");
        x->Set_DataTermino("2013-12-31");
        x->Set_OperacaoCadastro("INCLUSAO");
    }
    {
        auto* x = AddRegister<TXMLTermosAditivosConvenio_t>(l, "TermosAditivosConvenio");
        // NumeroTermo, AnoEmissao, NumeroConvenio, DescricaoAlteracao and DataAssinatura are set
        // in the order the schema's termo sequence takes, followed by OperacaoCadastro.
        x->Set_NumeroTermo("1");
        x->Set_AnoEmissao("2013");
        x->Get_NumeroConvenio()->Set_Numero("72012");
        x->Get_NumeroConvenio()->Set_Ano("2012");
        x->Set_DescricaoAlteracao("PRORROGACAO");
        x->Set_DataAssinatura("2013-06-10");
        x->Set_OperacaoCadastro("INCLUSAO");
    }
    {
        auto* x = AddRegister<TXMLTermosAditivosContrato_t>(l, "TermosAditivosContrato");
        x->Set_NumeroTermo("2");
        x->Set_AnoEmissao("2013");
        x->Get_NumeroContrato()->Set_Numero("46");
        x->Get_NumeroContrato()->Set_Ano("2013");
        x->Set_DescricaoAlteracao("ACRESCIMO DE 25%");
        x->Set_DataAssinatura("2013-06-11");
        x->Set_OperacaoCadastro("INCLUSAO");
    }
}

// The exact text fullMonth must produce: four spaces before each register, two more per level, and
// each child in the order its setter ran.
const char* const kFullMonth = R"(    <CodigoAplicacao>
      <CodigoAplicacaoFixoFundeb>264</CodigoAplicacaoFixoFundeb>
      <CodigoAplicacaoVariavelFundeb>1</CodigoAplicacaoVariavelFundeb>
      <NomeCodigoAplicacao>FUNDEB 60 POR CENTO</NomeCodigoAplicacao>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CodigoAplicacao>
    <DomicilioBancario>
      <CodigoBanco>104</CodigoBanco>
      <CodigoAgencia>00321</CodigoAgencia>
      <NomeAgencia>CENTRO</NomeAgencia>
      <ContaCorrente>55001</ContaCorrente>
      <DVContaCorrente>7</DVContaCorrente>
      <TipoContaCorrente>1</TipoContaCorrente>
      <NomeContaCorrente>FUNDEB</NomeContaCorrente>
      <CodigoFonteRecursos>02</CodigoFonteRecursos>
      <OperacaoCadastro>ALTERACAO</OperacaoCadastro>
    </DomicilioBancario>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:CNPJ Tipo="01">
          <gen:Numero>12345678000199</gen:Numero>
        </gen:CNPJ>
      </Identificacao>
      <Nome>FORNECEDOR 01</Nome>
      <Endereco>
        <gen:Logradouro>RUA A 1</gen:Logradouro>
        <gen:UF>SP</gen:UF>
      </Endereco>
      <Fornecimento>MATERIAL</Fornecimento>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:InscricaoGenerica Tipo="05">
          <gen:Numero>77</gen:Numero>
        </gen:InscricaoGenerica>
      </Identificacao>
      <Nome>FORNECEDOR 05</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <InscricaoGenerica>
      <InscricaoGenerica Tipo="09">
        <gen:Numero>4711</gen:Numero>
      </InscricaoGenerica>
      <Nome>CONDOMINIO ED. SOL</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </InscricaoGenerica>
    <HistoricoEmpenho>
      <NumeroEmpenho>
        <gen:Numero>15</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroEmpenho>
      <UnidadeOrcamentaria>2</UnidadeOrcamentaria>
      <UnidadeExecutora>1</UnidadeExecutora>
      <Historico>AQUISICAO DE MEDICAMENTOS</Historico>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </HistoricoEmpenho>
    <ConvenioInicial>
      <Numero>
        <gen:Numero>72012</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </Numero>
      <TipoConvenio>1</TipoConvenio>
      <OrgaoConcedente>ESTADO</OrgaoConcedente>
      <FonteRecursos>02</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <IdentificacaoFavorecido>
        <gen:CPF Tipo="02">
          <gen:Numero>12345678901</gen:Numero>
        </gen:CPF>
      </IdentificacaoFavorecido>
      <Legislacao Tipo="3">
        <aux:Numero>10/2012</aux:Numero>
      </Legislacao>
      <NumeroProcessoNoOrgao>9/2012</NumeroProcessoNoOrgao>
      <DataAssinatura>2012-10-01</DataAssinatura>
      <DataTermino>2013-10-01</DataTermino>
      <Objeto>REFORMA DE ESCOLA</Objeto>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </ConvenioInicial>
    <ContratoInicial>
      <Numero>
        <gen:Numero>46</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </Numero>
      <TipoContratacao>2</TipoContratacao>
      <IdentificacaoContratado>
        <gen:IdentificacaoEspecial Tipo="03">
          <gen:Numero>4712</gen:Numero>
        </gen:IdentificacaoEspecial>
      </IdentificacaoContratado>
      <NumeroProcessoNoOrgao>46/2013</NumeroProcessoNoOrgao>
      <Objeto>LIMPEZA</Objeto>
      <DataAssinatura>2013-02-01</DataAssinatura>
      <DataTermino>2013-12-31</DataTermino>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </ContratoInicial>
    <TermosAditivosConvenio>
      <NumeroTermo>1</NumeroTermo>
      <AnoEmissao>2013</AnoEmissao>
      <NumeroConvenio>
        <gen:Numero>72012</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </NumeroConvenio>
      <DescricaoAlteracao>PRORROGACAO</DescricaoAlteracao>
      <DataAssinatura>2013-06-10</DataAssinatura>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </TermosAditivosConvenio>
    <TermosAditivosContrato>
      <NumeroTermo>2</NumeroTermo>
      <AnoEmissao>2013</AnoEmissao>
      <NumeroContrato>
        <gen:Numero>46</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroContrato>
      <DescricaoAlteracao>ACRESCIMO DE 25%</DescricaoAlteracao>
      <DataAssinatura>2013-06-11</DataAssinatura>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </TermosAditivosContrato>
)";

TEST(CadastrosReenvioTest, TheResendWritersCallsGiveOperacaoCadastroLastAndValidate) {
    Reenvio r;
    fullMonth(r);
    const std::string text = textOf(r.doc);
    // The in-memory document must match the expected text and also pass the schema.
    EXPECT_EQ(text, withRegisters(kFullMonth));
    EXPECT_EQ(testsupport::xsdProblems(text, schema()), "");

    testsupport::TempDir dir;
    const fs::path file = dir / "CadastrosContabeis_A_Reenvio_entidade_zorv_5_2013_Junho.XML";
    // The document is also saved through SALVA_XML and the file validated, so the written file
    // passes the schema too.
    SALVA_XML(r.doc.XML(), file.string(), "");
    EXPECT_EQ(testsupport::xsdProblemsOfFile(file, schema()), "");
}

TEST(CadastrosReenvioTest, AppendedRegistersStayInOrderAndTheGetterGivesTheFirst) {
    Reenvio r;
    auto* l = r.lista();
    TXMLCodigoAplicacao_t* added[3];
    for (int i = 0; i < 3; ++i) {
        // AddRegister appends, so the three registers keep the order they were added in.
        added[i] = AddRegister<TXMLCodigoAplicacao_t>(l, "CodigoAplicacao");
        added[i]->Set_CodigoAplicacaoFixo(100 + i);
    }
    ASSERT_EQ(l->ChildNodes().Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l->ChildNodes()[i], added[i]);
    // The getter returns the first existing register without adding one, as the unchanged count of
    // 3 shows.
    EXPECT_EQ(l->Get_CodigoAplicacao(), added[0]);
    EXPECT_EQ(l->ChildNodes().Count(), 3);

    // On an empty ListaCadastros the getter makes a register of its own.
    Reenvio s;
    // On an empty list the getter creates an empty register; the one AddRegister adds next goes
    // after it.
    TXMLCodigoAplicacao_t* made = s.lista()->Get_CodigoAplicacao();
    AddRegister<TXMLCodigoAplicacao_t>(s.lista(), "CodigoAplicacao")->Set_CodigoAplicacaoFixo(110);
    ASSERT_EQ(s.lista()->ChildNodes().Count(), 2);
    EXPECT_EQ(s.lista()->ChildNodes()[0], made);
    EXPECT_FALSE(made->HasChildNodes());

    // A tag the list does not register is no register.
    EXPECT_THROW(AddRegister<TXMLCodigoAplicacao_t>(s.lista(), "Aplicacao"), xmlbinding::Error);
    EXPECT_THROW(AddRegister<TXMLCodigoAplicacao_t>(s.lista(), "DomicilioBancario"), xmlbinding::Error);
}

TEST(CadastrosReenvioTest, ElementsNeverTouchedAreNotWrittenAndOperacaoCadastroGoesWhereSet) {
    Reenvio r;
    auto* a = AddRegister<TXMLCodigoAplicacao_t>(r.lista(), "CodigoAplicacao");
    a->Set_CodigoAplicacaoFixoFundeb(265);
    // A value of 0 is written like any other, since the element was set.
    a->Set_CodigoAplicacaoVariavelFundeb(0);
    a->Set_OperacaoCadastro("INCLUSAO");
    auto* b = AddRegister<TXMLCodigoAplicacao_t>(r.lista(), "CodigoAplicacao");
    // b's OperacaoCadastro is set before its name, so it is written before it. The schema checks
    // order, not the builder.
    b->Set_OperacaoCadastro("EXCLUSAO");
    b->Set_NomeCodigoAplicacao("SAUDE");
    EXPECT_EQ(textOf(r.doc), withRegisters(R"(    <CodigoAplicacao>
      <CodigoAplicacaoFixoFundeb>265</CodigoAplicacaoFixoFundeb>
      <CodigoAplicacaoVariavelFundeb>0</CodigoAplicacaoVariavelFundeb>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CodigoAplicacao>
    <CodigoAplicacao>
      <OperacaoCadastro>EXCLUSAO</OperacaoCadastro>
      <NomeCodigoAplicacao>SAUDE</NomeCodigoAplicacao>
    </CodigoAplicacao>
)"));
}

// The fourth alternative of an identification is a prefixed element of its
// own class; the unprefixed InscricaoGenerica children of the creditor, the
// agreement and the kind are another class, and their number is gen:Numero too.
TEST(CadastrosReenvioTest, GenericInscriptionsUnderEachOwner) {
    Reenvio r;
    auto* credor = AddRegister<TXMLCredorFornecedorDevedor_t>(r.lista(), "CredorFornecedorDevedor");
    identifica(credor->Get_Identificacao(), "05", "123");
    auto* doc = credor->Get_Identificacao()->Get_InscricaoGenerica();
    EXPECT_EQ(doc->NodeName(), "gen:InscricaoGenerica");
    // The identification's alternative is its own class, separate from the unprefixed
    // InscricaoGenerica class.
    EXPECT_TRUE(doc->Supports(TXMLInscricaoGenericaDoc_t::Info()));
    EXPECT_FALSE(doc->Supports(TXMLIdentificacaoInscricaoGenerica_t::Info()));
    EXPECT_EQ(doc->Get_Tipo(), "05");

    credor->Set_Nome("X");
    // The creditor's own InscricaoGenerica is made by the getter and appended after Identificacao
    // and Nome, so it lands at index 2.
    auto* own = credor->Get_InscricaoGenerica();
    EXPECT_TRUE(own->Supports(TXMLIdentificacaoInscricaoGenerica_t::Info()));
    EXPECT_EQ(credor->ChildNodes()[2], own);  // after the existing children
    own->Set_Numero("9");

    auto* convenio = AddRegister<TXMLConvenioInicial_t>(r.lista(), "ConvenioInicial");
    // With only its Tipo set, the agreement's InscricaoGenerica is written as an empty element
    // carrying the attribute.
    convenio->Get_InscricaoGenerica()->Set_Tipo("06");
    auto* kind = AddRegister<TXMLInscricaoGenerica_t>(r.lista(), "InscricaoGenerica");
    // The nested InscricaoGenerica of the kind register has the same class as the creditor's own,
    // and its number is also written as gen:Numero.
    kind->Get_InscricaoGenerica()->Set_Numero("8");
    EXPECT_TRUE(kind->Get_InscricaoGenerica()->Supports(TXMLIdentificacaoInscricaoGenerica_t::Info()));
    EXPECT_EQ(textOf(r.doc), withRegisters(R"(    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:InscricaoGenerica Tipo="05">
          <gen:Numero>123</gen:Numero>
        </gen:InscricaoGenerica>
      </Identificacao>
      <Nome>X</Nome>
      <InscricaoGenerica>
        <gen:Numero>9</gen:Numero>
      </InscricaoGenerica>
    </CredorFornecedorDevedor>
    <ConvenioInicial>
      <InscricaoGenerica Tipo="06"/>
    </ConvenioInicial>
    <InscricaoGenerica>
      <InscricaoGenerica>
        <gen:Numero>8</gen:Numero>
      </InscricaoGenerica>
    </InscricaoGenerica>
)"));
}

TEST(CadastrosReenvioTest, TelephoneAndAccountsCarryThePrefixTheBankRegisterDoesNot) {
    Reenvio r;
    auto* credor = AddRegister<TXMLCredorFornecedorDevedor_t>(r.lista(), "CredorFornecedorDevedor");
    credor->Get_Telefone()->Set_DDD("11");
    credor->Get_Telefone()->Set_Numero("32221111");
    // Add appends one repeated ContaCorrente to the creditor, whose children then take the gen:
    // prefix.
    auto* conta = credor->Get_ContaCorrente()->Add();
    conta->Set_Banco("001");
    conta->Set_Agencia("0123");
    conta->Set_DVAgencia("4");
    conta->Set_ContaCorrente("9876");
    conta->Set_DVContaCorrente("0");
    EXPECT_EQ(credor->Get_ContaCorrente()->Count(), 1);
    auto* banco = AddRegister<TXMLDomicilioBancario_t>(r.lista(), "DomicilioBancario");
    // The bank register's account fields stay unprefixed, though they share a name with the
    // creditor's prefixed ones.
    banco->Set_ContaCorrente("9876");
    banco->Set_DVContaCorrente("0");
    EXPECT_EQ(textOf(r.doc), withRegisters(R"(    <CredorFornecedorDevedor>
      <Telefone>
        <gen:DDD>11</gen:DDD>
        <gen:Numero>32221111</gen:Numero>
      </Telefone>
      <ContaCorrente>
        <gen:Banco>001</gen:Banco>
        <gen:Agencia>0123</gen:Agencia>
        <gen:DVAgencia>4</gen:DVAgencia>
        <gen:ContaCorrente>9876</gen:ContaCorrente>
        <gen:DVContaCorrente>0</gen:DVContaCorrente>
      </ContaCorrente>
    </CredorFornecedorDevedor>
    <DomicilioBancario>
      <ContaCorrente>9876</ContaCorrente>
      <DVContaCorrente>0</DVContaCorrente>
    </DomicilioBancario>
)"));
}

TEST(CadastrosReenvioTest, TheSchemaRejectsWrongOrdersAndMixedCaseOfTheMonthlyForm) {
    // Each case pairs a builder that breaks one rule with a piece of the validator's message, and
    // expectRefused is given a factory for a fresh Reenvio.
    const testsupport::RefusedCase<Reenvio> cases[] = {
        {"OperacaoCadastro set first",
         [](Reenvio& r) {
             auto* x = AddRegister<TXMLHistoricoEmpenho_t>(r.lista(), "HistoricoEmpenho");
             // OperacaoCadastro comes first here, but the schema expects it last in
             // HistoricoEmpenho.
             x->Set_OperacaoCadastro("INCLUSAO");
             x->Get_NumeroEmpenho()->Set_Numero("15");
             x->Get_NumeroEmpenho()->Set_Ano("2013");
             x->Set_UnidadeOrcamentaria(2);
             x->Set_UnidadeExecutora(1);
             x->Set_Historico("AQUISICAO");
         },
         "}OperacaoCadastro': This element is not expected"},
        {"a generic inscription register before a creditor",
         [](Reenvio& r) {
             auto* x = AddRegister<TXMLInscricaoGenerica_t>(r.lista(), "InscricaoGenerica");
             x->Get_InscricaoGenerica()->Set_Tipo("09");
             x->Get_InscricaoGenerica()->Set_Numero("1");
             x->Set_Nome("A");
             x->Set_OperacaoCadastro("INCLUSAO");
             // A creditor register after a generic inscription register breaks the order of
             // register kinds.
             auto* c = AddRegister<TXMLCredorFornecedorDevedor_t>(r.lista(), "CredorFornecedorDevedor");
             identifica(c->Get_Identificacao(), "01", "1");
             c->Set_Nome("B");
             c->Set_OperacaoCadastro("INCLUSAO");
         },
         "}CredorFornecedorDevedor': This element is not expected"},
        {"the FUNDEB codes in the monthly form's capitals",
         [](Reenvio& r) {
             auto* x = AddRegister<TXMLCodigoAplicacao_t>(r.lista(), "CodigoAplicacao");
             // SetChildInt writes the raw name given, so the FUNDEB capitals reach the text, and
             // the schema does not know them.
             x->SetChildInt("CodigoAplicacaoFixoFUNDEB", 264);
             x->SetChildInt("CodigoAplicacaoVariavelFUNDEB", 1);
             x->Set_NomeCodigoAplicacao("FUNDEB");
             x->Set_OperacaoCadastro("INCLUSAO");
         },
         "}CodigoAplicacaoFixoFUNDEB': This element is not expected"},
        {"a contract without its contracted party",
         [](Reenvio& r) {
             // Every other part is present; the message names the missing IdentificacaoContratado
             // as what was expected.
             auto* x = AddRegister<TXMLContratoInicial_t>(r.lista(), "ContratoInicial");
             x->Get_Numero()->Set_Numero("46");
             x->Get_Numero()->Set_Ano("2013");
             x->Set_TipoContratacao(2);
             x->Set_NumeroProcessoNoOrgao("46/2013");
             x->Set_Objeto("LIMPEZA");
             x->Set_DataAssinatura("2013-02-01");
             x->Set_DataTermino("2013-12-31");
             x->Set_OperacaoCadastro("INCLUSAO");
         },
         "}IdentificacaoContratado )"},
        {"a year of issue in two digits",
         [](Reenvio& r) {
             auto* x = AddRegister<TXMLTermosAditivosContrato_t>(r.lista(), "TermosAditivosContrato");
             x->Set_NumeroTermo("2");
             // AnoEmissao must match the schema's pattern, and "13" does not.
             x->Set_AnoEmissao("13");
             x->Get_NumeroContrato()->Set_Numero("46");
             x->Get_NumeroContrato()->Set_Ano("2013");
             x->Set_DescricaoAlteracao("A");
             x->Set_DataAssinatura("2013-06-11");
             x->Set_OperacaoCadastro("INCLUSAO");
         },
         "}AnoEmissao': [facet 'pattern'] The value '13'"},
        {"a creditor identified twice",
         [](Reenvio& r) {
             auto* x = AddRegister<TXMLCredorFornecedorDevedor_t>(r.lista(), "CredorFornecedorDevedor");
             identifica(x->Get_Identificacao(), "02", "12345678901");
             // The second call adds an InscricaoGenerica beside the CPF, and the schema allows
             // only one identification.
             identifica(x->Get_Identificacao(), "07", "12345678901");
             x->Set_Nome("B");
             x->Set_OperacaoCadastro("INCLUSAO");
         },
         "}InscricaoGenerica': This element is not expected"},
    };
    // The schema() path is shared by every case.
    testsupport::expectRefused(cases, schema(), [] { return Reenvio(); });
}

}  // namespace
