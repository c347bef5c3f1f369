#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class Image;
class ViewBinder;

// A shine that runs down a button's image: the texture "_BaseTex" of its material slides from
// offset 1 to -1 a step each frame, then rests 5 s and starts again.
class ButtonEffects final : public Component {
public:
    static constexpr const char* SHINE_TEXTURE = "_BaseTex";
    static constexpr float STEP = 0.02f;
    static constexpr float REST_SECONDS = 5;

    Ref<Image> btnIma;

    void BindFields(ViewBinder& binder);

protected:
    void Start() override;

private:
    Task Shine();
};
