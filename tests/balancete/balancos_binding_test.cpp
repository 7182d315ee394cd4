/*
 * Checks the generated Balancos binding by building a document through its typed getters and
 * setters, then comparing the serialized XML with literal text and validating the saved file
 * against the test schema. The Balancos fixture owns the document and root, and fills the
 * descriptor in its constructor. Its bloco method appends one entity block from a Totais table of
 * decimal strings. Further tests show that children are appended in the order they are first
 * touched, that repeated getters return the same node, that value elements carry no prefix, and
 * which malformed documents the schema refuses.
 */
#include "balancete/REZERE_BALANCOS_2009_A.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/salva_xml.h"
#include "platform/win1252.h"
#include "support/testdb.h"
#include "support/documento.h"
#include "support/xsd.h"

using namespace REZERE_BALANCOS_2009_A;
using plat::Date;
using plat::Money;
namespace fs = std::filesystem;

namespace {

using testsupport::saved;
using testsupport::textOf;

// The function-local static resolves the schema path on the first call; every test after that
// reuses it.
const fs::path& schema() {
    static const fs::path p = testsupport::testSchema("balancete/xsd/balancos.xsd");
    return p;
}

// Holds one entity's amounts as decimal text. The index within each array matches the setter order
// in bloco, which is also the element order in kBlocos.
struct Totais {
    int entidadeCtb;
    const char* orcamentario[4];
    const char* financeiro[6];
    const char* patrimonial[4];
    const char* variacoes[3];
};

// The Balancos writer's calls: the descriptor through Get_Descritor, then per
// entity a block, its code and the statements value by value through the
// statement getters.
struct Balancos {
    TXMLDocument doc;
    // A default member initializer runs before the constructor body, so root already exists when
    // the constructor fills Get_Descritor().
    TXMLBalancosType* root = NewBalancos(doc, "REZERE_BALANCOS_2014_A");

    explicit Balancos(const char* tipo = "Dados de Balanços Isolados") {
        testsupport::fillDescriptor(root->Get_Descritor(), 2014, tipo, 5, "6291", Date{2014, 3, 10});
        // Set after fillDescriptor, so AnoReferencia comes last in Descritor. Its value is 2013,
        // while the exercise year passed above is 2014, as kDescritor shows.
        root->Get_Descritor()->Set_AnoReferencia(2013);
    }

    void bloco(const Totais& t) {
        auto* b = root->Get_BalancosEntidade()->Add();
        b->Set_EntidadeCtb(t.entidadeCtb);
        // The expected text shows parsed amounts rendered with two decimals. For example,
        // "987654.321" becomes 987654.32, "1000000.005" becomes 1000000.01, and "1500" becomes
        // 1500.00.
        auto m = [](const char* v) { return Money::parse(v); };
        b->Get_BalancoOrcamentario()->Set_ReceitaPrevistaAtualizada(m(t.orcamentario[0]));
        b->Get_BalancoOrcamentario()->Set_TotalReceitaArrecadada(m(t.orcamentario[1]));
        b->Get_BalancoOrcamentario()->Set_DotacaoAtualizada(m(t.orcamentario[2]));
        b->Get_BalancoOrcamentario()->Set_TotalDespesaEmpenhada(m(t.orcamentario[3]));
        b->Get_BalancoFinanceiro()->Set_SaldoExercAnterior(m(t.financeiro[0]));
        b->Get_BalancoFinanceiro()->Set_TotalReceitaOrcamentaria(m(t.financeiro[1]));
        b->Get_BalancoFinanceiro()->Set_TotalReceitaExtraOrcamentaria(m(t.financeiro[2]));
        b->Get_BalancoFinanceiro()->Set_TotalDespesaOrcamentaria(m(t.financeiro[3]));
        b->Get_BalancoFinanceiro()->Set_TotalDespesaExtraOrcamentaria(m(t.financeiro[4]));
        b->Get_BalancoFinanceiro()->Set_SaldoExercAtual(m(t.financeiro[5]));
        b->Get_BalancoPatrimonial()->Set_TotalAtivoFinanceiro(m(t.patrimonial[0]));
        b->Get_BalancoPatrimonial()->Set_TotalAtivoPermanente(m(t.patrimonial[1]));
        b->Get_BalancoPatrimonial()->Set_TotalPassivoFinanceiro(m(t.patrimonial[2]));
        b->Get_BalancoPatrimonial()->Set_TotalPassivoPermanente(m(t.patrimonial[3]));
        b->Get_DemVariacoesPatrimoniais()->Set_TotalVariacoesAtivas(m(t.variacoes[0]));
        b->Get_DemVariacoesPatrimoniais()->Set_TotalVariacoesPassivas(m(t.variacoes[1]));
        b->Get_DemVariacoesPatrimoniais()->Set_ResultadoEconomico(m(t.variacoes[2]));
    }
};

// Mixes extra decimals, a negative opening balance and bare integers to exercise formatting.
// ResultadoEconomico is 987654.32 − 900000 = 87654.32.
const Totais kPrefeitura = {5,
                            {"1000000", "987654.321", "1000000.005", "0"},
                            {"-1234.56", "987654.32", "1500", "900000", "1400", "87419.76"},
                            {"150000.5", "2000000", "1200", "0"},
                            {"987654.32", "900000", "87654.32"}};
// Every amount is zero and the entity code is 0. The expected text shows each zero written as
// "0.00".
const Totais kCamara = {0, {"0", "0", "0", "0"}, {"0", "0", "0", "0", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0"}};

// Used both as the default namespace in the root line and as the NamespaceURI expected of prefixed
// nodes.
const std::string kBalancos = testsupport::withBuildHost("http://www.rezere.example/rezere/xml/balancos");

// Takes the default namespace as a parameter so one helper can produce both forms. Before saving,
// the caller passes it with a trailing blank; after saving, without one.
std::string rootLine(const std::string& balancos) {
    return testsupport::withBuildHost(
        "<bal:Balancos xmlns=\"" + balancos +
        "\" xmlns:gen=\"http://www.rezere.example/rezere/xml/generico\""
        " xmlns:bal=\"http://www.rezere.example/rezere/xml/balancos\""
        " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:schemaLocation=\"http://www.rezere.example/rezere/xml/balancos"
        " ../balancos/REZERE_BALANCOS_2014_A.XSD\">\n");
}

const char* const kDescritor = R"(  <Descritor>
    <gen:AnoExercicio>2014</gen:AnoExercicio>
    <gen:TipoDocumento>Dados de Balanços Isolados</gen:TipoDocumento>
    <gen:Entidade>5</gen:Entidade>
    <gen:Municipio>6291</gen:Municipio>
    <gen:DataCriacaoXML>2014-03-10</gen:DataCriacaoXML>
    <gen:AnoReferencia>2013</gen:AnoReferencia>
  </Descritor>
)";

const char* const kBlocos = R"(  <bal:BalancosEntidade>
    <EntidadeCtb>5</EntidadeCtb>
    <bal:BalancoOrcamentario>
      <ReceitaPrevistaAtualizada>1000000.00</ReceitaPrevistaAtualizada>
      <TotalReceitaArrecadada>987654.32</TotalReceitaArrecadada>
      <DotacaoAtualizada>1000000.01</DotacaoAtualizada>
      <TotalDespesaEmpenhada>0.00</TotalDespesaEmpenhada>
    </bal:BalancoOrcamentario>
    <bal:BalancoFinanceiro>
      <SaldoExercAnterior>-1234.56</SaldoExercAnterior>
      <TotalReceitaOrcamentaria>987654.32</TotalReceitaOrcamentaria>
      <TotalReceitaExtraOrcamentaria>1500.00</TotalReceitaExtraOrcamentaria>
      <TotalDespesaOrcamentaria>900000.00</TotalDespesaOrcamentaria>
      <TotalDespesaExtraOrcamentaria>1400.00</TotalDespesaExtraOrcamentaria>
      <SaldoExercAtual>87419.76</SaldoExercAtual>
    </bal:BalancoFinanceiro>
    <bal:BalancoPatrimonial>
      <TotalAtivoFinanceiro>150000.50</TotalAtivoFinanceiro>
      <TotalAtivoPermanente>2000000.00</TotalAtivoPermanente>
      <TotalPassivoFinanceiro>1200.00</TotalPassivoFinanceiro>
      <TotalPassivoPermanente>0.00</TotalPassivoPermanente>
    </bal:BalancoPatrimonial>
    <bal:DemVariacoesPatrimoniais>
      <TotalVariacoesAtivas>987654.32</TotalVariacoesAtivas>
      <TotalVariacoesPassivas>900000.00</TotalVariacoesPassivas>
      <ResultadoEconomico>87654.32</ResultadoEconomico>
    </bal:DemVariacoesPatrimoniais>
  </bal:BalancosEntidade>
  <bal:BalancosEntidade>
    <EntidadeCtb>0</EntidadeCtb>
    <bal:BalancoOrcamentario>
      <ReceitaPrevistaAtualizada>0.00</ReceitaPrevistaAtualizada>
      <TotalReceitaArrecadada>0.00</TotalReceitaArrecadada>
      <DotacaoAtualizada>0.00</DotacaoAtualizada>
      <TotalDespesaEmpenhada>0.00</TotalDespesaEmpenhada>
    </bal:BalancoOrcamentario>
    <bal:BalancoFinanceiro>
      <SaldoExercAnterior>0.00</SaldoExercAnterior>
      <TotalReceitaOrcamentaria>0.00</TotalReceitaOrcamentaria>
      <TotalReceitaExtraOrcamentaria>0.00</TotalReceitaExtraOrcamentaria>
      <TotalDespesaOrcamentaria>0.00</TotalDespesaOrcamentaria>
      <TotalDespesaExtraOrcamentaria>0.00</TotalDespesaExtraOrcamentaria>
      <SaldoExercAtual>0.00</SaldoExercAtual>
    </bal:BalancoFinanceiro>
    <bal:BalancoPatrimonial>
      <TotalAtivoFinanceiro>0.00</TotalAtivoFinanceiro>
      <TotalAtivoPermanente>0.00</TotalAtivoPermanente>
      <TotalPassivoFinanceiro>0.00</TotalPassivoFinanceiro>
      <TotalPassivoPermanente>0.00</TotalPassivoPermanente>
    </bal:BalancoPatrimonial>
    <bal:DemVariacoesPatrimoniais>
      <TotalVariacoesAtivas>0.00</TotalVariacoesAtivas>
      <TotalVariacoesPassivas>0.00</TotalVariacoesPassivas>
      <ResultadoEconomico>0.00</ResultadoEconomico>
    </bal:DemVariacoesPatrimoniais>
  </bal:BalancosEntidade>
</bal:Balancos>
)";

// One test covers the whole pipeline: unsaved text, saved text, and schema validation of both.
TEST(BalancosBindingTest, TheWritersCallsGiveTheStatementsWithUnprefixedValues) {
    Balancos b;
    b.bloco(kPrefeitura);
    b.bloco(kCamara);
    const std::string balancos = kBalancos;
    // The unsaved serialization is the XML declaration, then the root line whose default namespace
    // ends in a blank, then the descriptor and both blocks.
    EXPECT_EQ(textOf(b.doc), "<?xml version=\"1.0\"?>\n" + rootLine(balancos + " ") + kDescritor + kBlocos);

    // Saved: the blank after the default namespace is gone, nothing else
    // changes, and the file validates (the unprefixed values belong to the
    // default namespace, the same as bal:).
    testsupport::TempDir dir;
    // The file name follows the REZERE_BALANCO_ISOLADO_<year> pattern, using the reference year
    // 2013.
    const fs::path file = dir / "REZERE_BALANCO_ISOLADO_2013.XML";
    const std::string text = saved(b.doc, file);
    const std::string body = rootLine(balancos) + kDescritor + kBlocos;
    // Only the tail of the saved text is compared, so whatever the save writes before the root
    // line does not matter.
    EXPECT_EQ(text.substr(text.size() - body.size()), body);
    // No value element redeclares an empty default namespace in the saved file.
    EXPECT_EQ(text.find("xmlns=\"\""), std::string::npos);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(file, schema()), "");
    // Before that fix-up the default namespace is another one and nothing validates.
    EXPECT_NE(testsupport::xsdProblems(textOf(b.doc), schema()), "");
}

// The second Get_Descritor call comes after the block Add on purpose: the node then lands second,
// showing that order follows first access rather than schema order.
TEST(BalancosBindingTest, AFreshRootGetsItsChildrenInTheOrderTouched) {
    TXMLDocument doc;
    auto* root = NewBalancos(doc, "REZERE_BALANCOS_2014_A");
    EXPECT_EQ(root->NodeName(), "bal:Balancos");
    EXPECT_FALSE(root->HasChildNodes());
    auto* primeiro = root->Get_BalancosEntidade()->Add();
    root->Get_Descritor();
    ASSERT_EQ(root->ChildNodes().Count(), 2);
    EXPECT_EQ(root->ChildNodes()[0], primeiro);
    EXPECT_EQ(root->ChildNodes()[1]->NodeName(), "Descritor");
}

// Covers three things: the list getter is cached, Add appends in order, and statement nodes carry
// the bal: prefix and kBalancos namespace.
TEST(BalancosBindingTest, BlocksAndStatementsAreTypedByTheirLocalNames) {
    Balancos b;
    auto* lista = b.root->Get_BalancosEntidade();
    EXPECT_EQ(lista, b.root->Get_BalancosEntidade());
    auto* um = lista->Add();
    auto* dois = lista->Add();
    EXPECT_EQ(lista->Count(), 2);
    EXPECT_EQ(lista->Get_Item(1), dois);
    EXPECT_EQ(dois->NodeName(), "bal:BalancosEntidade");

    auto* orc = um->Get_BalancoOrcamentario();
    EXPECT_EQ(orc->NodeName(), "bal:BalancoOrcamentario");
    EXPECT_EQ(orc->NamespaceURI(), kBalancos);
    EXPECT_EQ(um->Get_BalancoOrcamentario(), orc);
    // Calling Get_BalancoOrcamentario twice still leaves exactly one child.
    EXPECT_EQ(um->ChildNodes().Count(), 1);
    // Made by name, a statement has its class all the same.
    EXPECT_TRUE(dois->AddChild("bal:DemVariacoesPatrimoniais")->Supports(TXMLDemVariacoesPatrimoniaisType::Info()));
    // The node made by AddChild is the same one the typed getter returns afterwards.
    EXPECT_EQ(dois->Get_DemVariacoesPatrimoniais(), dois->ChildNodes()[0]);
}

TEST(BalancosBindingTest, StatementValuesAreOneUnprefixedElementEach) {
    Balancos b;
    auto* bloco = b.root->Get_BalancosEntidade()->Add();
    bloco->Set_EntidadeCtb(5);
    auto* orc = bloco->Get_BalancoOrcamentario();
    orc->Set_ReceitaPrevistaAtualizada(Money::parse("1"));
    // The second set overwrites the first value in place, so the child count stays at one.
    orc->Set_ReceitaPrevistaAtualizada(Money::parse("-1234.56"));
    ASSERT_EQ(orc->ChildNodes().Count(), 1);
    xmlbinding::TXMLNode* valor = orc->ChildNodes()[0];
    EXPECT_EQ(valor->NodeName(), "ReceitaPrevistaAtualizada");
    EXPECT_EQ(valor->Prefix(), "");
    // In memory the value node has neither a prefix nor a namespace URI. It only joins the default
    // namespace once the document is serialized.
    EXPECT_EQ(valor->NamespaceURI(), "");
    EXPECT_EQ(orc->Get_ReceitaPrevistaAtualizada(), "-1234.56");
    EXPECT_EQ(orc->Get_DotacaoAtualizada(), "");  // read before set: made empty, at the end
    EXPECT_EQ(orc->ChildNodes().Count(), 2);

    // A writer driven by tags reaches the same elements.
    SetValue(*orc, "TotalDespesaEmpenhada", Money(7));
    // Money(7) is written as "7.00", in the same two-decimal form as parsed amounts.
    EXPECT_EQ(orc->Get_TotalDespesaEmpenhada(), "7.00");
    EXPECT_EQ(GetValue(*orc, "ReceitaPrevistaAtualizada"), "-1234.56");
    // The layer's generic setter would give the statement's prefix instead.
    bloco->Get_BalancoFinanceiro()->SetChildText("SaldoExercAtual", "1.00");
    EXPECT_EQ(bloco->Get_BalancoFinanceiro()->ChildNodes()[0]->NodeName(), "bal:SaldoExercAtual");
    EXPECT_EQ(bloco->Get_BalancoFinanceiro()->Get_SaldoExercAtual(), "1.00");  // found, not doubled
    EXPECT_EQ(bloco->Get_BalancoFinanceiro()->ChildNodes().Count(), 1);

    EXPECT_EQ(bloco->Get_EntidadeCtb(), 5);
    EXPECT_EQ(b.root->Get_Descritor()->Get_AnoExercicio(), 2014);
    // Each element descriptor of the financial statement is declared as an Amount.
    for (const auto* d : TXMLBalancoFinanceiroType::Info().allElements())
        EXPECT_EQ(d->kind, xmlbinding::ValueKind::Amount) << d->name;
}

// Every value of the four statements of a block as "0.00", in declaration
// order, but `skip`.
void zeros(TXMLBalancosEntidadeType* bloco, std::string_view skip = {}) {
    // Each Get_ call creates its statement if it is missing, so a fresh block gets the four
    // statements in schema order.
    for (TXMLNode* statement : {static_cast<TXMLNode*>(bloco->Get_BalancoOrcamentario()),
                                static_cast<TXMLNode*>(bloco->Get_BalancoFinanceiro()),
                                static_cast<TXMLNode*>(bloco->Get_BalancoPatrimonial()),
                                static_cast<TXMLNode*>(bloco->Get_DemVariacoesPatrimoniais())})
        for (const auto* d : statement->ClassType().allElements())
            if (d->name != skip) SetValue(*statement, d->name, "0.00");
}

// Each case starts from a fresh Balancos, applies its lambda, saves, and expects the schema's
// complaint to contain the given fragment.
TEST(BalancosBindingTest, TheSchemaRejectsWrongOrdersMissingElementsAndBadTotals) {
    const testsupport::RefusedCase<Balancos> cases[] = {
        {"the financial statement before the budget one",
         [](Balancos& b) {
             b.bloco(kCamara);
             auto* bloco = b.root->Get_BalancosEntidade()->Add();
             bloco->Set_EntidadeCtb(1);
             // The financial statement is created before the budget statement, so it comes first
             // in this block, and the first block (kCamara) is valid.
             bloco->Get_BalancoFinanceiro();
         },
         "}BalancoFinanceiro': This element is not expected"},
        {"a value out of its place",
         [](Balancos& b) {
             auto* bloco = b.root->Get_BalancosEntidade()->Add();
             bloco->Set_EntidadeCtb(1);
             // TotalReceitaArrecadada becomes the first child. When zeros later appends
             // ReceitaPrevistaAtualizada, it lands after it, out of order.
             bloco->Get_BalancoOrcamentario()->Set_TotalReceitaArrecadada("0.00");
             // zeros finds the existing TotalReceitaArrecadada instead of adding a second one, and
             // appends the other values behind it.
             zeros(bloco);
         },
         "}TotalReceitaArrecadada': This element is not expected"},
        {"a block without its entity code",
         [](Balancos& b) { zeros(b.root->Get_BalancosEntidade()->Add()); },
         "balancos}EntidadeCtb )"},
        {"a statement short of its last value",
         [](Balancos& b) {
             auto* bloco = b.root->Get_BalancosEntidade()->Add();
             bloco->Set_EntidadeCtb(1);
             // ResultadoEconomico is the last value of the last statement, so the schema reports
             // it as missing.
             zeros(bloco, "ResultadoEconomico");
         },
         "}ResultadoEconomico )"},
        {"a total formatted with thousands separators",
         [](Balancos& b) {
             b.bloco(kPrefeitura);
             // Passes the amount as text instead of going through Money::parse, so the
             // thousands-separated form reaches the document.
             b.root->Get_BalancosEntidade()->Get_Item(0)->Get_BalancoPatrimonial()->Set_TotalAtivoFinanceiro("150.000,50");
         },
         "The value '150.000.50' is not accepted"},
        {"no entity block",
         [](Balancos&) {},
         "}Balancos': Missing child element(s)"},
    };
    testsupport::TempDir dir;
    // The factory gives each case its own Balancos, and every case is saved to the same path
    // inside the temporary directory.
    testsupport::expectRefused(cases, schema(), [] { return Balancos(); }, dir / "b.XML");
}

}  // namespace
