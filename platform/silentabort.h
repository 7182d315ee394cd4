#pragma once
// "Stop quietly": thrown by a task that has already told the user why it
// stops (or was cancelled on the user's word), to leave every caller up to
// the event loop without a further message. The application's handler shows
// nothing for it.

#include <exception>

namespace plat {

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

}  // namespace plat
