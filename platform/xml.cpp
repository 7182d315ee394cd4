#include "platform/xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
std::string S(const xmlChar* s) { return s ? std::string(C(s)) : std::string(); }
std::string Z(std::string_view v) { return std::string(v); }  // libxml2 wants terminated strings

std::string takeString(xmlChar* s) {
    std::string out = S(s);
    xmlFree(s);
    return out;
}

void initOnce() { XmlParser::installPolicy(); }

std::pair<std::string_view, std::string_view> splitName(std::string_view name) {
    size_t colon = name.find(':');
    if (colon == std::string_view::npos) return {std::string_view(), name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

bool isElement(const xmlNode* n) { return n && n->type == XML_ELEMENT_NODE; }

xmlNode* nextElement(xmlNode* n) {
    while (n && n->type != XML_ELEMENT_NODE) n = n->next;
    return n;
}
xmlNode* prevElement(xmlNode* n) {
    while (n && n->type != XML_ELEMENT_NODE) n = n->prev;
    return n;
}

// A declaration on `node` or an ancestor with this prefix and URI.
xmlNs* findDeclaration(xmlNode* node, const char* prefix, std::string_view uri) {
    for (xmlNode* n = node; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        for (xmlNs* ns = n->nsDef; ns; ns = ns->next) {
            bool samePrefix = prefix ? (ns->prefix && std::strcmp(C(ns->prefix), prefix) == 0) : !ns->prefix;
            if (samePrefix && sameNamespace(S(ns->href), uri)) return ns;
        }
    }
    return nullptr;
}

// Collects the parser's and validator's messages instead of printing them.
struct IssueCollector {
    std::vector<XmlIssue> issues;
    // Generic, so that it converts to the callback type of every libxml2
    // version (the error became const in later ones).
    static constexpr auto handler = [](void* self, auto* e) {
        if (!e || e->level == XML_ERR_NONE || e->level == XML_ERR_WARNING) return;
        std::string msg = e->message ? e->message : "";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        static_cast<IssueCollector*>(self)->issues.push_back({e->line, e->int2, msg});
    };
};

class ScopedErrorHandler {
public:
    explicit ScopedErrorHandler(IssueCollector& c)
        : oldFn_(xmlStructuredError), oldCtx_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(&c, IssueCollector::handler);
    }
    ~ScopedErrorHandler() { xmlSetStructuredErrorFunc(oldCtx_, oldFn_); }

private:
    xmlStructuredErrorFunc oldFn_;
    void* oldCtx_;
};

// ---- the reading policy ----------------------------------------------------

// Marks the refusal in the error it raises, so refused() knows it from a
// reader's own stop.
constexpr int kDoctypeRefusal = 0x444f4354;

// Raises an error the way libxml2 routes its own: to the context's
// structured handler when its SAX handler has one, to the thread's
// otherwise; the context keeps it as its last error.
void raise(xmlParserCtxtPtr ctxt, int domain, int code, const std::string& message, int line, int column,
           int marker = 0) {
    xmlError e{};
    e.domain = domain;
    e.code = code;
    e.message = const_cast<char*>(message.c_str());
    e.level = XML_ERR_FATAL;
    e.line = line;
    e.int2 = column;
    e.int1 = marker;
    e.ctxt = ctxt;
    if (ctxt && ctxt->input) e.file = const_cast<char*>(ctxt->input->filename);
    if (ctxt) {
        xmlResetError(&ctxt->lastError);
        xmlCopyError(&e, &ctxt->lastError);
    }
    if (ctxt && ctxt->sax && ctxt->sax->initialized == XML_SAX2_MAGIC && ctxt->sax->serror)
        ctxt->sax->serror(ctxt->userData, &e);
    else if (xmlStructuredError)
        xmlStructuredError(xmlStructuredErrorContext, &e);
    else
        xmlGenericError(xmlGenericErrorContext, "%s\n", message.c_str());
}

// Where "<!DOCTYPE" began: the parser calls back only after its name and
// external identifier, maybe lines further on.
std::pair<int, int> doctypeStart(xmlParserInputPtr in) {
    int line = in->line, column = in->col;
    static constexpr std::string_view kOpen = "<!DOCTYPE";
    std::string_view seen(C(in->base), size_t(in->cur - in->base));
    size_t at = seen.rfind(kOpen);
    if (at == std::string_view::npos) return {line, column};
    std::string_view between = seen.substr(at);
    size_t breaks = size_t(std::count(between.begin(), between.end(), '\n'));
    if (breaks == 0) return {line, std::max(1, column - int(between.size()))};
    size_t lineStart = seen.rfind('\n', at);
    return {line - int(breaks), int(at - (lineStart == std::string_view::npos ? 0 : lineStart + 1)) + 1};
}

void refuseDoctype(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (!ctxt || ctxt->instate == XML_PARSER_EOF) return;
    auto [line, column] = ctxt->input ? doctypeStart(ctxt->input) : std::pair<int, int>{0, 0};
    raise(ctxt, XML_FROM_PARSER, XML_ERR_USER_STOP,
          "Declaração de tipo de documento (DOCTYPE) não permitida", line, column,
          kDoctypeRefusal);
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

void onInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { refuseDoctype(ctx); }
void onEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) { refuseDoctype(ctx); }

// A document never gets anything it names from outside.
xmlParserInputPtr onResolveEntity(void* ctx, const xmlChar*, const xmlChar* systemId) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    int line = ctxt && ctxt->input ? ctxt->input->line : 0;
    raise(ctxt, XML_FROM_IO, XML_IO_LOAD_ERROR, "Referência externa não permitida: " + S(systemId), line, 0);
    return nullptr;
}

void guardSax(xmlSAXHandler& sax) {
    sax.internalSubset = onInternalSubset;
    sax.externalSubset = onInternalSubset;
    sax.entityDecl = onEntityDecl;
    sax.unparsedEntityDecl = nullptr;
    sax.resolveEntity = onResolveEntity;
}

// The local path a URL names; none for any other scheme or a remote host.
// A plain path (no scheme) is local as it is.
std::optional<std::string> localPath(std::string_view url) {
    size_t i = 0;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' || url[i] == '-' ||
                              url[i] == '.'))
        ++i;
    // One letter before a colon is a drive, not a scheme.
    bool hasScheme = i >= 2 && i < url.size() && url[i] == ':' && std::isalpha(static_cast<unsigned char>(url[0]));
    if (url.empty()) return std::nullopt;
    if (!hasScheme) return std::string(url);
    std::string scheme(url.substr(0, i));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "file") return std::nullopt;
    std::string_view rest = url.substr(i + 1);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return std::nullopt;
        if (slash == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(slash);
    }
    char* unescaped = xmlURIUnescapeString(std::string(rest).c_str(), 0, nullptr);
    if (!unescaped) return std::nullopt;
    std::string path = unescaped;
    xmlFree(unescaped);
    return path;
}

int readFile(void* f, char* buffer, int len) {
    size_t n = std::fread(buffer, 1, size_t(len), static_cast<FILE*>(f));
    return (n == 0 && std::ferror(static_cast<FILE*>(f))) ? -1 : int(n);
}
int closeFile(void* f) { return std::fclose(static_cast<FILE*>(f)); }

// The bytes of a local file, never decompressed; null when it cannot be read.
xmlParserInputBufferPtr fileBuffer(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    xmlParserInputBufferPtr buf = xmlParserInputBufferCreateIO(readFile, closeFile, f, XML_CHAR_ENCODING_NONE);
    if (!buf) std::fclose(f);
    return buf;
}

xmlParserInputPtr openLocal(xmlParserCtxtPtr ctxt, const std::string& path, const char* url) {
    xmlParserInputBufferPtr buf = fileBuffer(path);
    if (!buf) {
        // As libxml2's own loader: a name that fails as written may be escaped.
        if (char* unescaped = xmlURIUnescapeString(path.c_str(), 0, nullptr)) {
            buf = fileBuffer(unescaped);
            xmlFree(unescaped);
        }
    }
    if (!buf) {
        raise(ctxt, XML_FROM_IO, XML_IO_LOAD_ERROR, "Arquivo não encontrado ou ilegível: " + std::string(url), 0, 0);
        return nullptr;
    }
    xmlParserInputPtr in = xmlNewIOInputStream(ctxt, buf, XML_CHAR_ENCODING_NONE);
    if (!in) {
        xmlFreeParserInputBuffer(buf);
        return nullptr;
    }
    in->filename = C(xmlCanonicPath(X(url)));
    return in;
}

// Per thread: how many schema compilations are under way, and the
// top-level parse in progress (an entity's own context knows no position).
thread_local int schemaCompilations = 0;
thread_local xmlParserCtxtPtr parseUnderWay = nullptr;

// Everything libxml2 loads by name comes through here. Nothing goes over a
// network, and nothing a document refers to (a DTD, an external entity,
// read through the document's context or a context of its own) is read.
// Only a schema compilation gets its top-level documents, the schema and
// its includes and imports, from local files.
xmlParserInputPtr policyLoader(const char* url, const char* /*id*/, xmlParserCtxtPtr ctxt) {
    std::string u = url ? url : "";
    // An entity's context is new too, but numbers its inputs on from its
    // parent's, whose parse is the one under way.
    bool fresh = ctxt && ctxt->inputNr == 0;
    bool topLevel = fresh && ctxt->input_id <= 1;
    xmlParserCtxtPtr where = ctxt && ctxt->input ? ctxt : (fresh && !topLevel ? parseUnderWay : nullptr);
    int line = where && where->input ? where->input->line : 0;
    int column = where && where->input ? where->input->col : 0;
    std::optional<std::string> path = localPath(u);
    if (!path) {
        raise(ctxt, XML_FROM_IO, XML_IO_NETWORK_ATTEMPT, "Acesso à rede não permitido: " + u, line, column);
        return nullptr;
    }
    if (!topLevel || schemaCompilations == 0) {
        raise(ctxt, XML_FROM_IO, XML_IO_LOAD_ERROR, "Referência externa não permitida: " + u, line, column);
        return nullptr;
    }
    xmlParserInputPtr in = openLocal(ctxt, *path, u.c_str());
    if (in) parseUnderWay = ctxt;
    return in;
}

}  // namespace

int XmlParser::options(bool dropBlanks) {
    // Deliberately absent: HUGE (lifts the limits), NOENT (substitutes
    // entities), DTDLOAD, DTDATTR, DTDVALID (read a DTD), XINCLUDE.
    int flags = XML_PARSE_NONET | XML_PARSE_BIG_LINES;
    if (dropBlanks) flags |= XML_PARSE_NOBLANKS;
    return flags;
}

void XmlParser::installPolicy() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(policyLoader);
    });
}

// What a parse reads, counted so that an error below the parser (an
// encoding conversion) can be placed at its line.
struct XmlParser::Source {
    std::filesystem::path path;  // a file, or
    std::string text;            // text in memory
    FILE* file = nullptr;
    size_t delivered = 0;

    ~Source() {
        if (file) std::fclose(file);
    }

    static int read(void* self, char* buffer, int len) {
        auto* s = static_cast<Source*>(self);
        size_t n;
        if (s->file) {
            n = std::fread(buffer, 1, size_t(len), s->file);
            if (n == 0 && std::ferror(s->file)) return -1;
        } else {
            n = std::min(size_t(len), s->text.size() - s->delivered);
            std::memcpy(buffer, s->text.data() + s->delivered, n);
        }
        s->delivered += n;
        return int(n);
    }

    // Line and column (from 1, in bytes) of the byte at `offset`.
    std::pair<int, int> at(size_t offset) const {
        int line = 1;
        size_t lineStart = 0;
        auto scan = [&](const char* bytes, size_t n, size_t base) {
            for (const char* p = bytes; (p = static_cast<const char*>(std::memchr(p, '\n', n - size_t(p - bytes))));) {
                ++line;
                lineStart = base + size_t(++p - bytes);
            }
        };
        if (file) {
            FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) return {0, 0};
            std::string chunk(size_t(1) << 16, '\0');
            for (size_t done = 0; done < offset;) {
                size_t n = std::fread(chunk.data(), 1, std::min(chunk.size(), offset - done), f);
                if (n == 0) break;
                scan(chunk.data(), n, done);
                done += n;
            }
            std::fclose(f);
        } else {
            scan(text.data(), std::min(offset, text.size()), 0);
        }
        return {line, int(offset - lineStart) + 1};
    }
};

namespace {

// Reads the bytes in `encoding` whatever the document declares, as
// libxml2's own readers do when given one.
void forceEncoding(xmlParserCtxtPtr ctxt, const std::string& encoding) {
    if (encoding.empty()) return;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (!handler) throw XmlError("Codificação desconhecida: " + encoding);
    if (ctxt->encoding) xmlFree(const_cast<xmlChar*>(ctxt->encoding));
    ctxt->encoding = xmlStrdup(X(encoding.c_str()));
    xmlSwitchToEncoding(ctxt, handler);
}

}  // namespace

XmlParser::XmlParser(const std::filesystem::path& file, const XmlParseOptions& o) {
    auto source = std::make_unique<Source>();
    source->path = file;
    std::error_code ec;
    if (!std::filesystem::is_directory(file, ec)) source->file = std::fopen(file.c_str(), "rb");
    if (!source->file) throw XmlError("Não foi possível abrir o arquivo " + file.string());
    open(std::move(source), o);
}

XmlParser::XmlParser(std::string_view text, const XmlParseOptions& o) {
    auto source = std::make_unique<Source>();
    source->text = text;
    open(std::move(source), o);
}

void XmlParser::open(std::unique_ptr<Source> source, const XmlParseOptions& o) {
    installPolicy();
    source_ = std::move(source);
    ctxt_ = xmlNewParserCtxt();
    if (!ctxt_) throw std::bad_alloc();
    try {
        xmlCtxtUseOptions(ctxt_, options(o.dropBlanks));
        // Whatever the process-wide defaults say.
        ctxt_->replaceEntities = 0;
        ctxt_->loadsubset = 0;
        ctxt_->validate = 0;
        ctxt_->recovery = 0;
        guardSax(*ctxt_->sax);

        // The source stays ours: libxml2 only reads through it.
        xmlParserInputBufferPtr buf =
            xmlParserInputBufferCreateIO(Source::read, nullptr, source_.get(), XML_CHAR_ENCODING_NONE);
        if (!buf) throw std::bad_alloc();
        xmlParserInputPtr in = xmlNewIOInputStream(ctxt_, buf, XML_CHAR_ENCODING_NONE);
        if (!in) {
            xmlFreeParserInputBuffer(buf);
            throw std::bad_alloc();
        }
        if (source_->file) in->filename = C(xmlStrdup(X(source_->path.c_str())));
        inputPush(ctxt_, in);
        forceEncoding(ctxt_, o.encoding);
    } catch (...) {
        xmlFreeParserCtxt(ctxt_);
        ctxt_ = nullptr;
        throw;
    }
}

XmlParser::~XmlParser() {
    if (!ctxt_) return;
    if (ctxt_->myDoc) xmlFreeDoc(ctxt_->myDoc);
    xmlFreeParserCtxt(ctxt_);
}

void XmlParser::setSaxHandler(const xmlSAXHandler& handler) {
    *ctxt_->sax = handler;
    guardSax(*ctxt_->sax);
}

std::pair<int, int> XmlParser::position(bool inConversion) const {
    xmlParserInputPtr in = ctxt_->input;
    if (!in) return {0, 0};
    // A failed conversion leaves the bytes from the offending one on.
    if (inConversion && in->buf && in->buf->raw) {
        size_t pending = xmlBufUse(in->buf->raw);
        if (pending <= source_->delivered) return source_->at(source_->delivered - pending);
    }
    return {in->line, in->col};
}

namespace {

// Gives a position to the errors raised below the parser, which carry
// none, on their way to the handler in force.
class PositionRelay {
public:
    explicit PositionRelay(const XmlParser& parser)
        : parser_(parser), oldFn_(xmlStructuredError), oldCtx_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(this, relay);
    }
    ~PositionRelay() { xmlSetStructuredErrorFunc(oldCtx_, oldFn_); }
    PositionRelay(const PositionRelay&) = delete;
    PositionRelay& operator=(const PositionRelay&) = delete;

private:
    const XmlParser& parser_;
    xmlStructuredErrorFunc oldFn_;
    void* oldCtx_;

    static constexpr auto relay = [](void* self, auto* e) {
        auto* r = static_cast<PositionRelay*>(self);
        auto copy = *e;
        if (copy.line == 0) {
            bool conversion = copy.domain == XML_FROM_I18N || (copy.domain == XML_FROM_IO && copy.code == XML_IO_ENCODER);
            auto [line, column] = r->parser_.position(conversion);
            copy.line = line;
            copy.int2 = column;
        }
        if (r->oldFn_)
            r->oldFn_(r->oldCtx_, &copy);
        else
            xmlGenericError(xmlGenericErrorContext, "%d: %s\n", copy.line, copy.message ? copy.message : "");
    };
};

}  // namespace

XmlParser::SchemaCompilation::SchemaCompilation() {
    installPolicy();
    ++schemaCompilations;
}

XmlParser::SchemaCompilation::~SchemaCompilation() {
    if (--schemaCompilations == 0) parseUnderWay = nullptr;
}

bool XmlParser::run() {
    {
        PositionRelay relay(*this);
        xmlParserCtxtPtr outer = std::exchange(parseUnderWay, ctxt_);
        xmlParseDocument(ctxt_);
        parseUnderWay = outer;
    }
    return ctxt_->wellFormed && !refused();
}

bool XmlParser::refused() const {
    return ctxt_->lastError.domain == XML_FROM_PARSER && ctxt_->lastError.code == XML_ERR_USER_STOP &&
           ctxt_->lastError.int1 == kDoctypeRefusal;
}

xmlDoc* XmlParser::takeDocument() {
    xmlDoc* d = ctxt_->myDoc;
    ctxt_->myDoc = nullptr;
    if (d && (!ctxt_->wellFormed || refused())) {
        xmlFreeDoc(d);
        d = nullptr;
    }
    return d;
}

namespace {

// A document through the tree builder; any error at all refuses it.
xmlDoc* parseWith(XmlParser& parser) {
    IssueCollector issues;
    bool ok;
    {
        ScopedErrorHandler guard(issues);
        ok = parser.run();
    }
    xmlDoc* d = parser.takeDocument();
    if (!ok || !d || !issues.issues.empty()) {
        if (d) xmlFreeDoc(d);
        std::string msg = issues.issues.empty() ? "Documento XML ilegível" : issues.issues.front().message;
        throw XmlError(msg, std::move(issues.issues));
    }
    return d;
}

}  // namespace

bool sameNamespace(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

// ---- XmlElement ----------------------------------------------------------

std::string XmlElement::qualifiedName() const {
    if (n_->ns && n_->ns->prefix) return S(n_->ns->prefix) + ":" + S(n_->name);
    return S(n_->name);
}

std::string XmlElement::localName() const {
    if (n_->ns) return S(n_->name);
    return std::string(splitName(C(n_->name)).second);
}

std::string XmlElement::prefix() const {
    if (n_->ns) return S(n_->ns->prefix);
    return std::string(splitName(C(n_->name)).first);
}

std::string XmlElement::namespaceUri() const { return n_->ns ? S(n_->ns->href) : std::string(); }
bool XmlElement::hasNamespace() const { return n_->ns != nullptr; }
long XmlElement::lineNumber() const { return xmlGetLineNo(n_); }

XmlElement XmlElement::parent() const {
    return isElement(n_->parent) ? XmlElement(n_->parent) : XmlElement();
}

int XmlElement::depth() const {
    int d = 0;
    for (xmlNode* p = n_->parent; isElement(p); p = p->parent) ++d;
    return d;
}

XmlElement XmlElement::firstChild() const { return XmlElement(nextElement(n_->children)); }
XmlElement XmlElement::lastChild() const { return XmlElement(prevElement(n_->last)); }
XmlElement XmlElement::nextSibling() const { return XmlElement(nextElement(n_->next)); }
XmlElement XmlElement::previousSibling() const { return XmlElement(prevElement(n_->prev)); }

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    for (xmlNode* c = nextElement(n_->children); c; c = nextElement(c->next)) out.emplace_back(c);
    return out;
}

size_t XmlElement::childCount() const {
    size_t k = 0;
    for (xmlNode* c = nextElement(n_->children); c; c = nextElement(c->next)) ++k;
    return k;
}

XmlElement XmlElement::childAt(size_t index) const {
    for (xmlNode* c = nextElement(n_->children); c; c = nextElement(c->next))
        if (index-- == 0) return XmlElement(c);
    return {};
}

bool XmlElement::matches(std::string_view name, std::string_view ns) const {
    if (!ns.empty() && !sameNamespace(namespaceUri(), ns)) return false;
    std::string_view stored = C(n_->name);
    if (n_->ns && n_->ns->prefix) {
        // Qualified name "prefix:local" without building it.
        std::string_view p = C(n_->ns->prefix);
        if (name.size() == p.size() + 1 + stored.size() && name.substr(0, p.size()) == p &&
            name[p.size()] == ':' && name.substr(p.size() + 1) == stored)
            return true;
        return name == stored;
    }
    if (name == stored) return true;
    // A name kept with an unresolved prefix also answers to its local part.
    return !n_->ns && splitName(stored).second == name;
}

XmlElement XmlElement::findChild(std::string_view name, std::string_view ns) const {
    for (xmlNode* c = nextElement(n_->children); c; c = nextElement(c->next))
        if (XmlElement(c).matches(name, ns)) return XmlElement(c);
    return {};
}

bool XmlElement::hasChildNodes() const { return n_->children != nullptr; }

XmlElement XmlElement::appendChild(std::string_view name) {
    auto [prefix, local] = splitName(name);
    xmlNode* node;
    if (!prefix.empty()) {
        xmlNs* ns = xmlSearchNs(n_->doc, n_, X(Z(prefix).c_str()));
        node = ns ? xmlNewDocNode(n_->doc, ns, X(Z(local).c_str()), nullptr)
                  : xmlNewDocNode(n_->doc, nullptr, X(Z(name).c_str()), nullptr);
    } else {
        node = xmlNewDocNode(n_->doc, n_->ns, X(Z(name).c_str()), nullptr);
    }
    if (!node) throw std::bad_alloc();
    xmlAddChild(n_, node);
    return XmlElement(node);
}

XmlElement XmlElement::insertChild(std::string_view name, std::string_view ns, XmlElement before) {
    xmlNode* node;
    if (ns.empty()) {
        node = xmlNewDocNode(n_->doc, nullptr, X(Z(name).c_str()), nullptr);
    } else {
        auto [prefix, local] = splitName(name);
        std::string p(prefix);
        xmlNs* decl = findDeclaration(n_, prefix.empty() ? nullptr : p.c_str(), ns);
        // Declarations belong on the root: without one for this prefix, the
        // name takes whatever prefix the root binds to `ns`, or the root
        // declares the name's own.
        if (!decl) decl = xmlSearchNsByHref(n_->doc, n_, X(Z(ns).c_str()));
        xmlNode* root = xmlDocGetRootElement(n_->doc);
        if (!decl && root) decl = xmlNewNs(root, X(Z(ns).c_str()), prefix.empty() ? nullptr : X(p.c_str()));
        node = xmlNewDocNode(n_->doc, decl, X(Z(local).c_str()), nullptr);
        if (node && !decl)  // the root binds the prefix otherwise: only the element itself can
            xmlSetNs(node, xmlNewNs(node, X(Z(ns).c_str()), prefix.empty() ? nullptr : X(p.c_str())));
    }
    if (!node) throw std::bad_alloc();
    if (before)
        xmlAddPrevSibling(before.n_, node);
    else
        xmlAddChild(n_, node);
    return XmlElement(node);
}

void XmlElement::remove() {
    xmlUnlinkNode(n_);
    xmlFreeNode(n_);
    n_ = nullptr;
}

std::string XmlElement::text() const { return takeString(xmlNodeGetContent(n_)); }

bool XmlElement::hasSingleText() const {
    xmlNode* c = n_->children;
    return c && c == n_->last && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE);
}

std::string XmlElement::singleText() const { return hasSingleText() ? S(n_->children->content) : std::string(); }

void XmlElement::setText(std::string_view value) {
    if (hasSingleText() && n_->children->type == XML_TEXT_NODE) {
        xmlNodeSetContentLen(n_->children, X(Z(value).c_str()), int(value.size()));
        return;
    }
    while (xmlNode* c = n_->children) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    xmlNode* t = xmlNewDocTextLen(n_->doc, X(value.empty() ? "" : value.data()), int(value.size()));
    if (!t) throw std::bad_alloc();
    xmlAddChild(n_, t);
}

bool XmlElement::hasAttribute(std::string_view name) const {
    return xmlHasNsProp(n_, X(Z(name).c_str()), nullptr) != nullptr;
}

std::string XmlElement::attribute(std::string_view name) const {
    return takeString(xmlGetNoNsProp(n_, X(Z(name).c_str())));
}

void XmlElement::setAttribute(std::string_view name, std::string_view value) {
    xmlSetNsProp(n_, nullptr, X(Z(name).c_str()), X(Z(value).c_str()));
}

void XmlElement::removeAttribute(std::string_view name) {
    if (xmlAttr* a = xmlHasNsProp(n_, X(Z(name).c_str()), nullptr)) xmlRemoveProp(a);
}

std::optional<std::string> XmlElement::attributeNS(std::string_view localName, std::string_view ns) const {
    for (xmlAttr* a = n_->properties; a; a = a->next) {
        if (a->ns && sameNamespace(S(a->ns->href), ns) && localName == C(a->name))
            return takeString(xmlNodeGetContent(reinterpret_cast<xmlNode*>(a)));
    }
    return std::nullopt;
}

void XmlElement::setAttributeNS(std::string_view qualifiedName, std::string_view ns, std::string_view value,
                                XmlElement declareOn) {
    auto [prefix, local] = splitName(qualifiedName);
    std::string p(prefix);
    xmlNs* decl = findDeclaration(n_, p.empty() ? nullptr : p.c_str(), ns);
    if (!decl) {
        xmlNode* host = declareOn ? declareOn.n_ : n_;
        decl = xmlNewNs(host, X(Z(ns).c_str()), p.empty() ? nullptr : X(p.c_str()));
    }
    xmlSetNsProp(n_, decl, X(Z(local).c_str()), X(Z(value).c_str()));
}

std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (xmlAttr* a = n_->properties; a; a = a->next) {
        std::string name = (a->ns && a->ns->prefix) ? S(a->ns->prefix) + ":" + S(a->name) : S(a->name);
        out.emplace_back(std::move(name), takeString(xmlNodeGetContent(reinterpret_cast<xmlNode*>(a))));
    }
    return out;
}

bool XmlElement::declareNamespace(std::string_view prefix, std::string_view uri) {
    for (xmlNode* n = n_; isElement(n); n = n->parent)
        for (xmlNs* ns = n->nsDef; ns; ns = ns->next)
            if (sameNamespace(S(ns->href), uri)) return false;
    std::string p(prefix);
    return xmlNewNs(n_, X(Z(uri).c_str()), p.empty() ? nullptr : X(p.c_str())) != nullptr;
}

std::optional<std::string> XmlElement::lookupNamespace(std::string_view prefix) const {
    std::string p(prefix);
    xmlNs* ns = xmlSearchNs(n_->doc, n_, p.empty() ? nullptr : X(p.c_str()));
    if (!ns) return std::nullopt;
    return S(ns->href);
}

std::vector<std::pair<std::string, std::string>> XmlElement::namespaceDeclarations() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (xmlNs* ns = n_->nsDef; ns; ns = ns->next) out.emplace_back(S(ns->prefix), S(ns->href));
    return out;
}

void* XmlElement::userData() const { return n_->_private; }
void XmlElement::setUserData(void* p) { n_->_private = p; }

// ---- XmlDocument -----------------------------------------------------------

XmlDocument::XmlDocument() {
    initOnce();
    doc_ = xmlNewDoc(X("1.0"));
    if (!doc_) throw std::bad_alloc();
    // Element names are few and repeat a great deal: keep one copy each.
    doc_->dict = xmlDictCreate();
}

XmlDocument::~XmlDocument() {
    if (doc_) xmlFreeDoc(doc_);
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept : doc_(std::exchange(other.doc_, nullptr)) {}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    if (this != &other) {
        if (doc_) xmlFreeDoc(doc_);
        doc_ = std::exchange(other.doc_, nullptr);
    }
    return *this;
}

XmlDocument XmlDocument::parseFile(const std::filesystem::path& file, const XmlParseOptions& options) {
    XmlParser parser(file, options);
    return XmlDocument(parseWith(parser));
}

XmlDocument XmlDocument::parseText(std::string_view text, const XmlParseOptions& options) {
    XmlParser parser(text, options);
    return XmlDocument(parseWith(parser));
}

XmlElement XmlDocument::root() const { return XmlElement(xmlDocGetRootElement(doc_)); }

XmlElement XmlDocument::createRoot(std::string_view name, std::string_view ns) {
    auto [prefix, local] = splitName(name);
    xmlNode* node;
    if (ns.empty()) {
        node = xmlNewDocNode(doc_, nullptr, X(Z(name).c_str()), nullptr);
    } else {
        node = xmlNewDocNode(doc_, nullptr, X(Z(local).c_str()), nullptr);
        std::string p(prefix);
        if (node) xmlSetNs(node, xmlNewNs(node, X(Z(ns).c_str()), p.empty() ? nullptr : X(p.c_str())));
    }
    if (!node) throw std::bad_alloc();
    if (xmlNode* old = xmlDocSetRootElement(doc_, node)) xmlFreeNode(old);
    return XmlElement(node);
}

std::string XmlDocument::version() const { return S(doc_->version); }

void XmlDocument::setVersion(std::string_view v) {
    if (doc_->version) xmlFree(const_cast<xmlChar*>(doc_->version));
    doc_->version = xmlStrdup(X(Z(v).c_str()));
}

std::string XmlDocument::encoding() const { return S(doc_->encoding); }

void XmlDocument::setEncoding(std::string_view e) {
    if (doc_->encoding) xmlFree(const_cast<xmlChar*>(doc_->encoding));
    doc_->encoding = e.empty() ? nullptr : xmlStrdup(X(Z(e).c_str()));
}

// ---- serializer ------------------------------------------------------------

namespace {

class Writer {
public:
    Writer(const std::function<void(std::string&&)>& sink, bool indent) : sink_(sink), indent_(indent) {}

    void document(xmlDoc* doc, bool declaration) {
        if (declaration) {
            put("<?xml version=\"");
            put(doc->version ? C(doc->version) : "1.0");
            put("\"?>");
            endLine();
        }
        for (xmlNode* n = doc->children; n; n = n->next) {
            if (n->type == XML_DTD_NODE) continue;
            node(n, 0, !indent_);
            endLine();
        }
    }

private:
    void put(std::string_view s) { line_.append(s); }

    void endLine() {
        sink_(std::move(line_));
        line_.clear();
    }

    // Text that may hold line feeds: each one ends a line of output.
    void putMultiline(std::string_view s) {
        size_t start = 0;
        for (;;) {
            size_t nl = s.find('\n', start);
            if (nl == std::string_view::npos) {
                put(s.substr(start));
                return;
            }
            put(s.substr(start, nl - start));
            endLine();
            start = nl + 1;
        }
    }

    void indentTo(int depth) {
        if (indent_) line_.append(size_t(depth) * 2, ' ');
    }

    // XML 1.0 allows no C0 control but TAB, LF and CR: such a character
    // would make the file unreadable to every parser, the court's included.
    void escaped(std::string_view s, bool attribute) {
        size_t start = 0;
        auto flush = [&](size_t i) {
            if (i > start) putMultiline(s.substr(start, i - start));
        };
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char c = s[i];
            const char* rep = nullptr;
            switch (c) {
            case '&': rep = "&amp;"; break;
            case '<': rep = "&lt;"; break;
            case '>': rep = "&gt;"; break;
            case '"': rep = attribute ? "&quot;" : nullptr; break;
            case '\r': rep = "&#13;"; break;
            case '\n': rep = attribute ? "&#10;" : nullptr; break;
            case '\t': rep = attribute ? "&#9;" : nullptr; break;
            default:
                if (c < 0x20) rep = " ";
            }
            if (rep) {
                flush(i);
                put(rep);
                start = i + 1;
            }
        }
        flush(s.size());
    }

    static std::string_view nodeName(xmlNode* n) { return C(n->name); }

    void name(xmlNode* n) {
        if (n->ns && n->ns->prefix) {
            put(C(n->ns->prefix));
            put(":");
        }
        put(nodeName(n));
    }

    void declaration(xmlNs* ns) {
        put(ns->prefix ? " xmlns:" : " xmlns");
        if (ns->prefix) put(C(ns->prefix));
        put("=\"");
        escaped(ns->href ? C(ns->href) : "", true);
        put("\"");
    }

    void startTag(xmlNode* n) {
        put("<");
        name(n);
        // The schema-instance declaration goes after the document's own.
        xmlNs* xsi = nullptr;
        for (xmlNs* ns = n->nsDef; ns; ns = ns->next) {
            if (!xsi && ns->href && sameNamespace(C(ns->href), kXsiNamespace))
                xsi = ns;
            else
                declaration(ns);
        }
        if (xsi) declaration(xsi);
        for (xmlAttr* a = n->properties; a; a = a->next) {
            put(" ");
            if (a->ns && a->ns->prefix) {
                put(C(a->ns->prefix));
                put(":");
            }
            put(C(a->name));
            put("=\"");
            for (xmlNode* t = a->children; t; t = t->next) {
                if (t->type == XML_TEXT_NODE && t->content)
                    escaped(C(t->content), true);
                else if (t->type == XML_ENTITY_REF_NODE) {
                    put("&");
                    put(nodeName(t));
                    put(";");
                }
            }
            put("\"");
        }
    }

    static bool blank(const xmlChar* s) {
        if (!s) return true;
        for (; *s; ++s)
            if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
        return true;
    }

    // Children laid out one a line: there are elements (or comments) and
    // every text between them is only layout.
    static bool blockContent(xmlNode* n) {
        bool structural = false;
        for (xmlNode* c = n->children; c; c = c->next) {
            switch (c->type) {
            case XML_ELEMENT_NODE:
            case XML_COMMENT_NODE:
            case XML_PI_NODE:
                structural = true;
                break;
            case XML_TEXT_NODE:
                if (!blank(c->content)) return false;
                break;
            default:
                return false;
            }
        }
        return structural;
    }

    void node(xmlNode* n, int depth, bool inlineOnly) {
        switch (n->type) {
        case XML_ELEMENT_NODE:
            element(n, depth, inlineOnly);
            break;
        case XML_TEXT_NODE:
            if (n->content) escaped(C(n->content), false);
            break;
        case XML_CDATA_SECTION_NODE:
            put("<![CDATA[");
            if (n->content) putMultiline(C(n->content));
            put("]]>");
            break;
        case XML_ENTITY_REF_NODE:
            put("&");
            put(nodeName(n));
            put(";");
            break;
        case XML_COMMENT_NODE:
            put("<!--");
            if (n->content) putMultiline(C(n->content));
            put("-->");
            break;
        case XML_PI_NODE:
            put("<?");
            put(nodeName(n));
            if (n->content && *n->content) {
                put(" ");
                putMultiline(C(n->content));
            }
            put("?>");
            break;
        default:
            break;
        }
    }

    void element(xmlNode* n, int depth, bool inlineOnly) {
        startTag(n);
        if (!n->children) {
            put("/>");
            return;
        }
        put(">");
        if (!inlineOnly && blockContent(n)) {
            endLine();
            for (xmlNode* c = n->children; c; c = c->next) {
                if (c->type == XML_TEXT_NODE) continue;
                indentTo(depth + 1);
                node(c, depth + 1, false);
                endLine();
            }
            indentTo(depth);
        } else {
            for (xmlNode* c = n->children; c; c = c->next) node(c, depth + 1, true);
        }
        put("</");
        name(n);
        put(">");
    }

    const std::function<void(std::string&&)>& sink_;
    bool indent_;
    std::string line_;
};

}  // namespace

void XmlDocument::writeLines(const std::function<void(std::string&&)>& sink, const XmlWriteOptions& options) const {
    Writer(sink, options.indent).document(doc_, options.declaration);
}

std::vector<std::string> XmlDocument::lines(const XmlWriteOptions& options) const {
    std::vector<std::string> out;
    writeLines([&](std::string&& l) { out.push_back(std::move(l)); }, options);
    return out;
}

std::string XmlDocument::text(const XmlWriteOptions& options) const {
    std::string out;
    writeLines(
        [&](std::string&& l) {
            out += l;
            out += '\n';
        },
        options);
    return out;
}

// ---- streaming -------------------------------------------------------------

XmlProlog scanXmlProlog(const std::string& path) {
    XmlProlog p;
    p.error = XmlIssue{0, 0, "não implementado: " + path};
    return p;
}

std::optional<XmlIssue> checkWellFormed(const std::string& path) {
    return XmlIssue{0, 0, "não implementado: " + path};
}

std::optional<XmlIssue> streamXmlFile(const std::string& path, XmlStreamEvents&) {
    return XmlIssue{0, 0, "não implementado: " + path};
}

}  // namespace plat
