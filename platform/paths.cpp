/*
 * Turns the family's Windows paths into local ones and matches local paths against the disk
 * without regard to case. localPath rewrites separators and the drive letter through the lookup
 * stored by setDriveRootLookup; resolveCase walks a path one component at a time, replacing each
 * name missing as written by a listed entry that compares equal under fold; findNoCase and
 * firebirdDatabase build on it, the latter passing server locations through untouched.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/win1252.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Case folding of the names Windows treats as equal: ASCII and the Latin-1
// letters, which cover every name the family writes.
char32_t fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Latin-1 capitals sit 32 below their small letters as in ASCII; 0xD7 in that range is the
    // multiplication sign and stays.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

bool sameNameNoCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (fold(win1252::nextCodePoint(a, i)) != fold(win1252::nextCodePoint(b, j))) return false;
    return i == a.size() && j == b.size();
}

bool entryExists(const fs::path& p) {
    std::error_code ec;
    // symlink_status comes first so a link whose target is gone still counts as an entry; the
    // error-code forms never throw.
    return fs::exists(fs::symlink_status(p, ec)) || fs::exists(p, ec);
}

DriveRootLookup& driveRoots() {
    // An empty std::function until setDriveRootLookup runs; localPath tests it before calling.
    static DriveRootLookup lookup;
    return lookup;
}

}  // namespace

void setDriveRootLookup(DriveRootLookup lookup) { driveRoots() = std::move(lookup); }

std::string localPath(std::string_view windowsPath) {
    std::string s(windowsPath);
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.size() >= 2 && isLetter(s[0]) && s[1] == ':') {
        char letter = s[0] >= 'a' ? char(s[0] - 32) : s[0];
        std::string root = driveRoots() ? driveRoots()(letter) : std::string();
        if (root.empty()) root = "/";
        std::string rest = s.substr(2);
        while (!root.empty() && root.back() == '/' && !rest.empty() && rest.front() == '/') rest.erase(0, 1);
        if (!root.empty() && root.back() != '/' && (rest.empty() || rest.front() != '/')) root += '/';
        s = root + rest;
    }
    return s;
}

bool isServerLocation(std::string_view location) {
    if (location.find("://") != std::string_view::npos) return true;
    size_t colon = location.find(':');
    // A colon at index 0 or 1 is a drive letter or nothing: "C:\DADOS" stays local while
    // "srv:/db/a.fdb" is a server location.
    if (colon == std::string_view::npos || colon < 2) return false;
    std::string_view host = location.substr(0, colon);
    // A local path may hold a colon further on; a host name holds no separator
    // ("host/3050" names a port, so "/" counts only at the start).
    return host.front() != '/' && host.find('\\') == std::string_view::npos;
}

std::string firebirdDatabase(std::string_view location) {
    if (isServerLocation(location)) return std::string(location);
    return resolveCase(localPath(location));
}

std::string resolveCase(std::string_view path) {
    if (path.empty()) return {};
    std::string in(path);
    bool absolute = in.front() == '/';
    bool trailing = in.size() > 1 && in.back() == '/';

    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= in.size();) {
        size_t next = in.find('/', pos);
        if (next == std::string::npos) next = in.size();
        // Empty pieces from doubled or edge slashes are dropped, so "a//b" comes back as "a/b".
        if (next > pos) parts.push_back(in.substr(pos, next - pos));
        pos = next + 1;
    }

    fs::path current = absolute ? fs::path("/") : fs::path();
    std::string out = absolute ? "/" : "";
    bool resolving = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        // "." and ".." pass through as given.
        if (resolving && name != "." && name != "..") {
            fs::path dir = current.empty() ? fs::path(".") : current;
            // An exact name is kept without listing the folder, which is how an exact match wins
            // over other cases.
            if (!entryExists(dir / name)) {
                std::vector<std::string> matches;
                std::error_code ec;
                for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                    std::string candidate = it->path().filename().string();
                    if (sameNameNoCase(candidate, name)) matches.push_back(candidate);
                }
                if (matches.empty()) {
                    // Once a component is missing, the ones after it are copied unchanged.
                    resolving = false;
                } else {
                    // Sorting makes the choice among several case variants the same on every call.
                    std::sort(matches.begin(), matches.end());
                    name = matches.front();
                }
            }
        }
        current /= name;
        if (i > 0) out += '/';
        out += name;
    }
    // "/" alone is not counted as trailing, so it does not come back as "//".
    if (trailing) out += '/';
    return out;
}

std::optional<std::string> findNoCase(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::string real = resolveCase(path);
    // resolveCase leaves missing components as given, so the result must still be checked for
    // existence.
    if (!entryExists(fs::path(real))) return std::nullopt;
    return real;
}

}  // namespace plat
