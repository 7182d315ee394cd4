#pragma once
// Fresh databases for tests: the schema of db/ is built once per test program
// into a template file, and every test gets a copy of it in its own folder.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/database.h"

namespace testsupport {

// A temporary folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A stable name for a text (a script, a command line).
std::string impressao(const std::string& texto);

// Something slow to make (a database template, a demo installation) that
// every test process shares: `faz` makes it at the path it is given, once,
// under a lock, and it is renamed to `nome` in the shared folder only when
// made; the others wait and find it. Returns its path.
std::filesystem::path feitoUmaVez(const std::string& nome,
                                  const std::function<void(const std::filesystem::path&)>& faz);

enum class Schema { Entity, Pcasp, Empty };

// Path of a new database file `name` in `dir` built from the schema script.
std::string freshDatabaseFile(const std::filesystem::path& dir, Schema schema = Schema::Entity,
                              const std::string& name = "ZORV2013.FDB");

// Connection parameters for a database file: the file itself, or, in the
// server run, the file through the test server ("localhost/3051:/tmp/...").
plat::ConnectParams paramsFor(const std::string& file);

// The test server's address ("localhost/3051") when this is the server run,
// else empty. The server run is asked for by REZERE_TEST_SERVER_RUN=1 (ctest
// sets it on the tests registered a second time); the address comes from
// REZERE_TEST_SERVER, exported by tools/run_tests.sh once its own server is
// up. A server run without a server fails under CI=true and is skipped
// otherwise.
std::string servidorDeTeste();
bool execucaoNoServidor();

// The ZORV.INI lines that choose the mode of an installation whose data
// folder is `dados`: local, or the test server with the data where the
// workstation sees it too.
std::string chavesServidorIni(const std::string& dados);

// Attached fresh database in a temp folder of its own.
struct FreshDb {
    explicit FreshDb(Schema schema = Schema::Entity);
    TempDir dir;
    std::string file;
    plat::Database db;
};

// Spreads the detached database file `arquivo` over two files, as old
// installations keep theirs: the engine's own backup, restored with the first
// file holding `paginas` pages and the rest in `continuacao`. False when the
// engine's tools cannot do it on this machine.
bool emDoisArquivos(const std::string& arquivo, const std::string& continuacao, int paginas);

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

}  // namespace testsupport
