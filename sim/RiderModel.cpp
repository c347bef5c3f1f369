/*
 * Turns JSON into time profiles and computes a profile's value at a given second.
 * RiderModel::FromJson hands each of its members to Profile::FromJson, which checks the input and
 * then builds the result through Constant, Ramp or Interval. Those three check nothing themselves,
 * while ValueAt relies on what the parser enforces: an interval has at least one step and a total
 * length above zero. Code that builds an interval directly must keep to the same rules.
 */
#include "sim/RiderModel.h"

#include <cmath>

#include <fmt/format.h>

#include "sim/KnownMembers.h"

namespace sim {

namespace {

// Accepts integers and floating-point numbers alike. A json value built in code can hold NaN or
// infinity, so finiteness is tested apart from the type.
Result<double> Number(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return Error::BadData(fmt::format("profile member \"{}\" must be a number", key));
    double value = found->get<double>();
    if (!std::isfinite(value))
        return Error::BadData(fmt::format("profile member \"{}\" is not finite", key));
    return value;
}

} // namespace

Profile Profile::Constant(double value) {
    Profile profile;
    profile.kind = Kind::Constant;
    // ValueAt reads only "from" for a constant; "to" is set as well so that both ends agree.
    profile.from = profile.to = value;
    return profile;
}

Profile Profile::Ramp(double start, double end, double seconds) {
    Profile profile;
    profile.kind = Kind::Ramp;
    profile.from = start;
    profile.to = end;
    profile.rampSeconds = seconds;
    return profile;
}

Profile Profile::Interval(std::vector<Step> list, bool repeat) {
    Profile profile;
    profile.kind = Kind::Interval;
    profile.steps = std::move(list);
    profile.isRepeating = repeat;
    return profile;
}

Result<Profile> Profile::FromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return Error::BadData("a profile must be a JSON object");
    // "clock" picks the clock; the rest is read without it.
    if (auto member = value.find("clock"); member != value.end()) {
        if (!member->is_string() || (*member != "ride" && *member != "run"))
            return Error::BadData("a profile's \"clock\" must be \"ride\" or \"run\"");
        // The recursive call gets a copy without "clock". This ends the recursion after one level,
        // and it keeps the strict member checks below from refusing "clock" as unknown. The clock
        // is applied only when the rest parsed well.
        nlohmann::json rest = value;
        rest.erase("clock");
        Result<Profile> profile = FromJson(rest);
        if (profile)
            profile->OnClock(*member == "ride" ? Clock::Ride : Clock::Simulation);
        return profile;
    }
    auto kindMember = value.find("kind");
    if (kindMember == value.end() || !kindMember->is_string())
        return Error::BadData("a profile needs a \"kind\" text");
    const std::string kindText = kindMember->get<std::string>();
    if (kindText == "constant") {
        if (Result<void> known = RefuseUnknownMembers(value, {"kind", "value"}, "a constant profile"); !known)
            return known.error();
        Result<double> constant = Number(value, "value");
        if (!constant)
            return constant.error();
        return Constant(*constant);
    }
    if (kindText == "ramp") {
        if (Result<void> known = RefuseUnknownMembers(value, {"kind", "from", "to", "seconds"}, "a ramp profile");
            !known)
            return known.error();
        Result<double> start = Number(value, "from");
        Result<double> end = Number(value, "to");
        Result<double> seconds = Number(value, "seconds");
        // All three numbers are read before any is tested, so with several bad members the error
        // names the first in the order from, to, seconds.
        for (const Result<double>* part : {&start, &end, &seconds})
            if (!*part)
                return part->error();
        // Zero is allowed and makes a jump: ValueAt gives "from" up to second 0 and "to" after it,
        // without reaching the division by rampSeconds.
        if (*seconds < 0)
            return Error::BadData("a ramp's \"seconds\" must not be negative");
        return Ramp(*start, *end, *seconds);
    }
    if (kindText == "interval") {
        if (Result<void> known = RefuseUnknownMembers(value, {"kind", "steps", "repeat"}, "an interval profile");
            !known)
            return known.error();
        auto list = value.find("steps");
        // An empty list is refused because ValueAt takes steps.back(), which needs an element.
        if (list == value.end() || !list->is_array() || list->empty())
            return Error::BadData("an interval profile needs a non-empty \"steps\" array");
        std::vector<Step> parsed;
        for (const nlohmann::json& item : *list) {
            if (!item.is_object())
                return Error::BadData("an interval step must be a JSON object");
            if (Result<void> known = RefuseUnknownMembers(item, {"value", "seconds"}, "an interval step"); !known)
                return known.error();
            Result<double> stepValue = Number(item, "value");
            Result<double> seconds = Number(item, "seconds");
            if (!stepValue)
                return stepValue.error();
            if (!seconds)
                return seconds.error();
            // Positive lengths keep the total above zero, which the fmod in ValueAt needs when the
            // interval repeats.
            if (*seconds <= 0)
                return Error::BadData("an interval step's \"seconds\" must be positive");
            parsed.push_back({*stepValue, *seconds});
        }
        auto repeat = value.find("repeat");
        if (repeat != value.end() && !repeat->is_boolean())
            return Error::BadData("an interval's \"repeat\" must be true or false");
        // A missing "repeat" means the steps run once and the last value is then held.
        return Interval(std::move(parsed), repeat != value.end() && repeat->get<bool>());
    }
    return Error::BadData(fmt::format("unknown profile kind \"{}\"", kindText));
}

double Profile::ValueAt(double seconds) const {
    switch (kind) {
    case Kind::Constant: return from;
    case Kind::Ramp:
        if (seconds <= 0)
            return from;
        if (seconds >= rampSeconds)
            return to;
        // A ramp from 60 to 90 over 10 seconds gives 60 + 30 * 0.4 = 72 at second 4.
        return from + (to - from) * (seconds / rampSeconds);
    case Kind::Interval: {
        double total = 0;
        for (const Step& step : steps)
            total += step.seconds;
        // Times before zero count as the start of the first step.
        double at = seconds < 0 ? 0 : seconds;
        if (at >= total) {
            if (!isRepeating)
                return steps.back().value;
            // With steps of 60 for 10 seconds and 90 for 5, the total is 15. When repeating,
            // second 27 folds to 12; the loop below takes off the first 10, and the remaining 2
            // falls in the second step, giving 90. Without repeating, 90 is held from second 15
            // on.
            at = std::fmod(at, total);
        }
        for (const Step& step : steps) {
            if (at < step.seconds)
                return step.value;
            at -= step.seconds;
        }
        // Reached only if rounding in the subtractions leaves "at" no smaller than the last step's
        // length.
        return steps.back().value;
    }
    }
    return 0;
}

Result<RiderModel> RiderModel::FromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return Error::BadData("the rider must be a JSON object");
    RiderModel rider;
    // Each key is paired with the profile it fills, so both go through the same parsing, and an
    // error is prefixed with the key it came from. Members other than these two are ignored here.
    for (auto [key, target] : {std::pair<const char*, Profile*>{"cadence", &rider.cadence},
                               std::pair<const char*, Profile*>{"heartRate", &rider.heartRate}}) {
        auto member = value.find(key);
        if (member == value.end())
            continue;
        Result<Profile> profile = Profile::FromJson(*member);
        if (!profile)
            return Error::BadData(fmt::format("rider \"{}\": {}", key, profile.error().message));
        *target = std::move(*profile);
    }
    return rider;
}

} // namespace sim
