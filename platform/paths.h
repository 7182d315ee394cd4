#pragma once
// Paths as the product family's configuration writes them are Windows paths
// ("C:\ZORV_8\DADOS\ARQ2013\"). The program keeps them in that form and turns
// them into local paths only here, at the moment a file or folder is used.
//
// The rule of localPath:
//   - every "\" becomes "/";
//   - a leading drive letter "X:" (either case) is replaced by the folder the
//     installed drive-root lookup gives for the upper-case letter, or by "/"
//     when it gives nothing (or none is installed); so "C:\ZORV_8\" is
//     "/ZORV_8/" by default and "/srv/c/ZORV_8/" when C's root is /srv/c;
//   - anything else (a relative path, a path already in local form) is left
//     as it is apart from the separators.
// The case of the names is not touched; resolveCase and findNoCase match a
// path against the names on disk, because the family's files are named
// without regard to case ("ZORV.INI", "zorv.ini", "Zorv.ini").

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

std::string localPath(std::string_view windowsPath);

// Where the root of a drive letter ('A'..'Z') lies on this machine; an empty
// text means "/". The program installs its own at start.
using DriveRootLookup = std::function<std::string(char letter)>;
void setDriveRootLookup(DriveRootLookup lookup);

// True when `location` names a database on a server ("host:path" with a host
// of more than one character, or a Firebird URL): such a text is never a
// local path.
bool isServerLocation(std::string_view location);

// What the Firebird layer receives for a database location: a server
// location unchanged, a local one converted by localPath with the case of
// its existing folders and file resolved against the disk.
std::string firebirdDatabase(std::string_view location);

// The existing file or folder named by the local path `path`, looked up
// without regard to the case of each of its names; the real path, or nothing
// when no such entry exists. An exact match wins over others.
std::optional<std::string> findNoCase(std::string_view path);

// `path` with each leading component that exists (under any case) replaced
// by its real name; the components from the first missing one on stay as
// given. Use it to open or create a file whose folders may differ in case.
std::string resolveCase(std::string_view path);

}  // namespace plat
