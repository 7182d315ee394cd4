#pragma once
// What the demo's generators share: deterministic random numbers
// (splitmix64), so that the same seed gives the same installation on every
// platform, and the amounts and padded numbers they write.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/money.h"

namespace demo {

class Sorteio {
public:
    explicit Sorteio(uint64_t semente) : s_(semente) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int64_t entre(int64_t a, int64_t b) { return a + int64_t(next() % uint64_t(b - a + 1)); }
    bool chance(int pct) { return int(next() % 100) < pct; }
    template <typename T>
    T& um(std::vector<T>& v) {
        return v[size_t(next() % v.size())];
    }

private:
    uint64_t s_;
};

inline plat::Money centavos(int64_t c) { return plat::Money::fromRaw(c * (plat::Money::kScale / 100)); }

// `n` with zeros on the left up to `largura` digits.
inline std::string zeros(int largura, int64_t n) {
    std::string s = std::to_string(n);
    return s.size() >= size_t(largura) ? s : std::string(size_t(largura) - s.size(), '0') + s;
}

}  // namespace demo
