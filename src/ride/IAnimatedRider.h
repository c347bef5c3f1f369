#pragma once

// What a figure's animation reads of the rider it animates, each frame. The rider on the path
// implements it on its component and hands itself to RoleAnimation::SetRole.
class IAnimatedRider {
public:
    virtual ~IAnimatedRider() = default;
    virtual double Speed() const = 0;        // metres per second
    virtual float Slope() const = 0;         // above 0.05 counts as a climb
    virtual int IsOver() const = 0;          // 0 riding, 1 finished, 2 resting
    virtual bool CanStand() const = 0;       // false for the ambient riders of guided courses
    virtual float RideDeltaTime() const = 0; // the ride clock's step this frame, 0 while not running or paused
};
