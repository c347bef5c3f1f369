#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/PostProcessProfile.h"

class Camera;
class ViewBinder;

// The ride camera's post-processing: a layer and a global volume on its own object, switched on
// only while the screen root reports high quality with HDR. Its settings come from the scene; the
// profile from the route (Init) or from the scene (autoInit). Main thread only.
class PostProfile final : public Component {
public:
    static constexpr const char* SCRIPT_NAME = "PostProfile";

    Ref<Camera> view;
    Antialiasing antialiasingMode = Antialiasing::None;
    TemporalAntialiasing temporalAntialiasing;
    bool stopNaNPropagation = true;
    bool finalBlitToCameraTarget = false;
    bool isGlobal = true;
    float weight = 1;
    PostProcessProfile profile;
    int volumeLayer = 0;
    bool autoInit = false;

    void BindFields(ViewBinder& binder);
    void Init(const PostProcessProfile& value);
    // Whether the screen root wants post-processing now.
    static bool IsWanted();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void setUp();
    void onHDRChanged(bool on);
    void onNotes(std::vector<std::string>& lines) const;

    SubscriptionSet subscriptions;
};
