#pragma once
// The content of a grouped text report, apart from how it is painted, so
// that engines can produce it without a screen.

#include <string>
#include <vector>

namespace plat {

struct ReportGroup {
    std::string header;
    std::vector<std::string> lines;
};

}  // namespace plat
