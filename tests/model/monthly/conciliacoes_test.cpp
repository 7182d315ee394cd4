/*
 * Tests that the monthly bank-reconciliation document built through its generated bindings gives
 * the expected text, validates against the schema once saved, and is refused by the schema when
 * built wrongly. The Conciliacoes fixture owns the document and root and fills the descriptor in
 * its constructor. Its conta method appends one account per call, and the items appear in the
 * order the caller lists them. Tests compare textOf output with header() followed by a literal
 * body. Saved files go to a TempDir through saved, and a valid file gives an empty problem string
 * from xsdProblemsOfFile.
 */
#include "model/monthly/REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/salva_xml.h"
#include "platform/win1252.h"
#include "support/testdb.h"
#include "support/documento.h"
#include "support/xsd.h"

using namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A;
using plat::Date;
using plat::Money;
namespace fs = std::filesystem;

namespace {

using testsupport::saved;
using testsupport::textOf;

// The path is computed on the first call only and kept in a function-local static, so the returned
// reference stays valid for the whole run.
const fs::path& schema() {
    static const fs::path p =
        testsupport::testSchema("model/monthly/xsd/conciliacoes.xsd");
    return p;
}

// The writer's start: the descriptor made with AddChild and filled in order.
struct Conciliacoes {
    TXMLDocument doc;
    // This initializer reads doc, so doc must stay declared before root, because members are
    // initialized in declaration order.
    TXMLConciliacoesBancarias_t* root = NewConciliacoesBancarias(doc, "REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A");

    Conciliacoes() {
        // The descriptor is created by name and then viewed as the accounting descriptor. The
        // month is set after fillDescriptor, so MesExercicio follows the five generic elements, as
        // header() expects.
        auto* d = root->AddChild("Descritor")->As<TXMLDescritorContabil_t_gen>();
        testsupport::fillDescriptor(d, "2013", "Conciliações Bancárias Mensais", 5, "3550308", Date{2013, 8, 5});
        d->Set_MesExercicio(12);
    }

    // One account as the writer builds it: the bank account by AddChild, the
    // balances, then the items by AddChild under their kind's tag, kind by kind.
    TXMLConciliacao_t* conta(const char* conta, const char* dv,
                             std::initializer_list<std::pair<const char*, const char*>> itens) {
        // Add appends, so accounts appear in the document in the order conta is called.
        auto* c = root->Get_Conciliacao()->Add();
        auto* banco = c->AddChild("DomicilioBancario")->As<TXMLContaCorrenteBancaria_t_gen>();
        banco->Set_Banco("001");
        banco->Set_Agencia("01234");
        banco->Set_ContaCorrente(conta);
        // An empty dv leaves DVContaCorrente out entirely, as the second account of kDuasContas
        // shows.
        if (*dv) banco->Set_DVContaCorrente(dv);
        // Money formats with two decimals: "1500.5" is written as 1500.50 and "-200" as -200.00.
        c->Set_SaldoBanco(Money::parse("1500.5"));
        c->Set_SaldoContabil(Money::parse("-200"));
        // Each pair becomes one child under its own tag, in list order. The schema wants the kinds
        // in a fixed sequence, so callers must list them in that order.
        for (auto [tag, valor] : itens) {
            auto* item = c->AddChild(tag)->As<TXMLEventoAjuste_t>();
            // The tag in the history text makes each expected item distinguishable in kDuasContas.
            item->Set_Historico(std::string("DOC N.º 000123 - ") + tag);
            item->Set_Data(Date{2013, 12, 30});
            item->Set_Valor(Money::parse(valor));
        }
        return c;
    }
};

const std::string kConciliacoes = testsupport::withBuildHost("http://www.rezere.example/rezere/xml/conciliacoes");

// The default namespace comes from the caller. header() passes it with a trailing blank, while the
// saved-file check in the first test passes it without one.
std::string rootLine(const std::string& conciliacoes) {
    return testsupport::withBuildHost(
        "<ConciliacoesBancarias xmlns=\"" + conciliacoes +
        "\" xmlns:cb=\"http://www.rezere.example/rezere/xml/conciliacoes\""
        " xmlns:gen=\"http://www.rezere.example/rezere/xml/generico\""
        " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:schemaLocation=\"http://www.rezere.example/rezere/xml/conciliacoes"
        " ../conciliacoes/REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A.XSD\">\n");
}

// In memory the default namespace carries its blank.
std::string header() {
    // The result stops after the descriptor without closing the root, so each test appends its own
    // body and the closing tag.
    return "<?xml version=\"1.0\"?>\n" + rootLine(kConciliacoes + " ") +
           "  <Descritor>\n"
           "    <gen:AnoExercicio>2013</gen:AnoExercicio>\n"
           "    <gen:TipoDocumento>Conciliações Bancárias Mensais</gen:TipoDocumento>\n"
           "    <gen:Entidade>5</gen:Entidade>\n"
           "    <gen:Municipio>3550308</gen:Municipio>\n"
           "    <gen:DataCriacaoXML>2013-08-05</gen:DataCriacaoXML>\n"
           "    <gen:MesExercicio>12</gen:MesExercicio>\n"
           "  </Descritor>\n";
}

// Expected body for duasContas. The inputs "-0.5", "0" and "1690" become -0.50, 0.00 and 1690.00.
// The second account has no check digit and no items.
const char* const kDuasContas = R"(  <Conciliacao>
    <DomicilioBancario>
      <gen:Banco>001</gen:Banco>
      <gen:Agencia>01234</gen:Agencia>
      <gen:ContaCorrente>55001</gen:ContaCorrente>
      <gen:DVContaCorrente>7</gen:DVContaCorrente>
    </DomicilioBancario>
    <SaldoBanco>1500.50</SaldoBanco>
    <SaldoContabil>-200.00</SaldoContabil>
    <ValoresCredContabNaoBanco>
      <Historico>DOC N.º 000123 - ValoresCredContabNaoBanco</Historico>
      <Data>2013-12-30</Data>
      <Valor>10.00</Valor>
    </ValoresCredContabNaoBanco>
    <ValoresCredContabNaoBanco>
      <Historico>DOC N.º 000123 - ValoresCredContabNaoBanco</Historico>
      <Data>2013-12-30</Data>
      <Valor>-0.50</Valor>
    </ValoresCredContabNaoBanco>
    <ValoresDebContabNaoBanco>
      <Historico>DOC N.º 000123 - ValoresDebContabNaoBanco</Historico>
      <Data>2013-12-30</Data>
      <Valor>1690.00</Valor>
    </ValoresDebContabNaoBanco>
    <ValoresCredBancoNaoContab>
      <Historico>DOC N.º 000123 - ValoresCredBancoNaoContab</Historico>
      <Data>2013-12-30</Data>
      <Valor>0.00</Valor>
    </ValoresCredBancoNaoContab>
    <ValoresDebBancoNaoContab>
      <Historico>DOC N.º 000123 - ValoresDebBancoNaoContab</Historico>
      <Data>2013-12-30</Data>
      <Valor>1.00</Valor>
    </ValoresDebBancoNaoContab>
  </Conciliacao>
  <Conciliacao>
    <DomicilioBancario>
      <gen:Banco>001</gen:Banco>
      <gen:Agencia>01234</gen:Agencia>
      <gen:ContaCorrente>55002</gen:ContaCorrente>
    </DomicilioBancario>
    <SaldoBanco>1500.50</SaldoBanco>
    <SaldoContabil>-200.00</SaldoContabil>
  </Conciliacao>
</ConciliacoesBancarias>
)";

// The first account has all four kinds in schema order, with the first kind twice. The second has
// no check digit and no items, which covers both optional parts.
void duasContas(Conciliacoes& c) {
    c.conta("55001", "7",
            {{"ValoresCredContabNaoBanco", "10"},
             {"ValoresCredContabNaoBanco", "-0.5"},
             {"ValoresDebContabNaoBanco", "1690"},
             {"ValoresCredBancoNaoContab", "0"},
             {"ValoresDebBancoNaoContab", "1"}});
    c.conta("55002", "", {});
}

TEST(ConciliacoesTest, AccountsWithTheirItemsAreWrittenInOrderAndTheSavedFileValidates) {
    Conciliacoes c;
    duasContas(c);
    EXPECT_EQ(textOf(c.doc), header() + kDuasContas);

    // The file writer drops the blank of the default namespace: then the
    // unprefixed elements are in the reconciliation namespace and validate.
    testsupport::TempDir dir;
    // Only the file's contents are checked, so the name itself does not matter to the test.
    const fs::path file = dir / "REZERE_CONCILIACAO_2013_12_ENT_5.XML";
    // saved returns the text as it was written, which the next line searches for the root line
    // without the blank.
    const std::string text = saved(c.doc, file);
    EXPECT_NE(text.find("\n" + rootLine(kConciliacoes)), std::string::npos) << text;
    EXPECT_EQ(testsupport::xsdProblemsOfFile(file, schema()), "");
    // Before that fix-up the same text does not.
    EXPECT_NE(testsupport::xsdProblems(textOf(c.doc), schema()), "");
}

TEST(ConciliacoesTest, AMonthWithoutAccountsCarriesTheNegativeDeclaration) {
    Conciliacoes c;
    // The declaration stands in place of any account, so the list stays empty.
    c.root->Set_DeclaracaoNegativa("Nenhum dado a declarar");
    EXPECT_EQ(c.root->Get_Conciliacao()->Count(), 0);
    EXPECT_EQ(textOf(c.doc), header() +
                                 "  <DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>\n"
                                 "</ConciliacoesBancarias>\n");
    testsupport::TempDir dir;
    const fs::path file = dir / "REZERE_CONCILIACAO_2013_12_ENT_5.XML";
    saved(c.doc, file);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(file, schema()), "");
}

// Each adjustment list counts only its own tag, whatever the order of the
// items among the account's other children.
TEST(ConciliacoesTest, AdjustmentListsCountTheirOwnTagOnly) {
    Conciliacoes c;
    auto* conta = c.conta("55001", "7",
                          {{"ValoresCredContabNaoBanco", "1"},
                           {"ValoresDebContabNaoBanco", "2"},
                           {"ValoresCredContabNaoBanco", "3"}});
    // Items of one kind are counted even with an item of another kind between them.
    EXPECT_EQ(conta->Get_ValoresCredContabNaoBanco()->Count(), 2);
    EXPECT_EQ(conta->Get_ValoresDebContabNaoBanco()->Count(), 1);
    EXPECT_EQ(conta->Get_ValoresCredBancoNaoContab()->Count(), 0);
    EXPECT_EQ(conta->Get_ValoresDebBancoNaoContab()->Count(), 0);
    // Index 1 is the second credit item, whose "3" is written as 3.00, even though the debit item
    // comes between the two.
    EXPECT_EQ(conta->Get_ValoresCredContabNaoBanco()->Get_Item(1)->Get_Valor(), "3.00");
    EXPECT_EQ(conta->Get_ValoresDebContabNaoBanco()->Get_Item(0)->Get_Valor(), "2.00");
    // An item made by the list is the same kind of object as one made by name.
    auto* viaLista = conta->Get_ValoresDebBancoNaoContab()->Add();
    viaLista->Set_Valor("4.00");
    EXPECT_EQ(conta->ChildNodes()[conta->ChildNodes().Count() - 1]->NodeName(), "ValoresDebBancoNaoContab");
    EXPECT_EQ(conta->Get_ValoresDebBancoNaoContab()->Count(), 1);
    // Setting a balance again replaces it.
    conta->Set_SaldoBanco(Money::parse("99.9"));
    EXPECT_EQ(conta->Get_SaldoBanco(), "99.90");
    // Counts the children named SaldoBanco by hand; two would mean the setter appended instead of
    // replacing.
    int saldos = 0;
    for (int i = 0; i < conta->ChildNodes().Count(); ++i) saldos += conta->ChildNodes()[i]->NodeName() == "SaldoBanco";
    EXPECT_EQ(saldos, 1);
    // The account made by the getter and the one made by name are one element.
    EXPECT_EQ(conta->Get_DomicilioBancario(), conta->ChildNodes()["DomicilioBancario"]);
}

// The order children take when first touched: PrimeiroToqueTest (xmlbinding_test.cpp).
TEST(ConciliacoesTest, TheDescriptorIsTheDerivedClassGenericPartFirst) {
    TXMLDocument doc;
    auto* root = NewConciliacoesBancarias(doc, "X");
    // On a fresh root the getter creates the descriptor, and only the month is set.
    root->Get_Descritor()->Set_MesExercicio(1);
    // The descriptor is the derived class: the generic part first, then the month.
    auto* d = root->Get_Descritor();
    // The object also answers to the generic descriptor's type information.
    EXPECT_TRUE(d->Supports(TXMLDescritor_t_gen::Info()));
    // allElements includes the inherited elements: six in all, AnoExercicio first and MesExercicio
    // last.
    const auto elements = TXMLDescritorContabil_t_gen::Info().allElements();
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_STREQ(elements.front()->name, "gen:AnoExercicio");
    EXPECT_STREQ(elements.back()->name, "gen:MesExercicio");
    EXPECT_EQ(d->Get_MesExercicio(), 1);
}

TEST(ConciliacoesTest, TheSchemaRejectsWrongOrdersMissingElementsAndTheDeclarationWithAccounts) {
    // Each case gives a description, a change made to a fresh fixture, and a fragment the schema
    // error must contain.
    const testsupport::RefusedCase<Conciliacoes> cases[] = {
        {"an item of kind 1 after one of kind 2",
         [](Conciliacoes& c) {
             // A second-kind item listed before a first-kind one reproduces the wrong sequence.
             c.conta("1", "", {{"ValoresDebContabNaoBanco", "1"}, {"ValoresCredContabNaoBanco", "1"}});
         },
         "}ValoresCredContabNaoBanco': This element is not expected"},
        {"the balances before the bank account",
         [](Conciliacoes& c) {
             // The balances are touched before the bank account, and the expected error shows the
             // balances are then written first.
             auto* conta = c.root->Get_Conciliacao()->Add();
             conta->Set_SaldoBanco("1.00");
             conta->Set_SaldoContabil("1.00");
             conta->Get_DomicilioBancario()->Set_Banco("001");
             conta->Get_DomicilioBancario()->Set_Agencia("1");
             conta->Get_DomicilioBancario()->Set_ContaCorrente("1");
         },
         "}SaldoBanco': This element is not expected"},
        {"an account without its book balance",
         [](Conciliacoes& c) {
             // Only the bank balance is set, so the expected error names the missing
             // SaldoContabil.
             auto* conta = c.root->Get_Conciliacao()->Add();
             conta->Get_DomicilioBancario()->Set_Banco("001");
             conta->Get_DomicilioBancario()->Set_Agencia("1");
             conta->Get_DomicilioBancario()->Set_ContaCorrente("1");
             conta->Set_SaldoBanco("1.00");
         },
         "}SaldoContabil )"},
        {"a bank account without its account number",
         [](Conciliacoes& c) {
             auto* conta = c.root->Get_Conciliacao()->Add();
             conta->Get_DomicilioBancario()->Set_Banco("001");
             conta->Get_DomicilioBancario()->Set_Agencia("1");
             // ContaCorrente is never set, so the bank account lacks its required number.
             conta->Set_SaldoBanco("1.00");
             conta->Set_SaldoContabil("1.00");
         },
         "}ContaCorrente )"},
        {"the negative declaration together with an account",
         [](Conciliacoes& c) {
             // The declaration and an account together break the schema's choice between them.
             c.root->Set_DeclaracaoNegativa("Nenhum dado a declarar");
             c.conta("1", "", {});
         },
         "}Conciliacao': This element is not expected"},
        {"neither declaration nor account",
         [](Conciliacoes&) {},
         "}ConciliacoesBancarias': Missing child element(s)"},
        {"a date in the local form",
         [](Conciliacoes& c) {
             auto* conta = c.conta("1", "", {{"ValoresDebBancoNaoContab", "1"}});
             // The string overload bypasses Date, so the value is stored exactly as given.
             conta->Get_ValoresDebBancoNaoContab()->Get_Item(0)->Set_Data("30/12/2013");
         },
         "'30/12/2013' is not a valid value"},
    };
    testsupport::TempDir dir;
    // The factory gives each case its own fixture. The cases share one file path in the temporary
    // directory.
    testsupport::expectRefused(cases, schema(), [] { return Conciliacoes(); }, dir / "c.XML");
}

}  // namespace
