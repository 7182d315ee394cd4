#include "platform/progress.h"

namespace plat {

Progress& silentProgress() {
    // Stateless, so one instance serves every caller.
    static Progress silent;
    return silent;
}

}  // namespace plat
