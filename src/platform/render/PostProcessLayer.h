#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

class Transform;

// The shaders and lookup tables a post-processing layer draws with. The engine carries one
// built-in set; nothing is drawn.
struct PostProcessResources {
    std::string name;
};

enum class Antialiasing { None = 0, FastApproximate = 1, Subpixel = 2, Temporal = 3 };

struct TemporalAntialiasing {
    float jitterSpread = 0.75f;
    float sharpness = 0.25f;
    float stationaryBlending = 0.95f;
    float motionBlending = 0.85f;
};

// The camera's post-processing pass: which volumes it blends (by layer, seen from its trigger)
// and how it antialiases. Inert data; it counts as working once initialised with resources.
class PostProcessLayer final : public Component {
public:
    static constexpr const char* BUILT_IN_RESOURCES = "PostProcessResources";

    // The built-in set of that name; none for any other name.
    static std::shared_ptr<const PostProcessResources> BuiltInResources(const std::string& name);

    void Init(std::shared_ptr<const PostProcessResources> resources);
    const PostProcessResources* Resources() const { return resources.get(); }

    Transform* volumeTrigger = nullptr;
    int volumeLayer = 0; // layer mask
    Antialiasing antialiasingMode = Antialiasing::None;
    TemporalAntialiasing temporalAntialiasing;
    bool stopNaNPropagation = true;
    bool finalBlitToCameraTarget = false;

private:
    std::shared_ptr<const PostProcessResources> resources;
};
