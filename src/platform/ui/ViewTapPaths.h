#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ViewNode;

// A node of a view template that a finger works: its path under the template's root, the
// widgets that make it so and the rider-file steps that work them.
struct ViewTapPath {
    std::string path;
    std::vector<std::string> kinds; // widget types, in the template's order
    std::set<std::string> steps;    // "tap", "type", "choose", "drag"
    std::string text;               // the first text it or its children show, on one line
    bool isHidden = false;          // the template starts it or a parent hidden
    std::string rows;               // a list's rows, made by index when the data arrives: "list/Viewport/Content/N"
    std::string content;            // a scroll area's content, which holds what its screen puts there
};

// The one list of a template's tap paths: docs/tap-paths.md is written from it (the tool
// tappaths), and a rider's failed tap names the nearest paths of the open screens from it.
namespace ViewTapPaths {

std::vector<ViewTapPath> Of(const ViewNode& root);

// Up to count of candidates, nearest to wanted by edit distance first (ties keep their order);
// wanted itself is left out.
std::vector<std::string> Nearest(const std::vector<std::string>& candidates, std::string_view wanted,
                                 std::size_t count);

} // namespace ViewTapPaths
