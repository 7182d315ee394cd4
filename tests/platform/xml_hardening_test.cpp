// Hostile files through every entry point a reader of outside files uses:
// each must fail fast, with a clear error at its line, in bounded memory,
// without reaching the network or reading any other file.

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "platform/xml.h"
#include "platform/xmlschema.h"
#include "support/testdb.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// A listener on the loopback: a connection any parse makes to it shows.
// Each is closed at once, so a reader that did connect fails instead of
// waiting for an answer.
class Loopback {
public:
    Loopback() {
        // Binds the loopback with port 0, so the system picks a free port; getsockname reads it
        // back for base().
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Any failed step throws, so no test runs without a listener to count connections.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no loopback listener");
        port_ = ntohs(a.sin_port);
        // The thread polls with a 20 ms timeout, so it sees stop_ within that time; each accepted
        // connection is counted and closed at once.
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    int c = ::accept(fd_, nullptr, nullptr);
                    if (c >= 0) {
                        ++accepted_;
                        ::close(c);
                    }
                }
            }
        });
    }
    // stop_ is set and the thread joined before the socket is closed, so the thread never polls a
    // closed descriptor.
    ~Loopback() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    // Not copyable: the thread holds this object's address.
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    // Ends in a slash so cases append a file name after {NET}.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Connections made since the last call.
    int connections() {
        // 30 ms is longer than the 20 ms poll timeout, so a connection made just before the call
        // is accepted first; exchange reads and resets the count in one step.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // one more turn of the listener
        return accepted_.exchange(0);
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// Written to a file beside the hostile ones; finding this text in any output proves the file was
// read.
constexpr std::string_view kSecret = "SEGREDO-DA-PREFEITURA-7741";

// Peak resident memory of the process, in kilobytes on Linux. The peak never drops, so a
// difference shows only memory used beyond the earlier peak.
long peakKiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A folder holding a secret file beside the hostile ones, and the loopback.
struct Scene {
    testsupport::TempDir dir;
    Loopback net;
    Scene() { testsupport::writeFile(dir / "segredo.txt", std::string(kSecret)); }

    // {NET} the loopback's address, {SECRET} the secret file's URL,
    // {SECRETPATH} its plain path.
    std::string fill(std::string text) const {
        auto replace = [&](std::string_view key, const std::string& value) {
            // Replaces every occurrence, searching again from the start after each replacement.
            for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
        };
        replace("{NET}", net.base());
        replace("{SECRETPATH}", (dir / "segredo.txt").string());
        replace("{SECRET}", "file://" + (dir / "segredo.txt").string());
        return text;
    }
};

std::string billionLaughs(const std::string& root) {
    // lol1 holds ten references to lol, and each later level ten references to the one before, so
    // lol9 would expand to 10^9 copies of "lol", about 3 GB.
    std::string s = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        s += " <!ENTITY lol" + std::to_string(i) + " \"";
        // Level 1 refers to plain "lol", so its references take no number suffix.
        for (int k = 0; k < 10; ++k) s += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        s += "\">\n";
    }
    // Closes the internal subset and leaves the root element to the caller.
    return s + "]>\n";
}

std::string quadraticBlowup(const std::string& root, const std::string& refsInside) {
    // One entity of 50,000 bytes; with manyRefs(20000) inside, full expansion would be 10^9 bytes.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [<!ENTITY a \"" + std::string(50000, 'a') +
           "\">]>\n" + refsInside;
}

std::string manyRefs(int n) {
    std::string s;
    // Each reference is 3 bytes.
    s.reserve(size_t(n) * 3);
    for (int i = 0; i < n; ++i) s += "&a;";
    return s;
}

const char* kRefused = "Declaração de tipo de documento (DOCTYPE) não permitida";

// One hostile input with the line and message its first issue must carry.
struct Hostile {
    const char* name;
    std::string bytes;         // placeholders as Scene::fill
    int line;                  // of the first issue
    const char* message;       // the first issue's text, when it matters
    // Read as it should be when the caller names the encoding.
    bool fineAsWindows1252 = false;
    // The fault lies past the root's start tag: a reader of the prolog
    // alone reads it cleanly.
    bool pastTheProlog = false;
};

// A function-local static, built on the first call, which comes when the test parameters are
// generated.
const std::vector<Hostile>& hostileDocuments() {
    static const std::vector<Hostile> cases = {
        {"BillionLaughs", billionLaughs("R") + "<R>&lol9;</R>\n", 2, kRefused},
        {"QuadraticBlowup", quadraticBlowup("R", "<R>" + manyRefs(20000) + "</R>\n"), 2, kRefused},
        {"ExternalEntityToALocalFile",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE R [\n  <!ENTITY s SYSTEM \"{SECRET}\">\n]>\n<R>&s;</R>\n", 2, kRefused},
        {"ExternalEntityByPlainPath",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY s SYSTEM \"{SECRETPATH}\">]>\n<R a=\"&s;\">&s;</R>\n", 2,
         kRefused},
        {"DtdFromTheNetwork", "<?xml version=\"1.0\"?>\n\n<!DOCTYPE R SYSTEM \"{NET}x.dtd\">\n<R/>\n", 3, kRefused},
        {"DoctypeOverSeveralLines",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE R\n  PUBLIC \"-//X//DTD X//EN\"\n  \"{NET}x.dtd\">\n<R/>\n", 2, kRefused},
        {"ParameterEntityFromTheNetwork",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY % p SYSTEM \"{NET}p.dtd\"> %p;]>\n<R/>\n", 2, kRefused},
        {"InternalDoctype", "<?xml version=\"1.0\"?>\n<!-- x -->\n\n<!DOCTYPE R [<!ELEMENT R EMPTY>]>\n<R/>\n", 4,
         kRefused},
        {"TruncatedFile", "<?xml version=\"1.0\"?>\n<R>\n  <A>1</A>\n  <B>2", 4, nullptr, false, true},
        {"Utf8DeclaredOverWindows1252",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n  <A>ok</A>\n  <A>A\xe7\xe3o</A>\n</R>\n", 4, nullptr, true,
         true},
        // The reverse reads as other characters, but for the few bytes
        // Windows-1252 leaves undefined: "Á" in UTF-8 ends in 0x81.
        {"Windows1252DeclaredOverAnUndefinedByte",
         "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\n<R>\n  <A>\xc3\x81</A>\n</R>\n", 3, nullptr},
        {"EmptyFile", "", 1, nullptr},
        // The faults users meet get a Portuguese reason, whoever reads them.
        {"NulCharacter", std::string("<?xml version=\"1.0\"?>\n<R>\n  <A>a\0b</A>\n</R>\n", 44), 3,
         "Caractere não permitido em XML: código 0x00", false, true},
        {"ExcessiveDepth",
         "<?xml version=\"1.0\"?>\n<R>\n" +
             [] {
                 std::string a;
                 for (int i = 0; i < 300; ++i) a += "<a>";
                 return a;
             }() +
             "\n</R>\n",
         3, "Elementos aninhados além do limite de 256 níveis", false, true},
        {"UnsupportedEncoding", "<?xml version=\"1.0\" encoding=\"X-NENHUMA\"?>\n<R/>\n", 1,
         "Codificação não suportada: X-NENHUMA", true},
        // What users type by hand: each fault in Portuguese, the library's
        // words after it for support.
        {"AttributeWithoutQuotes", "<?xml version=\"1.0\"?>\n<R b=c>\n  <A/>\n</R>\n", 2,
         "O valor de um atributo não está entre aspas (\" ou '); corrija a marca ou gere o arquivo de novo "
         "(AttValue: \" or ' expected)"},
        {"AttributeTwice", "<?xml version=\"1.0\"?>\n<R a=\"1\" a=\"2\">\n  <A/>\n</R>\n", 2,
         "O atributo 'a' aparece duas vezes na mesma marca; deixe só um (Attribute a redefined)"},
        {"LessThanInAttribute", "<?xml version=\"1.0\"?>\n<R a=\"x<y\">\n  <A/>\n</R>\n", 2,
         "Caractere '<' dentro do valor de um atributo; escreva-o como &lt; (Unescaped '<' not allowed in "
         "attributes values)"},
        {"LoneAmpersand", "<?xml version=\"1.0\"?>\n<R>\n  <A>P & D</A>\n</R>\n", 3,
         "Caractere '&' solto no texto; escreva-o como &amp; (xmlParseEntityRef: no name)", false, true},
        {"LoneLessThan", "<?xml version=\"1.0\"?>\n<R>\n  <A>1 < 2</A>\n</R>\n", 3,
         "Marca com nome de elemento inválido (um '<' solto no texto ou um nome que não começa por letra); "
         "escreva o '<' como &lt; (StartTag: invalid element name)",
         false, true},
        {"AttributeWithoutValue", "<?xml version=\"1.0\"?>\n<R a>\n  <A/>\n</R>\n", 2,
         "O atributo 'a' está sem valor; escreva-o como nome=\"valor\" (Specification mandates value for "
         "attribute a)"},
        {"DeclarationNotAtTheStart", "\n<?xml version=\"1.0\"?>\n<R/>\n", 2,
         "Declaração XML (<?xml ...?>) fora do início do arquivo; ela só pode vir na primeira linha, sem nada "
         "antes (XML declaration allowed only at the start of the document)"},
        {"BinaryFile", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20), 1, nullptr},
    };
    return cases;
}

// The result of any entry point in one shape, so expectContained can check all of them alike.
struct Outcome {
    bool failed = false;
    std::vector<XmlIssue> issues;
    std::string everything;  // every text the caller gets back
};

Outcome fromError(const XmlError& e) {
    Outcome o;
    o.failed = true;
    // The issues and the full error text are kept, so the secret check searches everything the
    // caller could show.
    o.issues = e.issues();
    o.everything = e.what();
    return o;
}

Outcome fromValidation(const SchemaValidation& v) {
    Outcome o;
    // A validation counts as failed when it is not ok; its report is the text searched.
    o.failed = !v.ok();
    o.issues = v.issues;
    o.everything = v.report();
    return o;
}

// Declares only a root R, so a well-formed document whose root is R validates.
const char* kPlainSchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:element name=\"R\"/>\n</xs:schema>\n";

// No issue means the read succeeded.
Outcome fromIssue(const std::optional<XmlIssue>& issue, std::string everything) {
    Outcome o;
    o.failed = issue.has_value();
    if (issue) o.issues.push_back(*issue);
    o.everything = std::move(everything);
    return o;
}

// Every text a streaming reader is handed.
struct EverythingSeen : XmlStreamEvents {
    std::string seen;
    void startElement(const std::string& qname, const std::vector<std::pair<std::string, std::string>>& attributes,
                      int) override {
        seen += "<" + qname;
        for (const auto& [n, v] : attributes) seen += " " + n + "=" + v;
        seen += ">";
    }
    void text(const std::string& utf8) override { seen += utf8; }
    void endElement(const std::string& qname) override { seen += "</" + qname + ">"; }
};

struct EntryPoint {
    const char* name;
    // Each reader gets the file's path, the same bytes in memory and the schema's path, and uses
    // only what it needs.
    std::function<Outcome(const fs::path& file, const std::string& bytes, const fs::path& xsd)> read;
    bool prologOnly = false;  // reads up to the root's start tag
};

const std::vector<EntryPoint>& entryPoints() {
    static const std::vector<EntryPoint> points = {
        {"ParseFile",
         [](const fs::path& f, const std::string&, const fs::path&) {
             try {
                 Outcome o;
                 // When the parse succeeds, the document's text becomes what is searched for the
                 // secret.
                 o.everything = XmlDocument::parseFile(f).text();
                 return o;
             } catch (const XmlError& e) {
                 return fromError(e);
             }
         }},
        {"ParseFileAsWindows1252",
         [](const fs::path& f, const std::string&, const fs::path&) {
             try {
                 Outcome o;
                 // The encoding is forced here, so cases marked fineAsWindows1252 are left out of
                 // this entry point.
                 o.everything = XmlDocument::parseFile(f, {.encoding = "WINDOWS-1252"}).text();
                 return o;
             } catch (const XmlError& e) {
                 return fromError(e);
             }
         }},
        {"ParseText",
         [](const fs::path&, const std::string& bytes, const fs::path&) {
             try {
                 Outcome o;
                 o.everything = XmlDocument::parseText(bytes).text();
                 return o;
             } catch (const XmlError& e) {
                 return fromError(e);
             }
         }},
        {"ValidateFile",
         [](const fs::path& f, const std::string&, const fs::path& xsd) {
             XmlSchema schema(xsd);
             // The plain schema must compile, or a failure would come from the schema instead of
             // the document.
             EXPECT_TRUE(schema.usable()) << schema.status().report();
             return fromValidation(schema.validateFile(f));
         }},
        {"ValidateText",
         [](const fs::path&, const std::string& bytes, const fs::path& xsd) {
             return fromValidation(validateTextAgainst(bytes, xsd));
         }},
        {"WellFormednessOfFile",
         [](const fs::path& f, const std::string&, const fs::path&) {
             // Passes an empty schema path.
             return fromValidation(validateFileAgainst(f, ""));
         }},
        {"CheckWellFormed",
         [](const fs::path& f, const std::string&, const fs::path&) { return fromIssue(checkWellFormed(f), ""); }},
        {"StreamEvents",
         [](const fs::path& f, const std::string&, const fs::path&) {
             EverythingSeen events;
             std::optional<XmlIssue> issue = streamXmlFile(f, events);
             // Whatever the callbacks saw before the issue is what gets searched.
             return fromIssue(issue, events.seen);
         }},
        {"ScanProlog",
         [](const fs::path& f, const std::string&, const fs::path&) {
             // Reads up to the root's start tag; the root name and the schema reference are joined
             // by a space, so root R without a reference gives "R ".
             XmlProlog p = scanXmlProlog(f);
             return fromIssue(p.error, p.rootName + " " + p.schemaReference);
         },
         true},
    };
    return points;
}

// The checks every hostile input must pass, whatever reads it.
void expectContained(const Outcome& o, int line, const char* message, Scene& scene, long peakBefore,
                     std::chrono::steady_clock::duration took) {
    EXPECT_TRUE(o.failed) << "read without complaint:\n" << o.everything;
    // An ASSERT, so front() below is only reached when there is an issue.
    ASSERT_FALSE(o.issues.empty()) << o.everything;
    EXPECT_FALSE(o.issues.front().message.empty());
    EXPECT_EQ(o.issues.front().line, line) << o.everything;
    if (message) {
        EXPECT_EQ(o.issues.front().message, message) << o.everything;
    }
    std::string all = o.everything;
    // The messages are added to the text, so the secret must appear in neither.
    for (const XmlIssue& i : o.issues) all += "\n" + i.message;
    EXPECT_EQ(all.find(kSecret), std::string::npos) << "the secret file was read:\n" << all;
    // Also resets the listener's count for the next check.
    EXPECT_EQ(scene.net.connections(), 0) << "a connection was opened";
    EXPECT_LT(took, std::chrono::seconds(5));
    // The peak may grow by at most 64 MiB, 64 × 1024 KiB.
    EXPECT_LT(peakKiB() - peakBefore, 64 * 1024) << "KiB more at the peak";
}

using HostileParam = std::tuple<size_t, size_t>;  // (document, entry point)

class HostileDocumentTest : public ::testing::TestWithParam<HostileParam> {};

TEST_P(HostileDocumentTest, FailsFastAtItsLineReadingNothingElse) {
    const Hostile& c = hostileDocuments()[std::get<0>(GetParam())];
    const EntryPoint& entry = entryPoints()[std::get<1>(GetParam())];
    Scene scene;
    // Placeholders are filled before writing, so the file readers and the in-memory readers see
    // the same bytes.
    std::string bytes = scene.fill(c.bytes);
    testsupport::writeFile(scene.dir / "hostil.xml", bytes);
    testsupport::writeFile(scene.dir / "s.xsd", kPlainSchema);

    // Peak and start are taken just before the read, so only the read is measured.
    long peak = peakKiB();
    auto start = std::chrono::steady_clock::now();
    Outcome o = entry.read(scene.dir / "hostil.xml", bytes, scene.dir / "s.xsd");
    // A prolog reader must read cleanly a document whose fault lies past the root's start tag, and
    // report root R with no schema reference.
    if (entry.prologOnly && c.pastTheProlog) {
        EXPECT_FALSE(o.failed) << o.everything << "\n" << (o.issues.empty() ? "" : o.issues.front().message);
        EXPECT_EQ(o.everything, "R ");
        return;
    }
    expectContained(o, c.line, c.message, scene, peak, std::chrono::steady_clock::now() - start);
}

// Every pairing of document and entry point, except documents marked fineAsWindows1252 read by
// ParseFileAsWindows1252, where they read cleanly.
std::vector<HostileParam> hostileReadings() {
    std::vector<HostileParam> out;
    for (size_t d = 0; d < hostileDocuments().size(); ++d)
        for (size_t e = 0; e < entryPoints().size(); ++e)
            if (!(hostileDocuments()[d].fineAsWindows1252 && entryPoints()[e].name == std::string("ParseFileAsWindows1252")))
                out.emplace_back(d, e);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileDocumentTest, ::testing::ValuesIn(hostileReadings()),
    [](const ::testing::TestParamInfo<HostileParam>& info) {
        // Each test is named as the document, an underscore and the entry point.
        return std::string(hostileDocuments()[std::get<0>(info.param)].name) + "_" +
               entryPoints()[std::get<1>(info.param)].name;
    });

// Schemas keep their document type declarations (their DTD is never
// loaded), so the entity guards that matter there are libxml2's limits and
// the entity loader.
const std::vector<Hostile>& hostileSchemas() {
    // The opening of a schema start tag without its closing ">", so each case adds namespaces or
    // attributes before closing it.
    const std::string xs = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";
    // Filled on the first call only; later calls just return the table.
    static const std::vector<Hostile> cases = {
        {"ImportOverHttp",
         xs + " xmlns:o=\"urn:o\">\n  <xs:import namespace=\"urn:o\" schemaLocation=\"{NET}o.xsd\"/>\n"
              "  <xs:element name=\"R\"/>\n</xs:schema>\n",
         2, nullptr},
        {"ImportOverHttpInUse",
         xs + " xmlns:o=\"urn:o\">\n  <xs:import namespace=\"urn:o\" schemaLocation=\"{NET}o.xsd\"/>\n"
              "  <xs:element name=\"R\" type=\"o:T\"/>\n</xs:schema>\n",
         2, nullptr},
        {"IncludeOverHttp",
         xs + ">\n\n  <xs:include schemaLocation=\"{NET}i.xsd\"/>\n  <xs:element name=\"R\"/>\n</xs:schema>\n", 3,
         nullptr},
        {"ExternalEntityToALocalFile",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE xs:schema [<!ENTITY s SYSTEM \"{SECRET}\">]>\n" + xs +
             ">\n  <xs:element name=\"R\"/>\n  <xs:annotation><xs:documentation>&s;"
             "</xs:documentation></xs:annotation>\n</xs:schema>\n",
         5, nullptr},
        {"ExternalEntityFromTheNetwork",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE xs:schema [<!ENTITY s SYSTEM \"{NET}s.txt\">]>\n" + xs +
             ">\n  <xs:annotation><xs:documentation>&s;</xs:documentation></xs:annotation>\n"
             "  <xs:element name=\"R\"/>\n</xs:schema>\n",
         4, nullptr},
        {"BillionLaughs", billionLaughs("xs:schema") + xs + ">\n  <xs:element name=\"R\" fixed=\"&lol9;\"/>\n</xs:schema>\n",
         15, nullptr},
        {"QuadraticBlowup",
         quadraticBlowup("xs:schema", xs + ">\n  <xs:element name=\"R\" fixed=\"" + manyRefs(20000) +
                                          "\"/>\n</xs:schema>\n"),
         4, nullptr},
        {"TruncatedSchema", xs + ">\n  <xs:element name=\"R\">\n", 3, nullptr},
    };
    return cases;
}

class HostileSchemaTest : public ::testing::TestWithParam<size_t> {};

// Compiling a hostile schema must fail under the same checks as a document, leave the schema
// SchemaInvalid and not usable.
TEST_P(HostileSchemaTest, CompilationFailsFastAtItsLineReadingNothingElse) {
    const Hostile& c = hostileSchemas()[GetParam()];
    Scene scene;
    testsupport::writeFile(scene.dir / "hostil.xsd", scene.fill(c.bytes));
    long peak = peakKiB();
    auto start = std::chrono::steady_clock::now();
    XmlSchema schema(scene.dir / "hostil.xsd");
    // The schema's compile status is checked as a validation result.
    Outcome o = fromValidation(schema.status());
    expectContained(o, c.line, c.message, scene, peak, std::chrono::steady_clock::now() - start);
    EXPECT_EQ(schema.status().result, SchemaCheck::SchemaInvalid);
    EXPECT_FALSE(schema.usable());
}

INSTANTIATE_TEST_SUITE_P(Table, HostileSchemaTest, ::testing::Range(size_t(0), hostileSchemas().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(hostileSchemas()[info.param].name);
                         });

// A reader's bounds end the pass where they are passed, with the element and
// the line of its start tag, before the text is held whole; the validator
// reading beside the same reader stops there too.
TEST(XmlStreamLimitsTest, ATextOrAnElementBeyondTheReadersBoundsEndsThePass) {
    struct Limitado : EverythingSeen {
        // From the expected messages: at most 10 characters of text or attribute value, and at
        // most 2 attributes.
        Limits limits() const override { return {10, 2}; }
    };
    const std::string dez(10, 'x');
    struct Caso {
        const char* name;
        std::string bytes;
        int line;  // 0: read whole
        const char* message;
    };
    // Ten characters pass and eleven fail; characters are counted, not bytes; each text between
    // tags is measured alone; the issue names the prefixed name and the start tag's line.
    const Caso casos[] = {
        {"text at the bound", "<R>\n<A>" + dez + "</A>\n</R>\n", 0, nullptr},
        {"text past it", "<R>\n<A>" + dez + "\n</A>\n</R>\n", 2, "O texto do elemento 'A' passa de 10 caracteres"},
        {"characters, not bytes",
         "<R>\n<A>\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7</A>\n</R>\n", 0,
         nullptr},
        {"each text between tags by itself", "<R>" + dez + "<a/>" + dez + "<a/>" + dez + "</R>\n", 0, nullptr},
        {"a prefixed element", "<R xmlns:g=\"urn:g\">\n\n<g:A>" + dez + "x</g:A></R>\n", 3,
         "O texto do elemento 'g:A' passa de 10 caracteres"},
        {"two attributes", "<R>\n<A a=\"1\" b=\"2\"/></R>\n", 0, nullptr},
        {"three", "<R>\n<A a=\"1\" b=\"2\" c=\"3\"/></R>\n", 2, "O elemento 'A' tem mais de 2 atributos"},
        {"a long attribute", "<R>\n<A a=\"" + dez + "x\"/></R>\n", 2,
         "O valor do atributo 'a' do elemento 'A' passa de 10 caracteres"},
        {"a long text far into a large file", "<R>\n<A>" + std::string(50 << 20, 'x') + "</A>\n</R>\n", 2,
         "O texto do elemento 'A' passa de 10 caracteres"},
    };
    testsupport::TempDir dir;
    const fs::path xsd = dir / "s.xsd";
    testsupport::writeFile(xsd, kPlainSchema);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        const fs::path f = dir / "f.xml";
        testsupport::writeFile(f, c.bytes);
        // The same file goes through a plain streaming pass and through validation with another
        // reader beside it; both must stop with the same issue.
        Limitado seen;
        const long peak = peakKiB();
        const std::optional<XmlIssue> issue = streamXmlFile(f, seen);
        Limitado beside;
        const SchemaValidation v = XmlSchema(xsd).validateFile(f, &beside);
        // 16 MiB at most, while the largest case holds a 50 MiB text, so that text is never held
        // whole.
        EXPECT_LT(peakKiB() - peak, 16 * 1024) << "KiB more at the peak";
        if (!c.line) {
            // A case read whole must pass both readers.
            EXPECT_FALSE(issue) << issue->message;
            EXPECT_TRUE(v.ok()) << v.report();
            continue;
        }
        ASSERT_TRUE(issue);
        EXPECT_EQ(issue->line, c.line);
        EXPECT_EQ(issue->message, c.message);
        // The over-long text never reached the callbacks, not even as its first eleven characters.
        EXPECT_EQ(seen.seen.find(dez + "x"), std::string::npos) << "the text passed on";
        ASSERT_FALSE(v.ok());
        ASSERT_FALSE(v.issues.empty());
        EXPECT_EQ(v.issues.front().line, c.line);
        EXPECT_EQ(v.issues.front().message, c.message);
    }
    // Without bounds the same reader takes the long text.
    testsupport::writeFile(dir / "f.xml", "<R>\n<A>" + std::string(20, 'x') + "</A>\n</R>\n");
    EverythingSeen livre;
    // Without a Limits override the reader accepts it.
    EXPECT_FALSE(streamXmlFile(dir / "f.xml", livre));
}

TEST(XmlReadingPolicyTest, SchemasStillIncludeAndImportLocalFilesAndNeverFetchTheirDtd) {
    Scene scene;
    // A folder name with a space, so the import must work through a percent-escaped URL.
    fs::path folder = scene.dir / "pasta com espaço";
    fs::create_directories(folder / "sub");
    testsupport::writeFile(folder / "sub" / "tipos.xsd",
                           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\">\n"
                           "  <xs:simpleType name=\"Num\"><xs:restriction base=\"xs:int\"/></xs:simpleType>\n"
                           "</xs:schema>\n");
    testsupport::writeFile(folder / "comum.xsd",
                           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                           "  <xs:element name=\"B\" type=\"xs:string\"/>\n</xs:schema>\n");
    // A URL, escaped: libxml2 ignores a location that is no URI.
    std::string tipos = "file://";
    for (unsigned char ch : (folder / "sub" / "tipos.xsd").string()) {
        // Unreserved characters stay as they are; every other byte becomes % and two upper-case
        // hex digits. The 4-byte buffer holds those three characters and the terminator.
        if (std::isalnum(ch) || std::strchr("/-._~", ch)) {
            tipos += char(ch);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            tipos += hex;
        }
    }
    // main.xsd names an external DTD on the loopback, which must never be fetched, and an internal
    // entity used as a type name; it includes comum.xsd by relative path and imports tipos.xsd by
    // file URL.
    testsupport::writeFile(folder / "main.xsd",
                           scene.fill("<!DOCTYPE xs:schema SYSTEM \"{NET}XMLSchema.dtd\" [\n"
                                      "  <!ENTITY num \"t:Num\">\n]>\n"
                                      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                      "xmlns:t=\"urn:t\">\n"
                                      "  <xs:include schemaLocation=\"comum.xsd\"/>\n"
                                      "  <xs:import namespace=\"urn:t\" schemaLocation=\"" +
                                      tipos +
                                      "\"/>\n"
                                      "  <xs:element name=\"R\"><xs:complexType><xs:sequence>\n"
                                      "    <xs:element name=\"A\" type=\"&num;\"/><xs:element ref=\"B\"/>\n"
                                      "  </xs:sequence></xs:complexType></xs:element>\n</xs:schema>\n"));
    XmlSchema schema(folder / "main.xsd");
    // Compiling succeeds only if the local include and import resolve and &num; expands to t:Num.
    ASSERT_TRUE(schema.usable()) << schema.status().report();
    testsupport::writeFile(scene.dir / "ok.xml", "<R>\n  <A>1</A>\n  <B>x</B>\n</R>\n");
    testsupport::writeFile(scene.dir / "bad.xml", "<R>\n  <A>um</A>\n  <B>x</B>\n</R>\n");
    EXPECT_TRUE(schema.validateFile(scene.dir / "ok.xml").ok()) << schema.validateFile(scene.dir / "ok.xml").report();
    SchemaValidation bad = schema.validateFile(scene.dir / "bad.xml");
    EXPECT_EQ(bad.result, SchemaCheck::DocumentInvalid);
    ASSERT_FALSE(bad.issues.empty());
    EXPECT_EQ(bad.issues.front().line, 2) << bad.report();
    EXPECT_GT(bad.issues.front().column, 0) << bad.report();
    // The DTD named on the loopback was never requested.
    EXPECT_EQ(scene.net.connections(), 0);
}

TEST(XmlReadingPolicyTest, NoOptionLiftsTheLimitsOrLoadsAnything) {
    // Each flag either lifts libxml2's size limits, substitutes entities, loads or validates
    // against a DTD, or processes XInclude; no option set may contain any of them.
    const int forbidden = XML_PARSE_HUGE | XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                          XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE;
    for (bool dropBlanks : {false, true}) {
        EXPECT_EQ(XmlParser::options(dropBlanks) & forbidden, 0);
        // Network access must stay forbidden for both settings of dropBlanks.
        EXPECT_NE(XmlParser::options(dropBlanks) & XML_PARSE_NONET, 0);
    }
}

// What a streaming reader does: its own callbacks, the same refusal.
TEST(XmlReadingPolicyTest, AReaderWithItsOwnCallbacksKeepsTheRefusal) {
    struct Seen {
        int elements = 0;
        std::vector<XmlIssue> errors;  // as the thread's handler got them
    };
    auto runWith = [](std::string_view text, Seen& seen) {
        // libxml2 reports errors to a handler for the thread; this one stores line, column (int2)
        // and message in the Seen passed as context.
        xmlSetStructuredErrorFunc(&seen, [](void* self, xmlErrorPtr e) {
            static_cast<Seen*>(self)->errors.push_back({e->line, e->int2, e->message ? e->message : ""});
        });
        XmlParser parser(text);
        // A zeroed handler marked with XML_SAX2_MAGIC, so libxml2 uses the namespace-aware
        // callbacks; only the start-element callback is set.
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                                int, const xmlChar**) {
            // libxml2 passes the parser context; its _private field leads back to Seen.
            ++static_cast<Seen*>(static_cast<xmlParserCtxtPtr>(ctx)->_private)->elements;
        };
        parser.setSaxHandler(sax);
        // Set before run, so the callback finds Seen from the first element.
        parser.context()->_private = &seen;
        bool ok = parser.run();
        // The handler is removed before returning, as it points at a Seen that the caller owns and
        // will destroy.
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        return std::make_pair(ok, parser.refused());
    };
    Seen plain, hostile;
    // Three elements, R, A and B, and no errors.
    EXPECT_EQ(runWith("<R><A/><B/></R>", plain), std::make_pair(true, false));
    EXPECT_EQ(plain.elements, 3);
    EXPECT_TRUE(plain.errors.empty());
    EXPECT_EQ(runWith(billionLaughs("R") + "<R>&lol9;</R>", hostile), std::make_pair(false, true));
    EXPECT_EQ(hostile.elements, 0) << "nothing after the declaration reaches the reader";
    ASSERT_EQ(hostile.errors.size(), 1u);
    EXPECT_EQ(hostile.errors[0].line, 2);
    EXPECT_EQ(hostile.errors[0].message, kRefused);
}

// The loader is one for the process and decides by the context it is
// given: readers on other threads get their own answers.
TEST(XmlReadingPolicyTest, ReadersOnSeveralThreadsGetTheirOwnAnswers) {
    Scene scene;
    testsupport::writeFile(scene.dir / "s.xsd", kPlainSchema);
    testsupport::writeFile(scene.dir / "ok.xml", "<R/>");
    // Case 2 is the external entity to the local file; case 0 is the schema importing over HTTP.
    testsupport::writeFile(scene.dir / "hostil.xml", scene.fill(hostileDocuments()[2].bytes));
    testsupport::writeFile(scene.dir / "http.xsd", scene.fill(hostileSchemas()[0].bytes));
    // Shared by the four threads, hence atomic; it counts each answer that differs from a
    // single-threaded run.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                XmlSchema schema(scene.dir / "s.xsd");
                if (!schema.validateFile(scene.dir / "ok.xml").ok()) ++wrong;
                SchemaValidation h = schema.validateFile(scene.dir / "hostil.xml");
                if (h.ok() || h.issues.empty() || h.issues.front().line != 2) ++wrong;
                if (XmlSchema(scene.dir / "http.xsd").usable()) ++wrong;
                try {
                    XmlDocument::parseFile(scene.dir / "hostil.xml");
                    ++wrong;
                } catch (const XmlError& e) {
                    if (e.line() != 2) ++wrong;
                }
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(scene.net.connections(), 0);
}

// An attribute past the library's bound (20 MB): refused with the reason in
// Portuguese and the library's words after it, by the tree and the stream.
TEST(XmlReasonsTest, AnAttributeBeyondTheLibrarysBoundIsToldInPortuguese) {
    testsupport::TempDir dir;
    const fs::path f = dir / "atributo.xml";
    {
        // The inner scope closes the stream, so the file is complete before it is read.
        std::ofstream o(f, std::ios::binary);
        o << "<?xml version=\"1.0\"?>\n<R>\n  <A a=\"";
        // 1 << 20 bytes; written 20 times, a 20 MiB attribute value without holding it all in one
        // string.
        const std::string mega(1 << 20, 'a');
        for (int i = 0; i < 20; ++i) o << mega;
        o << "\"/>\n</R>\n";
    }
    const std::string esperado =
        "Valor de atributo longo demais para ser lido; o arquivo não é um arquivo válido (AttValue length too long)";
    try {
        XmlDocument::parseFile(f);
        ADD_FAILURE() << "read";
    } catch (const XmlError& e) {
        ASSERT_FALSE(e.issues().empty());
        EXPECT_EQ(e.issues().front().message, esperado);
    }
    // No callback overridden: only the reader's outcome matters.
    struct Nada : XmlStreamEvents {} nada;
    const std::optional<XmlIssue> issue = streamXmlFile(f.string(), nada);
    ASSERT_TRUE(issue);
    // The stream reader must give the same text as the tree reader.
    EXPECT_EQ(issue->message, esperado);
}

}  // namespace
