/*
 * Compiles an XSD once with libxml2 and checks documents against it, turning libxml2's errors into
 * XmlIssues with readable reasons and one SchemaCheck outcome. Files go through detail::streamPass
 * with a validation context plugged in, so only the first error is kept. Parsed documents and
 * texts go through xmlSchemaValidateDoc while a Collector gathers every error. During compilation
 * and tree validation, ScopedHandler points the thread's structured error handler at the Collector
 * and afterwards restores the previous one. A schema that failed to compile makes its own status
 * the answer to every later check.
 */
#include "platform/xmlschema.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <optional>

namespace plat {

namespace {

// Gathers the errors of one compilation or validation. parseError marks an error from the parser,
// namespace or I/O domain, which outcome() ranks as NotWellFormed above any invalidity.
struct Collector {
    std::vector<XmlIssue> issues;
    bool parseError = false;

    // Generic, so that it converts to the callback type of every libxml2
    // version (the error became const in later ones).
    static constexpr auto handler = [](void* self, auto* e) {
        // Warnings and empty reports are dropped, so only errors and fatal errors become issues.
        if (!e || e->level == XML_ERR_NONE || e->level == XML_ERR_WARNING) return;
        auto* c = static_cast<Collector*>(self);
        // libxml2 messages end in a newline; trimming it lets the duplicate check and the message
        // == raw test compare plain text.
        std::string raw = e->message ? e->message : "";
        while (!raw.empty() && (raw.back() == '\n' || raw.back() == ' ')) raw.pop_back();
        // Some problems come through two channels.
        if (!c->issues.empty() && c->issues.back().line == e->line &&
            (c->issues.back().detail.empty() ? c->issues.back().message : c->issues.back().detail) == raw)
            return;
        std::string message = readableXmlReason(*e);
        // int2 serves as the column. detail stays empty when the readable reason is libxml2's text
        // unchanged, so report() adds no bracket.
        XmlIssue issue{e->line, e->int2, message, message == raw ? std::string() : raw};
        if (e->domain == XML_FROM_PARSER || e->domain == XML_FROM_NAMESPACE || e->domain == XML_FROM_IO)
            c->parseError = true;
        c->issues.push_back(std::move(issue));
    };
};

class ScopedHandler {
public:
    // Keeps the handler and context in force before, so the destructor puts them back when the
    // scope ends, an exception included.
    explicit ScopedHandler(Collector& c) : oldFn_(xmlStructuredError), oldCtx_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(&c, Collector::handler);
    }
    ~ScopedHandler() { xmlSetStructuredErrorFunc(oldCtx_, oldFn_); }

private:
    xmlStructuredErrorFunc oldFn_;
    void* oldCtx_;
};

// A parser-side error gives NotWellFormed whatever else was found. Otherwise a nonzero libxml2
// result or any collected error gives DocumentInvalid. A failure with no issue gets a generic one,
// so a non-Ok result always carries at least one.
SchemaValidation outcome(Collector& c, bool failed) {
    SchemaValidation v;
    if (c.parseError)
        v.result = SchemaCheck::NotWellFormed;
    else if (failed || !c.issues.empty())
        v.result = SchemaCheck::DocumentInvalid;
    if (v.result != SchemaCheck::Ok && c.issues.empty()) c.issues.push_back({0, 0, "validation failed"});
    v.issues = std::move(c.issues);
    return v;
}

SchemaValidation unreadable(const XmlError& e) {
    SchemaValidation v;
    v.result = SchemaCheck::NotWellFormed;
    v.issues = e.issues();
    if (v.issues.empty()) v.issues.push_back({0, 0, e.what()});
    return v;
}

// A stream pass that builds no tree; `validator` (when given) sees every
// event on the way. It stops at the first error.
SchemaValidation streamFile(const std::filesystem::path& file, xmlSchemaValidCtxtPtr validator,
                            XmlStreamEvents* events = nullptr) {
    detail::StreamOutcome o = detail::streamPass(file, events, validator);
    SchemaValidation v;
    if (o.notWellFormed)
        v.result = SchemaCheck::NotWellFormed;
    else if (o.invalid)
        v.result = SchemaCheck::DocumentInvalid;
    // streamPass reports one error at most, so issues holds zero or one entry.
    if (o.first) v.issues.push_back(std::move(*o.first));
    return v;
}

}  // namespace

std::string SchemaValidation::report() const {
    std::string out;
    for (const XmlIssue& i : issues) {
        out += "line " + std::to_string(i.line) + ", column " + std::to_string(i.column) + ": " + i.message;
        if (!i.detail.empty()) out += " [" + i.detail + "]";
        out += '\n';
    }
    return out;
}

XmlSchema::XmlSchema(const std::filesystem::path& xsd) {
    // Installed before any libxml2 call, so the schema's own loads already pass through the
    // policy's entity loader.
    XmlParser::installPolicy();
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception, which gives SchemaMissing.
    if (!std::filesystem::is_regular_file(xsd, ec)) {
        status_.result = SchemaCheck::SchemaMissing;
        status_.issues.push_back({0, 0, "schema file not found: " + xsd.string()});
        return;
    }
    Collector c;
    {
        // localFiles lets the schema's includes and imports be read for as long as compilation
        // lasts; both guards end before the issues are examined.
        XmlParser::SchemaCompilation localFiles;
        ScopedHandler guard(c);
        // A null context leaves schema_ null, which is reported below as SchemaInvalid with the
        // generic message.
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(xsd.string().c_str());
        if (pc) {
            // Errors reach the Collector both here and through the thread handler; the Collector's
            // duplicate check keeps one of each.
            xmlSchemaSetParserStructuredErrors(pc, Collector::handler, &c);
            schema_ = xmlSchemaParse(pc);
            xmlSchemaFreeParserCtxt(pc);
        }
    }
    // A refused load knows no line; libxml2's own error for the same
    // location, right after, names the element that asked for it.
    for (size_t i = 0; i < c.issues.size(); ++i) {
        XmlIssue& refusal = c.issues[i];
        // A refusal's message ends in ": location". The location, quoted, is searched for in a
        // later issue that has a line, for example "'inc.xsd'", and the refusal takes that issue's
        // line.
        size_t colon = refusal.message.rfind(": ");
        if (refusal.line != 0 || colon == std::string::npos) continue;
        std::string quoted = "'" + refusal.message.substr(colon + 2) + "'";
        for (size_t j = i + 1; j < c.issues.size(); ++j) {
            const std::string& raw = c.issues[j].detail.empty() ? c.issues[j].message : c.issues[j].detail;
            if (c.issues[j].line != 0 && raw.find(quoted) != std::string::npos) {
                refusal.line = c.issues[j].line;
                break;
            }
        }
    }
    // An include or import refused by the reading policy may leave only a
    // warning behind: any error at all makes the schema unusable.
    if (schema_ && !c.issues.empty()) {
        xmlSchemaFree(schema_);
        schema_ = nullptr;
    }
    if (!schema_) {
        status_.result = SchemaCheck::SchemaInvalid;
        status_.issues = std::move(c.issues);
        if (status_.issues.empty()) status_.issues.push_back({0, 0, "the schema cannot be compiled"});
    }
}

XmlSchema::~XmlSchema() {
    if (schema_) xmlSchemaFree(schema_);
}

SchemaValidation XmlSchema::validateFile(const std::filesystem::path& file) const {
    return validateFile(file, nullptr);
}

SchemaValidation XmlSchema::validateFile(const std::filesystem::path& file, XmlStreamEvents* events) const {
    // An unusable schema answers every file with its compile status, SchemaMissing or
    // SchemaInvalid.
    if (!schema_) return status_;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        SchemaValidation v;
        // A missing document is reported as NotWellFormed rather than thrown.
        v.result = SchemaCheck::NotWellFormed;
        v.issues.push_back({0, 0, "file not found: " + file.string()});
        return v;
    }
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema_);
    if (!vc) throw std::bad_alloc();
    // Frees the validation context on every way out of this function, an exception from the stream
    // pass included.
    struct Free {
        xmlSchemaValidCtxtPtr p;
        ~Free() { xmlSchemaFreeValidCtxt(p); }
    } guard{vc};
    return streamFile(file, vc, events);
}

SchemaValidation XmlSchema::validate(const XmlDocument& doc) const {
    if (!schema_) return status_;
    Collector c;
    int rc;
    {
        ScopedHandler guard(c);
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema_);
        xmlSchemaSetValidStructuredErrors(vc, Collector::handler, &c);
        // rc is nonzero for an invalid document or an internal failure; outcome() settles which
        // result it becomes.
        rc = xmlSchemaValidateDoc(vc, doc.raw());
        xmlSchemaFreeValidCtxt(vc);
    }
    return outcome(c, rc != 0);
}

SchemaValidation XmlSchema::validateText(std::string_view text) const {
    if (!schema_) return status_;
    XmlDocument doc;
    try {
        // Parsed with default options; a parse failure becomes NotWellFormed through unreadable().
        doc = XmlDocument::parseText(text);
    } catch (const XmlError& e) {
        return unreadable(e);
    }
    return validate(doc);
}

SchemaValidation validateFileAgainst(const std::filesystem::path& file, const std::filesystem::path& xsd) {
    // With no schema, the stream pass runs without a validator: a well-formedness check in bounded
    // memory.
    if (xsd.empty()) return streamFile(file, nullptr);
    // The schema is compiled for this one file. If it cannot compile, validateFile returns the
    // schema's status.
    return XmlSchema(xsd).validateFile(file);
}

SchemaValidation validateTextAgainst(std::string_view text, const std::filesystem::path& xsd) {
    if (xsd.empty()) {
        try {
            // The parsed document is discarded; success returns the default result, Ok with no
            // issues.
            XmlDocument::parseText(text);
            return {};
        } catch (const XmlError& e) {
            return unreadable(e);
        }
    }
    return XmlSchema(xsd).validateText(text);
}

}  // namespace plat
