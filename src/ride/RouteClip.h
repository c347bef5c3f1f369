#pragma once

#include <memory>

class PathClip;

namespace Configs {
class PathConfig;
}

// The path clip of a route, read from the clip asset loaded with the route. A clip asset that
// cannot be read, or a route whose data key (which names the asset) is no plain name, is logged
// with the route and counts as none, so the ride runs without a path.
namespace RouteClip {

std::shared_ptr<const PathClip> Of(const Configs::PathConfig& route);

} // namespace RouteClip
