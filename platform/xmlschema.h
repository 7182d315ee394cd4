#pragma once
// Checking XML documents against an XSD schema with libxml2. The viewer
// tells the user one of five outcomes; tests check written files the same
// way.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

struct _xmlSchema;

namespace plat {

enum class SchemaCheck {
    Ok,               // well-formed and, when a schema was given, valid
    NotWellFormed,    // the document itself could not be read
    SchemaMissing,    // no file at the schema's path
    SchemaInvalid,    // the schema file is not a usable XSD
    DocumentInvalid,  // read, but not valid against the schema
};

struct SchemaValidation {
    SchemaCheck result = SchemaCheck::Ok;
    std::vector<XmlIssue> issues;  // in the order found, with lines
    bool ok() const { return result == SchemaCheck::Ok; }
    // One issue a line: "line N, column C: message [libxml2's text]" (the
    // bracket when the message is not libxml2's own).
    std::string report() const;
};

// A compiled schema, reusable for many documents.
class XmlSchema {
public:
    // Never throws for a bad schema: see status().
    explicit XmlSchema(const std::filesystem::path& xsd);
    ~XmlSchema();
    XmlSchema(const XmlSchema&) = delete;
    XmlSchema& operator=(const XmlSchema&) = delete;

    // Ok when the schema compiled; SchemaMissing or SchemaInvalid otherwise.
    const SchemaValidation& status() const { return status_; }
    bool usable() const { return schema_ != nullptr; }

    // A file is read as a stream, so a large one is never held whole; the
    // reading stops at the first error, the only issue then.
    SchemaValidation validateFile(const std::filesystem::path& file) const;
    // The same, with `events` seeing the pass's events: one reading checks
    // and walks the file. A stop the reader asks for is no error.
    SchemaValidation validateFile(const std::filesystem::path& file, XmlStreamEvents* events) const;
    SchemaValidation validateText(std::string_view text) const;
    // A parsed document, as it stands in memory.
    SchemaValidation validate(const XmlDocument& doc) const;

private:
    SchemaValidation status_;
    _xmlSchema* schema_ = nullptr;
};

// One-shot forms. An empty `xsd` checks well-formedness only.
SchemaValidation validateFileAgainst(const std::filesystem::path& file, const std::filesystem::path& xsd);
SchemaValidation validateTextAgainst(std::string_view text, const std::filesystem::path& xsd);

}  // namespace plat
