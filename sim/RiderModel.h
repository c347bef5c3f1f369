#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace sim {

// One reading of the rider over time (cadence in rpm or heart rate in bpm), in seconds since
// the simulation started or, on the ride clock, since the last ride started. Constant, a
// linear ramp that holds its end value, or a list of steps that may repeat.
class Profile {
public:
    enum class Kind { Constant, Ramp, Interval };
    enum class Clock { Simulation, Ride };
    struct Step {
        double value = 0;
        double seconds = 0;
    };

    static Profile Constant(double value);
    static Profile Ramp(double from, double to, double seconds);
    static Profile Interval(std::vector<Step> steps, bool repeat);
    // The JSON form documented in sim/README.md.
    static Result<Profile> FromJson(const nlohmann::json& value);

    double ValueAt(double seconds) const;
    Kind GetKind() const { return kind; }
    Clock GetClock() const { return clock; }
    Profile& OnClock(Clock which) {
        clock = which;
        return *this;
    }

private:
    Kind kind = Kind::Constant;
    double from = 0;
    double to = 0;
    double rampSeconds = 0;
    std::vector<Step> steps;
    bool isRepeating = false;
    Clock clock = Clock::Simulation;
};

// The simulated rider: how fast they pedal and how fast their heart beats.
class RiderModel {
public:
    Profile cadence = Profile::Constant(0);
    Profile heartRate = Profile::Constant(0);

    // Readings at the simulation's time; a profile on the ride clock holds its first value until
    // a ride starts.
    double CadenceAt(double seconds) const { return cadence.ValueAt(On(cadence, seconds)); }
    double HeartRateAt(double seconds) const { return heartRate.ValueAt(On(heartRate, seconds)); }
    // The bike was told that a ride starts (its count-down) at this simulation time.
    void StartRide(double seconds) { rideStart = seconds; }

    // Reads the members "cadence" and "heartRate" of a rider object; absent ones stay constant 0.
    static Result<RiderModel> FromJson(const nlohmann::json& value);

private:
    double On(const Profile& profile, double seconds) const {
        if (profile.GetClock() == Profile::Clock::Simulation)
            return seconds;
        return rideStart >= 0 && seconds > rideStart ? seconds - rideStart : 0;
    }
    double rideStart = -1; // none yet
};

} // namespace sim
