#pragma once
// Clean-up that must not throw: a destructor's, or one run while another
// error is on its way. What it throws is dropped, since the error that
// matters is the one already being reported.

#include <utility>

namespace plat {

template <typename F>
void quietly(F&& cleanUp) noexcept {
    try {
        std::forward<F>(cleanUp)();
    } catch (...) {
    }
}

}  // namespace plat
