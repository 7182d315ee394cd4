#include "support/testdb.h"

#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    for (;;) {
        path_ = fs::temp_directory_path() / ("rezere-test-" + std::to_string(gen()));
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + p.string());
    out << bytes;
}

plat::ConnectParams paramsFor(const std::string& file) {
    plat::ConnectParams p;
    p.database = file;
    return p;
}

namespace {

std::string scriptFor(Schema schema) {
    fs::path db = fs::path(REZERE_SOURCE_DIR) / "db";
    switch (schema) {
        case Schema::Entity: return readFile(db / "zorv.sql");
        case Schema::Pcasp: return readFile(db / "tce_pcasp.sql");
        case Schema::Empty: return "";
    }
    return "";
}

// One template per schema and test program, copied for every test.
const fs::path& templateFor(Schema schema) {
    static std::mutex m;
    static TempDir dir;
    static std::map<Schema, fs::path> made;
    std::lock_guard lock(m);
    auto it = made.find(schema);
    if (it != made.end()) return it->second;
    fs::path file = dir.path() / ("template" + std::to_string(int(schema)) + ".fdb");
    plat::Database db = plat::Database::create(paramsFor(file.string()));
    db.executeScript(scriptFor(schema));
    db.detach();
    return made.emplace(schema, file).first->second;
}

}  // namespace

std::string freshDatabaseFile(const fs::path& dir, Schema schema, const std::string& name) {
    fs::path target = dir / name;
    fs::copy_file(templateFor(schema), target, fs::copy_options::overwrite_existing);
    return target.string();
}

FreshDb::FreshDb(Schema schema) {
    file = freshDatabaseFile(dir.path(), schema);
    db = plat::Database::attach(paramsFor(file));
}

}  // namespace testsupport
