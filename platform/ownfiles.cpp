#include "platform/ownfiles.h"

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
}

int64_t currentProcessId() {
#ifdef _WIN32
    return int64_t(GetCurrentProcessId());
#else
    return int64_t(::getpid());
#endif
}

bool processAlive(int64_t pid) {
    if (pid <= 0) return true;
#ifdef _WIN32
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD codigo = 0;
    const bool vivo = !GetExitCodeProcess(h, &codigo) || codigo == STILL_ACTIVE;
    CloseHandle(h);
    return vivo;
#else
    if (pid > int64_t(INT32_MAX)) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#endif
}

std::string ownName(std::string_view stem) {
    return std::string(stem) + std::string(kMarca) + std::to_string(currentProcessId()) + "-";
}

int64_t ownerOfName(std::string_view name, std::string_view stem) {
    if (name.substr(0, stem.size()) != stem) return -1;
    const size_t marca = name.rfind(kMarca);
    if (marca == std::string_view::npos || marca < stem.size()) return -1;
    size_t i = marca + kMarca.size();
    const size_t inicio = i;
    int64_t pid = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - inicio < 18) pid = pid * 10 + (name[i++] - '0');
    if (i == inicio || i >= name.size() || name[i] != '-') return -1;
    return pid;
}

void removeLeftovers(const fs::path& folder, std::string_view stem, bool (*keep)(const fs::path&)) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entrada = it->path();
        const int64_t pid = ownerOfName(entrada.filename().string(), stem);
        if (pid < 0 || pid == currentProcessId() || processAlive(pid)) continue;
        if (keep && keep(entrada)) continue;
        std::error_code e;
        fs::remove_all(entrada, e);
    }
}

}  // namespace plat
