/*
 * Validates XML text or files against XSD schemas for the tests and returns an empty string on
 * success or a labelled report otherwise. It also gives schema paths for the build's namespace
 * host. When the build's host differs from the default, each schema folder is copied once per run
 * with the host rewritten in every file, so that imports and includes still resolve beside the
 * copy.
 */
#include "support/xsd.h"

#include <map>
#include <tuple>

#include "app/versao_build.h"
#include "platform/xmlschema.h"
#include "support/testdb.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::string describe(const plat::SchemaValidation& v) {
    if (v.ok()) return "";
    // Indexed by the integer value of the validation result, so the order here must follow the
    // order of that enumeration.
    static const char* names[] = {"ok", "not well-formed", "schema missing", "schema invalid", "invalid"};
    return std::string(names[int(v.result)]) + ":\n" + v.report();
}

}  // namespace

std::string xsdProblems(std::string_view xmlText, const fs::path& xsd) {
    return describe(plat::validateTextAgainst(xmlText, xsd));
}

std::string xsdProblemsOfFile(const fs::path& file, const fs::path& xsd) {
    return describe(plat::validateFileAgainst(file, xsd));
}

namespace {

// A copy of the schema's folder, made once per run, with `from` replaced by
// `to` in every file (imports and includes stay beside the schema).
fs::path copyWithReplacement(const fs::path& xsd, const std::string& from, const std::string& to) {
    // Both statics live for the whole run, so each copy made by the first request is reused by
    // every later request with the same folder, `from` and `to`.
    static TempDir copies;
    static std::map<std::tuple<fs::path, std::string, std::string>, fs::path> done;
    const fs::path folder = xsd.parent_path();
    auto it = done.find({folder, from, to});
    if (it == done.end()) {
        // Copies are named by the map's size before insertion, so the first copy is "0", the next
        // "1", and two keys never share a folder.
        fs::path target = copies / std::to_string(done.size());
        fs::create_directories(target);
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::string text = readFile(entry.path());
            // Searching resumes after the inserted text, so a `to` that contains `from` is not
            // rewritten again and the loop ends.
            for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
                text.replace(at, from.size(), to);
            writeFile(target / entry.path().filename(), text);
        }
        it = done.emplace(std::tuple{folder, from, to}, target).first;
    }
    return it->second / xsd.filename();
}

constexpr std::string_view kDefaultHost = "http://www.rezere.example";
// Built by literal concatenation with the build macro, so the comparison below is between
// compile-time constants.
constexpr std::string_view kBuildHost = "http://" REZERE_NAMESPACE_HOST;

}  // namespace

std::string withBuildHost(std::string text) {
    // With the default host there is nothing to rewrite, so the text comes back unchanged.
    if (kBuildHost == kDefaultHost) return text;
    for (size_t at = 0; (at = text.find(kDefaultHost, at)) != std::string::npos; at += kBuildHost.size())
        text.replace(at, kDefaultHost.size(), kBuildHost);
    return text;
}

fs::path schemaForBuild(const fs::path& xsd) {
    if (kBuildHost == kDefaultHost) return xsd;
    return copyWithReplacement(xsd, std::string(kDefaultHost), std::string(kBuildHost));
}

fs::path testSchema(const std::string& relative) { return schemaForBuild(fs::path(REZERE_TESTS_DIR) / relative); }

fs::path testSchemaProprios(const std::string& relative) {
    // The input is already the build-host copy, so the result is a second copy keyed by that
    // copy's folder, in which only the exact attribute sequence loses its minOccurs="0" and the
    // marked elements become required.
    return copyWithReplacement(testSchema(relative), "minOccurs=\"0\" t:proprios=\"sempre\"", "t:proprios=\"sempre\"");
}

}  // namespace testsupport
