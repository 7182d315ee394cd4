/*
 * Tests for the XML binding layer, run against the monthly conta-corrente unit, two other monthly
 * units and a small local schema in UTeste. Most tests build a fresh Fixture document, drive the
 * generated getters, setters and lists, and compare the serialized lines or the node tree with the
 * expected text. Together they pin down the rules the writers rely on: elements appear in the
 * order they are first touched, values are written as given or in fixed text forms, and lists are
 * live views over the owner's children. They also check that namespace declarations stay on the
 * root, that failures throw Error with fixed messages, and that appends and indexed reads do not
 * slow down as a list grows.
 */
#include "model/xmlbinding.h"

#include <gtest/gtest.h>

#include "support/documento.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"
#include "model/monthly/REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A.h"
#include "model/monthly/UContasCorrentes.h"

using namespace xmlbinding;
using namespace UContasCorrentes;

// Shapes the other documents need and the conta-corrente unit lacks: a derived
// descriptor, a list whose item tag carries a prefix, a list of texts.
namespace UTeste {
// Each F entry gives a value kind, the accessor name and the element tag; the gen: prefix on the
// tag places both elements in the namespace that the test declares for gen.
#define UT_Descritor(F) F(INT, AnoExercicio, "gen:AnoExercicio") F(TEXT, TipoDocumento, "gen:TipoDocumento")
XB_ELEMENT(TXMLDescritor_t_gen, IXMLDescritor_t_gen, UT_Descritor);
#define UT_DescritorPPA(F) F(TEXT, AnoInicioPPA, "gen:AnoInicioPPA")
// The extension lists only its own element; the base descriptor's entries come first in its
// element table, as the last check of RootAndDerivedTypesAndTextLists shows.
XB_ELEMENT_EXT(TXMLDescritorPPA_t_gen, IXMLDescritorPPA_t_gen, TXMLDescritor_t_gen, UT_DescritorPPA);
// A list of plain text items, each written as a CodigoPrograma element, with no element class of
// its own.
XB_TEXT_LIST(TXMLListaProgramas_t, IXMLListaProgramas_t, "CodigoPrograma");
// CHILD_REG takes the tag used in the document, "bal:Balanco", and a separate registered name,
// "Balanco"; the output shows the prefixed form.
#define UT_Bloco(F) F(INT, EntidadeCtb, "EntidadeCtb") F(CHILD_REG, Balanco, "bal:Balanco", "Balanco", TXMLDescritor_t_gen)
XB_ELEMENT(TXMLBloco_t, IXMLBloco_t, UT_Bloco);
XB_LIST(TXMLBloco_tList, IXMLBloco_tList, TXMLBloco_t);
// Descritor is declared with the derived descriptor class, so its getter returns an element that
// has the base fields as well as AnoInicioPPA.
#define UT_Raiz(F)                                                     \
    F(CHILD, Descritor, "Descritor", TXMLDescritorPPA_t_gen)             \
    F(LIST_REG, Bloco, "bal:Bloco", "Bloco", TXMLBloco_tList)            \
    F(CHILD, Programas, "Programas", TXMLListaProgramas_t)
XB_ELEMENT(TXMLRaiz_t, IXMLRaiz_t, UT_Raiz);
}  // namespace UTeste

namespace {

using testsupport::saved;
using testsupport::textOf;

// The first line of every serialized document, which textOf output begins with.
const std::string kDecl = "<?xml version=\"1.0\"?>\n";

// A document with the generic prefix declared and one ContasCorrentes element.
struct Fixture {
    // Declared before root so that it is built first: root's initializer creates the document
    // element inside it.
    TXMLDocument doc;
    TXMLDetalheMovimentoMensal_t* root = NewDocument<TXMLDetalheMovimentoMensal_t>(doc, kRootTag);
    TXMLListaContasCorrentes_t* cc = nullptr;
    Fixture() {
        // Both prefixes are declared before any child exists, so prefixed children added later
        // reuse them and never declare them again.
        root->DeclareNamespace("gen", "urn:g");
        root->DeclareNamespace("aux", "urn:a");
        // Each test works under this single ContasCorrentes element, and items() reads only its
        // contents.
        cc = root->Get_ContasCorrentes()->Add();
    }
    // The text of the ContasCorrentes element's children, each line trimmed of
    // the two levels above them.
    std::string items() const {
        std::string out;
        bool in = false;
        // The closing tag is checked before the append and the opening tag after it, so neither
        // tag lands in the output. If ContasCorrentes has no children it serializes as a single
        // self-closing line, no line matches the opening tag, and the result is empty. substr(4)
        // removes the four spaces of indent from the two enclosing levels.
        for (const std::string& l : doc.XML()) {
            if (l == "  </ContasCorrentes>") in = false;
            if (in) out += l.substr(4) + "\n";
            if (l == "  <ContasCorrentes>") in = true;
        }
        return out;
    }
};

// Elements go where they are first touched, in every document kind: a getter
// creates its element (empty), a second set fills the element in place, and
// nothing is moved into schema order. The writers call in schema order; the
// binding never reorders.
struct PrimeiroToque {
    // Also used as the test name, so it must be unique and consist only of letters and digits.
    const char* nome;
    // Touches the children of a fresh element and returns them in document
    // order, as "Name" or, for a text element, "Name=text".
    std::function<std::vector<std::string>()> toca;
    // The children that toca must return, in document order.
    std::vector<std::string> ordem;
};

// GoogleTest calls this to print a parameter in failure messages, showing only its name instead of
// the raw bytes.
void PrintTo(const PrimeiroToque& p, std::ostream* os) { *os << p.nome; }

std::vector<std::string> filhos(TXMLNode* no) {
    std::vector<std::string> out;
    for (int i = 0; i < no->ChildNodes().Count(); ++i) {
        TXMLNode* f = no->ChildNodes()[i];
        // Text elements are shown with their text so that the expected lists also check which
        // value a repeated setter left behind.
        out.push_back(f->IsTextElement() ? f->NodeName() + "=" + f->Text() : f->NodeName());
    }
    return out;
}

struct PrimeiroToqueTest : ::testing::TestWithParam<PrimeiroToque> {};

TEST_P(PrimeiroToqueTest, ElementsGoWhereTheyAreFirstTouched) {
    EXPECT_EQ(GetParam().toca(), GetParam().ordem);
}

INSTANTIATE_TEST_SUITE_P(
    Documentos, PrimeiroToqueTest,
    ::testing::Values(
        PrimeiroToque{"ItemDeContaCorrente",
                      [] {
                          Fixture f;
                          // The getter creates FonteRecursos before Entidade is set, so
                          // FonteRecursos comes first in the expected list even though the setter
                          // for Entidade runs earlier.
                          auto* item = f.cc->Get_DisponibilidadeFinanceira()->Add();
                          EXPECT_EQ(item->Get_FonteRecursos(), "") << "a getter creates the element, empty";
                          item->Set_Entidade(7);
                          item->Set_FonteRecursos("01");  // filled in place, not moved after Entidade
                          item->Set_ContaContabil("1");
                          item->Set_ContaContabil("2");   // one element, second value
                          item->Get_MovimentoContabil();  // a complex getter alone leaves an empty element
                          return filhos(item);
                      },
                      {"FonteRecursos=01", "Entidade=7", "ContaContabil=2", "MovimentoContabil"}},
        PrimeiroToque{"RaizDeCadastrosContabeis",
                      [] {
                          TXMLDocument doc;
                          auto* root = REZERE_CADASTROSCONTABEIS_2010_A::NewCadastrosContabeis(doc, "X");
                          // A new root starts with no children; only the getters below create
                          // them.
                          EXPECT_FALSE(root->HasChildNodes());
                          root->Get_ListaCadastros();
                          root->Get_Descritor();
                          return filhos(root);
                      },
                      {"ListaCadastros", "Descritor"}},
        PrimeiroToque{"RaizDeConciliacoesBancarias",
                      [] {
                          TXMLDocument doc;
                          auto* root = REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A::NewConciliacoesBancarias(doc, "X");
                          EXPECT_FALSE(root->HasChildNodes());
                          // Add creates the first Conciliacao item; the list getter alone is not
                          // what the expected order relies on.
                          root->Get_Conciliacao()->Add();
                          root->Set_DeclaracaoNegativa("a");
                          root->Set_DeclaracaoNegativa("b");
                          // Descritor is touched last, so it comes after DeclaracaoNegativa even
                          // though it is the first element in schema order.
                          root->Get_Descritor()->Set_MesExercicio(1);
                          return filhos(root);
                      },
                      {"Conciliacao", "DeclaracaoNegativa=b", "Descritor"}}),
    [](const ::testing::TestParamInfo<PrimeiroToque>& i) { return std::string(i.param.nome); });

TEST(XmlBindingTest, UnprefixedNamesInsideGenericElementsTakeTheirPrefix) {
    Fixture f;
    // Credor is an item's child, so the gen: prefix is resolved two levels below the declaration
    // on the root.
    auto* credor = f.cc->Get_CredorFornecedor()->Add()->Get_Credor();
    TXMLCNPJ_t* cnpj = credor->Get_CNPJ();
    EXPECT_EQ(credor->Get_CNPJ(), cnpj) << "a second call returns the same element";
    // Comparing the addresses of the class descriptors shows that the element found under the
    // prefixed tag was built with the CNPJ class itself.
    EXPECT_EQ(&cnpj->ClassType(), &TXMLCNPJ_t::Info()) << "registered as \"CNPJ\", reached as \"gen:CNPJ\"";
    cnpj->Set_Tipo("1");
    cnpj->Set_Numero("12345678000199");
    credor->Get_CPF()->Set_Numero("1");  // two alternatives: both written, in the order of access
    // The prefixed element's namespace URI is the one that Fixture declared for gen on the root.
    EXPECT_EQ(cnpj->NamespaceURI(), "urn:g");
    EXPECT_EQ(cnpj->Get_Tipo(), "1");
    EXPECT_EQ(f.items(),
              "<CredorFornecedor>\n"
              "  <Credor>\n"
              "    <gen:CNPJ Tipo=\"1\">\n"
              "      <gen:Numero>12345678000199</gen:Numero>\n"
              "    </gen:CNPJ>\n"
              "    <gen:CPF>\n"
              "      <gen:Numero>1</gen:Numero>\n"
              "    </gen:CPF>\n"
              "  </Credor>\n"
              "</CredorFornecedor>\n");
}

TEST(XmlBindingTest, IntegersAreWrittenAsPlainDecimalText) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {7, "7"}, {-5, "-5"}, {2147483647, "2147483647"},
                                                 {-2147483647 - 1, "-2147483648"}};
    for (auto [value, text] : cases) {
        // A fresh document for each value, so items() holds exactly one
        // PrevisaoReceitaOrcamentaria to compare.
        Fixture f;
        auto* item = f.cc->Get_PrevisaoReceitaOrcamentaria()->Add();
        item->Set_Mes(value);
        EXPECT_EQ(f.items(), std::string("<PrevisaoReceitaOrcamentaria>\n  <Mes>") + text +
                                 "</Mes>\n</PrevisaoReceitaOrcamentaria>\n");
        // The written text reads back as the same int, including both ends of the 32-bit range.
        EXPECT_EQ(item->Get_Mes(), value);
    }
}

TEST(XmlBindingTest, AmountsAndDatesHaveTheirTextForms) {
    Fixture f;
    auto* mov = f.cc->Get_DisponibilidadeFinanceira()->Add()->Get_MovimentoContabil();
    const std::pair<const char*, const char*> amounts[] = {
        {"1234.5", "1234.50"}, {"-10", "-10.00"}, {"0", "0.00"}, {"0.005", "0.01"}, {"-0.004", "0.00"}};
    for (auto [value, text] : amounts) {
        // The same element is overwritten on every pass, so each check reads only the latest
        // value.
        mov->Set_SaldoInicial(plat::Money::parse(value));
        EXPECT_EQ(mov->Get_SaldoInicial(), text) << value;
    }
    auto* item = f.cc->Get_ArrecadacaoDiaria()->Add();
    // A Date value is written as year-month-day with zero-padded month and day.
    item->Set_MesDia(plat::Date{2013, 2, 5});
    EXPECT_EQ(item->Get_MesDia(), "2013-02-05");
    // The text overload does no parsing or trimming.
    item->Set_MesDia(" 5/2 ");
    EXPECT_EQ(item->Get_MesDia(), " 5/2 ") << "text is stored as given";
}

TEST(XmlBindingTest, ItemsOfTwoListsInterleaveAndEachListCountsItsOwn) {
    Fixture f;
    auto* a = f.cc->Get_OrgaoRecebedor();
    auto* b = f.cc->Get_OrgaoConcessor();
    for (int i = 0; i < 3; ++i) {
        a->Add()->Set_Orgao(i);
        // The two lists add to the same owner in turn, so their items alternate in the document
        // while each list counts and indexes only its own tag.
        b->Add()->Set_Orgao(10 + i);
    }
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(b->Count(), 3);
    EXPECT_EQ(a->Get_Item(2)->Get_Orgao(), 2);
    EXPECT_EQ(b->Get_Item(0)->Get_Orgao(), 10);
    std::string expected;
    for (int i = 0; i < 3; ++i)
        expected += "<OrgaoRecebedor>\n  <Orgao>" + std::to_string(i) + "</Orgao>\n</OrgaoRecebedor>\n" +
                    "<OrgaoConcessor>\n  <Orgao>" + std::to_string(10 + i) + "</Orgao>\n</OrgaoConcessor>\n";
    EXPECT_EQ(f.items(), expected);
}

// Trace: after the three Adds the children are R1 C2 R3. Insert(0) on a gives R0 R1 C2 R3, and
// Insert(2) on b then places C9 at position 2 of those four. Insert(5) equals the child count, so
// it appends. The list a then holds 0, 1, 3, 4, so Get_Item(3) is 4.
TEST(XmlBindingTest, InsertCountsAllChildrenOfTheOwner) {
    Fixture f;
    auto* a = f.cc->Get_OrgaoRecebedor();
    auto* b = f.cc->Get_OrgaoConcessor();
    a->Add()->Set_Orgao(1);
    b->Add()->Set_Orgao(2);
    a->Add()->Set_Orgao(3);
    a->Insert(0)->Set_Orgao(0);  // before everything
    b->Insert(2)->Set_Orgao(9);  // position 2 among all four children
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(a->Get_Item(0)->Get_Orgao(), 0);
    EXPECT_EQ(a->Get_Item(1)->Get_Orgao(), 1);
    // The list's items are C9 and C2 in that order, because the index follows document order and
    // not the order in which they were added.
    EXPECT_EQ(b->Get_Item(1)->Get_Orgao(), 2) << "items are counted in document order";
    EXPECT_EQ(b->Get_Item(0)->Get_Orgao(), 9);
    a->Insert(5)->Set_Orgao(4);  // at the end
    EXPECT_EQ(a->Get_Item(3)->Get_Orgao(), 4);
    EXPECT_EQ(f.items(),
              "<OrgaoRecebedor>\n  <Orgao>0</Orgao>\n</OrgaoRecebedor>\n"
              "<OrgaoRecebedor>\n  <Orgao>1</Orgao>\n</OrgaoRecebedor>\n"
              "<OrgaoConcessor>\n  <Orgao>9</Orgao>\n</OrgaoConcessor>\n"
              "<OrgaoConcessor>\n  <Orgao>2</Orgao>\n</OrgaoConcessor>\n"
              "<OrgaoRecebedor>\n  <Orgao>3</Orgao>\n</OrgaoRecebedor>\n"
              "<OrgaoRecebedor>\n  <Orgao>4</Orgao>\n</OrgaoRecebedor>\n");
}

TEST(XmlBindingTest, ListsAreLiveViewsOfTheirOwner) {
    Fixture f;
    auto* list = f.cc->Get_Contratos();
    list->Add()->Set_Entidade(1);
    // Any child with the list's tag is an item, however it was created, so Count rises to 2
    // without a call on the list.
    TXMLNode* made = f.cc->AddChild("Contratos");  // made without the list, still one of its items
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get_Item(1), made);
    EXPECT_EQ(f.cc->ChildNodes()["Contratos"], list->Get_Item(0)) << "lookup by name finds the first";
    list->Add()->Set_Entidade(3);
    // Trace: the items are [1, made, 3]. Deleting 0 leaves [made, 3], so made is now at index 0,
    // which is what Remove returns below.
    list->Delete(0);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get_Item(1)->Get_Entidade(), 3);
    EXPECT_EQ(list->Remove(made), 0);
    EXPECT_EQ(list->Count(), 1);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    // Clear leaves ContasCorrentes with no children, so it serializes as a self-closing line and
    // items() returns nothing.
    EXPECT_EQ(f.items(), "");
}

TEST(XmlBindingTest, RemovedItemsCannotBeUsed) {
    Fixture f;
    auto* item = f.cc->Get_Contratos()->Add();
    // A pointer to a child of the item, taken before the delete, is checked as well as the item
    // itself.
    auto* mov = item->Get_MovimentoContabil();
    f.cc->Get_Contratos()->Delete(0);
    // Calls on a deleted element, or on anything below it, throw Error.
    EXPECT_THROW(item->Set_Entidade(1), Error);
    EXPECT_THROW(mov->Set_NatFinal("D"), Error);
}

// message is compared to what() exactly, so it must match the thrown text character for character.
struct ErrorCase {
    const char* name;
    std::function<void(Fixture&)> act;
    Error::Kind kind;
    const char* message;
};

TEST(XmlBindingTest, FailuresCarryThePlatformTexts) {
    const ErrorCase cases[] = {
        {"item index equal to the count",
         [](Fixture& f) {
             f.cc->Get_Contratos()->Add();
             // An index equal to Count is already out of range, since indexes run from 0 to Count
             // - 1.
             f.cc->Get_Contratos()->Get_Item(1);
         },
         Error::Kind::ListIndexOutOfBounds, "List index out of bounds (1)"},
        {"negative item index", [](Fixture& f) { f.cc->Get_Contratos()->Get_Item(-1); },
         Error::Kind::ListIndexOutOfBounds, "List index out of bounds (-1)"},
        {"insert past the end", [](Fixture& f) { f.cc->Get_Contratos()->Insert(1); },
         Error::Kind::ListIndexOutOfBounds, "List index out of bounds (1)"},
        {"integer of an empty element",
         [](Fixture& f) {
             auto* i = f.cc->Get_OrgaoRecebedor()->Add();
             i->Set_Orgao(1);
             // Emptying the text makes the read report a Null variant, not a string: compare the
             // next two cases.
             i->ChildNodes()["Orgao"]->SetText("");
             i->Get_Orgao();
         },
         Error::Kind::Conversion, "Could not convert variant of type (Null) into type (Integer)"},
        {"integer of a text",
         [](Fixture& f) {
             auto* i = f.cc->Get_OrgaoRecebedor()->Add();
             i->SetChildText("Orgao", "12a");
             i->Get_Orgao();
         },
         Error::Kind::Conversion, "Could not convert variant of type (UnicodeString) into type (Integer)"},
        {"integer out of range",
         [](Fixture& f) {
             auto* i = f.cc->Get_OrgaoRecebedor()->Add();
             // One more than the int maximum fails the conversion; it does not wrap around.
             i->SetChildText("Orgao", "2147483648");
             i->Get_Orgao();
         },
         Error::Kind::Conversion, "Could not convert variant of type (UnicodeString) into type (Integer)"},
        {"text of an element holding elements",
         [](Fixture& f) {
             auto* i = f.cc->Get_Contratos()->Add();
             i->Get_MovimentoContabil()->Set_NatInicial("D");
             // The element now holds a child element, so setting its text would have to replace
             // structure, and the call throws instead.
             i->SetChildText("MovimentoContabil", "x");
         },
         Error::Kind::NotSingleTextNode, "Element \"MovimentoContabil\" does not contain a single text node"},
        {"text of a prefixed element holding elements",
         [](Fixture& f) {
             auto* c = f.cc->Get_Contratos()->Add()->Get_Credor();
             c->Get_CNPJ()->Set_Numero("1");
             c->GetChildText("gen:CNPJ");
         },
         Error::Kind::NotSingleTextNode, "Element \"gen:CNPJ\" does not contain a single text node"},
        {"typed view of a plain element",
         [](Fixture& f) { f.cc->Get_Contratos()->Add()->ChildNodes()["Credor2"]->As<TXMLMovimentoContabil_t>(); },
         Error::Kind::InterfaceNotSupported, "Interface not supported"},
        {"typed getter on an element made before the registration",
         [](Fixture& f) {
             TXMLNode* plain = f.cc->AddChild("Solto");
             plain->AddChild("MovimentoContabil");
             // Registering a class affects only elements created after the registration; the
             // existing child keeps its plain class, so the typed getter fails.
             plain->RegisterChildNode("MovimentoContabil", TXMLMovimentoContabil_t::Info());
             plain->GetChildAs<TXMLMovimentoContabil_t>("MovimentoContabil");
         },
         Error::Kind::InterfaceNotSupported, "Interface not supported"},
        {"list whose item tag is not registered",
         [](Fixture& f) {
             TXMLNode* plain = f.cc->AddChild("Solto");
             // With no item class registered for Contratos under this node, Add cannot give a
             // typed item and throws.
             plain->CreateCollection<TXMLCC_Contratos_tList>("Contratos")->Add();
         },
         Error::Kind::InterfaceNotSupported, "Interface not supported"},
        {"missing child without auto-create",
         [](Fixture& f) {
             // The options are replaced by indenting alone, without doNodeAutoCreate, so the
             // setter cannot create the missing Entidade child.
             f.doc.SetOptions(doNodeAutoIndent);
             f.cc->Get_Contratos()->Add()->Set_Entidade(1);
         },
         Error::Kind::NodeNotFound, "Node \"Entidade\" not found"},
    };
    for (const auto& c : cases) {
        // Each case gets its own document. A case that returns normally is reported by name.
        // Exceptions of other types are not caught and fail the whole test.
        Fixture f;
        try {
            c.act(f);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(XmlBindingTest, AFailedAddLeavesItsElement) {
    Fixture f;
    TXMLNode* plain = f.cc->AddChild("Solto");
    auto* list = plain->CreateCollection<TXMLCC_Contratos_tList>("Contratos");
    // The element Add made before the class check is left in place.
    EXPECT_THROW(list->Add(), Error);
    EXPECT_EQ(plain->ChildNodes().Count(), 1);
    // The leftover Contratos element has the plain class, so the list does not count it.
    EXPECT_EQ(list->Count(), 0) << "the element is not of the item class";
    // Only elements created from here on get the item class; the leftover one stays uncounted,
    // which is why Count is 1 and not 2 after the next Add.
    plain->RegisterChildNode("Contratos", TXMLCC_Contratos_t::Info());
    EXPECT_NO_THROW(list->Add()->Set_Entidade(2));
    EXPECT_EQ(list->Count(), 1);
}

TEST(XmlBindingTest, EmptyTextElementIsPresentAndOpen) {
    Fixture f;
    auto* item = f.cc->Get_OrgaoRecebedor()->Add();
    item->SetChildText("Orgao", "");
    item->Set_ContaContabil("");
    EXPECT_EQ(f.items(),
              "<OrgaoRecebedor>\n  <Orgao></Orgao>\n  <ContaContabil></ContaContabil>\n</OrgaoRecebedor>\n");
    // Reading an empty element as an integer throws, as in the Null conversion case above.
    EXPECT_THROW(item->Get_Orgao(), Error);
}

TEST(XmlBindingTest, NamespaceDeclarationsStayOnTheRoot) {
    Fixture f;
    // Declaring a namespace on any element other than the root throws std::logic_error.
    EXPECT_THROW(f.cc->DeclareNamespace("x", "urn:x"), std::logic_error);
    f.root->DeclareNamespace("g2", "URN:G");  // the same URI: not declared again
    // The xsi prefix is declared on the root, after gen and aux, while the attribute stays on
    // ContasCorrentes.
    f.cc->SetAttributeNS("xsi:type", kXsiNamespace, "T");  // its prefix is declared on the root
    std::vector<std::string> lines = f.doc.XML();
    // lines[0] is the XML declaration, so the root's start tag is at index 1.
    EXPECT_EQ(lines[1],
              "<DetalheMovimentoMensal xmlns:gen=\"urn:g\" xmlns:aux=\"urn:a\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    EXPECT_EQ(lines[2], "  <ContasCorrentes xsi:type=\"T\"/>");
}

TEST(XmlBindingTest, RootAndDerivedTypesAndTextLists) {
    TXMLDocument doc;
    auto* root = doc.GetDocBinding<UTeste::TXMLRaiz_t>("bal:Raiz");
    // The expected two lines are the declaration and the root; the options must be set before
    // anything else is added.
    EXPECT_EQ(doc.XML().size(), 2u) << "options left at their default: no layout";
    doc.SetOptions(doNodeAutoCreate | doNodeAutoIndent);
    root->DeclareNamespace("bal", "urn:b");
    root->DeclareNamespace("gen", "urn:g");
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio(2013);     // base class element
    // The written order follows touches: AnoInicioPPA lands between the two base elements,
    // although the element table checked at the end puts the base elements first.
    d->Set_AnoInicioPPA("2010");   // derived class element, after the base's
    d->Set_TipoDocumento("PPA");
    auto* bloco = root->Get_Bloco()->Add();
    bloco->Set_EntidadeCtb(5);
    // Get_Balanco returns a base-class descriptor, and its child keeps the gen: prefix inside a
    // bal: element.
    bloco->Get_Balanco()->Set_TipoDocumento("x");
    // An item that is never filled serializes as a self-closing tag.
    root->Get_Bloco()->Add();
    auto* programas = root->Get_Programas();
    programas->Add("0001");
    programas->Add("0003");
    // Inserting at 1 shifts the third item, so the order becomes 0001, 0002, 0003.
    programas->Insert(1, "0002");
    EXPECT_EQ(programas->Count(), 3);
    EXPECT_EQ(programas->Get_Item(1), "0002");
    EXPECT_EQ(root->Get_Bloco()->Count(), 2);
    // The list hands back the same element object that Add returned.
    EXPECT_EQ(root->Get_Bloco()->Get_Item(0), bloco);
    EXPECT_EQ(doc.DocumentElement(), root);
    EXPECT_EQ(textOf(doc), kDecl +
                               "<bal:Raiz xmlns:bal=\"urn:b\" xmlns:gen=\"urn:g\">\n"
                               "  <Descritor>\n"
                               "    <gen:AnoExercicio>2013</gen:AnoExercicio>\n"
                               "    <gen:AnoInicioPPA>2010</gen:AnoInicioPPA>\n"
                               "    <gen:TipoDocumento>PPA</gen:TipoDocumento>\n"
                               "  </Descritor>\n"
                               "  <bal:Bloco>\n"
                               "    <EntidadeCtb>5</EntidadeCtb>\n"
                               "    <bal:Balanco>\n"
                               "      <gen:TipoDocumento>x</gen:TipoDocumento>\n"
                               "    </bal:Balanco>\n"
                               "  </bal:Bloco>\n"
                               "  <bal:Bloco/>\n"
                               "  <Programas>\n"
                               "    <CodigoPrograma>0001</CodigoPrograma>\n"
                               "    <CodigoPrograma>0002</CodigoPrograma>\n"
                               "    <CodigoPrograma>0003</CodigoPrograma>\n"
                               "  </Programas>\n"
                               "</bal:Raiz>\n");
    // The element table is data: base elements first.
    std::vector<std::string> names;
    // allElements lists the base class's entries followed by the derived class's own, in
    // declaration order.
    for (const ElementDesc* e : UTeste::TXMLDescritorPPA_t_gen::Info().allElements()) names.push_back(e->name);
    EXPECT_EQ(names, (std::vector<std::string>{"gen:AnoExercicio", "gen:TipoDocumento", "gen:AnoInicioPPA"}));
    // isA holds for a base class, which the typed views use when checking a class.
    EXPECT_TRUE(UTeste::TXMLDescritorPPA_t_gen::Info().isA(UTeste::TXMLDescritor_t_gen::Info()));
}

// Appending and indexing must not walk the siblings: a month can hold
// hundreds of thousands of items under one element.
TEST(XmlBindingTest, AppendsAndIndexedAccessStayConstantPerItem) {
    // The clock starts before the fixture is built, so setup time counts toward each run.
    auto run = [](int n) {
        auto start = std::chrono::steady_clock::now();
        Fixture f;
        auto* a = f.cc->Get_OrgaoRecebedor();
        auto* b = f.cc->Get_OrgaoConcessor();
        for (int i = 0; i < n; ++i) {
            // Odd indexes go to b and even ones to a, so the two lists alternate under one owner
            // and every Add and Get_Item works among foreign siblings.
            if (i % 2)
                b->Add()->Set_Orgao(i);
            else
                a->Add()->Set_Orgao(i);
            // Checks both counts after every append, so a Count that walked the siblings would
            // also make the run slower.
            EXPECT_EQ(a->Count() + b->Count(), i + 1);
        }
        long long sum = 0;
        for (int i = 0; i < a->Count(); ++i) sum += a->Get_Item(i)->Get_Orgao();
        // The list a holds 0, 2, ..., n-2: n/2 even numbers summing to (n/2)(n/2 - 1). For n =
        // 10000 that is 5000 × 4999 = 24995000.
        EXPECT_EQ(sum, (long long)(n / 2) * (n / 2 - 1));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double small = run(10000);
    double large = run(80000);
    // Linear work grows eightfold; a scan per append would grow sixty-fourfold.
    EXPECT_LT(large, 24 * small + 0.05) << "10k: " << small << " s, 80k: " << large << " s";
}

}  // namespace
