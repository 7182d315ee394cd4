#pragma once
// What the engine's files say of themselves, read without the engine.

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// A file of a database that holds fewer bytes than the database occupies in
// it. A database may be spread over several files, each continuing the one
// before from a page the earlier one names.
struct ShortDatabaseFile {
    std::string file;           // the first file as given; a later one as the file before names it
    bool continuation = false;  // a later file of a database in several
    bool exists = true;         // false: a later file that is not there at all
    uint64_t bytes = 0;         // what the file holds
    uint64_t needed = 0;        // what the database occupies in it
};

// For a database file the embedded engine opens: the first of its files
// (in the order the database chains them) that holds fewer bytes than its
// page inventory says the database occupies in it (a copy cut short, a disk
// that filled up during a copy, a later file left behind); nothing when all
// are whole, when the file is no database of the engine's on-disk format or
// lies on a server, and whenever a part of the chain cannot be read for sure.
// The engine itself notices only when a statement reaches a missing page,
// which may be long after the program started.
std::optional<ShortDatabaseFile> missingDatabaseBytes(const std::string& database) noexcept;

}  // namespace plat
