/*
 * Tests that the monthly accounting-registers model produces the same XML as the writer. A
 * Cadastros fixture creates the document, its root and a filled descriptor. Helper functions then
 * append each kind of record under ListaCadastros in a fixed fill order. Each test serializes the
 * document and compares the text with header() plus records wrapped by withRecords, so any change
 * in element order, prefixes or escaping appears as a string mismatch. The text is also validated
 * against the general XSD, and against the stricter own-records XSD, to show which orders,
 * omissions and broken choices each schema refuses.
 */
#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/salva_xml.h"
#include "support/cadastros_esperado.h"
#include "support/documento.h"
#include "support/testdb.h"
#include "support/xsd.h"

using namespace REZERE_CADASTROSCONTABEIS_2010_A;
using plat::Date;
using xmlbinding::NamespaceURI;
namespace fs = std::filesystem;
namespace paths = xmlbinding::paths;

namespace {

using testsupport::saved;
using testsupport::textOf;

// The function-local static computes the schema path once, on the first call, and every later test
// reuses it.
const fs::path& schema() {
    static const fs::path p =
        testsupport::testSchema("model/monthly/xsd/cadastroscontabeis.xsd");
    return p;
}

// The registers writer's start: root, declarations, the five descriptor values.
struct Cadastros {
    // doc must be declared before root: members are initialized in declaration order, and
    // NewCadastrosContabeis needs an existing document to attach the root to.
    TXMLDocument doc;
    TXMLCadastrosContabeis_t* root = NewCadastrosContabeis(doc, "REZERE_CADASTROSCONTABEIS_2013_A");

    // Filling the descriptor in the constructor gives every test the same opening. The values 3,
    // "3550308" and Date{2013, 6, 3} are the ones header() expects as "3", "3550308" and
    // "2013-06-03".
    Cadastros() {
        testsupport::fillDescriptor(root->Get_Descritor(), "2013", "CADASTROS-CONTABEIS", 3, "3550308",
                                    Date{2013, 6, 3});
    }
    // Getters create the element they reach when it is absent, as the setting-twice test shows.
    // The empty-month test never calls this, and that is why its text has no ListaCadastros.
    TXMLListaCadastros_t* lista() { return root->Get_ListaCadastros(); }
    // As the writer adds a record: AddChild under the kind's tag.
    template <class T>
    T* add(const char* tag) {
        // AddChild appends at the end, so records appear in the text in call order. As<T> throws
        // xmlbinding::Error when the tag is not registered for T under the list.
        return lista()->AddChild(tag)->As<T>();
    }
};

// This is the expected text up to and including the descriptor. It must match what the constructor
// fills in.
std::string header() { return testsupport::aberturaCadastros("3", "3550308", "2013-06-03"); }

// The records passed in must carry their own four-space indent and trailing newline, as kFullMonth
// does, because only the list tags and the root's closing tag are added here.
std::string withRecords(const std::string& records) {
    return header() + "  <ListaCadastros>\n" + records + "  </ListaCadastros>\n</CadastrosContabeis>\n";
}

// ---- the writer's records, each in its fill order -------------------------------------

void codigoAplicacao(Cadastros& c, int fixo, int variavel, bool fundeb, const char* nome) {
    // fundeb chooses which pair of elements is written. For example, (264, 1, true) writes
    // CodigoAplicacaoFixoFUNDEB 264 and CodigoAplicacaoVariavelFUNDEB 1. Writing both pairs in one
    // record is refused by the schema.
    auto* r = c.add<TXMLCodigoAplicacao_t>("CodigoAplicacao");
    if (fundeb) {
        r->Set_CodigoAplicacaoFixoFUNDEB(fixo);
        r->Set_CodigoAplicacaoVariavelFUNDEB(variavel);
    } else {
        r->Set_CodigoAplicacaoFixo(fixo);
        r->Set_CodigoAplicacaoVariavel(variavel);
    }
    r->Set_NomeCodigoAplicacao(nome);
    // OperacaoCadastro is set last in every helper, because setters append on first touch and the
    // schema expects it at the end.
    r->Set_OperacaoCadastro("INCLUSAO");
}

void domicilioBancario(Cadastros& c, bool codigoAplicacao = true) {
    // Setters run in the schema's element order, because each new element lands after the ones
    // already set.
    auto* r = c.add<TXMLDomicilioBancario_t>("DomicilioBancario");
    r->Set_CodigoBanco("001");
    r->Set_CodigoAgencia("01234");
    r->Set_DVCodigoAgencia("5");
    r->Set_NomeAgencia("CENTRO");
    r->Set_ContaCorrente("98765");
    r->Set_DVContaCorrente("X");
    r->Set_TipoContaCorrente(4);
    r->Set_NomeContaCorrente("MOVIMENTO");
    r->Set_CodigoFonteRecursos("01");
    // With codigoAplicacao false the record lacks CodigoAplicacao. The general schema accepts
    // this, but the own-records schema refuses it.
    if (codigoAplicacao) r->Set_CodigoAplicacao("11000");
    r->Set_OperacaoCadastro("INCLUSAO");
}

// Tipo "01" CNPJ, "02" CPF, anything else the special identification.
void credor(Cadastros& c, const char* tipo, const char* numero, const char* nome, bool endereco) {
    // tipo is both written as the Tipo attribute and used to choose which identification
    // alternative is created. Only one alternative is touched, so the choice stays single.
    auto* r = c.add<TXMLCredor_t>("CredorFornecedorDevedor");
    auto* id = r->Get_Identificacao();
    auto fill = [&](auto* doc) {
        doc->Set_Tipo(tipo);
        doc->Set_Numero(numero);
    };
    // The value is wrapped in std::string because == on two const char* would compare pointers
    // rather than text.
    if (std::string(tipo) == "01") fill(id->Get_CNPJ());
    else if (std::string(tipo) == "02") fill(id->Get_CPF());
    else fill(id->Get_IdentificacaoEspecial());
    r->Set_Nome(nome);
    // endereco false leaves out both Endereco and Fornecimento. The own-records schema refuses a
    // supplier in that state.
    if (endereco) {
        auto* e = r->Get_Endereco();
        e->Set_Logradouro("RUA DAS FLORES 10");
        e->Set_Bairro("Nao definido");
        e->Set_Cidade("SAO PAULO");
        e->Set_UF("SP");
        e->Set_CEP("00000-000");
        // Fornecimento reuses the creditor's name, as the expected text shows.
        r->Set_Fornecimento(nome);
    }
    r->Set_OperacaoCadastro("INCLUSAO");
}

void inscricaoGenerica(Cadastros& c) {
    // This record's document child has the same tag as the record itself. It is written with Tipo
    // as an attribute and a gen:Numero child, and its operation is ALTERACAO rather than INCLUSAO.
    auto* r = c.add<TXMLInscricaoGenerica_t>("InscricaoGenerica");
    r->Get_InscricaoGenerica()->Set_Tipo("05");
    r->Get_InscricaoGenerica()->Set_Numero("4711");
    r->Set_Nome("CONDOMINIO ED. SOL");
    r->Set_OperacaoCadastro("ALTERACAO");
}

// contrato adds NumeroContrato. historico false leaves out Historico, which the schema refuses.
void historicoEmpenho(Cadastros& c, bool contrato, bool historico = true) {
    auto* r = c.add<TXMLHistoricoEmpenho_t>("HistoricoEmpenho");
    r->Get_NumeroEmpenho()->Set_Numero("123DV1");
    r->Get_NumeroEmpenho()->Set_Ano("2013");
    r->Set_UnidadeOrcamentaria(2);
    r->Set_UnidadeExecutora(0);
    if (contrato) {
        r->Get_NumeroContrato()->Set_Numero("0046");
        r->Get_NumeroContrato()->Set_Ano("2012");
    }
    if (historico) r->Set_Historico("AQUISICAO DE MATERIAL DE EXPEDIENTE");
    r->Set_OperacaoCadastro("INCLUSAO");
}

// legislacao false leaves out Legislacao, which the schema refuses.
void convenioInicial(Cadastros& c, bool legislacao = true) {
    auto* r = c.add<TXMLConvenioInicial_t>("ConvenioInicial");
    r->Get_Numero()->Set_Numero("72012");
    r->Get_Numero()->Set_Ano("2012");
    r->Set_TipoConvenio("9");
    r->Set_OrgaoConcedente("MINISTERIO DA SAUDE");
    r->Set_FonteRecursos("05");
    r->Set_CodigoAplicacao("11000");
    // The beneficiary is identified by a generic inscription. This alternative is allowed here,
    // but not in a creditor's identification.
    auto* favorecido = r->Get_IdentificacaoFavorecido()->Get_InscricaoGenerica();
    favorecido->Set_Tipo("07");
    favorecido->Set_Numero("998");
    if (legislacao) {
        // The integer 2 is written as the attribute Tipo="2", and its Numero child carries the
        // aux: prefix in the expected text.
        r->Get_Legislacao()->Set_Tipo(2);
        r->Get_Legislacao()->Set_Numero("12/2013");
    }
    r->Set_NumeroProcessoNoOrgao("45/2013");
    // Dates serialize as year-month-day with zero padding: Date{2013, 5, 2} becomes 2013-05-02.
    r->Set_DataAssinatura(Date{2013, 5, 2});
    r->Set_DataTermino(Date{2014, 5, 2});
    r->Set_Objeto("CONSTRUCAO DE UNIDADE BASICA");
    r->Set_OperacaoCadastro("INCLUSAO");
}

void contratoInicial(Cadastros& c) {
    auto* r = c.add<TXMLContratoInicial_t>("ContratoInicial");
    r->Get_Numero()->Set_Numero("0046");
    r->Get_Numero()->Set_Ano("2013");
    r->Set_TipoContratacao(1);
    r->Get_IdentificacaoContratado()->Get_CNPJ()->Set_Tipo("01");
    r->Get_IdentificacaoContratado()->Get_CNPJ()->Set_Numero("12345678000199");
    r->Set_NumeroProcessoNoOrgao("0046/2013");
    // The ampersand and angle brackets check escaping: the expected text holds &amp; &lt; and
    // &gt;.
    r->Set_Objeto("MATERIAL & SERVICOS <LOTE 1>");
    r->Set_DataAssinatura(Date{2013, 5, 6});
    r->Set_DataTermino(Date{2013, 12, 31});
    r->Set_OperacaoCadastro("INCLUSAO");
}

// The pointer-to-member getter chooses the number child, because the two amendment kinds name it
// differently (NumeroConvenio and NumeroContrato). Numero is deduced from the getter's return
// type.
template <class T, class Numero>
void termo(Cadastros& c, const char* tag, Numero* (T::*numero)()) {
    auto* r = c.add<T>(tag);
    r->Set_NumeroTermo("1");
    r->Set_AnoEmissao("2013");
    (r->*numero)()->Set_Numero("72012");
    (r->*numero)()->Set_Ano("2012");
    r->Set_DescricaoAlteracao("PRORROGACAO DE PRAZO");
    r->Set_DataAssinatura(Date{2013, 5, 20});
    r->Set_OperacaoCadastro("INCLUSAO");
}

// A month of every kind, in the writer's order of kinds.
void fullMonth(Cadastros& c) {
    // The call order fixes the record order in the text. Creditors and the generic inscription are
    // interleaved here and the result still validates, so those kinds may mix. Kinds placed out of
    // this order are refused.
    codigoAplicacao(c, 110, 0, false, "RECURSOS PROPRIOS");
    codigoAplicacao(c, 264, 1, true, "FUNDEB 60 POR CENTO");
    domicilioBancario(c);
    credor(c, "01", "12345678000199", "PAPELARIA CENTRAL LTDA", true);
    inscricaoGenerica(c);
    credor(c, "02", "12345678901", "JOSE DA SILVA", false);
    credor(c, "03", "4712", "FORNECEDOR SEM DOCUMENTO", false);
    historicoEmpenho(c, true);
    convenioInicial(c);
    contratoInicial(c);
    termo(c, "TermosAditivosConvenio", &TXMLTermosAditivosConvenio_t::Get_NumeroConvenio);
    termo(c, "TermosAditivosContrato", &TXMLTermosAditivosContrato_t::Get_NumeroContrato);
}

// This is the exact expected serialization of fullMonth. It uses two spaces per nesting level,
// gen: prefixes for the generic-namespace parts and aux: for the legislation number.
const char* const kFullMonth = R"(    <CodigoAplicacao>
      <CodigoAplicacaoFixo>110</CodigoAplicacaoFixo>
      <CodigoAplicacaoVariavel>0</CodigoAplicacaoVariavel>
      <NomeCodigoAplicacao>RECURSOS PROPRIOS</NomeCodigoAplicacao>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CodigoAplicacao>
    <CodigoAplicacao>
      <CodigoAplicacaoFixoFUNDEB>264</CodigoAplicacaoFixoFUNDEB>
      <CodigoAplicacaoVariavelFUNDEB>1</CodigoAplicacaoVariavelFUNDEB>
      <NomeCodigoAplicacao>FUNDEB 60 POR CENTO</NomeCodigoAplicacao>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CodigoAplicacao>
    <DomicilioBancario>
      <CodigoBanco>001</CodigoBanco>
      <CodigoAgencia>01234</CodigoAgencia>
      <DVCodigoAgencia>5</DVCodigoAgencia>
      <NomeAgencia>CENTRO</NomeAgencia>
      <ContaCorrente>98765</ContaCorrente>
      <DVContaCorrente>X</DVContaCorrente>
      <TipoContaCorrente>4</TipoContaCorrente>
      <NomeContaCorrente>MOVIMENTO</NomeContaCorrente>
      <CodigoFonteRecursos>01</CodigoFonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </DomicilioBancario>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:CNPJ Tipo="01">
          <gen:Numero>12345678000199</gen:Numero>
        </gen:CNPJ>
      </Identificacao>
      <Nome>PAPELARIA CENTRAL LTDA</Nome>
      <Endereco>
        <gen:Logradouro>RUA DAS FLORES 10</gen:Logradouro>
        <gen:Bairro>Nao definido</gen:Bairro>
        <gen:Cidade>SAO PAULO</gen:Cidade>
        <gen:UF>SP</gen:UF>
        <gen:CEP>00000-000</gen:CEP>
      </Endereco>
      <Fornecimento>PAPELARIA CENTRAL LTDA</Fornecimento>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <InscricaoGenerica>
      <InscricaoGenerica Tipo="05">
        <gen:Numero>4711</gen:Numero>
      </InscricaoGenerica>
      <Nome>CONDOMINIO ED. SOL</Nome>
      <OperacaoCadastro>ALTERACAO</OperacaoCadastro>
    </InscricaoGenerica>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:CPF Tipo="02">
          <gen:Numero>12345678901</gen:Numero>
        </gen:CPF>
      </Identificacao>
      <Nome>JOSE DA SILVA</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <CredorFornecedorDevedor>
      <Identificacao>
        <gen:IdentificacaoEspecial Tipo="03">
          <gen:Numero>4712</gen:Numero>
        </gen:IdentificacaoEspecial>
      </Identificacao>
      <Nome>FORNECEDOR SEM DOCUMENTO</Nome>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </CredorFornecedorDevedor>
    <HistoricoEmpenho>
      <NumeroEmpenho>
        <gen:Numero>123DV1</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroEmpenho>
      <UnidadeOrcamentaria>2</UnidadeOrcamentaria>
      <UnidadeExecutora>0</UnidadeExecutora>
      <NumeroContrato>
        <gen:Numero>0046</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </NumeroContrato>
      <Historico>AQUISICAO DE MATERIAL DE EXPEDIENTE</Historico>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </HistoricoEmpenho>
    <ConvenioInicial>
      <Numero>
        <gen:Numero>72012</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </Numero>
      <TipoConvenio>9</TipoConvenio>
      <OrgaoConcedente>MINISTERIO DA SAUDE</OrgaoConcedente>
      <FonteRecursos>05</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <IdentificacaoFavorecido>
        <gen:InscricaoGenerica Tipo="07">
          <gen:Numero>998</gen:Numero>
        </gen:InscricaoGenerica>
      </IdentificacaoFavorecido>
      <Legislacao Tipo="2">
        <aux:Numero>12/2013</aux:Numero>
      </Legislacao>
      <NumeroProcessoNoOrgao>45/2013</NumeroProcessoNoOrgao>
      <DataAssinatura>2013-05-02</DataAssinatura>
      <DataTermino>2014-05-02</DataTermino>
      <Objeto>CONSTRUCAO DE UNIDADE BASICA</Objeto>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </ConvenioInicial>
    <ContratoInicial>
      <Numero>
        <gen:Numero>0046</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </Numero>
      <TipoContratacao>1</TipoContratacao>
      <IdentificacaoContratado>
        <gen:CNPJ Tipo="01">
          <gen:Numero>12345678000199</gen:Numero>
        </gen:CNPJ>
      </IdentificacaoContratado>
      <NumeroProcessoNoOrgao>0046/2013</NumeroProcessoNoOrgao>
      <Objeto>MATERIAL &amp; SERVICOS &lt;LOTE 1&gt;</Objeto>
      <DataAssinatura>2013-05-06</DataAssinatura>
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
      <DescricaoAlteracao>PRORROGACAO DE PRAZO</DescricaoAlteracao>
      <DataAssinatura>2013-05-20</DataAssinatura>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </TermosAditivosConvenio>
    <TermosAditivosContrato>
      <NumeroTermo>1</NumeroTermo>
      <AnoEmissao>2013</AnoEmissao>
      <NumeroContrato>
        <gen:Numero>72012</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </NumeroContrato>
      <DescricaoAlteracao>PRORROGACAO DE PRAZO</DescricaoAlteracao>
      <DataAssinatura>2013-05-20</DataAssinatura>
      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>
    </TermosAditivosContrato>
)";

// An empty string from xsdProblems means the validator reported nothing.
TEST(CadastrosContabeisTest, AMonthOfEveryKindIsWrittenInTheWritersOrderAndValidates) {
    Cadastros c;
    fullMonth(c);
    // textOf serializes the in-memory document. Comparing whole strings also pins indentation and
    // attribute placement.
    const std::string text = textOf(c.doc);
    EXPECT_EQ(text, withRecords(kFullMonth));
    EXPECT_EQ(testsupport::xsdProblems(text, schema()), "");

    // Saved as the writer saves it, the file validates too.
    testsupport::TempDir dir;
    const fs::path file = dir / "BALANCETE-ISOLADO_2013_05_Maio_Cadastros-Contabeis_A.XML";
    // Validating the saved file checks what reached disk, not only textOf's serialization of the
    // tree.
    SALVA_XML(c.doc.XML(), file.string(), "");
    EXPECT_EQ(testsupport::xsdProblemsOfFile(file, schema()), "");
}

// Records made by AddChild are the lists' items: each list counts its own
// kind only, in document order, whatever the kinds around them.
TEST(CadastrosContabeisTest, RecordsAddedByNameAreCountedByTheListOfTheirKind) {
    Cadastros c;
    fullMonth(c);
    TXMLListaCadastros_t* l = c.lista();
    // Each pair holds a kind's collection and its expected count. Creditors count 3 although an
    // InscricaoGenerica sits between them in the document.
    const std::pair<xmlbinding::TXMLNodeCollection*, int> counts[] = {
        {l->Get_CodigoAplicacao(), 2},        {l->Get_DomicilioBancario(), 1},      {l->Get_CredorFornecedorDevedor(), 3},
        {l->Get_InscricaoGenerica(), 1},      {l->Get_HistoricoEmpenho(), 1},       {l->Get_ConvenioInicial(), 1},
        {l->Get_TermosAditivosConvenio(), 1}, {l->Get_ContratoInicial(), 1},        {l->Get_TermosAditivosContrato(), 1},
    };
    // ItemTag is streamed into the failure message, so a failing check names its kind.
    for (auto [list, count] : counts) EXPECT_EQ(list->Count(), count) << list->ItemTag();
    // Items are indexed from zero within their own kind. Index 1 is the second creditor, skipping
    // the InscricaoGenerica that precedes it.
    EXPECT_EQ(l->Get_CredorFornecedorDevedor()->Get_Item(1)->Get_Nome(), "JOSE DA SILVA");
    // Index 1 of the application codes is the FUNDEB record created with 264.
    EXPECT_EQ(l->Get_CodigoAplicacao()->Get_Item(1)->Get_CodigoAplicacaoFixoFUNDEB(), 264);
    EXPECT_EQ(l->Get_CredorFornecedorDevedor()->ItemTag(), "CredorFornecedorDevedor");

    // A record added through its list lands after everything, as AddChild's do.
    auto* novo = l->Get_CodigoAplicacao()->Add();
    // The new item is the list element's last child, after TermosAditivosContrato.
    EXPECT_EQ(l->ChildNodes()[l->ChildNodes().Count() - 1], novo);
    EXPECT_EQ(l->Get_CodigoAplicacao()->Count(), 3);
    // With three items the valid indexes are 0 to 2, so index 3 throws.
    EXPECT_THROW(l->Get_CodigoAplicacao()->Get_Item(3), xmlbinding::Error);
}

// The order children take when first touched: PrimeiroToqueTest (xmlbinding_test.cpp).
TEST(CadastrosContabeisTest, AMonthWithoutRegistersHoldsTheDescriptorAloneAndValidates) {
    Cadastros c;
    // Without a lista() call no ListaCadastros is created, so the descriptor is followed directly
    // by the root's closing tag.
    EXPECT_EQ(textOf(c.doc), header() + "</CadastrosContabeis>\n");
    EXPECT_EQ(testsupport::xsdProblems(textOf(c.doc), schema()), "");
}

TEST(CadastrosContabeisTest, SettingTwiceKeepsOneElementAndReadingCreatesItEmpty) {
    Cadastros c;
    auto* r = c.add<TXMLDomicilioBancario_t>("DomicilioBancario");
    r->Set_NomeAgencia("CENTRO");
    r->Set_NomeAgencia("VILA NOVA");
    // The second set replaces the text of the existing element instead of adding another.
    EXPECT_EQ(r->ChildNodes().Count(), 1);
    EXPECT_EQ(r->Get_NomeAgencia(), "VILA NOVA");
    EXPECT_EQ(r->Get_CodigoBanco(), "");  // a text never set: created empty
    // Reading CodigoBanco created it, which is why the count grows to 2.
    EXPECT_EQ(r->ChildNodes().Count(), 2);
    EXPECT_THROW(r->Get_TipoContaCorrente(), xmlbinding::Error);  // empty: no integer

    // The same replace-on-set rule holds for a gen:-prefixed child nested inside an
    // identification.
    auto* cnpj = c.add<TXMLContratoInicial_t>("ContratoInicial")->Get_IdentificacaoContratado()->Get_CNPJ();
    cnpj->Set_Numero("1");
    cnpj->Set_Numero("12345678000199");
    EXPECT_EQ(cnpj->ChildNodes().Count(), 1);
    EXPECT_EQ(cnpj->Get_Numero(), "12345678000199");
    // The stored node keeps its prefixed name.
    EXPECT_EQ(cnpj->ChildNodes()[0]->NodeName(), "gen:Numero");
}

TEST(CadastrosContabeisTest, IntegersAndTheLegislationTypeAreWrittenInDecimal) {
    Cadastros c;
    auto* ca = c.add<TXMLCodigoAplicacao_t>("CodigoAplicacao");
    // Zero is written as "0" instead of being omitted, and -5 keeps its sign.
    ca->Set_CodigoAplicacaoFixo(0);
    ca->Set_CodigoAplicacaoVariavel(-5);
    auto* leg = c.add<TXMLConvenioInicial_t>("ConvenioInicial")->Get_Legislacao();
    EXPECT_THROW(leg->Get_Tipo(), xmlbinding::Error);  // created empty: not a number
    leg->Set_Tipo(2);
    EXPECT_EQ(leg->Get_Tipo(), 2);
    // AttributeNodes returns the attribute's text, here the decimal "2".
    EXPECT_EQ(leg->AttributeNodes("Tipo"), "2");
    // SetAttribute bypasses the typed setter and stores any text. Get_Tipo then throws a
    // Conversion error with the message checked below.
    leg->SetAttribute("Tipo", "Lei");
    try {
        leg->Get_Tipo();
        FAIL();
    } catch (const xmlbinding::Error& e) {
        EXPECT_EQ(e.kind(), xmlbinding::Error::Kind::Conversion);
        EXPECT_STREQ(e.what(), "Could not convert variant of type (UnicodeString) into type (Integer)");
    }
    // The failed read does not remove the attribute. A Legislacao that has only an attribute is
    // serialized self-closing.
    EXPECT_EQ(textOf(c.doc), withRecords(R"(    <CodigoAplicacao>
      <CodigoAplicacaoFixo>0</CodigoAplicacaoFixo>
      <CodigoAplicacaoVariavel>-5</CodigoAplicacaoVariavel>
    </CodigoAplicacao>
    <ConvenioInicial>
      <Legislacao Tipo="Lei"/>
    </ConvenioInicial>
)"));
}

// The identification of a party is registered under local names and reached
// under prefixed ones; the creditor's under the prefixed names themselves.
TEST(CadastrosContabeisTest, IdentificationChoicesAreTypedAndAnswerTheirGetters) {
    Cadastros c;
    auto* favorecido = c.add<TXMLConvenioInicial_t>("ConvenioInicial")->Get_IdentificacaoFavorecido();
    TXMLCNPJ_t_gen* cnpj = favorecido->Get_CNPJ();
    // The node gets the gen: prefix and the namespace registered for paths::Generico.
    EXPECT_EQ(cnpj->NodeName(), "gen:CNPJ");
    EXPECT_EQ(cnpj->NamespaceURI(), NamespaceURI(paths::Generico));
    // A second Get_CNPJ returns the same node instead of adding a child.
    EXPECT_EQ(favorecido->Get_CNPJ(), cnpj);
    EXPECT_EQ(favorecido->ChildNodes()["CNPJ"], cnpj);
    EXPECT_EQ(favorecido->ChildNodes().Count(), 1);
    // Every alternative of both identification types has its class.
    auto* cpf = favorecido->Get_CPF();
    auto* especial = favorecido->Get_IdentificacaoEspecial();
    auto* inscricao = favorecido->Get_InscricaoGenerica();
    EXPECT_TRUE(cpf->Supports(TXMLCPF_t_gen::Info()));
    EXPECT_TRUE(especial->Supports(TXMLIdentificacaoEspecial_t_gen::Info()));
    EXPECT_TRUE(inscricao->Supports(TXMLIdentificacaoInscricaoGenerica_t_gen::Info()));
    EXPECT_EQ(favorecido->ChildNodes().Count(), 4);  // the layer does not enforce the choice

    auto* id = c.add<TXMLCredor_t>("CredorFornecedorDevedor")->Get_Identificacao();
    // Adding with the prefixed tag yields the typed CPF class, and Get_CPF then finds that same
    // node.
    EXPECT_TRUE(id->AddChild("gen:CPF")->Supports(TXMLCPF_t_gen::Info()));
    EXPECT_EQ(id->Get_CPF(), id->ChildNodes()[0]);
    // The creditor has no generic inscription among its alternatives.
    EXPECT_FALSE(id->AddChild("gen:InscricaoGenerica")->Supports(TXMLIdentificacaoInscricaoGenerica_t_gen::Info()));

    // In a record InscricaoGenerica the child of the same tag is the record's own.
    auto* ig = c.add<TXMLInscricaoGenerica_t>("InscricaoGenerica");
    auto* doc = ig->Get_InscricaoGenerica();
    // Both pointers are cast to the common base so that nodes of different static types can be
    // compared.
    EXPECT_NE(static_cast<TXMLNode*>(doc), static_cast<TXMLNode*>(ig));
    // The inner InscricaoGenerica is a child of the record, and the list still counts one record.
    EXPECT_EQ(doc->ParentNode(), ig);
    EXPECT_EQ(c.lista()->Get_InscricaoGenerica()->Count(), 1);
}

TEST(CadastrosContabeisTest, TelephoneAndBankAccountsKeepTheirPartsUnprefixed) {
    Cadastros c;
    auto* r = c.add<TXMLCredor_t>("CredorFornecedorDevedor");
    r->Get_Telefone()->Set_DDD("11");
    r->Get_Telefone()->Set_Numero("32221111");
    for (const char* conta : {"1234", "5678"}) {
        // Each Add appends another ContaCorrente element to the record. Each of them has its own
        // ContaCorrente text child of the same name.
        auto* cc = r->Get_ContaCorrente()->Add();
        cc->Set_Banco("001");
        cc->Set_Agencia("0123");
        cc->Set_ContaCorrente(conta);
    }
    EXPECT_EQ(r->Get_ContaCorrente()->Count(), 2);
    // Index 1 is the second account added, so its number is "5678".
    EXPECT_EQ(r->Get_ContaCorrente()->Get_Item(1)->Get_ContaCorrente(), "5678");
    EXPECT_EQ(textOf(c.doc), withRecords(R"(    <CredorFornecedorDevedor>
      <Telefone>
        <DDD>11</DDD>
        <Numero>32221111</Numero>
      </Telefone>
      <ContaCorrente>
        <Banco>001</Banco>
        <Agencia>0123</Agencia>
        <ContaCorrente>1234</ContaCorrente>
      </ContaCorrente>
      <ContaCorrente>
        <Banco>001</Banco>
        <Agencia>0123</Agencia>
        <ContaCorrente>5678</ContaCorrente>
      </ContaCorrente>
    </CredorFornecedorDevedor>
)"));
}

TEST(CadastrosContabeisTest, ATagNotRegisteredUnderListaCadastrosIsNotARecord) {
    Cadastros c;
    // AddChild accepts any tag under the list, but As<TXMLCredor_t> refuses "Fornecedor", and the
    // list of creditors does not count the stray node.
    xmlbinding::TXMLNode* n = c.lista()->AddChild("Fornecedor");
    EXPECT_THROW(n->As<TXMLCredor_t>(), xmlbinding::Error);
    EXPECT_EQ(c.lista()->Get_CredorFornecedorDevedor()->Count(), 0);
}

// What the written files depend on, each shown failing against the schema
// with the validator's own words.
TEST(CadastrosContabeisTest, TheSchemaRejectsWrongOrdersMissingElementsAndBrokenChoices) {
    // Each case holds a name, a builder run on a fresh fixture, and a fragment that must appear in
    // the validator's message. Fragments ending in "This element is not expected" name the refused
    // element. Fragments ending in " )" name the element the validator expected instead.
    const testsupport::RefusedCase<Cadastros> cases[] = {
        {"an agreement's amendment before a contract",
         [](Cadastros& c) {
             termo(c, "TermosAditivosConvenio", &TXMLTermosAditivosConvenio_t::Get_NumeroConvenio);
             contratoInicial(c);
         },
         "}ContratoInicial': This element is not expected"},
        {"a bank account before an application code",
         [](Cadastros& c) {
             domicilioBancario(c);
             codigoAplicacao(c, 110, 0, false, "RECURSOS PROPRIOS");
         },
         "}CodigoAplicacao': This element is not expected"},
        {"OperacaoCadastro first, in declaration order of the re-send form",
         [](Cadastros& c) {
             // OperacaoCadastro becomes the first child because setters append on first touch.
             auto* r = c.add<TXMLInscricaoGenerica_t>("InscricaoGenerica");
             r->Set_OperacaoCadastro("INCLUSAO");
             r->Get_InscricaoGenerica()->Set_Tipo("05");
             r->Get_InscricaoGenerica()->Set_Numero("1");
             r->Set_Nome("CONDOMINIO");
         },
         "}OperacaoCadastro': This element is not expected"},
        {"a creditor without its name",
         [](Cadastros& c) {
             auto* r = c.add<TXMLCredor_t>("CredorFornecedorDevedor");
             r->Get_Identificacao()->Get_CPF()->Set_Tipo("02");
             r->Get_Identificacao()->Get_CPF()->Set_Numero("12345678901");
             r->Set_OperacaoCadastro("INCLUSAO");
         },
         "cadastroscontabeis}Nome )"},
        {"a history without its text",
         [](Cadastros& c) {
             historicoEmpenho(c, false, false);
         },
         "}Historico )"},
        {"both pairs of application codes",
         [](Cadastros& c) {
             codigoAplicacao(c, 264, 1, true, "FUNDEB");
             // Get_Item(0) reaches the record just added, so the second pair can be set on it as
             // well.
             auto* r = c.lista()->Get_CodigoAplicacao()->Get_Item(0);
             r->Set_CodigoAplicacaoFixo(1);
             r->Set_CodigoAplicacaoVariavel(1);
         },
         "}CodigoAplicacaoFixo': This element is not expected"},
        {"two documents in one identification",
         [](Cadastros& c) {
             credor(c, "01", "12345678000199", "PAPELARIA CENTRAL LTDA", false);
             // The CPF is added beside the CNPJ that credor already wrote.
             auto* cpf = c.lista()->Get_CredorFornecedorDevedor()->Get_Item(0)->Get_Identificacao()->Get_CPF();
             cpf->Set_Tipo("02");
             cpf->Set_Numero("1");
         },
         "}CPF': This element is not expected"},
        {"a creditor identified by a generic inscription",
         [](Cadastros& c) {
             auto* r = c.add<TXMLCredor_t>("CredorFornecedorDevedor");
             // The untyped AddChild is used because the creditor's identification offers no typed
             // generic inscription.
             auto* ig = r->Get_Identificacao()->AddChild("gen:InscricaoGenerica");
             ig->SetAttribute("Tipo", "05");
             ig->SetChildText("Numero", "1");
             r->Set_Nome("CONDOMINIO");
             r->Set_OperacaoCadastro("INCLUSAO");
         },
         "}InscricaoGenerica': This element is not expected"},
        {"a document number without its type",
         [](Cadastros& c) {
             auto* r = c.add<TXMLInscricaoGenerica_t>("InscricaoGenerica");
             // Set_Numero alone leaves the Tipo attribute unset.
             r->Get_InscricaoGenerica()->Set_Numero("4711");
             r->Set_Nome("CONDOMINIO");
             r->Set_OperacaoCadastro("INCLUSAO");
         },
         "The attribute 'Tipo' is required but missing"},
        {"a legislation type that is no number",
         [](Cadastros& c) {
             convenioInicial(c);
             // This writes non-numeric text over the typed Tipo that convenioInicial set to 2.
             c.lista()->Get_ConvenioInicial()->Get_Item(0)->Get_Legislacao()->SetAttribute("Tipo", "Lei");
         },
         "'Lei' is not a valid value"},
        {"an agreement without its legislation",
         [](Cadastros& c) {
             convenioInicial(c, false);
         },
         "}Legislacao )"},
    };
    // The factory hands expectRefused a newly constructed fixture with its descriptor already
    // filled.
    testsupport::expectRefused(cases, schema(), [] { return Cadastros(); });
}

// The writer always gives the entity's own bank accounts their application
// code and its own suppliers an address (every part but a refused UF) and a
// supply; only other entities' loaded rows leave blank columns out. The
// schema of a file of own records refuses their absence, the general one
// takes it.
TEST(CadastrosContabeisTest, OwnRecordsMustHaveWhatTheWriterAlwaysWritesForThem) {
    // The own-records schema is stricter than schema() in the parts these cases leave out.
    const fs::path proprios = testsupport::testSchemaProprios("model/monthly/xsd/cadastroscontabeis.xsd");
    // This builds a CPF supplier whose address has every part except UF and the part named by
    // falta. Passing "gen:UF" therefore leaves none of the four parts out.
    auto semUmaParte = [](Cadastros& c, const char* falta) {
        auto* r = c.add<TXMLCredor_t>("CredorFornecedorDevedor");
        r->Get_Identificacao()->Get_CPF()->Set_Tipo("02");
        r->Get_Identificacao()->Get_CPF()->Set_Numero("12345678901");
        r->Set_Nome("JOSE DA SILVA");
        auto* e = r->Get_Endereco();  // without UF
        for (const char* parte : {"gen:Logradouro", "gen:Bairro", "gen:Cidade", "gen:CEP"})
            if (std::string(parte) != falta) e->SetChildText(parte, "Nao definido");
        r->Set_Fornecimento("JOSE DA SILVA");
        r->Set_OperacaoCadastro("INCLUSAO");
    };
    const testsupport::RefusedCase<Cadastros> cases[] = {
        {"a bank account without its application code", [](Cadastros& c) { domicilioBancario(c, false); },
         "}CodigoAplicacao )"},
        {"a supplier without address and supply",
         [](Cadastros& c) { credor(c, "01", "12345678000199", "PAPELARIA CENTRAL LTDA", false); }, "}Endereco )"},
        {"an address without its street", [&](Cadastros& c) { semUmaParte(c, "gen:Logradouro"); }, "}Logradouro )"},
        {"an address without its district", [&](Cadastros& c) { semUmaParte(c, "gen:Bairro"); }, "}Bairro )"},
        {"an address without its city", [&](Cadastros& c) { semUmaParte(c, "gen:Cidade"); }, "}Cidade )"},
        {"an address without its postal code", [&](Cadastros& c) { semUmaParte(c, "gen:CEP"); }, "}CEP )"},
    };
    testsupport::expectRefused(cases, proprios, [] { return Cadastros(); });
    // Every case refused above passes the general schema, which shows that the stricter schema
    // alone refuses these omissions.
    for (const auto& caso : cases) {
        Cadastros c;
        caso.build(c);
        EXPECT_EQ(testsupport::xsdProblems(textOf(c.doc), schema()), "") << caso.name;
    }

    // A refused UF is left out of an own supplier's address (the parts
    // above are written without one).
    Cadastros c;
    domicilioBancario(c);
    // "gen:UF" matches none of the four parts, so all of them are written. Together with a bank
    // account that has its code, the record is complete for the own-records schema.
    semUmaParte(c, "gen:UF");
    EXPECT_EQ(testsupport::xsdProblems(textOf(c.doc), proprios), "") << textOf(c.doc);
}

}  // namespace
