/*
 * Builds and reads back the private names "<stem>.rezere-<pid>@<machine>." and removes the ones a
 * dead process on this machine left behind. ownName writes the same mark and cut machine name that
 * ownerOf parses, and removeLeftovers joins them with processAlive, treating any doubt as a
 * running process so that only entries shown to be orphaned go.
 */
#include "platform/ownfiles.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>
#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace plat {

namespace {
constexpr std::string_view kMarca = ".rezere-";
// Room for a DNS host name; a longer one is cut, both where it is written
// and where it is compared.
constexpr size_t kMaquinaMax = 63;

// A plain ASCII test, free of locale, so the writer and the parser accept the same characters.
bool letraOuDigito(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
}  // namespace

int64_t currentProcessId() {
#ifdef _WIN32
    return int64_t(GetCurrentProcessId());
#else
    return int64_t(::getpid());
#endif
}

bool processAlive(int64_t pid) {
    // An id of zero or below counts as running, so nothing carrying it is removed.
    if (pid <= 0) return true;
#ifdef _WIN32
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // Only an invalid-parameter failure means no such process; access denied, as for another
    // user's process, counts as running.
    if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD codigo = 0;
    // A handle can outlive its process, so the exit code tells whether it still runs; an
    // unreadable one counts as running.
    const bool vivo = !GetExitCodeProcess(h, &codigo) || codigo == STILL_ACTIVE;
    CloseHandle(h);
    return vivo;
#else
    // An id beyond pid_t's range cannot be probed and counts as running.
    if (pid > int64_t(INT32_MAX)) return true;
    // Signal 0 only checks for the process; EPERM means it exists under another user, so only
    // ESRCH reports it gone.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#endif
}

std::string machineName() {
    // Computed once per process; the cut at kMaquinaMax matches the limit ownerOf reads, so a long
    // host name still compares equal to itself.
    static const std::string nome = [] {
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        std::string r;
        for (const char c : host) {
            if (r.size() == kMaquinaMax) break;
            r += letraOuDigito(c) || c == '-' ? c : '_';
        }
        return r;
    }();
    return nome;
}

std::string ownName(std::string_view stem) {
    // Stem "relat", pid 4321 on host srv-01 gives "relat.rezere-4321@srv-01.".
    return std::string(stem) + std::string(kMarca) + std::to_string(currentProcessId()) + "@" + machineName() + ".";
}

NameOwner ownerOf(std::string_view name, std::string_view stem) {
    if (name.substr(0, stem.size()) != stem) return {};
    // The last mark counts, so a stem holding the mark itself still parses; a mark starting inside
    // the stem is rejected.
    const size_t marca = name.rfind(kMarca);
    if (marca == std::string_view::npos || marca < stem.size()) return {};
    size_t i = marca + kMarca.size();
    const size_t inicio = i;
    int64_t pid = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - inicio < 18) pid = pid * 10 + (name[i++] - '0');
    if (i == inicio || i >= name.size()) return {};
    if (name[i] == '-') return {pid, {}};
    if (name[i] != '@') return {};
    const size_t maquina = ++i;
    while (i < name.size() && (letraOuDigito(name[i]) || name[i] == '-' || name[i] == '_') && i - maquina < kMaquinaMax)
        ++i;
    // "relat.rezere-4321@srv-01.tmp" reads pid 4321, stops at the '.' after srv-01 and yields
    // {4321, "srv-01"}; a machine name without its closing '.' rejects the name.
    if (i == maquina || i >= name.size() || name[i] != '.') return {};
    return {pid, std::string(name.substr(maquina, i - maquina))};
}

int64_t ownerOfName(std::string_view name, std::string_view stem) { return ownerOf(name, stem).pid; }

void removeLeftovers(const fs::path& folder, std::string_view stem, bool (*keep)(const fs::path&)) {
    std::error_code ec;
    // An empty folder means the current one; the error-code forms end the loop on a listing
    // failure instead of throwing.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entrada = it->path();
        const NameOwner dono = ownerOf(entrada.filename().string(), stem);
        // Skips names that are not private, old names without a machine and other machines'
        // entries; when this machine's name is empty nothing can match.
        if (dono.pid < 0 || dono.machine.empty() || dono.machine != machineName()) continue;
        if (dono.pid == currentProcessId() || processAlive(dono.pid)) continue;
        // keep is asked only about entries that would otherwise be removed.
        if (keep && keep(entrada)) continue;
        std::error_code e;
        fs::remove_all(entrada, e);
    }
}

}  // namespace plat
