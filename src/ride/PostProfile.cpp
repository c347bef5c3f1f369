/*
 * Fits the object with a post-processing layer and volume and copies the settings bound from the
 * scene onto them. Start() with autoInit and Init() both lead to setUp(), which may run more than
 * once and overwrites the earlier settings. From then on HDR events only switch the two components
 * on or off, and the subscriptions made in Awake() last until OnDestroy().
 */
#include "ride/PostProfile.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/PostProcessProfile.h"
#include "platform/ui/Camera.h"
#include "platform/ui/SvgSnapshot.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UIViewRoot.h"

void PostProfile::BindFields(ViewBinder& binder) {
    binder.Enum("antialiasingMode", antialiasingMode,
                {{"None", Antialiasing::None},
                 {"FastApproximate", Antialiasing::FastApproximate},
                 {"Subpixel", Antialiasing::Subpixel},
                 {"Temporal", Antialiasing::Temporal}});
    binder.Value("jitterSpread", temporalAntialiasing.jitterSpread);
    binder.Value("sharpness", temporalAntialiasing.sharpness);
    binder.Value("stationaryBlending", temporalAntialiasing.stationaryBlending);
    binder.Value("motionBlending", temporalAntialiasing.motionBlending);
    binder.Value("stopNaNPropagation", stopNaNPropagation);
    binder.Value("finalBlitToCameraTarget", finalBlitToCameraTarget);
    binder.Value("isGlobal", isGlobal);
    binder.Value("weight", weight);
    binder.Value("volumeLayer", volumeLayer);
    binder.Value("autoInit", autoInit);
}

// Without a screen root the answer is false, so a set-up done then leaves both components switched
// off.
bool PostProfile::IsWanted() {
    const UIViewRoot* root = UIViewRoot::Instance();
    return root && root->HighQuality() && root->HDR();
}

void PostProfile::Awake() {
    // Both handlers capture this, so they must not outlive the component; OnDestroy() clears the
    // set for that reason.
    subscriptions.Add(UIViewRoot::onHDRChanged.Subscribe([this](bool on) { onHDRChanged(on); }));
    subscriptions.Add(SvgSnapshot::OnNotes().Subscribe([this](std::vector<std::string>& lines) { onNotes(lines); }));
}

void PostProfile::Start() {
    if (autoInit)
        setUp();
}

void PostProfile::Init(const PostProcessProfile& value) {
    // Stored before setUp(), which copies the profile into the volume. A disabled component keeps
    // the value but builds nothing.
    profile = value;
    setUp();
}

void PostProfile::setUp() {
    if (!enabled())
        return;
    view = Ref<Camera>(gameObject().GetComponent<Camera>());
    // A second set-up (autoInit, then the route's profile) reuses the pass and volume it made.
    PostProcessLayer* layer = gameObject().GetComponent<PostProcessLayer>();
    if (!layer)
        layer = &gameObject().AddComponent<PostProcessLayer>();
    Log::Info("Post Profile {}", "PostProcessLayer");
    std::shared_ptr<const PostProcessResources> resources =
        PostProcessLayer::BuiltInResources(PostProcessLayer::BUILT_IN_RESOURCES);
    Log::Info("Post Profile {}", resources ? resources->name : std::string("none"));
    layer->Init(resources);
    // The volume trigger follows the camera found on this object, or the object's own transform
    // when it has no camera.
    layer->volumeTrigger = view ? &view->gameObject().transform : &gameObject().transform;
    layer->volumeLayer = volumeLayer;
    layer->antialiasingMode = antialiasingMode;
    layer->temporalAntialiasing = temporalAntialiasing;
    layer->stopNaNPropagation = stopNaNPropagation;
    layer->finalBlitToCameraTarget = finalBlitToCameraTarget;
    // Read once, so that the layer and the volume start in the same state.
    const bool wanted = IsWanted();
    layer->SetEnabled(wanted);

    PostProcessVolume* volume = gameObject().GetComponent<PostProcessVolume>();
    if (!volume)
        volume = &gameObject().AddComponent<PostProcessVolume>();
    Log::Info("Post Profile {}", "PostProcessVolume");
    volume->isGlobal = isGlobal;
    volume->weight = weight;
    volume->profile = profile;
    volume->SetEnabled(wanted);
}

// The event may come before setUp() has added the components. It then changes nothing, and setUp()
// reads the current state itself through IsWanted().
void PostProfile::onHDRChanged(bool on) {
    if (PostProcessLayer* layer = gameObject().GetComponent<PostProcessLayer>())
        layer->SetEnabled(on);
    if (PostProcessVolume* volume = gameObject().GetComponent<PostProcessVolume>())
        volume->SetEnabled(on);
}

void PostProfile::onNotes(std::vector<std::string>& lines) const {
    const PostProcessLayer* layer = gameObject().GetComponent<PostProcessLayer>();
    // Without a layer no line is added, which tells "never set up" apart from "off" in the notes.
    if (!layer)
        return;
    lines.push_back(fmt::format("post-processing: {}{}", layer->enabled() ? "on" : "off",
                                profile.name.empty() ? std::string() : ", profile " + profile.name));
}

void PostProfile::OnDestroy() { subscriptions.Clear(); }
