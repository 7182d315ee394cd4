#pragma once
// Fresh databases for tests: the schema of db/ is built once per test program
// into a template file, and every test gets a copy of it in its own folder.

#include <filesystem>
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

enum class Schema { Entity, Pcasp, Empty };

// Path of a new database file `name` in `dir` built from the schema script.
std::string freshDatabaseFile(const std::filesystem::path& dir, Schema schema = Schema::Entity,
                              const std::string& name = "ZORV2013.FDB");

plat::ConnectParams paramsFor(const std::string& file);

// Attached fresh database in a temp folder of its own.
struct FreshDb {
    explicit FreshDb(Schema schema = Schema::Entity);
    TempDir dir;
    std::string file;
    plat::Database db;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

}  // namespace testsupport
