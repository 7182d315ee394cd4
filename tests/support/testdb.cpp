/*
 * Supplies test databases and temporary folders. A schema script from db/ is built once into a
 * template file that test processes share through feitoUmaVez; that file is keyed by a hash of the
 * script and by local or server mode. templateFor caches the template per process, and every
 * freshDatabaseFile copies it. paramsFor and chavesServidorIni choose a local file or the test
 * server from environment variables. A global gtest environment ends a server run that has no
 * server.
 */
#include "support/testdb.h"

#include "app/configuracao.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

// Draws random 64-bit names until create_directory reports a folder it made itself, so two
// processes never share one.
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
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& p) {
    // Binary mode returns the bytes unchanged, "\r\n" included.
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

namespace {

std::string ambiente(const char* nome) {
    const char* v = std::getenv(nome);
    // An unset variable reads as empty, the same as one set to nothing.
    return v ? v : "";
}

// Every test of the server run needs the server: without one they all fail
// in CI (a server that cannot start must not pass as skipped tests) and are
// skipped on a developer's machine.
// (A failure or a skip in an environment's SetUp leaves gtest reporting the
// tests as passed, so the program ends with ctest's codes instead: 77 is the
// server run's SKIP_RETURN_CODE in tests/CMakeLists.txt.)
class ServidorDeTeste : public ::testing::Environment {
public:
    void SetUp() override {
        // Returns quietly for a local run, or for a server run whose address is known.
        if (!execucaoNoServidor() || !servidorDeTeste().empty()) return;
        if (ambiente("CI") == "true") {
            std::cerr << "REZERE_TEST_SERVER is not set: the test server did not start (tools/run_tests.sh)\n";
            std::exit(1);
        }
        std::cerr << "server run without a server (tools/run_tests.sh starts one): skipped\n";
        std::exit(77);
    }
};

[[maybe_unused]] ::testing::Environment* const servidor =
    ::testing::AddGlobalTestEnvironment(new ServidorDeTeste);

}  // namespace

bool execucaoNoServidor() { return ambiente("REZERE_TEST_SERVER_RUN") == "1"; }

std::string servidorDeTeste() { return execucaoNoServidor() ? ambiente("REZERE_TEST_SERVER") : std::string(); }

plat::ConnectParams paramsFor(const std::string& file) {
    plat::ConnectParams p;
    p.user = USUARIO_PRODUTO;
    p.password = SENHA_PRODUTO;
    const std::string servidor = servidorDeTeste();
    // For example, server "localhost/3051" and file "/tmp/x.fdb" give "localhost/3051:/tmp/x.fdb".
    p.database = servidor.empty() ? file : servidor + ":" + file;
    return p;
}

std::string chavesServidorIni(const std::string& dados) {
    const std::string servidor = servidorDeTeste();
    if (servidor.empty()) return "Servidor=\r\n";
    // The server runs on this machine: it sees the data where the workstation does.
    return "Servidor=" + servidor + "\r\nSO_Servidor=LINUX\r\nDiretorio_Servidor=" + dados + "\r\n";
}

std::string impressao(const std::string& texto) {
    uint64_t h = 1469598103934665603ull;
    // Folds in each byte with xor, then multiply (FNV-1a), and prints the result as 16 zero-padded
    // lowercase hex digits.
    for (unsigned char c : texto) h = (h ^ c) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

fs::path feitoUmaVez(const std::string& nome, const std::function<void(const fs::path&)>& faz) {
    const std::string escolhida = ambiente("REZERE_TEST_TEMPLATES");
    const fs::path pasta =
        escolhida.empty() ? fs::temp_directory_path() / "rezere-test-templates" : fs::path(escolhida);
    fs::create_directories(pasta);
    const fs::path alvo = pasta / nome;
    // Fast path without the lock, once another process has finished the file.
    if (fs::exists(alvo)) return alvo;
#ifndef _WIN32
    const int trava = ::open((pasta / (nome + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // An exclusive flock lets one process build the file while the others wait. If the lock file
    // cannot be opened, the build goes ahead unlocked.
    if (trava >= 0) ::flock(trava, LOCK_EX);
#endif
    try {
        // Checked again under the lock, since a waiting process finds the file already made.
        if (!fs::exists(alvo)) {
            // Built under a random temporary name and renamed only when complete, so no one sees a
            // half-made file.
            const fs::path temp = pasta / (nome + "." + std::to_string(std::random_device{}()) + ".tmp");
            try {
                faz(temp);
            } catch (...) {
                std::error_code ec;
                // A partly built temporary file is removed before the error goes on.
                fs::remove_all(temp, ec);
                throw;
            }
            fs::rename(temp, alvo);
        }
    } catch (...) {
#ifndef _WIN32
        if (trava >= 0) ::close(trava);
#endif
        throw;
    }
#ifndef _WIN32
    if (trava >= 0) ::close(trava);
#endif
    return alvo;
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

// A database template: made once per schema text (and run mode).
fs::path modeloCompartilhado(Schema schema) {
    const std::string script = scriptFor(schema);
    // For example, "schema0-<16 hex digits>-local.fdb". Editing the script changes the hash and so
    // builds a new template, and local and server templates never mix.
    const std::string base = "schema" + std::to_string(int(schema)) + "-" + impressao(script) +
                             (servidorDeTeste().empty() ? "-local" : "-servidor") + ".fdb";
    return feitoUmaVez(base, [&](const fs::path& temp) {
        plat::Database db = plat::Database::create(paramsFor(temp.string()));
        db.executeScript(script);
        db.detach();
    });
}

// One template per schema and test program, copied for every test.
const fs::path& templateFor(Schema schema) {
    // The mutex serializes the first build per schema; references into the std::map stay valid as
    // entries are added.
    static std::mutex m;
    static std::map<Schema, fs::path> made;
    std::lock_guard lock(m);
    auto it = made.find(schema);
    if (it != made.end()) return it->second;
    return made.emplace(schema, modeloCompartilhado(schema)).first->second;
}

}  // namespace

std::string freshDatabaseFile(const fs::path& dir, Schema schema, const std::string& name) {
    fs::path target = dir / name;
    // overwrite_existing lets a repeated name replace an earlier copy.
    fs::copy_file(templateFor(schema), target, fs::copy_options::overwrite_existing);
    return target.string();
}

bool emDoisArquivos(const std::string& arquivo, const std::string& continuacao, int paginas) {
    const std::string copia = arquivo + ".fbk";
    auto aspas = [](const std::string& s) { return "'" + s + "'"; };
    const std::string usuario = std::string(" -user ") + USUARIO_PRODUTO + " ";
    const std::string salva = "gbak -b" + usuario + aspas(arquivo) + " " + aspas(copia) + " >/dev/null 2>&1";
    // If the backup fails, the original file is still in place.
    if (std::system(salva.c_str()) != 0) return false;
    fs::remove(arquivo);
    const std::string restaura = "gbak -c" + usuario + aspas(copia) + " " + aspas(arquivo) + " " +
                                 std::to_string(paginas) + " " + aspas(continuacao) + " >/dev/null 2>&1";
    const bool feito = std::system(restaura.c_str()) == 0;
    // The backup copy is removed whether or not the restore succeeded, and a failed restore may
    // leave no original.
    fs::remove(copia);
    return feito;
}

FreshDb::FreshDb(Schema schema) {
    // dir is constructed first as the first member, so the copy lands in it.
    file = freshDatabaseFile(dir.path(), schema);
    db = plat::Database::attach(paramsFor(file));
}

}  // namespace testsupport
