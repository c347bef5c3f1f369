#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Result.h"

// The screen effects of a scene as settings. Inert: nothing is drawn.
struct PostProcessProfile {
    std::string name;
    bool bloom = false;
    float bloomIntensity = 0;
    float bloomThreshold = 1;
    bool colorGrading = false;
    float postExposure = 0;
    float saturation = 0;
    bool vignette = false;
    float vignetteIntensity = 0;
    bool motionBlur = false;

    // {"bloom": {"intensity", "threshold"}, "colorGrading": {"postExposure", "saturation"},
    // "vignette": {"intensity"}, "motionBlur": {}}: an effect is on when its member is there.
    // A member of the wrong shape refuses the whole profile.
    static Result<PostProcessProfile> Read(std::string_view text, const std::string& name);
};

// Applies a profile to the camera it sits on while it is enabled.
class PostProcessVolume final : public Component {
public:
    PostProcessProfile profile;
    bool isGlobal = true;
    float weight = 1;
};
