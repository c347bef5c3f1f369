/*
 * Turns a ride distance into a place on the route's clip: the offset is added, the sum is scaled
 * by the route's length and wrapped, so further laps repeat the clip. SelectPath fills the record
 * first; without a clip, positions are the origin and clip times are 0.
 */
#include "ride/PathInfo.h"

#include <cmath>

#include "platform/anim/PathClip.h"
#include "platform/log/Log.h"
#include "ride/RouteClip.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"

namespace {

// value brought into [0, span]: what adding and subtracting span until it lies there gives,
// without looping, and 0 for a span of 0 or less.
float WrapInto(float value, float span) {
    // Written as a negation so that a NaN span is turned away too.
    if (!(span > 0) || !std::isfinite(value))
        return 0;
    if (value >= 0 && value <= span)
        return value;
    // fmod keeps the sign: with span 100, 250 gives 50, -30 is lifted to 70, and 200 gives 0,
    // which becomes 100.
    float wrapped = std::fmod(value, span);
    if (wrapped < 0)
        wrapped += span;
    // A whole number of spans above the range ends on span, as subtracting stops there.
    if (wrapped == 0 && value > 0)
        wrapped = span;
    return wrapped;
}

} // namespace

float PathInfo::OffsetOf(GameType gameType) {
    switch (gameType) {
    case GameType::Course:
    case GameType::DiyCourse: return 10;
    case GameType::Grade: return 20;
    default: return 0;
    }
}

void PathInfo::SelectPath(const Configs::GameConfig* game, GameType gameType) {
    const Configs::PathConfig* route = game ? game->Path() : nullptr;
    if (!route) {
        Log::Error("Game Path Is Null, Type: {}", ToString(gameType));
        return;
    }
    // A missing clip is only warned about; the distances below are still taken.
    clip = RouteClip::Of(*route);
    if (!clip)
        Log::Warn("Track Path {} Not Found, Type: {}", route->pathId, ToString(gameType));
    pathId = route->pathId;
    name = route->pathData;
    offset = OffsetOf(gameType);
    distance = endPoint = game->Distance();
    startPoint = START_POINT;
    pathDistance = route->distance;
}

float PathInfo::Length() const { return clip ? clip->Length() : 0; }

float PathInfo::ClipTime(float dist) const {
    if (!clip || !(pathDistance > 0))
        return 0;
    const float length = clip->Length();
    // A 60 s clip on a 3000 m route with offset 10 and distance 1490 gives 60 * 1500 / 3000 = 30
    // s.
    return WrapInto(length * (offset + dist) / pathDistance, length);
}

void PathInfo::SampleAnimation(GameObject* target, float dist) const {
    if (!target || !clip)
        return;
    clip->SampleOnto(*target, ClipTime(dist));
}

Vector3 PathInfo::SamplePosition(float dist) const {
    return clip ? clip->SamplePosition(ClipTime(dist)) : Vector3::Zero();
}

float PathInfo::NormalizedTime(float dist) const {
    if (!(pathDistance > 0))
        return 0;
    return WrapInto((offset + dist) / pathDistance, 1);
}

float PathInfo::Time(float dist, int direction) const {
    if (!clip)
        return 0;
    const float r = NormalizedTime(dist);
    // A negative direction mirrors the place: 0.25 on a 60 s clip gives 45 s instead of 15 s.
    return (direction < 0 ? 1 - r : r) * clip->Length();
}
