/*
 * Wraps libxml2 to read, build, write and explain XML documents, under a loading policy that
 * refuses DOCTYPE declarations, network access and every external file except the top-level
 * documents of a schema compilation. XmlParser owns a parser context fed from a Source, a file or
 * text in memory, and runs it either as a tree builder (parseWith, behind XmlDocument::parseFile
 * and parseText) or as a SAX stream (detail::streamPass with StreamPass). XmlElement and
 * XmlDocument navigate and edit the libxml2 tree, and Writer serializes it line by line to a sink.
 * readableXmlReason turns library errors into Portuguese messages, naming elements through an
 * XmlErrorScope that the tree or the stream pass supplies. Thread-local state links the external
 * entity loader to the schema compilation and the parse under way on the same thread.
 */
#include "platform/xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/win1252.h"

namespace plat {

namespace {

// Casts only: the bytes stay as they are, UTF-8 on both sides; S also turns a null pointer into an
// empty string.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
std::string S(const xmlChar* s) { return s ? std::string(C(s)) : std::string(); }
std::string Z(std::string_view v) { return std::string(v); }  // libxml2 wants terminated strings

// The same for the names of elements being made, without the heap for the
// usual lengths.
class Nome {
public:
    // Names under 64 bytes go in curto_ with their terminator, longer ones in longo_; p_ points at
    // whichever holds the copy.
    explicit Nome(std::string_view v) {
        if (v.size() < sizeof curto_) {
            std::memcpy(curto_, v.data(), v.size());
            curto_[v.size()] = '\0';
            p_ = curto_;
        } else {
            longo_.assign(v);
            p_ = longo_.c_str();
        }
    }
    // No copying: p_ may point into the object's own curto_, which a copy would keep pointing at
    // the source object.
    Nome(const Nome&) = delete;
    Nome& operator=(const Nome&) = delete;
    const xmlChar* x() const { return reinterpret_cast<const xmlChar*>(p_); }

private:
    char curto_[64];
    std::string longo_;
    const char* p_;
};

// Takes over a string the library allocated, as xmlNodeGetContent and xmlGetNoNsProp return,
// copies it and frees it.
std::string takeString(xmlChar* s) {
    std::string out = S(s);
    xmlFree(s);
    return out;
}

// The parser's global setup and entity loader for XmlDocument, which may never create an
// XmlParser.
void initOnce() { XmlParser::installPolicy(); }

// Splits at the first colon only: "p:a:b" gives "p" and "a:b"; without a colon the prefix is
// empty.
std::pair<std::string_view, std::string_view> splitName(std::string_view name) {
    size_t colon = name.find(':');
    if (colon == std::string_view::npos) return {std::string_view(), name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

bool isElement(const xmlNode* n) { return n && n->type == XML_ELEMENT_NODE; }

// Skip text, comments and other non-element nodes; null at the end of the list, in either
// direction.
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
    // Climbs while the nodes are elements, so the walk stops below the document node.
    for (xmlNode* n = node; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        for (xmlNs* ns = n->nsDef; ns; ns = ns->next) {
            // A null prefix matches only a default declaration; the URI is compared with
            // sameNamespace, so ASCII case is ignored.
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
        // Only errors and fatal errors are kept; warnings and level-none reports are dropped.
        if (!e || e->level == XML_ERR_NONE || e->level == XML_ERR_WARNING) return;
        std::string raw = e->message ? e->message : "";
        while (!raw.empty() && (raw.back() == '\n' || raw.back() == ' ')) raw.pop_back();
        // The readable reason becomes the message; the library's own text is kept as detail only
        // when it differs.
        std::string message = readableXmlReason(*e);
        if (message == raw) raw.clear();
        // The column comes from int2, where libxml2 puts it.
        static_cast<IssueCollector*>(self)->issues.push_back({e->line, e->int2, std::move(message), std::move(raw)});
    };
};

// Swaps in the collector as structured error handler for its lifetime and puts back the previous
// one on destruction, so nested handlers unwind in order.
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
// Marks the other messages of our own, written for the user already.
constexpr int kOwnMessage = 0x4f574e4d;

// Raises an error the way libxml2 routes its own: to the context's
// structured handler when its SAX handler has one, to the thread's
// otherwise; the context keeps it as its last error.
void raise(xmlParserCtxtPtr ctxt, int domain, int code, const std::string& message, int line, int column,
           int marker = kOwnMessage) {
    // The error lives on the stack and its message points into the caller's string; the context
    // keeps a copy of its own through xmlCopyError.
    xmlError e{};
    e.domain = domain;
    e.code = code;
    e.message = const_cast<char*>(message.c_str());
    e.level = XML_ERR_FATAL;
    e.line = line;
    e.int2 = column;
    // int1 carries the marker that refused() and readableXmlReason look for.
    e.int1 = marker;
    e.ctxt = ctxt;
    if (ctxt && ctxt->input) e.file = const_cast<char*>(ctxt->input->filename);
    // The old last error is reset first, so this one replaces it instead of mixing with it.
    if (ctxt) {
        xmlResetError(&ctxt->lastError);
        xmlCopyError(&e, &ctxt->lastError);
    }
    // The SAX handler's serror counts only when the handler is a SAX2 one; otherwise the thread's
    // handler, else plain output.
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
    // Only the bytes of the current buffer up to the parser's position are searched; when
    // "<!DOCTYPE" is not among them, the parser's own position stands.
    std::string_view seen(C(in->base), size_t(in->cur - in->base));
    size_t at = seen.rfind(kOpen);
    if (at == std::string_view::npos) return {line, column};
    std::string_view between = seen.substr(at);
    size_t breaks = size_t(std::count(between.begin(), between.end(), '\n'));
    // Same line: step back by the span's length, never before column 1; at column 20 with a
    // 15-byte span, column 5.
    if (breaks == 0) return {line, std::max(1, column - int(between.size()))};
    // Otherwise the column counts from the last line feed before "<!DOCTYPE", or from the buffer's
    // start when there is none.
    size_t lineStart = seen.rfind('\n', at);
    return {line - int(breaks), int(at - (lineStart == std::string_view::npos ? 0 : lineStart + 1)) + 1};
}

void refuseDoctype(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // After the first refusal the parser is at EOF, so later callbacks of the same DOCTYPE raise
    // nothing more.
    if (!ctxt || ctxt->instate == XML_PARSER_EOF) return;
    auto [line, column] = ctxt->input ? doctypeStart(ctxt->input) : std::pair<int, int>{0, 0};
    raise(ctxt, XML_FROM_PARSER, XML_ERR_USER_STOP,
          "Declaração de tipo de documento (DOCTYPE) não permitida", line, column,
          kDoctypeRefusal);
    // Cleared so that run() and takeDocument reject the document whatever the parser had decided.
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

// Any DOCTYPE, with or without an internal or external subset, and any entity declaration end the
// parse.
void onInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { refuseDoctype(ctx); }
void onEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) { refuseDoctype(ctx); }

// A document never gets anything it names from outside.
xmlParserInputPtr onResolveEntity(void* ctx, const xmlChar*, const xmlChar* systemId) {
    // Nothing is loaded: the error is raised and null returned.
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    int line = ctxt && ctxt->input ? ctxt->input->line : 0;
    raise(ctxt, XML_FROM_IO, XML_IO_LOAD_ERROR, "Referência externa não permitida: " + S(systemId), line, 0);
    return nullptr;
}

// Applied again after every change of handler, so no SAX handler a caller sets can let a DOCTYPE
// or an entity through.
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
    // An empty URL names nothing.
    if (url.empty()) return std::nullopt;
    // A Windows path such as "C:\dir\x.xsd" stops with i = 1, so it has no scheme and is returned
    // unchanged.
    if (!hasScheme) return std::string(url);
    std::string scheme(url.substr(0, i));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Any other scheme yields none, which policyLoader reports as a network attempt.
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

// -1 only when nothing was read and the stream reports an error; 0 at the end, so the library sees
// an end rather than a failure.
int readFile(void* f, char* buffer, int len) {
    size_t n = std::fread(buffer, 1, size_t(len), static_cast<FILE*>(f));
    return (n == 0 && std::ferror(static_cast<FILE*>(f))) ? -1 : int(n);
}
int closeFile(void* f) { return std::fclose(static_cast<FILE*>(f)); }

// The bytes of a local file, never decompressed; null when it cannot be read.
xmlParserInputBufferPtr fileBuffer(const std::string& path) {
    std::error_code ec;
    // A directory is turned away before fopen, so it reports as unreadable instead of being
    // opened.
    if (std::filesystem::is_directory(path, ec)) return nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    // No encoding is imposed, the parser detects it; closeFile closes f when the buffer is freed,
    // so only when no buffer is made does f have to be closed here.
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
    // When both names fail, the error is raised through the context, so its position and handler
    // apply, and the loader gets null.
    if (!buf) {
        raise(ctxt, XML_FROM_IO, XML_IO_LOAD_ERROR, "Arquivo não encontrado ou ilegível: " + std::string(url), 0, 0);
        return nullptr;
    }
    xmlParserInputPtr in = xmlNewIOInputStream(ctxt, buf, XML_CHAR_ENCODING_NONE);
    if (!in) {
        xmlFreeParserInputBuffer(buf);
        return nullptr;
    }
    // The input is named after the URL as given, in canonical form, not after the path actually
    // opened.
    in->filename = C(xmlCanonicPath(X(url)));
    return in;
}

// Per thread: how many schema compilations are under way, and the
// top-level parse in progress (an entity's own context knows no position).
thread_local int schemaCompilations = 0;
// Set by policyLoader when it opens a schema's document and by run() for its own parse, so an
// entity's context, which has no input yet, can still report a position; cleared when the last
// SchemaCompilation ends.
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
    // A top-level load is a fresh context whose inputs are not numbered on from a parent's.
    bool topLevel = fresh && ctxt->input_id <= 1;
    // The position comes from the context's own input, else, for an entity's context, from the
    // parse under way, else it is 0, 0.
    xmlParserCtxtPtr where = ctxt && ctxt->input ? ctxt : (fresh && !topLevel ? parseUnderWay : nullptr);
    int line = where && where->input ? where->input->line : 0;
    int column = where && where->input ? where->input->col : 0;
    std::optional<std::string> path = localPath(u);
    // A URL that is not local, by a remote host or another scheme, is refused as a network access
    // before anything else is checked.
    if (!path) {
        raise(ctxt, XML_FROM_IO, XML_IO_NETWORK_ATTEMPT, "Acesso à rede não permitido: " + u, line, column);
        return nullptr;
    }
    // Every load a document makes, and any top-level load outside a schema compilation on this
    // thread, is refused even when the file is local.
    if (!topLevel || schemaCompilations == 0) {
        raise(ctxt, XML_FROM_IO, XML_IO_LOAD_ERROR, "Referência externa não permitida: " + u, line, column);
        return nullptr;
    }
    xmlParserInputPtr in = openLocal(ctxt, *path, u.c_str());
    // Only a successful open is recorded, so a failed load leaves the parse under way as it was.
    if (in) parseUnderWay = ctxt;
    return in;
}

}  // namespace

// NONET refuses network loads inside the library too; BIG_LINES keeps line numbers past 65535
// exact.
int XmlParser::options(bool dropBlanks) {
    // Deliberately absent: HUGE (lifts the limits), NOENT (substitutes
    // entities), DTDLOAD, DTDATTR, DTDVALID (read a DTD), XINCLUDE.
    int flags = XML_PARSE_NONET | XML_PARSE_BIG_LINES;
    // NOBLANKS drops text nodes made of whitespace only.
    if (dropBlanks) flags |= XML_PARSE_NOBLANKS;
    return flags;
}

// call_once runs the setup a single time however many threads call here; the loader it installs
// serves every parser in the process.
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
    // Exactly one is used: file is non-null for a file source, and text serves otherwise.
    std::filesystem::path path;  // a file, or
    std::string text;            // text in memory
    FILE* file = nullptr;
    // Bytes handed to libxml2 so far; position() subtracts what is still unconverted to find a
    // failing byte.
    size_t delivered = 0;

    ~Source() {
        if (file) std::fclose(file);
    }

    // From memory, at most len of the bytes not yet delivered; 0 once all are, which ends the
    // input.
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
            // A second handle, so the parser's read position in `file` is untouched; a file that
            // no longer opens gives 0, 0.
            FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) return {0, 0};
            std::string chunk(size_t(1) << 16, '\0');
            for (size_t done = 0; done < offset;) {
                // Reads in 64 KiB chunks, never past offset, so only bytes before the failing one
                // are scanned.
                size_t n = std::fread(chunk.data(), 1, std::min(chunk.size(), offset - done), f);
                if (n == 0) break;
                scan(chunk.data(), n, done);
                done += n;
            }
            std::fclose(f);
        } else {
            // Clamped to the text's size.
            scan(text.data(), std::min(offset, text.size()), 0);
        }
        // Columns count bytes, not characters.
        return {line, int(offset - lineStart) + 1};
    }
};

namespace {

// Reads the bytes in `encoding` whatever the document declares, as
// libxml2's own readers do when given one.
void forceEncoding(xmlParserCtxtPtr ctxt, const std::string& encoding) {
    // Empty: the encoding the document declares or the parser detects stands.
    if (encoding.empty()) return;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
    // An unknown name throws before anything is switched; open() catches it and frees the context.
    if (!handler) throw XmlError("Codificação desconhecida: " + encoding);
    // The context's record of the encoding is replaced too, not only the converter.
    if (ctxt->encoding) xmlFree(const_cast<xmlChar*>(ctxt->encoding));
    ctxt->encoding = xmlStrdup(X(encoding.c_str()));
    xmlSwitchToEncoding(ctxt, handler);
}

}  // namespace

XmlParser::XmlParser(const std::filesystem::path& file, const XmlParseOptions& o) {
    auto source = std::make_unique<Source>();
    source->path = file;
    std::error_code ec;
    // A directory leaves file null and so takes the same error as a file that does not open.
    if (!std::filesystem::is_directory(file, ec)) source->file = std::fopen(file.c_str(), "rb");
    if (!source->file) throw XmlError("Não foi possível abrir o arquivo " + file.string());
    open(std::move(source), o);
}

XmlParser::XmlParser(std::string_view text, const XmlParseOptions& o) {
    auto source = std::make_unique<Source>();
    // The text is copied into the Source, so the caller's view need not outlive the constructor.
    source->text = text;
    open(std::move(source), o);
}

void XmlParser::open(std::unique_ptr<Source> source, const XmlParseOptions& o) {
    // The loading policy is in place before the first context exists.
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
        // Only a file source gets a name for messages; the copy belongs to the input.
        if (source_->file) in->filename = C(xmlStrdup(X(source_->path.c_str())));
        // Pushed first: forceEncoding switches the input that is current.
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
    // A document not taken by takeDocument is freed with the context.
    if (ctxt_->myDoc) xmlFreeDoc(ctxt_->myDoc);
    xmlFreeParserCtxt(ctxt_);
}

// Replaces every callback, then guards again; to take effect it must come before run().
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
        // When more is pending than was delivered, the count cannot be trusted and the parser's
        // position stands.
        if (pending <= source_->delivered) return source_->at(source_->delivered - pending);
    }
    return {in->line, in->col};
}

namespace {

// Gives a position to the errors raised below the parser, which carry
// none, on their way to the handler in force.
class PositionRelay {
public:
    // Installed in run() inside whatever handler the caller set, which then receives the errors
    // with their positions filled.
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
        // A copy, so the library's own error is left as it was.
        auto copy = *e;
        // Only errors without a line get one; conversion errors are placed at their byte, others
        // at the parser's position.
        if (copy.line == 0) {
            bool conversion = copy.domain == XML_FROM_I18N || (copy.domain == XML_FROM_IO && copy.code == XML_IO_ENCODER);
            auto [line, column] = r->parser_.position(conversion);
            copy.line = line;
            copy.int2 = column;
        }
        // Without a previous handler the error goes to the generic output, prefixed by its line.
        if (r->oldFn_)
            r->oldFn_(r->oldCtx_, &copy);
        else
            xmlGenericError(xmlGenericErrorContext, "%d: %s\n", copy.line, copy.message ? copy.message : "");
    };
};

}  // namespace

// Counted rather than flagged, so compilations may nest.
XmlParser::SchemaCompilation::SchemaCompilation() {
    installPolicy();
    ++schemaCompilations;
}

XmlParser::SchemaCompilation::~SchemaCompilation() {
    // The last one to end forgets the parse it opened, so no later loader call reads a stale
    // context.
    if (--schemaCompilations == 0) parseUnderWay = nullptr;
}

bool XmlParser::run() {
    {
        PositionRelay relay(*this);
        // The previous parse under way is restored afterwards, so a parse run during another hands
        // its entities' positions back to the outer one.
        xmlParserCtxtPtr outer = std::exchange(parseUnderWay, ctxt_);
        xmlParseDocument(ctxt_);
        parseUnderWay = outer;
    }
    return ctxt_->wellFormed && !refused();
}

bool XmlParser::refused() const {
    // All three fields must match, so another XML_ERR_USER_STOP, without the marker, is not taken
    // for a refusal.
    return ctxt_->lastError.domain == XML_FROM_PARSER && ctxt_->lastError.code == XML_ERR_USER_STOP &&
           ctxt_->lastError.int1 == kDoctypeRefusal;
}

xmlDoc* XmlParser::takeDocument() {
    xmlDoc* d = ctxt_->myDoc;
    // The context lets go of the document whatever follows, so the destructor will not free it.
    ctxt_->myDoc = nullptr;
    // An ill-formed or refused document is freed here and the caller gets null.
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
        // The collector's scope ends before the document is taken.
        ScopedErrorHandler guard(issues);
        ok = parser.run();
    }
    xmlDoc* d = parser.takeDocument();
    // Any collected error refuses the document, even one the parser did not count against
    // well-formedness.
    if (!ok || !d || !issues.issues.empty()) {
        if (d) xmlFreeDoc(d);
        // The first issue's message becomes the exception's text; all the issues travel with it.
        std::string msg = issues.issues.empty() ? "Documento XML ilegível" : issues.issues.front().message;
        throw XmlError(msg, std::move(issues.issues));
    }
    return d;
}

}  // namespace

bool sameNamespace(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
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
    // The prefix of the bound namespace; a name kept with an unresolved prefix already holds it in
    // its text.
    if (n_->ns && n_->ns->prefix) return S(n_->ns->prefix) + ":" + S(n_->name);
    return S(n_->name);
}

std::string XmlElement::localName() const {
    // Without a namespace the stored name may carry an unresolved "p:", which is split off here
    // and in prefix().
    if (n_->ns) return S(n_->name);
    return std::string(splitName(C(n_->name)).second);
}

std::string XmlElement::prefix() const {
    if (n_->ns) return S(n_->ns->prefix);
    return std::string(splitName(C(n_->name)).first);
}

std::string XmlElement::namespaceUri() const { return n_->ns ? S(n_->ns->href) : std::string(); }
// A view into the tree's own string, valid only while that namespace declaration lives.
std::string_view XmlElement::namespaceView() const {
    return n_->ns && n_->ns->href ? std::string_view(C(n_->ns->href)) : std::string_view();
}
bool XmlElement::hasNamespace() const { return n_->ns != nullptr; }
long XmlElement::lineNumber() const { return xmlGetLineNo(n_); }

// Empty when the parent is the document itself.
XmlElement XmlElement::parent() const {
    return isElement(n_->parent) ? XmlElement(n_->parent) : XmlElement();
}

// The root is at depth 0, its children at 1.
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

// Counts element children only; an index past the last gives an empty element.
XmlElement XmlElement::childAt(size_t index) const {
    for (xmlNode* c = nextElement(n_->children); c; c = nextElement(c->next))
        if (index-- == 0) return XmlElement(c);
    return {};
}

bool XmlElement::matches(std::string_view name, std::string_view ns) const {
    // The name first: most children asked about are others, told apart by it
    // sooner than by their namespace.
    std::string_view stored = C(n_->name);
    bool sameName;
    // Example: an element bound to prefix g with stored name "Nome" answers to "g:Nome" and to
    // "Nome", not to "h:Nome".
    if (n_->ns && n_->ns->prefix) {
        // Qualified name "prefix:local" without building it.
        std::string_view p = C(n_->ns->prefix);
        sameName = (name.size() == p.size() + 1 + stored.size() && name.substr(0, p.size()) == p &&
                    name[p.size()] == ':' && name.substr(p.size() + 1) == stored) ||
                   name == stored;
    } else if (name == stored) {
        sameName = true;
    } else if (n_->ns || stored.size() <= name.size()) {
        sameName = false;
    } else {
        // A name kept with an unresolved prefix also answers to its local
        // part: the part after its first colon.
        const size_t colon = stored.size() - name.size() - 1;
        // Example: stored "g:Nome" asked "Nome" puts colon at 1, which holds ':' and is the first
        // colon, so it matches; "a:b:c" asked "c" has its first colon at 1, not 3, so it does not.
        sameName = stored[colon] == ':' && stored.substr(colon + 1) == name && stored.find(':') == colon;
    }
    // An empty ns accepts any namespace or none.
    return sameName && (ns.empty() || sameNamespace(namespaceView(), ns));
}

XmlElement XmlElement::findChild(std::string_view name, std::string_view ns) const {
    for (xmlNode* c = nextElement(n_->children); c; c = nextElement(c->next))
        if (XmlElement(c).matches(name, ns)) return XmlElement(c);
    return {};
}

bool XmlElement::hasChildNodes() const { return n_->children != nullptr; }

// A prefix bound in scope gives an element of that namespace named by its local part; an unbound
// one keeps the whole "p:x" as its name, in no namespace; no prefix inherits this element's
// namespace.
XmlElement XmlElement::appendChild(std::string_view name) {
    auto [prefix, local] = splitName(name);
    xmlNode* node;
    if (!prefix.empty()) {
        // The Nome temporaries live until the end of the full expression, past the library call
        // that reads them.
        xmlNs* ns = xmlSearchNs(n_->doc, n_, Nome(prefix).x());
        node = ns ? xmlNewDocNode(n_->doc, ns, Nome(local).x(), nullptr)
                  : xmlNewDocNode(n_->doc, nullptr, Nome(name).x(), nullptr);
    } else {
        node = xmlNewDocNode(n_->doc, n_->ns, Nome(name).x(), nullptr);
    }
    if (!node) throw std::bad_alloc();
    xmlAddChild(n_, node);
    return XmlElement(node);
}

XmlElement XmlElement::insertChild(std::string_view name, std::string_view ns, XmlElement before) {
    xmlNode* node;
    // An empty ns gives an element in no namespace, even under a namespaced parent.
    if (ns.empty()) {
        node = xmlNewDocNode(n_->doc, nullptr, Nome(name).x(), nullptr);
    } else {
        auto [prefix, local] = splitName(name);
        std::string p(prefix);
        // First, a declaration with this exact prefix and URI on this element or above.
        xmlNs* decl = findDeclaration(n_, prefix.empty() ? nullptr : p.c_str(), ns);
        // Declarations belong on the root: without one for this prefix, the
        // name takes whatever prefix the root binds to `ns`, or the root
        // declares the name's own.
        if (!decl) decl = xmlSearchNsByHref(n_->doc, n_, X(Z(ns).c_str()));
        xmlNode* root = xmlDocGetRootElement(n_->doc);
        // The root declares the namespace with the name's prefix when nothing in scope binds the
        // URI.
        if (!decl && root) decl = xmlNewNs(root, X(Z(ns).c_str()), prefix.empty() ? nullptr : X(p.c_str()));
        node = xmlNewDocNode(n_->doc, decl, Nome(local).x(), nullptr);
        if (node && !decl)  // the root binds the prefix otherwise: only the element itself can
            xmlSetNs(node, xmlNewNs(node, X(Z(ns).c_str()), prefix.empty() ? nullptr : X(p.c_str())));
    }
    if (!node) throw std::bad_alloc();
    // A set `before` places the node just before that element, wherever it is; otherwise the node
    // goes last among the children.
    if (before)
        xmlAddPrevSibling(before.n_, node);
    else
        xmlAddChild(n_, node);
    return XmlElement(node);
}

void XmlElement::remove() {
    // The node and its whole subtree are freed; no other handle to them may be used afterwards,
    // and this one becomes empty.
    xmlUnlinkNode(n_);
    xmlFreeNode(n_);
    n_ = nullptr;
}

// All the text of the subtree, concatenated.
std::string XmlElement::text() const { return takeString(xmlNodeGetContent(n_)); }

// Exactly one child, of text or CDATA; an empty element or mixed content answers false.
bool XmlElement::hasSingleText() const {
    xmlNode* c = n_->children;
    return c && c == n_->last && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE);
}

std::string XmlElement::singleText() const { return hasSingleText() ? S(n_->children->content) : std::string(); }

void XmlElement::setText(std::string_view value) {
    // A single plain text node is rewritten in place; a CDATA child is replaced instead, so the
    // new value is written as escaped text.
    if (hasSingleText() && n_->children->type == XML_TEXT_NODE) {
        xmlNodeSetContentLen(n_->children, X(Z(value).c_str()), int(value.size()));
        return;
    }
    // Any other content, elements included, is removed and freed.
    while (xmlNode* c = n_->children) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    xmlNode* t;
    // Example on a 64-bit build: the limit is 16, so a value of up to 15 bytes plus its terminator
    // fills the two pointer fields.
    if (value.size() < 2 * sizeof(void*)) {
        // A short text lives in the node itself, over its unused attribute
        // and namespace pointers, as the library's own compact parsing keeps
        // it (freeing and replacing it know the place): most of a document's
        // values are codes and amounts, and each saves an allocation.
        t = xmlNewDocText(n_->doc, nullptr);
        if (!t) throw std::bad_alloc();
        auto* dentro = reinterpret_cast<char*>(&t->properties);
        if (!value.empty()) std::memcpy(dentro, value.data(), value.size());
        dentro[value.size()] = '\0';
        t->content = reinterpret_cast<xmlChar*>(dentro);
    } else {
        // Longer values are copied by the library into storage of its own.
        t = xmlNewDocTextLen(n_->doc, X(value.data()), int(value.size()));
        if (!t) throw std::bad_alloc();
    }
    xmlAddChild(n_, t);
}

bool XmlElement::hasAttribute(std::string_view name) const {
    // Only attributes in no namespace are seen; a prefixed attribute of the same local name is
    // not.
    return xmlHasNsProp(n_, X(Z(name).c_str()), nullptr) != nullptr;
}

std::string XmlElement::attribute(std::string_view name) const {
    // An absent attribute reads as empty; hasAttribute tells the two apart.
    return takeString(xmlGetNoNsProp(n_, X(Z(name).c_str())));
}

void XmlElement::setAttribute(std::string_view name, std::string_view value) {
    // Replaces an existing no-namespace attribute of that name, or adds one.
    xmlSetNsProp(n_, nullptr, X(Z(name).c_str()), X(Z(value).c_str()));
}

void XmlElement::removeAttribute(std::string_view name) {
    if (xmlAttr* a = xmlHasNsProp(n_, X(Z(name).c_str()), nullptr)) xmlRemoveProp(a);
}

// Matches the local name exactly and the URI with sameNamespace; nullopt when absent, unlike
// attribute().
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
    // A declaration in scope with both this prefix and this URI is reused.
    xmlNs* decl = findDeclaration(n_, p.empty() ? nullptr : p.c_str(), ns);
    if (!decl) {
        // Otherwise a new one goes on declareOn when given, else on this element, so that many
        // attributes can share one declaration higher up.
        xmlNode* host = declareOn ? declareOn.n_ : n_;
        decl = xmlNewNs(host, X(Z(ns).c_str()), p.empty() ? nullptr : X(p.c_str()));
    }
    // Only the local part is stored; the prefix comes from the declaration.
    xmlSetNsProp(n_, decl, X(Z(local).c_str()), X(Z(value).c_str()));
}

// In document order, names with their prefix as written, values read through xmlNodeGetContent.
std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (xmlAttr* a = n_->properties; a; a = a->next) {
        std::string name = (a->ns && a->ns->prefix) ? S(a->ns->prefix) + ":" + S(a->name) : S(a->name);
        out.emplace_back(std::move(name), takeString(xmlNodeGetContent(reinterpret_cast<xmlNode*>(a))));
    }
    return out;
}

bool XmlElement::declareNamespace(std::string_view prefix, std::string_view uri) {
    // Nothing is added when this element or an ancestor already declares the URI, under any
    // prefix.
    for (xmlNode* n = n_; isElement(n); n = n->parent)
        for (xmlNs* ns = n->nsDef; ns; ns = ns->next)
            if (sameNamespace(S(ns->href), uri)) return false;
    std::string p(prefix);
    // false also when the library refuses, as for a prefix this element already declares.
    return xmlNewNs(n_, X(Z(uri).c_str()), p.empty() ? nullptr : X(p.c_str())) != nullptr;
}

std::optional<std::string> XmlElement::lookupNamespace(std::string_view prefix) const {
    std::string p(prefix);
    // An empty prefix asks for the default namespace.
    xmlNs* ns = xmlSearchNs(n_->doc, n_, p.empty() ? nullptr : X(p.c_str()));
    if (!ns) return std::nullopt;
    return S(ns->href);
}

std::vector<std::pair<std::string, std::string>> XmlElement::namespaceDeclarations() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Only this element's own declarations, not those it inherits.
    for (xmlNs* ns = n_->nsDef; ns; ns = ns->next) out.emplace_back(S(ns->prefix), S(ns->href));
    return out;
}

// The node's _private slot; the pointer is neither owned nor freed here.
void* XmlElement::userData() const { return n_->_private; }
void XmlElement::setUserData(void* p) { n_->_private = p; }

// ---- XmlDocument -----------------------------------------------------------

XmlDocument::XmlDocument() {
    initOnce();
    // Version "1.0", which the writer puts in its declaration.
    doc_ = xmlNewDoc(X("1.0"));
    if (!doc_) throw std::bad_alloc();
    // Element names are few and repeat a great deal: keep one copy each.
    doc_->dict = xmlDictCreate();
}

XmlDocument::~XmlDocument() {
    if (doc_) xmlFreeDoc(doc_);
}

// The source is left empty, so its destructor frees nothing.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept : doc_(std::exchange(other.doc_, nullptr)) {}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    if (this != &other) {
        // The current tree is freed before taking the other's; self-assignment is skipped so the
        // tree is not freed under itself.
        if (doc_) xmlFreeDoc(doc_);
        doc_ = std::exchange(other.doc_, nullptr);
    }
    return *this;
}

XmlDocument XmlDocument::parseFile(const std::filesystem::path& file, const XmlParseOptions& options) {
    // The parser is destroyed on return, after parseWith took the document out of its context.
    XmlParser parser(file, options);
    return XmlDocument(parseWith(parser));
}

XmlDocument XmlDocument::parseText(std::string_view text, const XmlParseOptions& options) {
    XmlParser parser(text, options);
    return XmlDocument(parseWith(parser));
}

// Empty when the document has no root yet.
XmlElement XmlDocument::root() const { return XmlElement(xmlDocGetRootElement(doc_)); }

XmlElement XmlDocument::createRoot(std::string_view name, std::string_view ns) {
    auto [prefix, local] = splitName(name);
    xmlNode* node;
    if (ns.empty()) {
        node = xmlNewDocNode(doc_, nullptr, X(Z(name).c_str()), nullptr);
    } else {
        node = xmlNewDocNode(doc_, nullptr, X(Z(local).c_str()), nullptr);
        std::string p(prefix);
        // With a namespace the root declares it itself, under the name's prefix or as default.
        if (node) xmlSetNs(node, xmlNewNs(node, X(Z(ns).c_str()), p.empty() ? nullptr : X(p.c_str())));
    }
    if (!node) throw std::bad_alloc();
    // A root being replaced is freed, and handles into it become invalid.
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
    // An empty encoding removes it.
    doc_->encoding = e.empty() ? nullptr : xmlStrdup(X(Z(e).c_str()));
}

// ---- serializer ------------------------------------------------------------

namespace {

// The bytes escaped() may replace, in text and in attribute values.
struct SpecialBytes {
    bool text[256] = {}, attribute[256] = {};
    SpecialBytes() {
        // Every C0 control, except LF and TAB in text, where they stay literal.
        for (int c = 0; c < 0x20; ++c) text[c] = attribute[c] = true;
        text['\n'] = text['\t'] = false;
        for (unsigned char c : {'&', '<', '>'}) text[c] = attribute[c] = true;
        // The quote matters only in attribute values, which the writer delimits with it.
        attribute['"'] = true;
    }
};
// Built once, before any writer runs.
const SpecialBytes kSpecial;

class Writer {
public:
    // sink_ is kept by reference: the sink must outlive the writer, as it does in writeLines.
    Writer(const std::function<void(std::string&&)>& sink, bool indent) : sink_(sink), indent_(indent) {}

    void document(xmlDoc* doc, bool declaration) {
        if (declaration) {
            // The declaration carries the version only, never the encoding; a document without a
            // version says "1.0".
            put("<?xml version=\"");
            put(doc->version ? C(doc->version) : "1.0");
            put("\"?>");
            endLine();
        }
        for (xmlNode* n = doc->children; n; n = n->next) {
            // A DOCTYPE node is never written.
            if (n->type == XML_DTD_NODE) continue;
            // Without indentation every element is written inline, so line breaks come only
            // between top-level nodes and from line feeds in text, comments and CDATA.
            node(n, 0, !indent_);
            endLine();
        }
    }

private:
    void put(std::string_view s) { line_.append(s); }

    // The moved-from string is cleared so that the next line starts empty.
    void endLine() {
        sink_(std::move(line_));
        line_.clear();
    }

    // Text that may hold line feeds: each one ends a line of output.
    void putMultiline(std::string_view s) {
        // Example: "a\nb" ends the current line after "a" and leaves "b" open for what follows.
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

    // Two spaces per level, only when indenting.
    void indentTo(int depth) {
        if (indent_) line_.append(size_t(depth) * 2, ' ');
    }

    // XML 1.0 allows no C0 control but TAB, LF and CR: such a character
    // would make the file unreadable to every parser, the court's included.
    void escaped(std::string_view s, bool attribute) {
        // Most values hold nothing to replace: one look per character.
        const bool* special = attribute ? kSpecial.attribute : kSpecial.text;
        size_t i = 0;
        while (i < s.size() && !special[static_cast<unsigned char>(s[i])]) ++i;
        // Nothing to replace: the text goes out whole, split only at line feeds.
        if (i == s.size()) {
            putMultiline(s);
            return;
        }
        size_t start = 0;
        // Writes the unchanged bytes from start up to i.
        auto flush = [&](size_t i) {
            if (i > start) putMultiline(s.substr(start, i - start));
        };
        for (; i < s.size(); ++i) {
            unsigned char c = s[i];
            const char* rep = nullptr;
            switch (c) {
            case '&': rep = "&amp;"; break;
            case '<': rep = "&lt;"; break;
            case '>': rep = "&gt;"; break;
            // In text a quote stays literal.
            case '"': rep = attribute ? "&quot;" : nullptr; break;
            // A carriage return is always a reference, since a parser would turn a literal one
            // into a line feed.
            case '\r': rep = "&#13;"; break;
            // In attributes LF and TAB become references, since attribute normalisation would turn
            // literal ones into spaces; in text LF breaks the output line and TAB stays.
            case '\n': rep = attribute ? "&#10;" : nullptr; break;
            case '\t': rep = attribute ? "&#9;" : nullptr; break;
            default:
                // Any other C0 control becomes a space, keeping the file parseable.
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

    // An element's two tags without what follows the name ("<p:Nome" and
    // "</p:Nome>"), made once per name and namespace: the tree does not change
    // while it is written, and its names are few and repeat a great deal.
    struct Tags {
        std::string abre, fecha;
    };
    struct ChaveTag {
        const xmlChar* nome;
        const xmlNs* ns;
        // Keyed by pointer identity, not text: equal names stored in two places simply take two
        // entries.
        bool operator==(const ChaveTag& o) const { return nome == o.nome && ns == o.ns; }
    };
    struct HashTag {
        size_t operator()(const ChaveTag& k) const {
            return std::hash<const void*>()(k.nome) * 31 + std::hash<const void*>()(k.ns);
        }
    };

    const Tags& tags(xmlNode* n) {
        // Inserted default-built on first sight, then filled; references to unordered_map values
        // survive later insertions, which the recursion in element() relies on while it holds one.
        auto [it, novo] = tags_.try_emplace(ChaveTag{n->name, n->ns});
        if (novo) {
            std::string nome;
            if (n->ns && n->ns->prefix) {
                nome = C(n->ns->prefix);
                nome += ':';
            }
            nome += nodeName(n);
            it->second.abre = "<" + nome;
            it->second.fecha = "</" + nome + ">";
        }
        return it->second;
    }

    void declaration(xmlNs* ns) {
        // " xmlns" for a default declaration, " xmlns:p" otherwise; the URI is escaped as an
        // attribute value.
        put(ns->prefix ? " xmlns:" : " xmlns");
        if (ns->prefix) put(C(ns->prefix));
        put("=\"");
        escaped(ns->href ? C(ns->href) : "", true);
        put("\"");
    }

    void startTag(xmlNode* n, const Tags& t) {
        put(t.abre);
        // The schema-instance declaration goes after the document's own.
        xmlNs* xsi = nullptr;
        // Only the first schema-instance declaration is held back; any other goes out in its
        // place.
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
            // An attribute's value is its child nodes: text is escaped, entity references are
            // written back as references.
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
        // Null counts as blank.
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
                // Text with any non-blank character makes the content mixed, written inline.
                if (!blank(c->content)) return false;
                break;
            // CDATA, entity references and any other kind keep the content inline too.
            default:
                return false;
            }
        }
        // Blank text alone, as in "<a> </a>", is not block content and stays inline.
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
        // An entity reference goes out as "&name;".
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
            // A PI without content gets no space after its name.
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
        const Tags& t = tags(n);
        startTag(n, t);
        // Only an element with no child nodes at all closes itself; one holding an empty text node
        // gets both tags.
        if (!n->children) {
            put("/>");
            return;
        }
        put(">");
        // Block layout: the opening tag ends its line, each non-text child gets its own indented
        // line, and the closing tag is indented at this element's depth.
        if (!inlineOnly && blockContent(n)) {
            endLine();
            for (xmlNode* c = n->children; c; c = c->next) {
                // The text between children is only blank layout here and is dropped, replaced by
                // the new indentation.
                if (c->type == XML_TEXT_NODE) continue;
                indentTo(depth + 1);
                node(c, depth + 1, false);
                endLine();
            }
            indentTo(depth);
        } else {
            // Inline: everything below stays inline too, so mixed content keeps its exact text.
            for (xmlNode* c = n->children; c; c = c->next) node(c, depth + 1, true);
        }
        put(t.fecha);
    }

    const std::function<void(std::string&&)>& sink_;
    bool indent_;
    std::string line_;
    std::unordered_map<ChaveTag, Tags, HashTag> tags_;
};

}  // namespace

void XmlDocument::writeLines(const std::function<void(std::string&&)>& sink, const XmlWriteOptions& options) const {
    // A temporary writer, so its tag cache lives for one write.
    Writer(sink, options.indent).document(doc_, options.declaration);
}

std::vector<std::string> XmlDocument::lines(const XmlWriteOptions& options) const {
    std::vector<std::string> out;
    // Lines come without terminators.
    writeLines([&](std::string&& l) { out.push_back(std::move(l)); }, options);
    return out;
}

std::string XmlDocument::text(const XmlWriteOptions& options) const {
    std::string out;
    writeLines(
        [&](std::string&& l) {
            // Every line, the last one included, ends with a line feed.
            out += l;
            out += '\n';
        },
        options);
    return out;
}

// ---- readable reasons --------------------------------------------------------

namespace {

std::string trimmed(const char* message) {
    // Library messages end with a line feed, stripped here with trailing spaces and carriage
    // returns.
    std::string m = message ? message : "";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ' || m.back() == '\r')) m.pop_back();
    return m;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A null or empty prefix gives the local name alone.
std::string qname(const xmlChar* prefix, const xmlChar* local) {
    std::string q;
    if (prefix && *prefix) {
        q = C(prefix);
        q += ':';
    }
    q += C(local);
    return q;
}

// The names of a tree: the node an error is about, or the parser's current
// node while it builds one.
class TreeScope : public XmlErrorScope {
public:
    explicit TreeScope(const xmlError& e) {
        // Preferred: the element the error names; for parser and namespace errors without one, the
        // element the parser is building.
        auto* n = static_cast<xmlNode*>(e.node);
        if (n && n->type == XML_ELEMENT_NODE) {
            node_ = n;
        } else if (e.ctxt && (e.domain == XML_FROM_PARSER || e.domain == XML_FROM_NAMESPACE)) {
            auto* ctxt = static_cast<xmlParserCtxtPtr>(e.ctxt);
            if (ctxt->node && ctxt->node->type == XML_ELEMENT_NODE) node_ = ctxt->node;
        }
    }

    std::string qualifiedName(std::string_view local, const std::string* uri) const override {
        // Climbs from the node for an element with that local name; a given URI must match
        // exactly, empty meaning no namespace, and a null URI accepts any namespace.
        for (xmlNode* n = node_; isElement(n); n = n->parent) {
            if (local != C(n->name)) continue;
            if (uri && !(n->ns ? *uri == C(n->ns->href) : uri->empty())) continue;
            return XmlElement(n).qualifiedName();
        }
        // Failing that, a prefix bound to the URI in scope goes before the local name; else the
        // local name alone.
        if (uri && !uri->empty() && node_)
            if (xmlNs* ns = xmlSearchNsByHref(node_->doc, node_, X(uri->c_str())))
                return qname(ns->prefix, X(std::string(local).c_str()));
        return std::string(local);
    }

    std::pair<std::string, int> openElement() const override {
        if (!node_) return {};
        return {XmlElement(node_).qualifiedName(), int(xmlGetLineNo(node_))};
    }

private:
    xmlNode* node_ = nullptr;
};

// What may belong to a tag name when scanning back from an end tag.
bool nameChar(char c) { return c != '<' && c != '>' && c != '/' && c != ' ' && c != '\n' && c != '\r' && c != '\t'; }

// "{uri}local" of the validator's messages as the file writes the name.
std::string rewriteNames(std::string_view text, const XmlErrorScope& names) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Without a complete "{...}" the rest is copied unchanged.
        size_t open = text.find('{', i);
        if (open == std::string_view::npos) break;
        size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        std::string_view uri = text.substr(open + 1, close - open - 1);
        size_t end = close + 1;
        // The name after "}" runs over letters, digits, "_", "-", "." and UTF-8 bytes;
        // "{urn:x}Nome'" takes "Nome" and asks the scope, which may answer "g:Nome".
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '-' ||
                text[end] == '.' || static_cast<unsigned char>(text[end]) >= 0x80))
            ++end;
        // A set of values ("{'D', 'C'}") is no name.
        if (end == close + 1 || uri.find_first_of("' ,") != std::string_view::npos) {
            // Copied up to and including the closing brace, and the scan goes on after it.
            out.append(text.substr(i, close + 1 - i));
            i = close + 1;
            continue;
        }
        out.append(text.substr(i, open - i));
        std::string u(uri);
        out += names.qualifiedName(text.substr(close + 1, end - close - 1), &u);
        i = end;
    }
    out.append(text.substr(i));
    return out;
}

// The items of "Expected is ( a, b )." / "Expected is one of ( a, b, ... ).".
std::string expectedList(std::string_view body, const XmlErrorScope& names, bool& several) {
    // Example: "Expected is one of ( {urn:x}A, {urn:x}B )." gives several = true and "g:A, g:B"
    // when g is bound to urn:x.
    size_t at = body.find("Expected is ");
    if (at == std::string_view::npos) return {};
    size_t open = body.find("( ", at);
    // The last " )" closes the list.
    size_t close = body.rfind(" )");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    several = body.substr(at, open - at).find("one of") != std::string_view::npos;
    return rewriteNames(body.substr(open + 2, close - open - 2), names);
}

// The end tag just read, as written ("</g:B>" gives "g:B"); the parser
// stands right after it.
std::string endTagBefore(xmlParserCtxtPtr ctxt) {
    // Empty when the parser has no input or buffer.
    if (!ctxt || !ctxt->input || !ctxt->input->cur || !ctxt->input->base) return {};
    const xmlChar* base = ctxt->input->base;
    const xmlChar* cur = ctxt->input->cur;
    // Steps back over ">" and blanks, then over name characters, and demands "</" before them:
    // "</g:B >" gives "g:B".
    if (cur > base && cur[-1] == '>') --cur;
    while (cur > base && (cur[-1] == ' ' || cur[-1] == '\n' || cur[-1] == '\r' || cur[-1] == '\t')) --cur;
    const xmlChar* p = cur;
    while (p > ctxt->input->base && nameChar(char(p[-1]))) --p;
    // No "</", or no name at all: not an end tag, and the caller falls back to the library's
    // string.
    if (p - ctxt->input->base < 2 || p[-1] != '/' || p[-2] != '<' || p == cur) return {};
    return std::string(C(p), size_t(cur - p));
}

std::string libraryText(const std::string& raw) { return " (" + raw + ")"; }

// A line of 0 or below adds nothing.
std::string atLine(int line) { return line > 0 ? ", aberto na linha " + std::to_string(line) : std::string(); }

// The character a message names ("Char 0x0 out of allowed range", "PCDATA
// invalid Char value 31"), as ": código 0x1F"; empty when it names none.
std::string charCode(const std::string& raw) {
    unsigned long code = 0;
    bool found = false;
    // A hexadecimal "0x.." is looked for first, then the last decimal "value N".
    if (size_t at = raw.find("0x");
        at != std::string::npos && at + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[at + 2]))) {
        code = std::strtoul(raw.c_str() + at + 2, nullptr, 16);
        found = true;
    } else if (size_t v = raw.rfind("value ");
               v != std::string::npos && v + 6 < raw.size() && std::isdigit(static_cast<unsigned char>(raw[v + 6]))) {
        code = std::strtoul(raw.c_str() + v + 6, nullptr, 10);
        found = true;
    }
    if (!found) return {};
    char b[24];
    // Example: value 31 gives "0x1F" and 0x0 gives "0x00"; above 0xFF the form is "U+" with at
    // least four digits.
    std::snprintf(b, sizeof b, code <= 0xFF ? "0x%02lX" : "U+%04lX", code);
    return std::string(": código ") + b;
}

std::string parserReason(const xmlError& e, const std::string& raw, const XmlErrorScope& names) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(e.ctxt);
    std::string s1 = e.str1 ? e.str1 : "", s2 = e.str2 ? e.str2 : "";
    auto [open, openLine] = names.openElement();
    // The parser has read all of its input.
    bool atEnd = ctxt && ctxt->input && ctxt->input->cur && ctxt->input->cur >= ctxt->input->end;
    if (e.code == XML_ERR_TAG_NOT_FINISHED || (atEnd && !open.empty())) {
        // No open element known: the library's str1 and int1 give its name and line.
        if (open.empty()) {
            open = names.qualifiedName(s1, nullptr);
            openLine = e.int1;
        }
        return "Fim do arquivo dentro do elemento '" + open + "'" + atLine(openLine);
    }
    switch (e.code) {
    case XML_ERR_TAG_NAME_MISMATCH: {
        // The end tag as written in the input; the library's str2 only when it cannot be read
        // back.
        std::string closing = endTagBefore(ctxt);
        if (closing.empty()) closing = s2;
        if (open.empty()) {
            open = names.qualifiedName(s1, nullptr);
            openLine = e.int1;
        }
        return "A marca de fechamento '</" + closing + ">' não corresponde ao elemento '" + open + "'" +
               atLine(openLine);
    }
    case XML_ERR_GT_REQUIRED:
        if (!s1.empty())
            return "A marca de abertura do elemento '" + names.qualifiedName(s1, nullptr) + "' não termina com '>'";
        return "A marca de fechamento não termina com '>'";
    case XML_ERR_INVALID_CHAR:
        if (raw.find("not proper UTF-8") != std::string::npos) {
            std::string bytes = s1;
            // str1 carries the offending bytes after "Bytes: ".
            if (startsWith(bytes, "Bytes: ")) bytes.erase(0, 7);
            while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == ' ')) bytes.pop_back();
            return "Bytes inválidos para a codificação UTF-8: " + bytes;
        }
        return "Caractere não permitido em XML" + charCode(raw);
    case XML_ERR_UNSUPPORTED_ENCODING: {
        std::string name = s1;
        // 21 is the length of "Unsupported encoding ".
        if (name.empty() && startsWith(raw, "Unsupported encoding ")) name = raw.substr(21);
        return "Codificação não suportada: " + name;
    }
    case XML_ERR_INTERNAL_ERROR:
        // The limit named is int1, or 256 when int1 is not positive.
        if (startsWith(raw, "Excessive depth in document"))
            return "Elementos aninhados além do limite de " + std::to_string(e.int1 > 0 ? e.int1 : 256) + " níveis";
        if (startsWith(raw, "Huge input lookup"))
            return "Trecho do arquivo grande demais para ser lido de uma vez (uma marca ou um valor sem fim)";
        break;
    // The reasons below name the library's own words after the Portuguese,
    // for support.
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
        return "O valor de um atributo não está entre aspas (\" ou '); corrija a marca ou gere o arquivo de novo" +
               libraryText(raw);
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return "O atributo '" + (s1.empty() ? std::string("?") : s1) +
               "' aparece duas vezes na mesma marca; deixe só um" + libraryText(raw);
    case XML_ERR_LT_IN_ATTRIBUTE:
        return "Caractere '<' dentro do valor de um atributo; escreva-o como &lt;" + libraryText(raw);
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return "O atributo '" + (s1.empty() ? std::string("?") : s1) +
               "' está sem valor; escreva-o como nome=\"valor\"" + libraryText(raw);
    case XML_ERR_RESERVED_XML_NAME:
        return "Declaração XML (<?xml ...?>) fora do início do arquivo; ela só pode vir na primeira linha, "
               "sem nada antes" + libraryText(raw);
    case XML_ERR_NAME_REQUIRED:
        if (startsWith(raw, "xmlParseEntityRef"))
            return "Caractere '&' solto no texto; escreva-o como &amp;" + libraryText(raw);
        if (startsWith(raw, "StartTag"))
            return "Marca com nome de elemento inválido (um '<' solto no texto ou um nome que não começa por "
                   "letra); escreva o '<' como &lt;" + libraryText(raw);
        break;
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        if (startsWith(raw, "AttValue length too long"))
            return "Valor de atributo longo demais para ser lido; o arquivo não é um arquivo válido" +
                   libraryText(raw);
        break;
    case XML_ERR_ENTITYREF_SEMICOL_MISSING: return "Referência de entidade sem ';' (um '&' solto no texto)";
    case XML_ERR_UNDECLARED_ENTITY:
        if (!s1.empty()) return "Entidade '&" + s1 + ";' não declarada";
        break;
    case XML_ERR_DOCUMENT_EMPTY:
        if (startsWith(raw, "Document is empty")) return "Arquivo vazio: não há nenhum elemento XML";
        return "O arquivo não é XML: não começa por uma marca '<'";
    case XML_ERR_DOCUMENT_END:
        return "Conteúdo depois do fim do elemento raiz";
    default:
        break;
    }
    // Every other case: the library's message, names rewritten.
    return rewriteNames(raw, names);
}

std::string validatorReason(const xmlError& e, const std::string& raw, const XmlErrorScope& names) {
    // "Element '{uri}X'[, attribute 'a']: body"
    static constexpr std::string_view kElement = "Element '";
    // Messages not of the "Element '...'" form only get their names rewritten.
    if (!startsWith(raw, kElement)) return rewriteNames(raw, names);
    size_t nameEnd = raw.find('\'', kElement.size());
    if (nameEnd == std::string::npos) return rewriteNames(raw, names);
    std::string_view written = std::string_view(raw).substr(kElement.size(), nameEnd - kElement.size());
    std::string element;
    // "{uri}X" is named through the scope with that URI; a bare name is asked with an empty URI,
    // for no namespace.
    if (!written.empty() && written[0] == '{' && written.find('}') != std::string_view::npos) {
        size_t close = written.find('}');
        std::string uri(written.substr(1, close - 1));
        element = names.qualifiedName(written.substr(close + 1), &uri);
    } else {
        std::string none;
        element = names.qualifiedName(written, &none);
    }
    // Kept without the attribute part for the messages about the element's attributes.
    const std::string elementSubject = "Elemento '" + element + "'";
    std::string subject = elementSubject;
    size_t rest = nameEnd + 1;
    static constexpr std::string_view kAttribute = ", attribute '";
    if (std::string_view(raw).substr(rest, kAttribute.size()) == kAttribute) {
        size_t attrEnd = raw.find('\'', rest + kAttribute.size());
        if (attrEnd == std::string::npos) return rewriteNames(raw, names);
        subject += ", atributo '" +
                   rewriteNames(std::string_view(raw).substr(rest + kAttribute.size(), attrEnd - rest - kAttribute.size()),
                                names) +
                   "'";
        rest = attrEnd + 1;
    }
    // Anything but ": " after the subject breaks the form, and the message is only rewritten.
    if (std::string_view(raw).substr(rest, 2) != ": ") return rewriteNames(raw, names);
    std::string_view body = std::string_view(raw).substr(rest + 2);
    std::string s1 = e.str1 ? e.str1 : "", s2 = e.str2 ? e.str2 : "";

    switch (e.code) {
    // The list of expected elements is read first, for both forms below.
    case XML_SCHEMAV_ELEMENT_CONTENT: {
        bool several = false;
        std::string expected = expectedList(body, names, several);
        if (startsWith(body, "This element is not expected")) {
            std::string r = subject + " não esperado neste ponto";
            if (!expected.empty()) r += several ? "; esperado um destes: " + expected : "; esperado: " + expected;
            return r;
        }
        if (startsWith(body, "Missing child element")) {
            if (expected.empty()) return subject + " incompleto: faltam elementos filhos";
            return subject + (several ? " incompleto: falta um destes elementos: " : " incompleto: falta o elemento ") +
                   expected;
        }
        // Other content errors fall through to the generic forms below.
        break;
    }
    case XML_SCHEMAV_CVC_PATTERN_VALID:
        // In the facet cases str1 is the value and str2 the facet.
        return subject + ": o valor '" + s1 + "' não atende ao padrão '" + s2 + "'";
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
        return subject + ": o valor '" + s1 + "' não é um dos permitidos: " + s2;
    case XML_SCHEMAV_CVC_LENGTH_VALID:
        return subject + ": o valor tem tamanho " + s1 + "; o tamanho exigido é " + s2;
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
        return subject + ": o valor tem tamanho " + s1 + "; o mínimo é " + s2;
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
        return subject + ": o valor tem tamanho " + s1 + "; o máximo é " + s2;
    case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
        return subject + ": o valor '" + s1 + "' é menor que o mínimo permitido (" + s2 + ")";
    case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
        return subject + ": o valor '" + s1 + "' é maior que o máximo permitido (" + s2 + ")";
    case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
        return subject + ": o valor '" + s1 + "' deve ser maior que " + s2;
    case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
        return subject + ": o valor '" + s1 + "' deve ser menor que " + s2;
    case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
        return subject + ": o valor '" + s1 + "' tem mais dígitos que os " + s2 + " permitidos";
    case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
        return subject + ": o valor '" + s1 + "' tem mais casas decimais que as " + s2 + " permitidas";
    case XML_SCHEMAV_CVC_ELT_1:
        return subject + ": o schema não declara este elemento como raiz de documento";
    default:
        break;
    }
    if (startsWith(body, "The attribute '")) {
        // 15 is the length of "The attribute '".
        size_t q = body.find('\'', 15);
        if (q != std::string_view::npos) {
            std::string attribute = rewriteNames(body.substr(15, q - 15), names);
            std::string_view what = body.substr(q + 1);
            if (startsWith(what, " is not allowed"))
                return elementSubject + ": não admite o atributo '" + attribute + "'";
            if (startsWith(what, " is required but missing"))
                return elementSubject + ": falta o atributo obrigatório '" + attribute + "'";
        }
    }
    if (startsWith(body, "Character content other than whitespace is not allowed"))
        return subject + ": não admite texto, só elementos filhos";
    if (startsWith(body, "Element content is not allowed"))
        return subject + ": não admite elementos filhos, só um valor";
    if (startsWith(body, "Character or element children are not allowed"))
        return subject + ": deve ser vazio";
    // "'x' is not a valid value of the atomic type 'xs:int'." and its kin,
    // whatever code the validator gives them.
    static constexpr std::string_view kNotValid = "' is not a valid value of the ";
    // Example: "'abc' is not a valid value of the atomic type 'xs:int'." gives value abc and type
    // xs:int; a type "{urn:x}TipoX" shows as TipoX.
    size_t at = body.find(kNotValid);
    if (startsWith(body, "'") && at != std::string_view::npos) {
        std::string value(body.substr(1, at - 1));
        std::string_view kind = body.substr(at + kNotValid.size());
        size_t q = kind.find('\'');
        std::string type;
        if (q != std::string_view::npos) {
            size_t qe = kind.find('\'', q + 1);
            type = std::string(kind.substr(q + 1, qe == std::string_view::npos ? std::string_view::npos : qe - q - 1));
            if (size_t brace = type.find('}'); !type.empty() && type[0] == '{' && brace != std::string::npos)
                type.erase(0, brace + 1);  // a type is the schema's: its local name says it
        }
        return subject + ": o valor '" + value + "' não é válido para o tipo " +
               (type.empty() ? std::string("declarado") : "'" + type + "'");
    }
    return subject + ": " + rewriteNames(body, names);
}

}  // namespace

std::string readableXmlReason(const xmlError& e, const XmlErrorScope* scope) {
    std::string raw = trimmed(e.message);
    // Messages raised by this code are already readable and return as written.
    if (e.int1 == kDoctypeRefusal || e.int1 == kOwnMessage) return raw;
    // Built in every case; used only when the caller gives no scope.
    TreeScope tree(e);
    const XmlErrorScope& names = scope ? *scope : tree;
    switch (e.domain) {
    case XML_FROM_PARSER:
        return parserReason(e, raw, names);
    case XML_FROM_NAMESPACE:
        // Only the element form, with both strings set, is rewritten: str1 is the prefix and str2
        // the local name.
        if (e.code == XML_NS_ERR_UNDEFINED_NAMESPACE && startsWith(raw, "Namespace prefix ") &&
            raw.find(" on ") != std::string::npos && raw.find(" for ") == std::string::npos && e.str1 && e.str2)
            return "O prefixo '" + std::string(e.str1) + "' do elemento '" + e.str1 + ":" + e.str2 +
                   "' não foi declarado";
        break;
    case XML_FROM_I18N:
        if (e.code == XML_I18N_CONV_FAILED)
            return "Bytes inválidos para a codificação declarada no arquivo" +
                   (e.str1 && *e.str1 ? ": " + std::string(e.str1) : std::string());
        break;
    case XML_FROM_IO:
        if (e.code == XML_IO_ENCODER) return "Bytes inválidos para a codificação declarada no arquivo";
        break;
    case XML_FROM_SCHEMASV:
        return validatorReason(e, raw, names);
    default:
        break;
    }
    // Other domains and codes: the library's message, names rewritten.
    return rewriteNames(raw, names);
}

// ---- streaming -------------------------------------------------------------

namespace {

// One pass: the parser's callbacks, what the open elements are (for the
// reasons' names) and the first error.
class StreamPass : public XmlErrorScope {
public:
    // Without a reader no limits apply.
    StreamPass(xmlParserCtxtPtr ctxt, XmlStreamEvents* events)
        : ctxt_(ctxt), events_(events), limits_(events ? events->limits() : XmlStreamEvents::Limits{}) {}

    detail::StreamOutcome outcome;
    bool stoppedByReader = false;

    static void onError(void* self, const xmlError* e) {
        if (!e || e->level == XML_ERR_NONE || e->level == XML_ERR_WARNING) return;
        auto* p = static_cast<StreamPass*>(self);
        // Only the first error counts, and none after the reader asked to stop.
        if (p->stoppedByReader || p->outcome.first) return;
        XmlIssue issue;
        issue.line = e->line;
        issue.column = e->int2;
        // The validator knows no column: the parser stands at the tag.
        if (issue.column == 0 && e->domain == XML_FROM_SCHEMASV && p->ctxt_->input) issue.column = p->ctxt_->input->col;
        issue.message = readableXmlReason(*e, p);
        std::string raw = trimmed(e->message);
        if (raw != issue.message) issue.detail = std::move(raw);
        p->outcome.first = std::move(issue);
        // A schema error marks the document invalid; any other marks it ill-formed.
        if (e->domain == XML_FROM_SCHEMASV)
            p->outcome.invalid = true;
        else
            p->outcome.notWellFormed = true;
        halt(p->ctxt_);
    }

    xmlSAXHandler handler() const {
        // A bare handler: element callbacks only, plus text ones when there is a reader, so no
        // tree is built and checkWellFormed spends nothing on text.
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = onStart;
        sax.endElementNs = onEnd;
        if (events_) {
            sax.characters = onText;
            sax.ignorableWhitespace = onText;
            sax.cdataBlock = onText;
        }
        return sax;
    }

    // The text read before the end or the first error is the reader's too.
    void finish() {
        // Nothing after a reader's stop; with no reader there is no text to hand on.
        if (stoppedByReader || !events_ || text_.empty()) return;
        events_->text(text_);
        text_.clear();
    }

    std::string qualifiedName(std::string_view local, const std::string* uri) const override {
        // Innermost first, frames closed but not yet dropped included; a given URI must match
        // exactly. Then the most recent binding of that URI lends its prefix.
        for (size_t i = frames_.size(); i-- > 0;) {
            const Frame& f = frames_[i];
            if (local != C(f.local)) continue;
            if (uri && *uri != (f.uri ? C(f.uri) : "")) continue;
            return qname(f.prefix, f.local);
        }
        if (uri && !uri->empty())
            for (size_t i = bindings_.size(); i-- > 0;)
                if (bindings_[i].second && *uri == C(bindings_[i].second)) {
                    std::string l(local);
                    return qname(bindings_[i].first, X(l.c_str()));
                }
        return std::string(local);
    }

    std::pair<std::string, int> openElement() const override {
        // The innermost frame not yet closed; empty when every frame is closed.
        if (frames_.size() <= closed_) return {};
        const Frame& f = frames_[frames_.size() - 1 - closed_];
        return {qname(f.prefix, f.local), f.line};
    }

private:
    struct Frame {
        const xmlChar* prefix;
        const xmlChar* local;
        const xmlChar* uri;
        int line;
        size_t bindings;  // bindings_ before this element's
    };

    // Ends the parse at its next check, from wherever we are: an error
    // handler or a callback the parser still reads on from. libxml2's
    // xmlStopParser frees the input under the parser's feet in some of
    // those places; this frees nothing.
    static void halt(xmlParserCtxtPtr ctxt) {
        ctxt->instate = XML_PARSER_EOF;
        ctxt->disableSAX = 2;
    }

    // The pass is reached through the context's _private, set by streamPass before the parse.
    static StreamPass& of(void* ctx) {
        return *static_cast<StreamPass*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    }

    // An element that ended stays known until the next event: the
    // validator, which sees the event after us, may speak of it.
    void dropClosed() {
        // Each dropped frame takes with it the namespace bindings made at its start.
        for (; closed_ > 0; --closed_) {
            bindings_.resize(frames_.back().bindings);
            frames_.pop_back();
        }
    }

    // The line of the "<" of the tag just read: the parser stands at its end.
    int tagLine() const {
        xmlParserInputPtr in = ctxt_->input;
        int line = in->line;
        for (const xmlChar* p = in->cur; p > in->base;) {
            --p;
            if (*p == '<') return line;
            if (*p == '\n') --line;
        }
        // No "<" in the buffer: the parser's line stands.
        return in->line;
    }

    // In a file declared ISO-8859-1, C1 controls are Windows-1252 bytes.
    bool windows1252() {
        // Decided once per pass: -1 is unknown, then 0 or 1.
        if (latin1_ < 0) {
            const xmlChar* enc = ctxt_->input && ctxt_->input->encoding ? ctxt_->input->encoding : ctxt_->encoding;
            latin1_ = enc && xmlParseCharEncoding(C(enc)) == XML_CHAR_ENCODING_8859_1;
        }
        return latin1_ == 1;
    }

    void appendText(std::string& out, const xmlChar* s, size_t n) {
        const char* p = C(s);
        // Without a C2 byte there is no C1 character to remap.
        if (!windows1252() || !std::memchr(p, 0xC2, n)) {
            out.append(p, n);
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            auto b = static_cast<unsigned char>(p[i]);
            auto next = i + 1 < n ? static_cast<unsigned char>(p[i + 1]) : 0;
            // An ISO-8859-1 byte 0x80..0x9F arrives as C2 followed by that byte; the pair is
            // replaced by the UTF-8 of the Windows-1252 character for the byte.
            if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
                win1252::appendUtf8(out, win1252::codePointOf(next));
                ++i;
            } else {
                out += char(b);
            }
        }
    }

    bool deliver() {
        // The reader is asked after every event; a stop halts the parser and flags the pass.
        if (events_->stop()) {
            stoppedByReader = true;
            halt(ctxt_);
            return false;
        }
        return true;
    }

    bool flushText() {
        if (!events_ || text_.empty()) return true;
        std::string piece;
        // The reader gets text_ by a swap, and the buffer comes back afterwards so its capacity is
        // reused.
        piece.swap(text_);
        events_->text(piece);
        piece.clear();
        text_.swap(piece);  // keeps the buffer
        return deliver();
    }

    // After an error or a stop nothing more reaches the reader.
    bool halted() const { return stoppedByReader || outcome.first.has_value(); }

    // A bound of the reader passed: the pass ends here with its reason, and
    // what was read of the text is never handed on.
    void beyondLimit(std::string message) {
        XmlIssue issue;
        // The line of the innermost open element, or the parser's line before any element.
        issue.line = frames_.empty() ? ctxt_->input->line : frames_.back().line;
        issue.message = std::move(message);
        outcome.first = std::move(issue);
        outcome.notWellFormed = true;
        text_.clear();
        halt(ctxt_);
    }
    std::string openName() const {
        return frames_.empty() ? std::string() : qname(frames_.back().prefix, frames_.back().local);
    }

    // Counts bytes that are not UTF-8 continuation bytes: "ção" is 5 bytes and 3 characters.
    static size_t characters(const xmlChar* s, size_t n) {
        size_t c = 0;
        for (size_t i = 0; i < n; ++i) c += (s[i] & 0xC0) != 0x80;
        return c;
    }

    static void onStart(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nbNamespaces,
                        const xmlChar** namespaces, int nbAttributes, int /*nbDefaulted*/, const xmlChar** attributes) {
        StreamPass& p = of(ctx);
        // After an error or a stop the parser may still call back; each call halts it again and
        // hands nothing on.
        if (p.halted()) {
            halt(p.ctxt_);
            return;
        }
        p.dropClosed();
        // A text run counts from the last tag, so the text limit holds per run, not per element.
        p.run_ = 0;
        // The frame holds the tag's line and how many bindings existed before this element's own.
        p.frames_.push_back({prefix, local, uri, p.tagLine(), p.bindings_.size()});
        for (int i = 0; i < nbNamespaces; ++i) p.bindings_.emplace_back(namespaces[2 * i], namespaces[2 * i + 1]);
        // A limit of 0 is off.
        if (p.limits_.attributes && size_t(nbAttributes) > p.limits_.attributes) {
            p.beyondLimit("O elemento '" + p.openName() + "' tem mais de " + std::to_string(p.limits_.attributes) +
                          " atributos");
            return;
        }
        if (p.limits_.text)
            for (int i = 0; i < nbAttributes; ++i) {
                // Each attribute is five pointers: local name, prefix, URI, value start and value
                // end.
                const xmlChar** a = attributes + 5 * i;
                if (characters(a[3], size_t(a[4] - a[3])) > p.limits_.text) {
                    p.beyondLimit("O valor do atributo '" + qname(a[1], a[0]) + "' do elemento '" + p.openName() +
                                  "' passa de " + std::to_string(p.limits_.text) + " caracteres");
                    return;
                }
            }
        // The root's declarations are recorded even without a reader, for scanXmlProlog.
        if (p.frames_.size() == 1 && !p.rootSeen_) {
            p.rootSeen_ = true;
            for (int i = 0; i < nbNamespaces; ++i)
                p.outcome.rootNamespaces.emplace_back(S(namespaces[2 * i]), S(namespaces[2 * i + 1]));
        }
        // Pending text goes first, so the reader sees events in document order; a stop there ends
        // the call.
        if (!p.events_ || !p.flushText()) return;
        // attributes_ is reused from element to element to keep its strings' buffers.
        p.attributes_.resize(size_t(nbAttributes));
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar** a = attributes + 5 * i;
            auto& [name, value] = p.attributes_[size_t(i)];
            name = qname(a[1], a[0]);
            value.clear();
            p.appendText(value, a[3], size_t(a[4] - a[3]));
            // Without entity substitution the parser hands an escaped "&"
            // on as a character reference; nothing else can be left.
            for (size_t at = 0; (at = value.find("&#38;", at)) != std::string::npos; ++at) value.replace(at, 5, "&");
        }
        // The line given is that of the tag's "<".
        p.events_->startElement(qname(prefix, local), p.attributes_, p.frames_.back().line);
        p.deliver();
    }

    static void onEnd(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar*) {
        StreamPass& p = of(ctx);
        if (p.halted()) {
            halt(p.ctxt_);
            return;
        }
        p.dropClosed();
        p.run_ = 0;
        // Counted as closed rather than popped, so an error reported right after still names the
        // element.
        ++p.closed_;
        if (!p.events_ || !p.flushText()) return;
        p.events_->endElement(qname(prefix, local));
        p.deliver();
    }

    static void onText(void* ctx, const xmlChar* s, int len) {
        StreamPass& p = of(ctx);
        if (p.halted()) {
            halt(p.ctxt_);
            return;
        }
        p.dropClosed();
        // run_ adds up every chunk of the same text run.
        if (p.limits_.text) {
            p.run_ += characters(s, size_t(len));
            if (p.run_ > p.limits_.text) {
                p.beyondLimit("O texto do elemento '" + p.openName() + "' passa de " + std::to_string(p.limits_.text) +
                              " caracteres");
                return;
            }
        }
        p.appendText(p.text_, s, size_t(len));
        // Text is handed on in pieces of about a mebibyte rather than held whole; a stop there is
        // seen at the next callback.
        if (p.text_.size() >= kTextPiece) p.flushText();
    }

    static constexpr size_t kTextPiece = size_t(1) << 20;

    xmlParserCtxtPtr ctxt_;
    XmlStreamEvents* events_;
    XmlStreamEvents::Limits limits_;
    size_t run_ = 0;  // characters of the text since the last tag
    std::vector<Frame> frames_;
    // Ended elements still in frames_, dropped at the next event.
    size_t closed_ = 0;
    // Prefix and URI of each namespace binding in force, in the order of their start tags.
    std::vector<std::pair<const xmlChar*, const xmlChar*>> bindings_;
    bool rootSeen_ = false;
    int latin1_ = -1;
    std::string text_;
    std::vector<std::pair<std::string, std::string>> attributes_;
};

class ScopedPassErrors {
public:
    // While alive, every structured error of the thread goes to the pass's onError.
    explicit ScopedPassErrors(StreamPass& p) : oldFn_(xmlStructuredError), oldCtx_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(&p, relay);
    }
    ~ScopedPassErrors() { xmlSetStructuredErrorFunc(oldCtx_, oldFn_); }
    ScopedPassErrors(const ScopedPassErrors&) = delete;
    ScopedPassErrors& operator=(const ScopedPassErrors&) = delete;

private:
    static constexpr auto relay = [](void* self, auto* e) { StreamPass::onError(self, e); };
    xmlStructuredErrorFunc oldFn_;
    void* oldCtx_;
};

}  // namespace

namespace detail {

StreamOutcome streamPass(const std::filesystem::path& file, XmlStreamEvents* events, xmlSchemaValidCtxtPtr validator) {
    std::optional<XmlParser> parser;
    try {
        // A file that does not open is reported as not well-formed, with the parser's message.
        parser.emplace(file);
    } catch (const XmlError& e) {
        StreamOutcome o;
        o.notWellFormed = true;
        o.first = e.issues().empty() ? XmlIssue{0, 0, e.what()} : e.issues().front();
        return o;
    }
    xmlParserCtxtPtr ctxt = parser->context();
    StreamPass pass(ctxt, events);
    // The handler is swapped before the parse, and _private points the callbacks at the pass.
    parser->setSaxHandler(pass.handler());
    ctxt->_private = &pass;
    bool wellFormed;
    {
        ScopedPassErrors errors(pass);
        xmlSchemaSAXPlugPtr plug = nullptr;
        if (validator) {
            // The validator's errors go to the same onError, so the first error of either kind
            // wins.
            xmlSchemaSetValidStructuredErrors(
                validator, [](void* self, auto* e) { StreamPass::onError(self, e); }, &pass);
            // The validator takes file and line from the parser's current input.
            xmlSchemaValidateSetLocator(
                validator,
                [](void* p, const char** f, unsigned long* line) {
                    auto* pc = static_cast<xmlParserCtxtPtr>(p);
                    *f = pc->input ? pc->input->filename : nullptr;
                    *line = pc->input ? static_cast<unsigned long>(pc->input->line) : 0;
                    return 0;
                },
                ctxt);
            // Plugged around the pass's handler through the context's sax and userData.
            plug = xmlSchemaSAXPlug(validator, &ctxt->sax, &ctxt->userData);
            if (!plug) throw std::bad_alloc();
        }
        wellFormed = parser->run();
        if (plug) {
            // Unplugged before validity is asked, restoring the pass's handler.
            xmlSchemaSAXUnplug(plug);
            // A failed validation without any reported error still gets an issue.
            if (!pass.stoppedByReader && !pass.outcome.first && xmlSchemaIsValid(validator) != 1) {
                pass.outcome.invalid = true;
                pass.outcome.first = XmlIssue{0, 0, "Documento recusado pelo schema"};
            }
        }
        // Text left after the last event reaches the reader while the error scope is still in
        // place.
        pass.finish();
    }
    // An ill-formed result without any reported error gets a generic issue.
    if (!wellFormed && !pass.stoppedByReader && !pass.outcome.first) {
        pass.outcome.notWellFormed = true;
        pass.outcome.first = XmlIssue{0, 0, "Documento XML ilegível"};
    }
    // A stop asked by the reader is no failure: neither flag is kept.
    if (pass.stoppedByReader) pass.outcome.notWellFormed = pass.outcome.invalid = false;
    return std::move(pass.outcome);
}

}  // namespace detail

namespace {

// The location part of xsi:schemaLocation: from its first blank or control
// character on, leading blanks removed; the whole value when it holds none.
std::string locationPart(const std::string& value) {
    // Example: "urn:x  esquema.xsd" gives "esquema.xsd"; with several pairs, everything after the
    // first namespace stays.
    size_t blank = 0;
    while (blank < value.size() && static_cast<unsigned char>(value[blank]) > ' ') ++blank;
    if (blank == value.size()) return value;
    size_t start = blank;
    while (start < value.size() && static_cast<unsigned char>(value[start]) <= ' ') ++start;
    return value.substr(start);
}

// Reads on to the event after the root's start, so that a start tag cut
// short counts.
struct PrologReader : XmlStreamEvents {
    int events = 0;
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    void startElement(const std::string& qname, const std::vector<std::pair<std::string, std::string>>& a,
                      int) override {
        // Only the first start element is recorded; every later event just counts.
        if (events++ > 0) return;
        name = qname;
        attributes = a;
    }
    void text(const std::string&) override { ++events; }
    void endElement(const std::string&) override { ++events; }
    bool stop() override { return events > 1; }
};

}  // namespace

XmlProlog scanXmlProlog(const std::string& path) {
    PrologReader reader;
    // One streaming pass without schema, which stops after the root's start and the event after
    // it.
    detail::StreamOutcome o = detail::streamPass(path, &reader, nullptr);
    XmlProlog p;
    p.error = std::move(o.first);
    // No root start seen: the pass's error stands, or a missing root is reported.
    if (reader.events == 0) {
        if (!p.error) p.error = XmlIssue{0, 0, "Documento XML sem elemento raiz"};
        return p;
    }
    p.rootName = reader.name;
    p.rootPrefix = std::string(splitName(reader.name).first);
    p.namespaces = std::move(o.rootNamespaces);
    // The root's own declarations are the only ones in scope.
    auto uriOf = [&](std::string_view prefix) -> std::optional<std::string> {
        for (const auto& [pr, uri] : p.namespaces)
            if (pr == prefix) return uri;
        return std::nullopt;
    };
    std::optional<std::string> location, noNamespace;
    for (const auto& [name, value] : reader.attributes) {
        auto [prefix, local] = splitName(name);
        // Only attributes whose prefix the root binds to the schema-instance URI, compared exactly
        // here.
        if (prefix.empty() || uriOf(prefix) != std::string(kXsiNamespace)) continue;
        // The first of each attribute wins.
        if (local == "schemaLocation" && !location) location = value;
        if (local == "noNamespaceSchemaLocation" && !noNamespace) noNamespace = value;
    }
    // schemaLocation, when present, is preferred over noNamespaceSchemaLocation.
    if (location)
        p.schemaReference = locationPart(*location);
    else if (noNamespace)
        p.schemaReference = *noNamespace;
    return p;
}

std::optional<XmlIssue> checkWellFormed(const std::string& path) {
    // Without a reader only the element callbacks run; the first issue comes back, or none.
    return detail::streamPass(path, nullptr, nullptr).first;
}

std::optional<XmlIssue> streamXmlFile(const std::string& path, XmlStreamEvents& events) {
    // The reader receives every event; the first issue comes back, or none.
    return detail::streamPass(path, &events, nullptr).first;
}

}  // namespace plat
