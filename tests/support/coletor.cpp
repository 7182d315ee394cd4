/*
 * Thin wrappers over the demo tool's collector functions, tied to the tests folder the build
 * names; lookup by base name walks the tool's schema list.
 */
#include "support/coletor.h"

#include "tools/demo/coletor.h"

namespace fs = std::filesystem;

namespace testsupport {

std::vector<fs::path> montaColetor(const fs::path& pasta) {
    return demo::MONTA_COLETOR(pasta, fs::path(REZERE_TESTS_DIR));
}

fs::path schemaDoColetor(const fs::path& pasta, const std::string& base) {
    for (const demo::SchemaColetor& s : demo::SCHEMAS_COLETOR())
        if (*s.base == base) return demo::SCHEMA_NO_COLETOR(pasta, s);
    return {};
}

std::string pastaDoColetor(const fs::path& pasta) {
    std::string s = pasta.string();
    // An empty path becomes "/", and "a/b" becomes "a/b/".
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

}  // namespace testsupport
