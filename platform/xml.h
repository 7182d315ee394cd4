#pragma once
// XML documents on libxml2: element handles, names and namespaces, text,
// attributes, parsing, and the one serializer whose text every REZERE file
// is made of.
//
// The tree holds no indentation: the serializer lays documents out (two
// blanks per level, values inline), so a built document carries no
// whitespace nodes, and a parsed one may drop them.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlNode;
struct _xmlDoc;
struct _xmlError;
struct _xmlParserCtxt;
struct _xmlSAXHandler;
struct _xmlSchemaValidCtxt;

namespace plat {

// A problem found while reading or checking a document; line and column
// count from 1 (0 when unknown).
struct XmlIssue {
    XmlIssue() = default;
    XmlIssue(int line, int column, std::string message, std::string detail = {})
        : line(line), column(column), message(std::move(message)), detail(std::move(detail)) {}

    int line = 0;
    int column = 0;
    std::string message;  // for the user: readableXmlReason
    std::string detail;   // libxml2's own text, when the message is not it
};

class XmlError : public std::runtime_error {
public:
    explicit XmlError(const std::string& message, std::vector<XmlIssue> issues = {})
        : std::runtime_error(message), issues_(std::move(issues)) {}
    const std::vector<XmlIssue>& issues() const { return issues_; }
    int line() const { return issues_.empty() ? 0 : issues_.front().line; }

private:
    std::vector<XmlIssue> issues_;
};

// The namespace of xsi:schemaLocation.
inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// Compares namespace URIs as the documents' rules do: without regard to
// ASCII case; two empty URIs are equal.
bool sameNamespace(std::string_view a, std::string_view b);

// A non-owning handle of one element of an XmlDocument. Copies are cheap;
// a handle is valid while its element is in the document.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(_xmlNode* node) : n_(node) {}

    _xmlNode* raw() const { return n_; }
    bool isNull() const { return n_ == nullptr; }
    explicit operator bool() const { return n_ != nullptr; }
    friend bool operator==(XmlElement a, XmlElement b) { return a.n_ == b.n_; }

    // Names as written: "gen:Numero" has prefix "gen" and local name
    // "Numero". An element made with a prefix that no declaration resolved
    // keeps the prefixed name and has no namespace.
    std::string qualifiedName() const;
    std::string localName() const;
    std::string prefix() const;
    std::string namespaceUri() const;
    // The same without a copy: valid while the element is in its document.
    std::string_view namespaceView() const;
    bool hasNamespace() const;
    long lineNumber() const;

    XmlElement parent() const;  // null for the root
    int depth() const;          // number of element ancestors; the root's is 0

    // Element children only (text, comments and the like are skipped).
    XmlElement firstChild() const;
    XmlElement lastChild() const;
    XmlElement nextSibling() const;
    XmlElement previousSibling() const;
    std::vector<XmlElement> children() const;
    size_t childCount() const;
    XmlElement childAt(size_t index) const;  // null past the end

    // The name rule of the documents: a child matches `name` when its
    // namespace equals `ns` (any namespace when `ns` is empty) and its
    // qualified or its local name equals `name`.
    bool matches(std::string_view name, std::string_view ns) const;
    XmlElement findChild(std::string_view name, std::string_view ns) const;

    // Any child node at all, text included.
    bool hasChildNodes() const;

    // New child elements. appendChild takes the name rule of the binding:
    // "p:Name" goes into the namespace declared for p on this element or
    // its ancestors (none declared: no namespace, the name kept as given);
    // an unprefixed name takes this element's namespace and prefix.
    XmlElement appendChild(std::string_view name);
    // A child named exactly `name`, in namespace `ns` (empty: none), put
    // before `before` (null: at the end). When no declaration in scope binds
    // the name's prefix to `ns`, the prefix the root binds to it is used, or
    // the root declares one: declarations stay on the root.
    XmlElement insertChild(std::string_view name, std::string_view ns, XmlElement before);
    XmlElement insertChild(std::string_view name, std::string_view ns) { return insertChild(name, ns, XmlElement()); }
    // Takes the element with its subtree out of the document and frees it.
    void remove();

    // Text content. `text()` is the text of all descendants joined.
    std::string text() const;
    // The element holds exactly one child and it is text or CDATA.
    bool hasSingleText() const;
    // The value of that single child; empty when there is none.
    std::string singleText() const;
    // Makes the content one text node holding `value` (children dropped).
    void setText(std::string_view value);

    // Attributes. Unqualified names have no namespace.
    bool hasAttribute(std::string_view name) const;
    std::string attribute(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value);
    void removeAttribute(std::string_view name);
    std::optional<std::string> attributeNS(std::string_view localName, std::string_view ns) const;
    // "xsi:schemaLocation" in the XSI namespace. When no declaration of
    // that namespace is in scope, one for the name's prefix is added on
    // `declareOn` (null: this element).
    void setAttributeNS(std::string_view qualifiedName, std::string_view ns, std::string_view value,
                        XmlElement declareOn);
    void setAttributeNS(std::string_view qualifiedName, std::string_view ns, std::string_view value) {
        setAttributeNS(qualifiedName, ns, value, XmlElement());
    }
    // (qualified name, value) in document order, declarations excluded.
    std::vector<std::pair<std::string, std::string>> attributes() const;

    // Namespace declarations. declareNamespace adds xmlns:prefix (xmlns
    // for an empty prefix) unless this element or an ancestor already
    // declares the same URI; it says whether it added one.
    bool declareNamespace(std::string_view prefix, std::string_view uri);
    std::optional<std::string> lookupNamespace(std::string_view prefix) const;
    // (prefix, URI) declared on this element, in declaration order.
    std::vector<std::pair<std::string, std::string>> namespaceDeclarations() const;

    // One pointer of the caller's own per element (the binding's objects).
    void* userData() const;
    void setUserData(void* p);

private:
    _xmlNode* n_ = nullptr;
};

struct XmlParseOptions {
    // Read the bytes in this encoding whatever the declaration says
    // ("WINDOWS-1252" for REZERE files, which declare ISO-8859-1).
    std::string encoding;
    // Drop text nodes that hold only whitespace between elements.
    bool dropBlanks = false;
};

// Reading a document from outside, the one way every reader of the
// program does it (the tree below, schema validation, a streaming reader):
//  - libxml2's limits on sizes and on entity expansion stay on: never its
//    "huge" mode, which turns off the guard against entity bombs;
//  - nothing is fetched: no network, no DTD, no external entity, no file
//    but the one named (read as plain bytes: no URL, no decompression);
//  - a document type declaration stops the parse at once, reported with
//    its line before anything in it is processed. No file of ours carries
//    one, and every entity trick needs one.
// A reader that drives libxml2 itself puts its SAX callbacks in with
// setSaxHandler (which keeps the refusal), leaves the context's userData
// the context itself, as libxml2's SAX2 does (its own state goes in
// _private), and calls run(). Errors, the refusal included, go where
// libxml2 sends its own: the context's structured handler when its SAX
// handler has one, the thread's structured handler otherwise.
class XmlParser {
public:
    // The options of every parse (libxml2's xmlParserOption flags).
    static int options(bool dropBlanks = false);
    // Installs, once per process, the entity loader that holds the policy
    // for every parse libxml2 makes, schema compilation included: nothing
    // over a network, nothing a document refers to, and for a schema being
    // compiled only its own local files. Every entry point calls it.
    static void installPolicy();

    // While one lives on a thread, the schema compiled there may read its
    // own documents (the schema, its includes and imports) from local
    // files; outside, the loader refuses everything.
    class SchemaCompilation {
    public:
        SchemaCompilation();
        ~SchemaCompilation();
        SchemaCompilation(const SchemaCompilation&) = delete;
        SchemaCompilation& operator=(const SchemaCompilation&) = delete;
    };

    // A local file. Throws XmlError when it cannot be opened.
    explicit XmlParser(const std::filesystem::path& file, const XmlParseOptions& options = {});
    // Text in memory (copied).
    explicit XmlParser(std::string_view text, const XmlParseOptions& options = {});
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    _xmlParserCtxt* context() const { return ctxt_; }
    // The reader's own callbacks in place of the tree builder; the
    // refusal of a document type declaration is kept whatever they hold.
    void setSaxHandler(const _xmlSAXHandler& handler);
    // Reads the whole input, or up to the first fatal error or refusal.
    // True when the document is well-formed and was not refused.
    bool run();
    bool refused() const;  // a document type declaration stopped it
    // The tree the default callbacks built; null when the parse failed.
    // The caller frees it.
    _xmlDoc* takeDocument();

    // Where an error without a position happened: the byte an encoding
    // conversion stopped at, or the parser's position otherwise.
    std::pair<int, int> position(bool inConversion) const;

private:
    struct Source;
    void open(std::unique_ptr<Source> source, const XmlParseOptions& options);
    std::unique_ptr<Source> source_;
    _xmlParserCtxt* ctxt_ = nullptr;
};

// ---- readable reasons --------------------------------------------------------

// What a reader knows of the elements open when an error came, so that its
// reason names them as the file writes them.
class XmlErrorScope {
public:
    virtual ~XmlErrorScope() = default;
    // The name written for an element known by its local name and, when
    // the validator gives it, its namespace: "gen:Entidade".
    virtual std::string qualifiedName(std::string_view local, const std::string* uri) const = 0;
    // The innermost open element and the line of its start tag; an empty
    // name when none is open.
    virtual std::pair<std::string, int> openElement() const = 0;
};

// The reason of an error of libxml2's parser or validator as the user
// reads it: element names as the file writes them ("gen:Entidade", never
// "{http://...}Entidade"), Portuguese for the usual kinds (element not
// expected, missing child, value refused by a pattern, an enumeration, a
// length, range or digits facet, or a type, end of file inside an element,
// bytes invalid for the encoding, mismatched end tag, undeclared prefix,
// empty or non-XML file), libxml2's text for any other. Our own messages
// (the refusals of the reading policy) pass as they are. Without a scope,
// names come from the error's tree node or parser, else the local name.
std::string readableXmlReason(const _xmlError& error, const XmlErrorScope* scope = nullptr);

// ---- streaming: files of any size, read without a tree --------------------
//
// Every function below reads through XmlParser, under the same policy as the
// tree, in memory bounded whatever the file's size, with lines counted past
// 65535. Their errors carry readable reasons (xmlReadableReason).

// What the start of a document says about it, read no further than the
// root's start tag.
struct XmlProlog {
    std::string rootName;    // qualified, as written: "ccor:DetalheMovimentoMensal"
    std::string rootPrefix;  // "" when the root has none
    // (prefix, URI) as declared on the root, in order; "" for the default.
    std::vector<std::pair<std::string, std::string>> namespaces;
    // The location part of the root's xsi:schemaLocation (from its first
    // blank on, leading blanks removed; the whole value when it holds no
    // blank), else its xsi:noNamespaceSchemaLocation, else empty. Never
    // from a document type declaration: those are refused.
    std::string schemaReference;
    std::optional<XmlIssue> error;  // set when the prolog itself cannot be read
};
XmlProlog scanXmlProlog(const std::string& path);

// The first well-formedness error (line and column from 1), or none.
std::optional<XmlIssue> checkWellFormed(const std::string& path);

// A pass over a document's events, in document order. Names are qualified
// as the file writes them. Texts and attribute values are UTF-8; in a file
// that declares ISO-8859-1 the bytes 0x80-0x9F read as Windows-1252, as
// REZERE files are written. The text between two tags comes in one call
// (CDATA included, comments left out) unless it passes 1 MiB, when it
// comes in consecutive pieces of about that size. Whitespace between
// elements is text too.
//
// Events carry everything a consumer needs to build any part of the tree
// on its own: a record's subtree is the events from its startElement to the
// matching endElement, and its start line tells a later pass where it is.
struct XmlStreamEvents {
    virtual ~XmlStreamEvents() = default;
    // Attributes as (qualified name, value) in document order, namespace
    // declarations excluded; `line` is that of the tag's "<".
    virtual void startElement(const std::string& qname,
                              const std::vector<std::pair<std::string, std::string>>& attributes, int line) {}
    virtual void text(const std::string& utf8) {}
    virtual void endElement(const std::string& qname) {}
    // Polled after every event: true ends the pass early, with no error.
    virtual bool stop() { return false; }
    // What the reader takes at most, read once when the pass starts: a text
    // between two tags longer than `text` characters, or an element with more
    // than `attributes` attributes, ends the pass with an error naming the
    // element and the line of its start tag. 0: no bound.
    struct Limits {
        size_t text = 0;
        size_t attributes = 0;
    };
    virtual Limits limits() const { return {}; }
};
// The first error, or none; every event before it has been delivered and
// none after it.
std::optional<XmlIssue> streamXmlFile(const std::string& path, XmlStreamEvents& events);

namespace detail {
// The pass under the three functions above and the schema validator,
// which plugs `validator` (when given) into it.
struct StreamOutcome {
    std::optional<XmlIssue> first;  // the first error, whoever found it
    bool notWellFormed = false;     // the document itself could not be read
    bool invalid = false;           // the validator refused it
    std::vector<std::pair<std::string, std::string>> rootNamespaces;  // declared on the root
};
StreamOutcome streamPass(const std::filesystem::path& file, XmlStreamEvents* events, _xmlSchemaValidCtxt* validator);
}  // namespace detail

struct XmlWriteOptions {
    bool indent = true;        // two blanks per level, one element a line
    bool declaration = true;   // "<?xml version="1.0"?>" as the first line
};

class XmlDocument {
public:
    XmlDocument();  // empty, version "1.0"
    ~XmlDocument();
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Throws XmlError with the parser's messages and lines.
    static XmlDocument parseFile(const std::filesystem::path& file, const XmlParseOptions& options = {});
    static XmlDocument parseText(std::string_view text, const XmlParseOptions& options = {});

    _xmlDoc* raw() const { return doc_; }

    XmlElement root() const;
    // Makes the root element: named `name` in namespace `ns` (empty: none).
    // A root already there is replaced.
    XmlElement createRoot(std::string_view name, std::string_view ns = {});

    std::string version() const;
    void setVersion(std::string_view v);
    // The encoding the file is meant to be written in. The text below is
    // UTF-8 and its declaration names no encoding: the file writer gives it.
    std::string encoding() const;
    void setEncoding(std::string_view e);

    // Serialization. The text is UTF-8 with non-ASCII characters as they
    // are; a simple element is written <X>value</X> (also when the value is
    // empty), an element with nothing inside <X/>, declarations and
    // attributes on the element that holds them, the declaration of the
    // XML Schema instance namespace after the others.
    void writeLines(const std::function<void(std::string&&)>& sink, const XmlWriteOptions& options = {}) const;
    std::vector<std::string> lines(const XmlWriteOptions& options = {}) const;
    std::string text(const XmlWriteOptions& options = {}) const;  // lines joined by "\n"

private:
    explicit XmlDocument(_xmlDoc* doc) : doc_(doc) {}
    _xmlDoc* doc_ = nullptr;
};

}  // namespace plat
