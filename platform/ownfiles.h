#pragma once
// Names for the files and folders a process makes for itself beside other
// people's files (a shared temporary folder, an output folder): the name
// carries the process id, so that a later process can tell the leftovers
// of one that was killed from the files of one still running, its own or
// another user's on the same terminal server.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

int64_t currentProcessId();

// False only when no process of that id runs; a process of another user,
// or one whose state cannot be read, counts as running.
bool processAlive(int64_t pid);

// "<stem>.rezere-<pid>-" : the start of a private name of this process,
// to be followed by something that makes it unique.
std::string ownName(std::string_view stem);

// The process id a private name carries (a name that begins with `stem`
// and holds ".rezere-<pid>-" after it, the last such mark counting), or -1
// when the name is not one.
int64_t ownerOfName(std::string_view name, std::string_view stem);

// Removes, in `folder`, the entries whose name is a private name made with
// `stem` (ownName(stem) + anything) by a process no longer running; a
// folder goes with its content. `keep` is asked about each one first and
// may keep it (returning true) after handling it itself. Never throws; what
// cannot be removed stays.
void removeLeftovers(const std::filesystem::path& folder, std::string_view stem,
                     bool (*keep)(const std::filesystem::path& entry) = nullptr);

}  // namespace plat
