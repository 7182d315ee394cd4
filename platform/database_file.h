#pragma once
// What the engine's files say of themselves, read without the engine.

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// For a database file the embedded engine opens: the bytes its page
// inventory says the database occupies, when the file holds fewer (a copy cut
// short, a disk that filled up during a copy); nothing when the file is
// whole, is no database of the engine's on-disk format, or lies on a server.
// The engine itself notices only when a statement reaches a missing page,
// which may be long after the program started.
std::optional<uint64_t> missingDatabaseBytes(const std::string& database) noexcept;

}  // namespace plat
