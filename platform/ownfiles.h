#pragma once
// Names for the files and folders a process makes for itself beside other
// people's files (a shared temporary folder, an output folder): the name
// carries the machine and the process id, so that a later process can tell
// the leftovers of one that was killed from the files of one still running,
// its own or another user's on the same terminal server. A process id says
// something only on the machine that gave it: an output folder on a network
// share is written by several machines, and another machine's files are
// never judged from here.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

int64_t currentProcessId();

// False only when no process of that id runs; a process of another user,
// or one whose state cannot be read, counts as running.
bool processAlive(int64_t pid);

// This machine's name as a private name carries it: letters, digits and '-'
// kept, anything else '_'. Empty when the system does not tell it.
std::string machineName();

// "<stem>.rezere-<pid>@<machine>." : the start of a private name of this
// process, to be followed by something that makes it unique.
std::string ownName(std::string_view stem);

// Who made a private name (one that begins with `stem` and holds
// ".rezere-<pid>@<machine>." after it, the last such mark counting). Names
// made before they carried the machine (".rezere-<pid>-") give their process
// id and no machine.
struct NameOwner {
    int64_t pid = -1;     // -1: not a private name
    std::string machine;  // empty: the name does not tell
};
NameOwner ownerOf(std::string_view name, std::string_view stem);

// ownerOf(name, stem).pid.
int64_t ownerOfName(std::string_view name, std::string_view stem);

// Removes, in `folder`, the entries whose name is a private name made with
// `stem` (ownName(stem) + anything) on this machine by a process no longer
// running; a folder goes with its content. Another machine's entries, and
// those whose name tells no machine, stay: whether their process runs
// cannot be known here. `keep` is asked about each one first and may keep
// it (returning true) after handling it itself. Never throws; what cannot
// be removed stays.
void removeLeftovers(const std::filesystem::path& folder, std::string_view stem,
                     bool (*keep)(const std::filesystem::path& entry) = nullptr);

}  // namespace plat
