#pragma once
// The demo's re-send marks of March, set once every register is in place
// (the institute's loaded rows come from its own files at the very end):
// two of the prefecture's suppliers and one of its commitments for the
// prefecture's re-send file, and three of the institute's loaded register
// rows for the institute's re-send file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace demo {

// Marks them in the database at `base`, in one transaction. Returns the rows
// marked per table.
std::map<std::string, int64_t> marcasReenvioMarco(const std::filesystem::path& base);

}  // namespace demo
