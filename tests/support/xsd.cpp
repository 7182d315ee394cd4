#include "support/xsd.h"

#include <map>

#include "app/salva_xml.h"
#include "platform/xmlschema.h"
#include "support/testdb.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::string describe(const plat::SchemaValidation& v) {
    if (v.ok()) return "";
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

fs::path schemaForBuild(const fs::path& xsd) {
    const std::string defaultHost = "http://www.rezere.example";
    const std::string host = URI_REZERE("");
    if (host == defaultHost) return xsd;
    static TempDir copies;
    static std::map<fs::path, fs::path> done;
    fs::path folder = xsd.parent_path();
    auto it = done.find(folder);
    if (it == done.end()) {
        fs::path target = copies / std::to_string(done.size());
        fs::create_directories(target);
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::string text = readFile(entry.path());
            for (size_t at = 0; (at = text.find(defaultHost, at)) != std::string::npos; at += host.size())
                text.replace(at, defaultHost.size(), host);
            writeFile(target / entry.path().filename(), text);
        }
        it = done.emplace(folder, target).first;
    }
    return it->second / xsd.filename();
}

fs::path testSchema(const std::string& relative) { return schemaForBuild(fs::path(REZERE_TESTS_DIR) / relative); }

}  // namespace testsupport
