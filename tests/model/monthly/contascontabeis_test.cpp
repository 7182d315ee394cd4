/*
 * Tests the monthly trial-balance document: the Balancete fixture fills the descriptor through
 * repeated Get_Descritor calls and adds one movement item per Row. Each item gets its code child
 * and then its movement child, added by name. Tests check the exact text and its validity in
 * memory, the typed access given by the registrations, and saving with SALVA_XML. That save
 * renames the root for the closing months 13 and 14, which each have their own schema. The schema
 * must also refuse items in the wrong order, values outside their ranges and missing required
 * elements.
 */
#include "model/monthly/UContasContabeis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/salva_xml.h"
#include "platform/win1252.h"
#include "support/testdb.h"
#include "support/documento.h"
#include "support/xsd.h"

using namespace UContasContabeis;
using plat::Date;
using plat::Money;
namespace fs = std::filesystem;

namespace {

using testsupport::saved;
using testsupport::textOf;

// An empty suffix selects the month schema, and "_13" or "_14" selects a closing period's schema.
fs::path schema(const std::string& suffix = "") {
    return testsupport::testSchema("model/monthly/xsd/contascontabeis" + suffix + ".xsd");
}

// Amounts are decimal strings that Money::parse reads, and the two nature fields hold "D" or "C".
struct Row {
    const char* conta;
    int entidade;
    const char* saldoInicial;
    const char* natInicial;
    const char* credito;
    const char* debito;
    const char* saldoFinal;
    const char* natFinal;
};

// The trial-balance writer's calls, in its order: a fresh Get_Descritor for
// each descriptor value, then per row Add and the two children by AddChild.
struct Balancete {
    TXMLDocument doc;
    TXMLBalanceteContabilGeral_t* root;

    explicit Balancete(int mes, const std::string& tipo = "BALANCETE-ISOLADO-CONTA-CONTABIL") {
        // Only months 13 and 14 put the month into the base name: 13 gives
        // REZERE_CONTASCONTABEIS_13_2013_A, while 5 gives REZERE_CONTASCONTABEIS_2013_A.
        const std::string base = mes == 13 || mes == 14
                                     ? "REZERE_CONTASCONTABEIS_" + std::to_string(mes) + "_2013_A"
                                     : "REZERE_CONTASCONTABEIS_2013_A";
        root = NewBalanceteContabilGeral(doc, base);
        // Each call returns the same descriptor element, so these six calls fill one element in
        // schema order.
        root->Get_Descritor()->Set_AnoExercicio("2013");
        root->Get_Descritor()->Set_TipoDocumento(tipo);
        root->Get_Descritor()->Set_Entidade(3);
        root->Get_Descritor()->Set_Municipio("3550308");
        root->Get_Descritor()->Set_DataCriacaoXML(Date{2014, 1, 10});
        root->Get_Descritor()->Set_MesExercicio(mes);
    }

    void add(const Row& r) {
        // The code child is added before the movement child, which is the order the schema
        // requires.
        TXMLMovimentoMensal_t* item = root->Get_MovimentoMensal()->Add();
        auto* codigo = item->AddChild("CodigoContabil")->As<TXMLCodigoContabil_t>();
        codigo->Set_ContaContabil(r.conta);
        codigo->Set_EntidadeCtb(r.entidade);
        auto* mov = item->AddChild("MovimentoContabil")->As<TXMLMovimentoContabil_t>();
        // Money rounds to two decimals, so the first row's debit "1234.567" is written as 1234.57.
        mov->Set_SaldoInicial(Money::parse(r.saldoInicial));
        mov->Set_NatInicial(r.natInicial);
        mov->Set_MovimentoCredito(Money::parse(r.credito));
        mov->Set_MovimentoDebito(Money::parse(r.debito));
        mov->Set_SaldoFinal(Money::parse(r.saldoFinal));
        mov->Set_NatFinal(r.natFinal);
    }
};

// This must make the same base-name choice as the Balancete constructor. The text ends after the
// descriptor, so callers append the items and the closing tag.
std::string header(int mes, const std::string& tipo = "BALANCETE-ISOLADO-CONTA-CONTABIL") {
    const std::string base = mes == 13 || mes == 14 ? "REZERE_CONTASCONTABEIS_" + std::to_string(mes) + "_2013_A"
                                                    : "REZERE_CONTASCONTABEIS_2013_A";
    return testsupport::withBuildHost(
               "<?xml version=\"1.0\"?>\n"
               "<BalanceteContabilGeral xmlns=\"http://www.rezere.example/rezere/xml/dadoscontabeis\""
               " xmlns:aux=\"http://www.rezere.example/rezere/xml/auxiliar\""
               " xmlns:cadc=\"http://www.rezere.example/rezere/xml/cadcontabeis\""
               " xmlns:gen=\"http://www.rezere.example/rezere/xml/generico\""
               " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
               " xsi:schemaLocation=\"http://www.rezere.example/rezere/xml/dadoscontabeis ../dadoscontabeis/") +
           base + ".XSD\">\n"
           "  <Descritor>\n"
           "    <gen:AnoExercicio>2013</gen:AnoExercicio>\n"
           "    <gen:TipoDocumento>" + tipo + "</gen:TipoDocumento>\n"
           "    <gen:Entidade>3</gen:Entidade>\n"
           "    <gen:Municipio>3550308</gen:Municipio>\n"
           "    <gen:DataCriacaoXML>2014-01-10</gen:DataCriacaoXML>\n"
           "    <gen:MesExercicio>" + std::to_string(mes) + "</gen:MesExercicio>\n"
           "  </Descritor>\n";
}

// The first row has a three-decimal debit that exercises rounding. The second has entity 0 and
// zero amounts.
const Row kRows[] = {
    {"111110100", 3, "150.5", "D", "20", "1234.567", "1365.07", "D"},
    {"218810000", 0, "0", "C", "99.99", "0", "99.99", "C"},
};

const char* const kItems = R"(  <MovimentoMensal>
    <CodigoContabil>
      <ContaContabil>111110100</ContaContabil>
      <EntidadeCtb>3</EntidadeCtb>
    </CodigoContabil>
    <MovimentoContabil>
      <SaldoInicial>150.50</SaldoInicial>
      <NatInicial>D</NatInicial>
      <MovimentoCredito>20.00</MovimentoCredito>
      <MovimentoDebito>1234.57</MovimentoDebito>
      <SaldoFinal>1365.07</SaldoFinal>
      <NatFinal>D</NatFinal>
    </MovimentoContabil>
  </MovimentoMensal>
  <MovimentoMensal>
    <CodigoContabil>
      <ContaContabil>218810000</ContaContabil>
      <EntidadeCtb>0</EntidadeCtb>
    </CodigoContabil>
    <MovimentoContabil>
      <SaldoInicial>0.00</SaldoInicial>
      <NatInicial>C</NatInicial>
      <MovimentoCredito>99.99</MovimentoCredito>
      <MovimentoDebito>0.00</MovimentoDebito>
      <SaldoFinal>99.99</SaldoFinal>
      <NatFinal>C</NatFinal>
    </MovimentoContabil>
  </MovimentoMensal>
)";

TEST(ContasContabeisTest, TheWritersCallsGiveTheDocumentInDeclarationOrder) {
    Balancete b(5);
    for (const Row& r : kRows) b.add(r);
    const std::string text = textOf(b.doc);
    EXPECT_EQ(text, header(5) + kItems + "</BalanceteContabilGeral>\n");
    // This text validates as it is held in memory, with no save step.
    EXPECT_EQ(testsupport::xsdProblems(text, schema()), "");
    EXPECT_EQ(b.root->Get_MovimentoMensal()->Count(), 2);
    // Each item holds exactly its two children, the code first.
    for (int i = 0; i < 2; ++i) {
        auto* item = b.root->Get_MovimentoMensal()->Get_Item(i);
        // Exactly two children: a getter or setter that added a stray element would fail here.
        ASSERT_EQ(item->ChildNodes().Count(), 2);
        EXPECT_EQ(item->ChildNodes()[0]->NodeName(), "CodigoContabil");
        EXPECT_EQ(item->Get_CodigoContabil()->Get_ContaContabil(), kRows[i].conta);
        EXPECT_EQ(item->Get_MovimentoContabil()->Get_NatFinal(), kRows[i].natFinal);
    }
}

TEST(ContasContabeisTest, AMonthWithoutRowsHoldsTheDescriptorOnly) {
    Balancete b(1);
    EXPECT_EQ(b.root->Get_MovimentoMensal()->Count(), 0);
    const std::string text = textOf(b.doc);
    // No rows means no MovimentoMensal at all; the descriptor alone still validates.
    EXPECT_EQ(text, header(1) + "</BalanceteContabilGeral>\n");
    EXPECT_EQ(testsupport::xsdProblems(text, schema()), "");
}

TEST(ContasContabeisTest, TheDescriptorIsOneElementFilledInPlace) {
    Balancete b(2);
    EXPECT_EQ(b.root->Get_Descritor(), b.root->Get_Descritor());
    b.root->Get_Descritor()->Set_Entidade(7);  // a second time: replaced, not added
    b.root->Get_Descritor()->Set_MesExercicio(2);
    // The root still has one child, so the repeated getter calls created no second descriptor.
    EXPECT_EQ(b.root->ChildNodes().Count(), 1);
    // Setting Entidade and MesExercicio again replaced their values, leaving the six descriptor
    // elements.
    EXPECT_EQ(b.root->Get_Descritor()->ChildNodes().Count(), 6);
    EXPECT_EQ(b.root->Get_Descritor()->Get_Entidade(), 7);
    EXPECT_EQ(b.root->Get_Descritor()->Get_TipoDocumento(), "BALANCETE-ISOLADO-CONTA-CONTABIL");
}

TEST(ContasContabeisTest, ItemChildrenAreTypedOnlyThroughTheirRegistrations) {
    Balancete b(3);
    auto* item = b.root->Get_MovimentoMensal()->Add();
    // MovimentoContabil is registered for this item, so the typed view succeeds.
    EXPECT_NO_THROW(item->AddChild("MovimentoContabil")->As<TXMLMovimentoContabil_t>());
    try {
        // This tag differs from the registered CodigoContabil, so As throws instead of giving a
        // typed child.
        item->AddChild("CodigoContabeis")->As<TXMLCodigoContabil_t>();
        FAIL() << "a tag without registration gave a typed child";
    } catch (const xmlbinding::Error& e) {
        EXPECT_EQ(e.kind(), xmlbinding::Error::Kind::InterfaceNotSupported);
        EXPECT_STREQ(e.what(), "Interface not supported");
    }
    // The typed getter finds the child the writer added by name.
    EXPECT_EQ(item->Get_MovimentoContabil(), item->ChildNodes()["MovimentoContabil"]);
}

// The closing periods: the file writer suffixes the root, and the schema
// location names the closing's schema.
TEST(ContasContabeisTest, ClosingPeriodsAreSavedWithTheirSuffixAndValidate) {
    struct Case {
        int mes;
        const char* suffix;
        const char* tipo;
    };
    // Month 12 keeps the plain root and the month schema, while 13 and 14 take their suffix.
    const Case cases[] = {
        {12, "", "BALANCETE-CONJUNTO-CONTA-CONTABIL"},
        {13, "_13", "BALANCETE-ISOLADO-ENCERRAMENTO-13-CONTA-CONTABIL"},
        {14, "_14", "BALANCETE-CONJUNTO-ENCERRAMENTO-14-CONTA-CONTABIL"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mes);
        Balancete b(c.mes, c.tipo);
        for (const Row& r : kRows) b.add(r);
        const fs::path file = dir / ("BALANCETE_" + std::to_string(c.mes) + "_CONTA-CONTABIL_A.XML");
        // The suffix is appended to the root's name in the written file.
        SALVA_XML(b.doc.XML(), file.string(), c.suffix);

        EXPECT_EQ(testsupport::xsdProblemsOfFile(file, schema(c.suffix)), "");
        // The month's schema does not take a closing's root, nor the other way round.
        if (*c.suffix) EXPECT_NE(testsupport::xsdProblemsOfFile(file, schema()), "");
        else EXPECT_NE(testsupport::xsdProblemsOfFile(file, schema("_13")), "");

        // In the file: the root renamed at both ends, the elements untouched.
        const std::string text = plat::win1252::toUtf8(testsupport::readFile(file));
        const std::string root = std::string("BalanceteContabilGeral") + c.suffix;
        EXPECT_NE(text.find("\r\n<" + root + " xmlns=\"" +
                            testsupport::withBuildHost("http://www.rezere.example/rezere/xml/dadoscontabeis") + "\""),
                  std::string::npos);
        EXPECT_NE(text.find("\r\n</" + root + ">\r\n"), std::string::npos);
        EXPECT_NE(text.find("<gen:MesExercicio>" + std::to_string(c.mes) + "</gen:MesExercicio>"), std::string::npos);
        EXPECT_NE(text.find("<gen:TipoDocumento>" + std::string(c.tipo) + "</gen:TipoDocumento>"), std::string::npos);
        // Indentation and line breaks inside the body survive the save, apart from the CRLF
        // endings.
        EXPECT_NE(text.find("    <MovimentoContabil>\r\n      <SaldoInicial>150.50</SaldoInicial>"), std::string::npos);
    }
}

TEST(ContasContabeisTest, TheSchemaRejectsWrongElementsAndOrders) {
    const testsupport::RefusedCase<Balancete> cases[] = {
        {"movement before the code",
         [](Balancete& b) {
             auto* item = b.root->Get_MovimentoMensal()->Add();
             // Every movement element is filled with a value for its kind: "1.00" for amounts and
             // "D" otherwise. The code is touched only afterwards, so it is written second.
             for (const auto* d : TXMLMovimentoContabil_t::Info().allElements())
                 item->Get_MovimentoContabil()->SetChildText(d->name, d->kind == xmlbinding::ValueKind::Amount ? "1.00" : "D");
             item->Get_CodigoContabil()->Set_ContaContabil("111110100");
             item->Get_CodigoContabil()->Set_EntidadeCtb(3);
         },
         "}MovimentoContabil': This element is not expected"},
        {"a negative balance instead of its nature",
         [](Balancete& b) {
             b.add(kRows[0]);
             // The schema takes no negative amount here, since the sign is carried by the nature.
             b.root->Get_MovimentoMensal()->Get_Item(0)->Get_MovimentoContabil()->Set_SaldoFinal(Money::parse("-3"));
         },
         "The value '-3.00' is not accepted"},
        {"a nature other than D or C",
         [](Balancete& b) {
             b.add(kRows[0]);
             b.root->Get_MovimentoMensal()->Get_Item(0)->Get_MovimentoContabil()->Set_NatInicial("X");
         },
         "The value 'X' is not an element of the set"},
        {"an item without its entity",
         [](Balancete& b) {
             // This item gets only its account number. A valid row follows it, so the error can
             // come only from the first item.
             auto* item = b.root->Get_MovimentoMensal()->Add();
             item->Get_CodigoContabil()->Set_ContaContabil("111110100");
             b.add(kRows[1]);
         },
         "dadoscontabeis}EntidadeCtb )"},
        {"an empty code left by a getter",
         [](Balancete& b) {
             b.add(kRows[0]);
             // The getter alone creates an empty code element with no ContaContabil.
             b.root->Get_MovimentoMensal()->Add()->Get_CodigoContabil();
         },
         "dadoscontabeis}ContaContabil )"},
    };
    // Each case starts from its own month-4 fixture.
    testsupport::expectRefused(cases, schema(), [] { return Balancete(4); });
    // The descriptor must come first.
    TXMLDocument doc;
    auto* root = NewBalanceteContabilGeral(doc, "X");
    // The item is added before the descriptor exists, so the descriptor is written second and the
    // schema refuses it.
    root->Get_MovimentoMensal()->Add();
    root->Get_Descritor()->Set_AnoExercicio("2013");
    EXPECT_NE(testsupport::xsdProblems(textOf(doc), schema()), "");
}

}  // namespace
