// The built-in rebar sketches: line drawings of the common bar shapes with their dimension
// letters, each under the name estimators know it by. They are placed on the rebar template's
// sheet, which seeds the names library's sketch sheet.
#pragma once

#include <string>
#include <vector>

namespace companions {

struct RebarSketch {
    std::string name;
    double width;   // points
    double height;  // points
    std::string png;
};

// Every built-in sketch, in the order they stand on the template sheet.
std::vector<RebarSketch> draw_rebar_sketches();

}  // namespace companions
