/*
 * Tests the XML layer: documents are built through XmlElement handles from a root made by
 * createRoot, written as text with a fixed declaration and two-blank indentation, parsed back from
 * text or files, and checked against XSD schemas. Most tests compare doc.text() or doc.lines()
 * with an exact string, so any change in layout, escaping or namespace placement fails here.
 * Table-driven tests give each case a fresh document or TempDir, so no state carries between
 * cases, and they stream the case name into failure messages. Schema tests write their files into
 * a temporary directory and read outcomes and issue lines from a SchemaValidation.
 */
#include "platform/xml.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/xmlschema.h"
#include "support/testdb.h"

using namespace plat;

namespace {

// Every written document is expected to begin with this line; expected strings in the tables leave
// it out, and it is prepended when comparing.
const std::string kDecl = "<?xml version=\"1.0\"?>\n";

// One writer case: build fills the root element R, and the whole written text must equal kDecl
// followed by expected.
struct LayoutCase {
    const char* name;
    std::function<void(XmlElement root)> build;
    std::string expected;  // after the declaration
};

TEST(XmlWriterTest, LaysOutDocumentsTwoBlanksPerLevelWithValuesInline) {
    const LayoutCase cases[] = {
        {"element without content", [](XmlElement) {}, "<R/>\n"},
        {"empty text is written open and closed", [](XmlElement r) { r.appendChild("A").setText(""); },
         "<R>\n  <A></A>\n</R>\n"},
        {"nested levels",
         [](XmlElement r) {
             XmlElement a = r.appendChild("A");
             a.appendChild("B").setText("1");
             a.appendChild("C");
             r.appendChild("D").setText("2");
         },
         "<R>\n  <A>\n    <B>1</B>\n    <C/>\n  </A>\n  <D>2</D>\n</R>\n"},
        {"non-ASCII stays as characters", [](XmlElement r) { r.appendChild("A").setText("Ação São João €"); },
         "<R>\n  <A>Ação São João €</A>\n</R>\n"},
        {"markup characters escaped",
         [](XmlElement r) {
             XmlElement a = r.appendChild("A");
             // In text only <, & and > are escaped and both quote kinds stay literal; in the
             // attribute value the double quotes become &quot; because the value is written inside
             // double quotes.
             a.setText("a<b & c>d \"q\" 'x'");
             a.setAttribute("v", "1 < 2 & \"3\"");
         },
         "<R>\n  <A v=\"1 &lt; 2 &amp; &quot;3&quot;\">a&lt;b &amp; c&gt;d \"q\" 'x'</A>\n</R>\n"},
        {"a carriage return survives a reading, a control character becomes a blank",
         [](XmlElement r) { r.appendChild("A").setText(std::string("x\ry\x01z")); },
         "<R>\n  <A>x&#13;y z</A>\n</R>\n"},
        {"a line feed in a value ends a line",
         [](XmlElement r) { r.appendChild("A").setText("one\ntwo"); }, "<R>\n  <A>one\ntwo</A>\n</R>\n"},
        {"attributes without prefix or namespace",
         [](XmlElement r) {
             XmlElement a = r.appendChild("A");
             // Setting the same attribute twice keeps a single attribute holding the last value,
             // as Tipo="2" in the expected text shows.
             a.setAttribute("Tipo", "1");
             a.setAttribute("Tipo", "2");
             a.appendChild("N").setText("9");
         },
         "<R>\n  <A Tipo=\"2\">\n    <N>9</N>\n  </A>\n</R>\n"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        c.build(doc.createRoot("R"));
        EXPECT_EQ(doc.text(), kDecl + c.expected) << c.name;
    }
}

// Texts shorter than two pointers are kept inside their node: every length
// around that edge, replaced by longer and shorter ones, read back, written,
// validated in memory and freed with their elements.
TEST(XmlWriterTest, TextsOfEveryLengthAroundTheNodesOwnRoomAreKeptReplacedAndFreed) {
    // The longest text is two pointers plus two bytes, so 18 with 8-byte pointers; lengths 0
    // through 18 all go in, crossing the 16-byte edge from both sides. Each length n uses the
    // letter 'a' + n % 26, so neighbouring texts also differ in content.
    const std::string ate = std::string(2 * sizeof(void*) + 2, 'x');
    std::vector<std::string> textos;
    for (size_t n = 0; n <= ate.size(); ++n) textos.push_back(std::string(n, char('a' + n % 26)));
    textos.push_back("São");  // bytes, not characters, count
    XmlDocument doc;
    XmlElement r = doc.createRoot("R");
    std::string esperado = kDecl + "<R>\n";
    for (size_t i = 0; i < textos.size(); ++i) {
        const std::string& t = textos[i];
        XmlElement a = r.appendChild("A");
        a.setText(ate);  // a long one first, replaced by this length
        a.setText(t);
        // Both singleText and text are read, one on each element, so both accessors see the
        // replaced value.
        EXPECT_EQ(a.singleText(), t) << t.size();
        XmlElement b = r.appendChild("B");
        b.setText(t);  // this length first, replaced by a long one and back
        b.setText(ate);
        b.setText(t);
        EXPECT_EQ(b.text(), t) << t.size();
        // An empty text is expected as an open and close pair, matching the layout case above, not
        // as a self-closing tag.
        esperado += t.empty() ? "  <A></A>\n  <B></B>\n" : "  <A>" + t + "</A>\n  <B>" + t + "</B>\n";
        XmlElement c = r.appendChild("C");  // removed again: its text freed with it
        c.setText(t);
        c.remove();
    }
    esperado += "</R>\n";
    // No C element shows up, since each is removed right after its text is set.
    EXPECT_EQ(doc.text(), esperado);
    testsupport::TempDir dir;
    const std::filesystem::path xsd = dir / "r.xsd";
    // The schema allows only repeated A then B pairs of strings under R, so a C element left
    // behind after removal would make validation fail.
    testsupport::writeFile(xsd,
                           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"R\">"
                           "<xs:complexType><xs:sequence maxOccurs=\"unbounded\"><xs:element name=\"A\" "
                           "type=\"xs:string\"/><xs:element name=\"B\" type=\"xs:string\"/></xs:sequence>"
                           "</xs:complexType></xs:element></xs:schema>");
    const XmlSchema esquema(xsd);
    // validate runs a second time only to build the report streamed on failure.
    EXPECT_TRUE(esquema.validate(doc).ok()) << esquema.validate(doc).report();
}

// The expected root lists the xmlns declarations in call order, then the xsi declaration last even
// though schemaLocation was set before gen was declared, then plain attributes, then the
// xsi-qualified attribute.
TEST(XmlWriterTest, RootDeclaresNamespacesInOrderWithXsiLastThenSchemaLocation) {
    XmlDocument doc;
    XmlElement root = doc.createRoot("Doc");
    root.setAttribute("versao", "1");
    EXPECT_TRUE(root.declareNamespace("", "urn:d"));
    EXPECT_TRUE(root.declareNamespace("x", "urn:x"));
    root.setAttributeNS("xsi:schemaLocation", kXsiNamespace, "urn:d d.xsd");
    EXPECT_TRUE(root.declareNamespace("gen", "urn:g"));
    EXPECT_FALSE(root.declareNamespace("other", "URN:G")) << "the same URI, whatever its case, is declared once";
    // B is appended unprefixed under gen:A and is expected as gen:B, taking its parent's prefix.
    XmlElement a = root.appendChild("gen:A");
    a.appendChild("B").setText("b");
    root.appendChild("C").setText("c");
    EXPECT_EQ(doc.text(), kDecl +
                              "<Doc xmlns=\"urn:d\" xmlns:x=\"urn:x\" xmlns:gen=\"urn:g\" "
                              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" versao=\"1\" "
                              "xsi:schemaLocation=\"urn:d d.xsd\">\n"
                              "  <gen:A>\n    <gen:B>b</gen:B>\n  </gen:A>\n  <C>c</C>\n</Doc>\n");
    // The declaration plus six element lines make 7, and lines() drops the line feed, as the first
    // entry shows.
    EXPECT_EQ(doc.lines().size(), 7u);
    EXPECT_EQ(doc.lines().front(), "<?xml version=\"1.0\"?>");
}

TEST(XmlWriterTest, WithoutIndentTheRootIsOneLine) {
    XmlDocument doc;
    XmlElement r = doc.createRoot("R");
    r.appendChild("A").appendChild("B").setText("1");
    // With indent off, the whole tree after the declaration is one line with no blanks or line
    // feeds between tags.
    XmlWriteOptions o;
    o.indent = false;
    EXPECT_EQ(doc.lines(o), (std::vector<std::string>{"<?xml version=\"1.0\"?>", "<R><A><B>1</B></A></R>"}));
}

// One naming case: the expected qualifiedName and namespaceUri for name appended under parent,
// with "" meaning no namespace.
struct NameCase {
    const char* parent;  // a path of names under the root, "" for the root
    const char* name;
    const char* qualified;
    const char* ns;
};

// The root is created before its namespaces are declared, so it has no namespace itself, and an
// unprefixed child of it gets none either.
TEST(XmlElementTest, AppendChildNamesChildrenByThePrefixRule) {
    const NameCase cases[] = {
        {"", "A", "A", ""},                     // unprefixed under a root without namespace
        {"", "gen:A", "gen:A", "urn:g"},         // prefix declared on the root
        {"gen:P", "Numero", "gen:Numero", "urn:g"},  // takes the parent's prefix and namespace
        {"", "zz:A", "zz:A", ""},               // undeclared prefix: kept, no namespace
        {"zz:P", "B", "B", ""},                 // a literal prefix without namespace passes nothing on
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        XmlElement root = doc.createRoot("Root");
        root.declareNamespace("", "urn:d");
        root.declareNamespace("gen", "urn:g");
        // A parent path is itself appended by the same rule, so "gen:P" lands in urn:g and its
        // unprefixed child becomes gen:Numero.
        XmlElement parent = *c.parent ? root.appendChild(c.parent) : root;
        XmlElement e = parent.appendChild(c.name);
        EXPECT_EQ(e.qualifiedName(), c.qualified) << c.parent << "/" << c.name;
        EXPECT_EQ(e.namespaceUri(), c.ns) << c.parent << "/" << c.name;
    }
}

// An empty namespace argument matches any namespace, and a local name alone matches a prefixed
// child, so "CNPJ" finds gen:CNPJ.
TEST(XmlElementTest, FindsChildrenByQualifiedOrLocalNameWithinANamespace) {
    XmlDocument doc;
    XmlElement root = doc.createRoot("Root");
    root.declareNamespace("gen", "urn:g");
    XmlElement cnpj = root.appendChild("gen:CNPJ");
    XmlElement numero = cnpj.appendChild("Numero");
    EXPECT_EQ(root.findChild("gen:CNPJ", ""), cnpj);
    EXPECT_EQ(root.findChild("CNPJ", ""), cnpj);
    EXPECT_EQ(root.findChild("CNPJ", "URN:G"), cnpj) << "namespaces compare without case";
    EXPECT_FALSE(root.findChild("CNPJ", "urn:other"));
    // Numero was appended unprefixed under gen:CNPJ, so it inherited urn:g and is found in that
    // namespace.
    EXPECT_EQ(cnpj.findChild("Numero", "urn:g"), numero);
    EXPECT_FALSE(root.findChild("cnpj", "")) << "names compare with case";
}

// Without a sibling insertChild appends at the end; with an empty namespace the name "bal:A" is
// kept exactly, with "A" as its local name.
TEST(XmlElementTest, InsertChildPlacesAnExactNameBeforeASibling) {
    XmlDocument doc;
    XmlElement root = doc.createRoot("R");
    XmlElement b = root.appendChild("B");
    root.insertChild("bal:A", "", b);
    root.insertChild("C", "");
    std::vector<std::string> names;
    for (XmlElement e : root.children()) names.push_back(e.qualifiedName());
    EXPECT_EQ(names, (std::vector<std::string>{"bal:A", "B", "C"}));
    EXPECT_EQ(root.childAt(0).localName(), "A");
    EXPECT_EQ(root.childCount(), 3u);
}

TEST(XmlElementTest, InsertChildInANamespaceUsesTheRootsDeclarations) {
    XmlDocument doc;
    XmlElement root = doc.createRoot("R");
    root.declareNamespace("", "urn:d");
    root.declareNamespace("gen", "urn:g");
    XmlElement lista = root.appendChild("gen:Lista");
    lista.insertChild("Item", "urn:d");    // the default namespace, no prefix
    lista.insertChild("Item", "urn:g");    // unprefixed has no declaration: the root's prefix for it
    lista.insertChild("x:Item", "urn:x");  // nothing binds it: the root declares it
    EXPECT_EQ(doc.text(), kDecl +
                              "<R xmlns=\"urn:d\" xmlns:gen=\"urn:g\" xmlns:x=\"urn:x\">\n"
                              "  <gen:Lista>\n    <Item/>\n    <gen:Item/>\n    <x:Item/>\n  </gen:Lista>\n</R>\n");
    // Every namespace the children need is declared on the root, as the expected root shows, so no
    // child carries its own declarations.
    for (XmlElement e : lista.children()) EXPECT_TRUE(e.namespaceDeclarations().empty());
}

// Whitespace-only text, attributes, prefixes and non-ASCII text must all survive a parse and write
// unchanged.
TEST(XmlDocumentTest, ParsedDocumentsWriteBackInTheSameLayout) {
    const std::string text = kDecl +
                             "<R xmlns=\"urn:d\" xmlns:gen=\"urn:g\">\n"
                             "  <gen:A Tipo=\"1\">\n    <gen:Numero>12</gen:Numero>\n  </gen:A>\n"
                             "  <B>  </B>\n  <C/>\n  <D>Pré-empenho</D>\n</R>\n";
    XmlDocument doc = XmlDocument::parseText(text);
    EXPECT_EQ(doc.text(), text);
    // A parser keeps no empty text: <X></X> and <X/> read the same.
    EXPECT_EQ(XmlDocument::parseText("<R><X></X></R>").text(), kDecl + "<R>\n  <X/>\n</R>\n");
    XmlElement a = doc.root().firstChild();
    EXPECT_EQ(a.namespaceUri(), "urn:g");
    EXPECT_EQ(a.attribute("Tipo"), "1");
    EXPECT_EQ(a.firstChild().singleText(), "12");
    // The second child B is unprefixed under a root with a default namespace, so parsing gives it
    // urn:d.
    EXPECT_EQ(doc.root().childAt(1).namespaceUri(), "urn:d");
}

TEST(XmlDocumentTest, ReadsWindows1252FilesThatDeclareLatin1) {
    testsupport::TempDir dir;
    // 0x80 is the euro sign in Windows-1252 and a control character in ISO-8859-1.
    testsupport::writeFile(dir / "a.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<R>A\xe7\xe3o \x80</R>\r\n");
    // The encoding option overrides the file's declaration and turns the byte into the euro sign.
    EXPECT_EQ(XmlDocument::parseFile(dir / "a.xml", {.encoding = "WINDOWS-1252"}).root().singleText(), "Ação €");
    // Without the option the declared encoding is used, and the byte becomes that control
    // character in UTF-8.
    EXPECT_EQ(XmlDocument::parseFile(dir / "a.xml").root().singleText(), "Ação \xc2\x80");
}

// The closing tag </B> on the text's third line does not match <A>, so parsing throws an XmlError
// with that line; FAIL fails the test if nothing is thrown.
TEST(XmlDocumentTest, ParseErrorsCarryTheirLine) {
    try {
        XmlDocument::parseText("<R>\n  <A>\n  </B>\n</R>\n");
        FAIL() << "no error";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_FALSE(e.issues().empty());
    }
}

// One validation case with its expected outcome; a null xsd writes no schema file, so the path
// given does not exist.
struct SchemaCase {
    const char* name;
    const char* xsd;   // file text; null: no file
    const char* xml;
    SchemaCheck expected;
    int line;  // of the first issue, 0 when not checked
};

// Expected lines point at the second line of each document: B out of order, A holding a
// non-integer, and the mismatched </B>.
TEST(XmlSchemaTest, GivesTheFiveOutcomesWithLines) {
    const char* schema =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\" "
        "xmlns=\"urn:t\" elementFormDefault=\"qualified\">\n"
        "  <xs:element name=\"R\"><xs:complexType><xs:sequence>\n"
        "    <xs:element name=\"A\" type=\"xs:int\"/><xs:element name=\"B\" type=\"xs:string\"/>\n"
        "  </xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n";
    const SchemaCase cases[] = {
        {"valid", schema, "<R xmlns=\"urn:t\">\n  <A>1</A>\n  <B/>\n</R>\n", SchemaCheck::Ok, 0},
        {"order", schema, "<R xmlns=\"urn:t\">\n  <B/>\n  <A>1</A>\n</R>\n", SchemaCheck::DocumentInvalid, 2},
        {"value", schema, "<R xmlns=\"urn:t\">\n  <A>x</A>\n  <B/>\n</R>\n", SchemaCheck::DocumentInvalid, 2},
        {"not well-formed", schema, "<R xmlns=\"urn:t\">\n  <A>1</B>\n</R>\n", SchemaCheck::NotWellFormed, 2},
        {"schema missing", nullptr, "<R/>", SchemaCheck::SchemaMissing, 0},
        {"schema invalid", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element/></xs:schema>",
         "<R/>", SchemaCheck::SchemaInvalid, 0},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        if (c.xsd) testsupport::writeFile(dir / "s.xsd", c.xsd);
        testsupport::writeFile(dir / "d.xml", c.xml);
        // Each case runs twice, through the file and through the text, and both paths must give
        // the same outcome and issue line.
        for (bool fromFile : {true, false}) {
            SchemaValidation v = fromFile ? validateFileAgainst(dir / "d.xml", dir / "s.xsd")
                                          : validateTextAgainst(c.xml, dir / "s.xsd");
            EXPECT_EQ(v.result, c.expected) << c.name << (fromFile ? " (file)" : " (text)") << "\n" << v.report();
            // Every outcome but Ok must carry at least one issue, including both schema cases
            // whose lines go unchecked.
            if (c.expected != SchemaCheck::Ok) {
                EXPECT_FALSE(v.issues.empty()) << c.name;
            }
            if (c.line) {
                ASSERT_FALSE(v.issues.empty()) << c.name;
                EXPECT_EQ(v.issues.front().line, c.line) << c.name << "\n" << v.report();
            }
        }
    }
}

// An empty schema path skips schema checks, so a well-formed document is ok and a badly nested one
// is NotWellFormed.
TEST(XmlSchemaTest, WithoutASchemaOnlyWellFormednessCounts) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "ok.xml", "<R><A/></R>");
    testsupport::writeFile(dir / "bad.xml", "<R><A></R>");
    EXPECT_TRUE(validateFileAgainst(dir / "ok.xml", "").ok());
    EXPECT_EQ(validateFileAgainst(dir / "bad.xml", "").result, SchemaCheck::NotWellFormed);
}

}  // namespace
