#pragma once
// Steps measured in a process of their own, so that the peak memory
// (ru_maxrss) is theirs alone, and xmllint run the same way as the yardstick.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Run {
    double seconds = 0;  // wall time of the whole process
    double peakMiB = 0;
    bool ok = false;
};

// A step in a child process: wall time, the child's peak memory, and
// whether it exited 0.
inline Run inChild(const std::function<int()>& step) {
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) std::_Exit(step());
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakMiB = double(ru.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// This process's resident memory now ("VmRSS") or at its highest so far
// ("VmHWM"), in MiB; 0 where /proc tells neither.
inline double residentMiB(const char* campo = "VmRSS") {
    double kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char linha[256];
        const size_t n = std::strlen(campo);
        while (std::fgets(linha, sizeof linha, f))
            if (std::strncmp(linha, campo, n) == 0 && linha[n] == ':') {
                kib = std::atof(linha + n + 1);
                break;
            }
        std::fclose(f);
    }
    return kib / 1024.0;
}

inline Run xmllint(const std::vector<std::string>& args) {
    return inChild([&] {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("xmllint"));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Its verdict goes to stderr: keep the figures readable.
        if (!freopen("/dev/null", "w", stderr)) return 127;
        execvp("xmllint", argv.data());
        return 127;
    });
}

}  // namespace bench
