#include "platform/xmlschema.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

namespace plat {

namespace {

struct Collector {
    std::vector<XmlIssue> issues;
    bool parseError = false;

    // Generic, so that it converts to the callback type of every libxml2
    // version (the error became const in later ones).
    static constexpr auto handler = [](void* self, auto* e) {
        if (!e || e->level == XML_ERR_NONE || e->level == XML_ERR_WARNING) return;
        auto* c = static_cast<Collector*>(self);
        std::string msg = e->message ? e->message : "";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        XmlIssue issue{e->line, e->int2, msg};
        // The stream validator reports some problems through two channels.
        if (!c->issues.empty() && c->issues.back().line == issue.line && c->issues.back().message == msg) return;
        if (e->domain == XML_FROM_PARSER || e->domain == XML_FROM_NAMESPACE || e->domain == XML_FROM_IO)
            c->parseError = true;
        c->issues.push_back(std::move(issue));
    };
};

class ScopedHandler {
public:
    explicit ScopedHandler(Collector& c) : oldFn_(xmlStructuredError), oldCtx_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(&c, Collector::handler);
    }
    ~ScopedHandler() { xmlSetStructuredErrorFunc(oldCtx_, oldFn_); }

private:
    xmlStructuredErrorFunc oldFn_;
    void* oldCtx_;
};

constexpr int kParseFlags = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_HUGE;

SchemaValidation outcome(Collector& c, int rc) {
    SchemaValidation v;
    if (c.parseError)
        v.result = SchemaCheck::NotWellFormed;
    else if (rc != 0 || !c.issues.empty())
        v.result = SchemaCheck::DocumentInvalid;
    if (v.result != SchemaCheck::Ok && c.issues.empty()) c.issues.push_back({0, 0, "validation failed"});
    v.issues = std::move(c.issues);
    return v;
}

SchemaValidation wellFormedOnly(const std::filesystem::path& file) {
    xmlInitParser();
    Collector c;
    xmlDoc* d;
    {
        ScopedHandler guard(c);
        d = xmlReadFile(file.string().c_str(), nullptr, kParseFlags);
    }
    if (!d) c.parseError = true;
    if (d) xmlFreeDoc(d);
    return outcome(c, 0);
}

}  // namespace

std::string SchemaValidation::report() const {
    std::string out;
    for (const XmlIssue& i : issues) {
        out += "line " + std::to_string(i.line) + ", column " + std::to_string(i.column) + ": " + i.message;
        out += '\n';
    }
    return out;
}

XmlSchema::XmlSchema(const std::filesystem::path& xsd) {
    xmlInitParser();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(xsd, ec)) {
        status_.result = SchemaCheck::SchemaMissing;
        status_.issues.push_back({0, 0, "schema file not found: " + xsd.string()});
        return;
    }
    Collector c;
    {
        ScopedHandler guard(c);
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(xsd.string().c_str());
        if (pc) {
            xmlSchemaSetParserStructuredErrors(pc, Collector::handler, &c);
            schema_ = xmlSchemaParse(pc);
            xmlSchemaFreeParserCtxt(pc);
        }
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
    if (!schema_) return status_;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        SchemaValidation v;
        v.result = SchemaCheck::NotWellFormed;
        v.issues.push_back({0, 0, "file not found: " + file.string()});
        return v;
    }
    Collector c;
    int rc;
    {
        ScopedHandler guard(c);
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema_);
        xmlSchemaSetValidStructuredErrors(vc, Collector::handler, &c);
        rc = xmlSchemaValidateFile(vc, file.string().c_str(), kParseFlags);
        xmlSchemaFreeValidCtxt(vc);
    }
    return outcome(c, rc);
}

SchemaValidation XmlSchema::validate(const XmlDocument& doc) const {
    if (!schema_) return status_;
    Collector c;
    int rc;
    {
        ScopedHandler guard(c);
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema_);
        xmlSchemaSetValidStructuredErrors(vc, Collector::handler, &c);
        rc = xmlSchemaValidateDoc(vc, doc.raw());
        xmlSchemaFreeValidCtxt(vc);
    }
    return outcome(c, rc);
}

SchemaValidation XmlSchema::validateText(std::string_view text) const {
    if (!schema_) return status_;
    XmlDocument doc;
    try {
        doc = XmlDocument::parseText(text);
    } catch (const XmlError& e) {
        SchemaValidation v;
        v.result = SchemaCheck::NotWellFormed;
        v.issues = e.issues();
        if (v.issues.empty()) v.issues.push_back({0, 0, e.what()});
        return v;
    }
    return validate(doc);
}

SchemaValidation validateFileAgainst(const std::filesystem::path& file, const std::filesystem::path& xsd) {
    if (xsd.empty()) return wellFormedOnly(file);
    return XmlSchema(xsd).validateFile(file);
}

SchemaValidation validateTextAgainst(std::string_view text, const std::filesystem::path& xsd) {
    if (xsd.empty()) {
        try {
            XmlDocument::parseText(text);
            return {};
        } catch (const XmlError& e) {
            SchemaValidation v;
            v.result = SchemaCheck::NotWellFormed;
            v.issues = e.issues();
            return v;
        }
    }
    return XmlSchema(xsd).validateText(text);
}

}  // namespace plat
