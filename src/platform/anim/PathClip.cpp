/*
 * Turns JSON text or ready-made keys into an immutable clip and samples its position and rotation
 * at a given time. Parse checks the form of each key, then passes the list to FromKeys, which
 * enforces what sampling depends on: at least one key, the first at time 0, and strictly rising
 * times. Sampling asks keyAfter for the segment around the time and blends its two ends, or holds
 * the first or last key outside the clip.
 */
#include "platform/anim/PathClip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace {

using nlohmann::json;

bool IsFinite(float value) { return std::isfinite(value); }

Result<float> Number(const json& value, const std::string& where) {
    if (!value.is_number())
        return Error::BadData(fmt::format("{} is no number", where));
    const double number = value.get<double>();
    // Checked as a double before narrowing, so a value too large for a float is refused instead of
    // becoming infinite.
    if (!std::isfinite(number) || std::fabs(number) > 1e9)
        return Error::BadData(fmt::format("{} is out of range", where));
    return static_cast<float>(number);
}

// Takes exactly N entries, and an error names the one at fault, as in "key 2.p[1] is no number".
template<std::size_t N> Result<std::array<float, N>> Numbers(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != N)
        return Error::BadData(fmt::format("{} is no list of {} numbers", where, N));
    std::array<float, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        Result<float> number = Number(value[i], fmt::format("{}[{}]", where, i));
        if (!number)
            return number.error();
        numbers[i] = *number;
    }
    return numbers;
}

// Time and position are required. For the rotation, a quaternion "r" wins over Euler angles "e",
// which are then not even read; with neither, the key keeps its default rotation.
Result<PathClip::Key> ReadKey(const json& entry, const std::string& where) {
    if (!entry.is_object())
        return Error::BadData(fmt::format("{} is no object", where));
    PathClip::Key key;
    if (!entry.contains("t") || !entry.contains("p"))
        return Error::BadData(fmt::format("{} lacks \"t\" or \"p\"", where));
    Result<float> time = Number(entry["t"], where + ".t");
    if (!time)
        return time.error();
    key.time = *time;
    Result<std::array<float, 3>> position = Numbers<3>(entry["p"], where + ".p");
    if (!position)
        return position.error();
    key.position = {(*position)[0], (*position)[1], (*position)[2]};
    if (entry.contains("r")) {
        Result<std::array<float, 4>> r = Numbers<4>(entry["r"], where + ".r");
        if (!r)
            return r.error();
        const float length = std::sqrt((*r)[0] * (*r)[0] + (*r)[1] * (*r)[1] + (*r)[2] * (*r)[2] + (*r)[3] * (*r)[3]);
        // A length near zero gives no direction to scale. Otherwise the quaternion is brought to
        // unit length: 0, 0, 0, 2 has length 2 and becomes 0, 0, 0, 1.
        if (length < 1e-6f)
            return Error::BadData(fmt::format("{}.r is no rotation", where));
        key.rotation = {(*r)[0] / length, (*r)[1] / length, (*r)[2] / length, (*r)[3] / length};
    } else if (entry.contains("e")) {
        Result<std::array<float, 3>> e = Numbers<3>(entry["e"], where + ".e");
        if (!e)
            return e.error();
        key.rotation = Quaternion::Euler({(*e)[0], (*e)[1], (*e)[2]});
    }
    return key;
}

} // namespace

Result<std::shared_ptr<const PathClip>> PathClip::Parse(std::string_view text, const std::string& label) {
    json root;
    // The parser reports bad text by throwing; it is caught here so that callers get an error
    // result.
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        return Error::BadData(fmt::format("path clip {}: not JSON: {}", label, e.what()));
    }
    if (!root.is_object() || !root.contains("keys") || !root["keys"].is_array())
        return Error::BadData(fmt::format("path clip {}: no list \"keys\"", label));
    const json& list = root["keys"];
    // The limit comes before the reserve, so an oversized list costs no key storage.
    if (list.size() > MAX_KEYS)
        return Error::BadData(fmt::format("path clip {}: more than {} keys", label, MAX_KEYS));
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Result<Key> key = ReadKey(list[i], fmt::format("key {}", i));
        if (!key)
            return Error::BadData(fmt::format("path clip {}: {}", label, key.error().message));
        keys.push_back(*key);
    }
    return FromKeys(std::move(keys), label);
}

Result<std::shared_ptr<const PathClip>> PathClip::FromKeys(std::vector<Key> keys, const std::string& label) {
    if (keys.empty())
        return Error::BadData(fmt::format("path clip {}: no keys", label));
    if (keys.front().time != 0)
        return Error::BadData(fmt::format("path clip {}: the first key is not at time 0", label));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Key& key = keys[i];
        // Keys handed straight to FromKeys have not been through Number, so they are checked here
        // too.
        if (!IsFinite(key.time) || !IsFinite(key.position.x) || !IsFinite(key.position.y) || !IsFinite(key.position.z))
            return Error::BadData(fmt::format("path clip {}: key {} is not finite", label, i));
        // Equal times are refused as well: 0, 1, 1 fails at key 2. Sampling divides by the gap
        // between neighbours, which must not be zero.
        if (i > 0 && !(key.time > keys[i - 1].time))
            return Error::BadData(fmt::format("path clip {}: key {} does not come after key {}", label, i, i - 1));
    }
    return std::shared_ptr<const PathClip>(new PathClip(std::move(keys)));
}

// Null means that no blend is needed, as the time is at or beyond an end. A key returned is never
// the first, whose time is 0, so callers may step back one. With keys at 0, 1 and 3, time 1 gives
// the key at 3, and time 3 gives null.
const PathClip::Key* PathClip::keyAfter(float time) const {
    if (!(time > 0) || time >= keys.back().time) // also NaN
        return nullptr;
    // The first key after time; time lies within the clip, so it has a key before it.
    return &*std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
}

PathClip::Pose PathClip::Sample(float time) const {
    const Key* after = keyAfter(time);
    if (!after) {
        // NaN fails this comparison too and so takes the first key.
        const Key& end = time > 0 ? keys.back() : keys.front();
        return {end.position, end.rotation};
    }
    const Key& b = *after;
    const Key& a = *(after - 1);
    // With keys at 1 and 3, time 2.5 gives 1.5 / 2 = 0.75.
    const float t = (time - a.time) / (b.time - a.time);
    return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t)};
}

// Follows the same steps as Sample but spares the rotation blend; a change to one must be made in
// the other, or their positions drift apart.
Vector3 PathClip::SamplePosition(float time) const {
    const Key* after = keyAfter(time);
    if (!after)
        return time > 0 ? keys.back().position : keys.front().position;
    const Key& b = *after;
    const Key& a = *(after - 1);
    const float t = (time - a.time) / (b.time - a.time);
    return Vector3::Lerp(a.position, b.position, t);
}

// Sets the pose relative to the target's parent, and leaves its scale alone.
void PathClip::SampleOnto(GameObject& target, float time) const {
    const Pose pose = Sample(time);
    target.transform.localPosition = pose.position;
    target.transform.localRotation = pose.rotation;
}
