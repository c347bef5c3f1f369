#pragma once

// The fixed order of the ride's behaviours within each phase of a frame: the ride controller
// first (its clock), then the ride mode, then the riders and their drivers; the camera follows
// them in the late step. Components without an order run at 0, after these, in creation order.
namespace ExecutionOrder {

constexpr int RIDE_CONTROLLER = -300;
constexpr int RIDE_MODE = -200;
constexpr int RIDER = -100;
constexpr int RIDER_DRIVER = -90;
constexpr int RIDE_CAMERA = 100; // runs its LateUpdate after every other late step

} // namespace ExecutionOrder
