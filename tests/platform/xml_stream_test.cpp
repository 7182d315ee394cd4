// The streaming reader (prolog, well-formedness, events) and the reasons
// every reader gives the user.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/xml.h"
#include "platform/xmlschema.h"
#include "support/testdb.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Every event as one line, names and line numbers included.
struct Transcript : XmlStreamEvents {
    // Tests compare this whole string, so any change to the line format below changes every
    // expected transcript; start tags carry the line number the reader reports, text is wrapped in
    // brackets so whitespace-only pieces stay visible.
    std::string log;
    int stopAfterStarts = -1;  // stop once this many elements started
    // Counts startElement calls so stop() can compare against stopAfterStarts.
    int starts = 0;
    // The count is raised before logging, so stop() asked right after this event already sees the
    // element just started. Attributes are logged in the order received, with values as delivered;
    // the first test shows namespace declarations never reach this list while xsi:schemaLocation
    // does.
    void startElement(const std::string& qname, const std::vector<std::pair<std::string, std::string>>& attributes,
                      int line) override {
        ++starts;
        log += std::to_string(line) + " <" + qname;
        for (const auto& [n, v] : attributes) log += " " + n + "=[" + v + "]";
        log += ">\n";
    }
    void text(const std::string& utf8) override { log += "text[" + utf8 + "]\n"; }
    void endElement(const std::string& qname) override { log += "</" + qname + ">\n"; }
    // With the default of -1 this never stops the pass; with 2 it turns true right after the
    // second start, and the test below shows no further event, not even that element's text or
    // end, is delivered.
    bool stop() override { return stopAfterStarts >= 0 && starts >= stopAfterStarts; }
};

// Holds a temporary directory and one file in it, which lives as long as this object.
struct File {
    // Declared before path on purpose: members are built in declaration order, and the initializer
    // of path reads dir.
    testsupport::TempDir dir;
    fs::path path;
    // The default name lets tests that need a second file in the same directory give it another
    // name, such as the schema files below.
    explicit File(const std::string& bytes, const char* name = "d.xml") : path(dir / name) {
        testsupport::writeFile(path, bytes);
    }
    // The streaming and checking functions take a string path, not a filesystem path.
    std::string str() const { return path.string(); }
};

// Checks that prefixes stay as written, that entity and character references are decoded (&#65;
// gives A), and that CDATA, comments and processing instructions inside an element join into one
// text event. Whitespace outside the root yields no event, each start tag reports the line where
// it opens even when it spans two lines, and an empty-element tag yields a start and an end.
TEST(XmlStreamTest, EventsGiveNamesAsWrittenAttributesInOrderAndWholeTexts) {
    File f("<?xml version=\"1.0\"?>\n"
           "<!-- antes -->\n"
           "<gen:R xmlns:gen=\"urn:g\" xmlns=\"urn:d\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "       xsi:schemaLocation=\"urn:g g.xsd\" a=\"1 &amp; 2 &lt; 3 &#65;\">\n"
           "<A b='&quot;x&quot;'>um&amp;dois<![CDATA[<tres>]]><!-- c --><?pi x?>quatro&#233;</A>\n"
           "<gen:B\n   c=\"2\"/><gen:C></gen:C>\n"
           "</gen:R>\n");
    Transcript t;
    // No issue comes back as an empty optional.
    EXPECT_EQ(streamXmlFile(f.str(), t), std::nullopt);
    EXPECT_EQ(t.log,
              "3 <gen:R xsi:schemaLocation=[urn:g g.xsd] a=[1 & 2 < 3 A]>\n"
              "text[\n]\n"
              "5 <A b=[\"x\"]>\n"
              "text[um&dois<tres>quatroé]\n"
              "</A>\n"
              "text[\n]\n"
              "6 <gen:B c=[2]>\n"
              "</gen:B>\n"
              "7 <gen:C>\n"
              "</gen:C>\n"
              "text[\n]\n"
              "</gen:R>\n");
}

TEST(XmlStreamTest, ALongTextComesInConsecutivePiecesThatMakeItWhole) {
    // 3 MiB plus 17 bytes, more than one piece can hold, so the reader must split it.
    std::string big(3 * 1024 * 1024 + 17, 'x');
    // A marker every 1000 bytes makes a dropped, repeated or reordered piece change the joined
    // string, which all-same bytes would hide.
    for (size_t i = 0; i < big.size(); i += 1000) big[i] = 'y';
    File f("<R>" + big + "</R>");
    struct Pieces : XmlStreamEvents {
        std::vector<std::string> texts;
        int between = 0;  // events that are not text after the first piece
        void text(const std::string& t) override { texts.push_back(t); }
        void endElement(const std::string&) override { ++between; }
    } p;
    EXPECT_EQ(streamXmlFile(f.str(), p), std::nullopt);
    // Requires at least three pieces for a text of 3,145,745 bytes.
    ASSERT_GE(p.texts.size(), 3u);
    std::string joined;
    for (const auto& t : p.texts) {
        // size_t(2) << 20 is 2,097,152 bytes, the largest piece allowed.
        EXPECT_LE(t.size(), size_t(2) << 20);
        joined += t;
    }
    EXPECT_EQ(joined, big);
}

TEST(XmlStreamTest, AFileDeclaredLatin1ReadsAsWindows1252AndUtf8AsItIs) {
    // 0x96 is the en dash in Windows-1252 and a control character in
    // ISO-8859-1; 0x81 is defined in neither and stays as it is.
    File latin("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<R a=\"\x80\">A\xe7\xe3o \x96 \x81</R>\r\n");
    File utf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R a=\"\xc2\x80\">A\xc3\xa7\xc3\xa3o \xc2\x96</R>\n");
    Transcript a, b;
    EXPECT_EQ(streamXmlFile(latin.str(), a), std::nullopt);
    EXPECT_EQ(a.log, "2 <R a=[€]>\ntext[Ação – \xc2\x81]\n</R>\n");
    EXPECT_EQ(streamXmlFile(utf8.str(), b), std::nullopt);
    EXPECT_EQ(b.log, "2 <R a=[\xc2\x80]>\ntext[Ação \xc2\x96]\n</R>\n");
}

TEST(XmlStreamTest, EveryEventBeforeTheFirstErrorAndNoneAfter) {
    File f("<R>\n  <A>1</A>\n  <B>dois</C>\n  <D/>\n</R>\n");
    Transcript t;
    std::optional<XmlIssue> issue = streamXmlFile(f.str(), t);
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->line, 3);
    EXPECT_EQ(issue->message, "A marca de fechamento '</C>' não corresponde ao elemento 'B', aberto na linha 3");
    EXPECT_EQ(t.log, "1 <R>\ntext[\n  ]\n2 <A>\ntext[1]\n</A>\ntext[\n  ]\n3 <B>\ntext[dois]\n");
}

TEST(XmlStreamTest, TheReaderMayStopThePassWithoutAnError) {
    // Stopped before the fault, the pass reports none.
    File f("<R>\n  <A>1</A>\n  <B>2</B>\n  <C>3</X>\n</R>\n");
    Transcript t;
    t.stopAfterStarts = 2;
    EXPECT_EQ(streamXmlFile(f.str(), t), std::nullopt);
    EXPECT_EQ(t.log, "1 <R>\ntext[\n  ]\n2 <A>\n");
}

// Lines past 65535, where libxml2 once stopped counting.
TEST(XmlStreamTest, LinesPast65535AreCountedForEventsAndErrors) {
    std::string body = "<R>\n";
    for (int i = 0; i < 70000; ++i) body += "<A>1</A>\n";  // lines 2 to 70001
    File good(body + "<B>x</B>\n</R>\n");
    File bad(body + "<B>x</C>\n</R>\n");
    // Accepts any number of int A elements followed by one int B, so the good file is invalid only
    // because B holds x.
    File schema("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                "  <xs:element name=\"R\"><xs:complexType><xs:sequence>\n"
                "    <xs:element name=\"A\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\n"
                "    <xs:element name=\"B\" type=\"xs:int\"/>\n"
                "  </xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n",
                "s.xsd");
    // Keeps only the last start seen, which is B's in the good file.
    struct LastStart : XmlStreamEvents {
        std::string name;
        int line = 0;
        void startElement(const std::string& q, const std::vector<std::pair<std::string, std::string>>&,
                          int l) override {
            name = q;
            line = l;
        }
    } last;
    EXPECT_EQ(streamXmlFile(good.str(), last), std::nullopt);
    EXPECT_EQ(last.name, "B");
    EXPECT_EQ(last.line, 70002);

    std::optional<XmlIssue> wf = checkWellFormed(bad.str());
    ASSERT_TRUE(wf);
    EXPECT_EQ(wf->line, 70002);
    // The text on that line, <B>x</C>, is eight characters long, so column 9 is the first position
    // past it.
    EXPECT_EQ(wf->column, 9);  // right after the end tag

    SchemaValidation v = XmlSchema(schema.path).validateFile(good.path);
    EXPECT_EQ(v.result, SchemaCheck::DocumentInvalid);
    ASSERT_EQ(v.issues.size(), 1u);
    EXPECT_EQ(v.issues[0].line, 70002);
    EXPECT_EQ(v.issues[0].message, "Elemento 'B': o valor 'x' não é válido para o tipo 'xs:int'");
}

TEST(XmlStreamTest, ValidationStopsAtTheFirstError) {
    File schema("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                "  <xs:element name=\"R\"><xs:complexType><xs:sequence>\n"
                "    <xs:element name=\"A\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\n"
                "  </xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n",
                "s.xsd");
    std::string body = "<R>\n";
    for (int i = 0; i < 1000; ++i) body += "<A>x</A>\n";
    File doc(body + "</R>\n");
    SchemaValidation v = XmlSchema(schema.path).validateFile(doc.path);
    EXPECT_EQ(v.result, SchemaCheck::DocumentInvalid);
    // On failure, prints the whole report to show which issues came back.
    ASSERT_EQ(v.issues.size(), 1u) << v.report();
    EXPECT_EQ(v.issues[0].line, 2);
    // The report keeps libxml2's own words beside ours.
    EXPECT_EQ(v.report(),
              "line 2, column 9: Elemento 'A': o valor 'x' não é válido para o tipo 'xs:int' "
              "[Element 'A': 'x' is not a valid value of the atomic type 'xs:int'.]\n");
}

// ---- the prolog --------------------------------------------------------------

struct PrologCase {
    // Also the suffix of the generated test name, so it must be unique and a valid identifier.
    const char* name;
    std::string bytes;
    // Expected root name as written in the file, prefix included; empty where scanning fails
    // before the root.
    std::string root;
    std::string prefix;
    // Expected declarations on the root in the order written; the default namespace appears with
    // an empty prefix.
    std::vector<std::pair<std::string, std::string>> namespaces;
    // Expected schema reference; empty when the root names none in the instance namespace.
    std::string reference;
    int errorLine = 0;  // 0: no error
};

// Spliced into cases that bind the instance namespace to the prefix xsi.
const char* kXsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

const std::vector<PrologCase>& prologCases() {
    static const std::vector<PrologCase> cases = {
        {"GeneratedFile",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- banner -->\r\n"
         "<ccor:DetalheMovimentoMensal xmlns:ccor=\"http://x/ccor\" xmlns:gen=\"http://x/gen\" " +
             std::string(kXsi) +
             " xsi:schemaLocation=\"http://x/ccor ../dadoscontabeis/REZERE_CONTASCORRENTES_2013_A.XSD\">\r\n"
             "<ccor:Descritor/></ccor:DetalheMovimentoMensal>\r\n",
         "ccor:DetalheMovimentoMensal",
         "ccor",
         {{"ccor", "http://x/ccor"}, {"gen", "http://x/gen"}, {"xsi", "http://www.w3.org/2001/XMLSchema-instance"}},
         "../dadoscontabeis/REZERE_CONTASCORRENTES_2013_A.XSD"},
        {"LocationWithoutNamespacePart", "<R " + std::string(kXsi) + " xsi:schemaLocation=\"r.xsd\"/>", "R", "",
         {{"xsi", "http://www.w3.org/2001/XMLSchema-instance"}}, "r.xsd"},
        // Everything from the first blank on: with more pairs, the rest too.
        {"SeveralBlanksAndPairs",
         "<R xmlns=\"urn:r\" " + std::string(kXsi) + " xsi:schemaLocation=\"urn:r \n\t  r.xsd urn:s s.xsd\"/>", "R", "",
         {{"", "urn:r"}, {"xsi", "http://www.w3.org/2001/XMLSchema-instance"}}, "r.xsd urn:s s.xsd"},
        {"NoNamespaceLocation", "<R " + std::string(kXsi) + " xsi:noNamespaceSchemaLocation=\"sem.xsd\"/>", "R", "",
         {{"xsi", "http://www.w3.org/2001/XMLSchema-instance"}}, "sem.xsd"},
        {"SchemaLocationBeforeNoNamespace",
         "<R " + std::string(kXsi) + " xsi:noNamespaceSchemaLocation=\"sem.xsd\" xsi:schemaLocation=\"u com.xsd\"/>",
         "R", "", {{"xsi", "http://www.w3.org/2001/XMLSchema-instance"}}, "com.xsd"},
        {"AnyPrefixForTheInstanceNamespace",
         "<R xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:schemaLocation=\"u r.xsd\"/>", "R", "",
         {{"i", "http://www.w3.org/2001/XMLSchema-instance"}}, "r.xsd"},
        {"OtherNamespaceIsNoReference",
         "<R xmlns:xsi=\"urn:not-the-instance\" xsi:schemaLocation=\"u r.xsd\" schemaLocation=\"u s.xsd\"/>", "R", "",
         {{"xsi", "urn:not-the-instance"}}, ""},
        {"NoReference", "<R><A/></R>", "R", "", {}, ""},
        // Only the prolog is read: a fault further on is not its business.
        {"FaultPastTheRoot", "<R " + std::string(kXsi) + " xsi:schemaLocation=\"u r.xsd\">\n<A>1</B>", "R", "",
         {{"xsi", "http://www.w3.org/2001/XMLSchema-instance"}}, "r.xsd"},
        {"DoctypeWithSystemIdentifier",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE R SYSTEM \"r.dtd\">\n<R " + std::string(kXsi) +
             " xsi:schemaLocation=\"u r.xsd\"/>",
         "", "", {}, "", 2},
        {"TruncatedRootTag", "<?xml version=\"1.0\"?>\n<R a=\"1\"\n", "R", "", {}, "", 3},
        {"EmptyFile", "", "", "", {}, "", 1},
    };
    return cases;
}

// The parameter is an index into the table, so the name generator can look up the case name.
class PrologTest : public ::testing::TestWithParam<size_t> {};

TEST_P(PrologTest, GivesTheRootItsDeclarationsAndTheSchemaReference) {
    const PrologCase& c = prologCases()[GetParam()];
    File f(c.bytes);
    XmlProlog p = scanXmlProlog(f.str());
    EXPECT_EQ(p.rootName, c.root);
    EXPECT_EQ(p.rootPrefix, c.prefix);
    EXPECT_EQ(p.namespaces, c.namespaces);
    EXPECT_EQ(p.schemaReference, c.reference);
    // A nonzero errorLine requires an error at exactly that line with a non-empty message; zero
    // requires no error at all.
    if (c.errorLine) {
        ASSERT_TRUE(p.error);
        EXPECT_EQ(p.error->line, c.errorLine) << p.error->message;
        EXPECT_FALSE(p.error->message.empty());
    } else {
        EXPECT_FALSE(p.error) << p.error->message;
    }
}

// One instance for each table row, named after the row.
INSTANTIATE_TEST_SUITE_P(Table, PrologTest, ::testing::Range(size_t(0), prologCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(prologCases()[info.param].name);
                         });

TEST(XmlPrologTest, AMissingFileOrAFolderIsAnError) {
    testsupport::TempDir dir;
    // A path that does not exist and a path that is a directory must both fail in each reader.
    for (const fs::path& p : {dir / "nada.xml", dir.path()}) {
        XmlProlog prolog = scanXmlProlog(p.string());
        ASSERT_TRUE(prolog.error) << p;
        // The message must contain the path, so the user sees which file failed.
        EXPECT_NE(prolog.error->message.find(p.string()), std::string::npos) << prolog.error->message;
        ASSERT_TRUE(checkWellFormed(p.string()));
        Transcript t;
        ASSERT_TRUE(streamXmlFile(p.string(), t));
        // A failing open must deliver no events.
        EXPECT_EQ(t.log, "");
    }
}

// ---- memory ------------------------------------------------------------------

// Peak resident memory a step adds, measured in a child process of its own.
long peakGrowthKiB(const std::function<void()>& step) {
    // The child sends its figure back through this pipe, since a forked process shares no memory
    // with the parent.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The second field of /proc/self/statm is the resident size in pages.
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(f);
        }
        // Converts pages to KiB; with 4096-byte pages each page is 4 KiB, so 3000 resident pages
        // give a baseline of 12,000 KiB.
        long before = resident * (::sysconf(_SC_PAGESIZE) / 1024);
        step();
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        // ru_maxrss is in KiB on Linux, so a peak of 20,000 KiB over the 12,000 KiB baseline gives
        // 8,000 KiB grown.
        long grown = u.ru_maxrss - before;
        // _Exit ends the child at once, without running the test framework's teardown or exit
        // handlers a second time.
        if (::write(fds[1], &grown, sizeof grown) != sizeof grown) std::_Exit(1);
        std::_Exit(0);
    }
    ::close(fds[1]);
    long grown = -1;
    // A short read, for instance when the step ended the child with _Exit(2) before anything was
    // written, leaves -1, which the callers' EXPECT_GE(grown, 0) turns into a failure.
    if (::read(fds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return grown;
}

TEST(XmlStreamTest, MemoryStaysBoundedWhateverTheFileSize) {
    testsupport::TempDir dir;
    const fs::path file = dir / "grande.xml";
    {
        std::ofstream out(file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R>\n";
        // The bytes E7 E3 are ISO-8859-1, matching the file's declaration.
        std::string item = "  <I a=\"1\"><N>Descri\xe7\xe3o do item</N><V>123.45</V></I>\n";
        for (int i = 0; i < 800000; ++i) out << item;  // about 45 MB
        out << "</R>\n";
    }
    testsupport::writeFile(dir / "s.xsd",
                           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                           "  <xs:element name=\"R\"><xs:complexType><xs:sequence>\n"
                           "    <xs:element name=\"I\" maxOccurs=\"unbounded\"><xs:complexType><xs:sequence>\n"
                           "      <xs:element name=\"N\"/><xs:element name=\"V\" type=\"xs:decimal\"/>\n"
                           "    </xs:sequence><xs:attribute name=\"a\"/></xs:complexType></xs:element>\n"
                           "  </xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n");
    // 16,384 KiB, a small fraction of the file, so any reader that keeps the whole document in
    // memory would exceed it.
    const long limit = 16 * 1024;  // KiB, against a file of 45 MB
    long grown = peakGrowthKiB([&] {
        // A well-formedness issue ends the child before it reports, so a wrong result also fails
        // the test.
        if (checkWellFormed(file.string())) std::_Exit(2);
    });
    EXPECT_GE(grown, 0);
    EXPECT_LT(grown, limit) << "checkWellFormed";
    grown = peakGrowthKiB([&] {
        struct Count : XmlStreamEvents {
            long n = 0;
            void startElement(const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                              int) override {
                ++n;
            }
        } count;
        // Each of the 800,000 items starts I, N and V, giving 2,400,000 elements, plus the root R:
        // 2,400,001.
        if (streamXmlFile(file.string(), count) || count.n != 2400001) std::_Exit(2);
    });
    EXPECT_GE(grown, 0);
    EXPECT_LT(grown, limit) << "streamXmlFile";
    grown = peakGrowthKiB([&] {
        // The whole file must also be valid against the schema written above.
        if (!XmlSchema(dir / "s.xsd").validateFile(file).ok()) std::_Exit(2);
    });
    EXPECT_GE(grown, 0);
    EXPECT_LT(grown, limit) << "validateFile";
}

// ---- readable reasons ------------------------------------------------------------

const char* kGenSchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"http://x/gen\" "
    "xmlns:gen=\"http://x/gen\" elementFormDefault=\"qualified\">\n"
    "  <xs:simpleType name=\"Codigo\"><xs:restriction base=\"xs:string\"><xs:pattern value=\"[0-9]{2}\"/>"
    "</xs:restriction></xs:simpleType>\n"
    "  <xs:simpleType name=\"Natureza\"><xs:restriction base=\"xs:string\"><xs:enumeration value=\"D\"/>"
    "<xs:enumeration value=\"C\"/></xs:restriction></xs:simpleType>\n"
    "  <xs:element name=\"Documento\"><xs:complexType><xs:sequence>\n"
    "    <xs:element name=\"Entidade\" type=\"xs:int\"/>\n"
    "    <xs:element name=\"Codigo\" type=\"gen:Codigo\"/>\n"
    "    <xs:element name=\"Natureza\" type=\"gen:Natureza\"/>\n"
    "    <xs:element name=\"Nome\" minOccurs=\"0\"><xs:simpleType><xs:restriction base=\"xs:string\">"
    "<xs:maxLength value=\"5\"/></xs:restriction></xs:simpleType></xs:element>\n"
    "    <xs:element name=\"Valor\" minOccurs=\"0\"><xs:simpleType><xs:restriction base=\"xs:decimal\">"
    "<xs:fractionDigits value=\"2\"/></xs:restriction></xs:simpleType></xs:element>\n"
    "    <xs:element name=\"Fixo\" minOccurs=\"0\" type=\"xs:string\" fixed=\"F\"/>\n"
    "  </xs:sequence><xs:attribute name=\"versao\" type=\"xs:int\"/></xs:complexType></xs:element>\n"
    "</xs:schema>\n";

// A document of the schema above with `inside` for its body, root line 2.
std::string documento(const std::string& inside, const std::string& prefix = "gen") {
    std::string p = prefix.empty() ? "" : prefix + ":";
    std::string decl = prefix.empty() ? "xmlns=\"http://x/gen\"" : "xmlns:" + prefix + "=\"http://x/gen\"";
    std::string body = inside;
    for (size_t at; (at = body.find("@")) != std::string::npos;) body.replace(at, 1, p);
    return "<?xml version=\"1.0\"?>\n<" + p + "Documento " + decl + ">\n" + body + "</" + p + "Documento>\n";
}

// Used where a case needs bytes documento cannot give: a cut-off ending, or the root tag with its
// last two characters removed so an attribute can be appended.
const std::string kHead = "<?xml version=\"1.0\"?>\n<gen:Documento xmlns:gen=\"http://x/gen\">\n";
const std::string kOk = "  <@Entidade>7</@Entidade>\n  <@Codigo>01</@Codigo>\n  <@Natureza>D</@Natureza>\n";

struct ReasonCase {
    const char* name;
    std::string bytes;
    // Well-formedness cases run through four readers, schema cases through two validators.
    bool againstTheSchema;  // else well-formedness alone
    // Expected line, compared only for readings whose lineCounts is true.
    int line;
    // Expected message, compared exactly.
    std::string message;
};

const std::vector<ReasonCase>& reasonCases() {
    static const std::vector<ReasonCase> cases = {
        // The validator's usual kinds.
        {"ElementNotExpected",
         documento("  <@Entidade>7</@Entidade>\n  <@Natureza>D</@Natureza>\n  <@Codigo>01</@Codigo>\n"), true, 4,
         "Elemento 'gen:Natureza' não esperado neste ponto; esperado: gen:Codigo"},
        {"ElementNotExpectedAmongSeveral", documento(kOk + "  <@Outro/>\n"), true, 6,
         "Elemento 'gen:Outro' não esperado neste ponto; esperado um destes: gen:Nome, gen:Valor, gen:Fixo"},
        {"MissingChildOfTheRoot", documento("  <@Entidade>7</@Entidade>\n  <@Codigo>01</@Codigo>\n"), true, 5,
         "Elemento 'gen:Documento' incompleto: falta o elemento gen:Natureza"},
        {"ValueRefusedByAPattern", documento("  <@Entidade>7</@Entidade>\n  <@Codigo>1</@Codigo>\n"), true, 4,
         "Elemento 'gen:Codigo': o valor '1' não atende ao padrão '[0-9]{2}'"},
        {"ValueRefusedByAnEnumeration",
         documento("  <@Entidade>7</@Entidade>\n  <@Codigo>01</@Codigo>\n  <@Natureza>X</@Natureza>\n"), true, 5,
         "Elemento 'gen:Natureza': o valor 'X' não é um dos permitidos: 'D', 'C'"},
        {"ValueRefusedByAType", documento("  <@Entidade>sete</@Entidade>\n"), true, 3,
         "Elemento 'gen:Entidade': o valor 'sete' não é válido para o tipo 'xs:int'"},
        {"AttributeRefusedByAType", kHead.substr(0, kHead.size() - 2) + " versao=\"um\">\n</gen:Documento>\n", true,
         2, "Elemento 'gen:Documento', atributo 'versao': o valor 'um' não é válido para o tipo 'xs:int'"},
        {"TooLong", documento(kOk + "  <@Nome>Grande</@Nome>\n"), true, 6,
         "Elemento 'gen:Nome': o valor tem tamanho 6; o máximo é 5"},
        {"TooManyDecimals", documento(kOk + "  <@Valor>1.234</@Valor>\n"), true, 6,
         "Elemento 'gen:Valor': o valor '1.234' tem mais casas decimais que as 2 permitidas"},
        {"RootOfAnotherDocument", "<?xml version=\"1.0\"?>\n<gen:Outro xmlns:gen=\"http://x/gen\"/>\n", true, 2,
         "Elemento 'gen:Outro': o schema não declara este elemento como raiz de documento"},
        // Names as the file writes them, whatever its prefix.
        {"DefaultNamespace", documento("  <@Entidade>sete</@Entidade>\n", ""), true, 3,
         "Elemento 'Entidade': o valor 'sete' não é válido para o tipo 'xs:int'"},
        {"AnotherPrefix", documento("  <@Entidade>7</@Entidade>\n  <@Codigo>01</@Codigo>\n", "g2"), true, 5,
         "Elemento 'g2:Documento' incompleto: falta o elemento g2:Natureza"},
        // Any other kind keeps libxml2's text, with the names as written.
        {"OtherValidatorKind", documento(kOk + "  <@Fixo>G</@Fixo>\n"), true, 6,
         "Elemento 'gen:Fixo': The actual value 'G' does not match the fixed value constraint 'F'."},

        // The parser's usual kinds.
        {"EndOfFileInsideAnElement", kHead + "  <gen:Entidade>7</gen:Entidade>\n  <gen:Codigo>0", false, 4,
         "Fim do arquivo dentro do elemento 'gen:Codigo', aberto na linha 4"},
        {"EndOfFileInsideAStartTag", kHead + "  <gen:Entidade>7</gen:Entidade>\n  <gen:Codigo a=\"1\"", false, 4,
         "Fim do arquivo dentro do elemento 'gen:Documento', aberto na linha 2"},
        {"EndOfFileInsideAnEndTag", documento(kOk).substr(0, documento(kOk).size() - 17) + "</gen:Docu", false, 6,
         "Fim do arquivo dentro do elemento 'gen:Documento', aberto na linha 2"},
        {"MismatchedEndTag", documento("  <@Entidade>7</@Entidades>\n"), false, 3,
         "A marca de fechamento '</gen:Entidades>' não corresponde ao elemento 'gen:Entidade', aberto na linha 3"},
        {"Utf8DeclaredOverOtherBytes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n  <A>A\xe7\xe3o</A>\n</R>\n",
         false, 3, "Bytes inválidos para a codificação UTF-8: 0xE7 0xE3 0x6F 0x3C"},
        {"ByteUndefinedInTheDeclaredEncoding",
         "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\n<R>\n  <A>\xc3\x81</A>\n</R>\n", false, 3,
         "Bytes inválidos para a codificação declarada no arquivo: 0x81 0x3C 0x2F 0x41"},
        {"Doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY a \"b\">]>\n<R>&a;</R>\n", false, 2,
         "Declaração de tipo de documento (DOCTYPE) não permitida"},
        {"UndeclaredPrefix", "<R>\n  <gen:A/>\n</R>\n", false, 2, "O prefixo 'gen' do elemento 'gen:A' não foi declarado"},
        {"EmptyFile", "", false, 1, "Arquivo vazio: não há nenhum elemento XML"},
        {"NotXml", "PK\x03\x04 zip", false, 1, "O arquivo não é XML: não começa por uma marca '<'"},
        {"ContentAfterTheRoot", "<R/>\n<S/>\n", false, 2, "Conteúdo depois do fim do elemento raiz"},
        {"OtherParserKind", "<?xml version=\"1.0\" standalone=\"talvez\"?>\n<R/>\n", false, 1,
         "standalone accepts only 'yes' or 'no'"},
    };
    return cases;
}

struct Reading {
    // Name of the reader, printed when one of its checks fails.
    std::string reader;
    // The first issue this reader reported, or none.
    std::optional<XmlIssue> issue;
    // A tree's validator places a missing child at the start tag, a
    // stream's at the end tag; only the message is compared.
    bool lineCounts = true;
};

// Every reader a case goes through: the first issue of each.
std::vector<Reading> readingsOf(const ReasonCase& c, const fs::path& file, const fs::path& xsd) {
    std::vector<Reading> out;
    // Keeps the first issue only, since every reader must stop at the first fault.
    auto first = [](const SchemaValidation& v) {
        return v.issues.empty() ? std::optional<XmlIssue>() : std::optional<XmlIssue>(v.issues.front());
    };
    if (c.againstTheSchema) {
        XmlSchema schema(xsd);
        // EXPECT rather than ASSERT, so an unusable schema still lets both validations run and
        // show their own issues.
        EXPECT_TRUE(schema.usable()) << schema.status().report();
        out.push_back({"validateFile", first(schema.validateFile(file))});
        // The text is given as bytes rather than a path; lineCounts is false here, for the reason
        // noted on Reading.
        out.push_back({"validateText", first(schema.validateText(c.bytes)), false});
        return out;
    }
    out.push_back({"checkWellFormed", checkWellFormed(file.string())});
    Transcript t;
    out.push_back({"streamXmlFile", streamXmlFile(file.string(), t)});
    // Validation with an empty schema argument must still report the well-formedness fault.
    out.push_back({"validateFile", first(validateFileAgainst(file, ""))});
    try {
        XmlDocument::parseFile(file);
        out.push_back({"parseFile", std::nullopt});
    } catch (const XmlError& e) {
        out.push_back({"parseFile", e.issues().empty() ? XmlIssue{0, 0, e.what()} : e.issues().front()});
    }
    return out;
}

class ReadableReasonTest : public ::testing::TestWithParam<size_t> {};

TEST_P(ReadableReasonTest, EveryReaderGivesTheSameReasonAtTheSameLine) {
    const ReasonCase& c = reasonCases()[GetParam()];
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "d.xml", c.bytes);
    testsupport::writeFile(dir / "s.xsd", kGenSchema);
    // Every reading must carry an issue; a reader that accepts the file fails at once.
    for (const auto& [reader, issue, lineCounts] : readingsOf(c, dir / "d.xml", dir / "s.xsd")) {
        ASSERT_TRUE(issue) << reader << ": no error";
        // The detail is printed on failure so the library's own text can be compared with the
        // expected message.
        EXPECT_EQ(issue->message, c.message) << reader << "\n" << issue->detail;
        if (lineCounts) {
            EXPECT_EQ(issue->line, c.line) << reader;
        }
        // Names must appear as the file writes them, never as a namespace URI in braces.
        EXPECT_EQ(issue->message.find("{http"), std::string::npos) << reader;
        // libxml2's own words stay beside ours; our own messages have none.
        bool libxml2sOwn = c.name == std::string("OtherParserKind") || c.name == std::string("Doctype");
        // Detail must be non-empty for exactly these two cases and empty for every other,
        // OtherValidatorKind included.
        EXPECT_EQ(issue->detail.empty(), libxml2sOwn) << reader << ": " << issue->detail;
    }
}

// One instance for each table row, named after the row, as for the prolog table.
INSTANTIATE_TEST_SUITE_P(Table, ReadableReasonTest, ::testing::Range(size_t(0), reasonCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(reasonCases()[info.param].name);
                         });

}  // namespace
