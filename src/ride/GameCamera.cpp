/*
 * Moves the scene's ride camera through a fly-in and then a follow view, and keeps scene streaming
 * centred on the observed rider. Ride events from GameController drive it: the warm-up finds the
 * viewport and starts the fly-in, the start selects the Far view, the finish the Face view, and a
 * rider change replaces the target. LateUpdate reads that state and picks flyStep or followStep,
 * which both hand a position and a look-at point to place. Until the warm-up has found a viewport,
 * place moves nothing.
 */
#include "ride/GameCamera.h"

#include <algorithm>

#include <fmt/format.h>

#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Camera.h"
#include "platform/ui/SvgSnapshot.h"
#include "ride/GameController.h"
#include "ride/GamePath.h"
#include "ride/GameRole.h"
#include "ride/StreamingFocus.h"

namespace {

// The rider's axis on the ground plane.
Vector3 Flat(Vector3 axis) {
    // Dropping the height keeps the fly-in's side and forward offsets level when the figure
    // pitches on a slope; normalising afterwards restores unit length, so the offsets stay in
    // metres.
    axis.y = 0;
    return axis.Normalized();
}

} // namespace

const char* ToString(GameCamera::CameraType type) {
    switch (type) {
    case GameCamera::CameraType::None: return "None";
    case GameCamera::CameraType::Near: return "Near";
    case GameCamera::CameraType::Far: return "Far";
    case GameCamera::CameraType::Face: return "Face";
    case GameCamera::CameraType::Up: return "Up";
    case GameCamera::CameraType::Down: return "Down";
    case GameCamera::CameraType::Track: return "Track";
    }
    return "?";
}

void GameCamera::Awake() {
    trackRoot = Ref<GameObject>(&GameObject::Create("track", gameObject()));
    // The map points at the public offset members instead of copying them, so an offset changed
    // during the ride shows on the next LateUpdate. None and Track have no entry, which makes
    // Current return null for them.
    dictCamera = {{CameraType::Near, &near},
                  {CameraType::Far, &far},
                  {CameraType::Face, &face},
                  {CameraType::Up, &up},
                  {CameraType::Down, &down}};
    SetType(CameraType::None);
    subscriptions.Add(GameController::onWarm.Subscribe([this] { onWarm(); }));
    subscriptions.Add(GameController::onStart.Subscribe([this] { onStart(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
    subscriptions.Add(GameController::onSelectedRoleChanged.Subscribe([this](GameRole& rider) { SetTarget(&rider); }));
    subscriptions.Add(SvgSnapshot::OnNotes().Subscribe([this](std::vector<std::string>& lines) { onNotes(lines); }));
    farClip = FAR_CLIP;
}

void GameCamera::onNotes(std::vector<std::string>& lines) const {
    lines.push_back(fmt::format("ride camera: view {}, far clip {:.0f} m", ToString(type), farClip));
    if (!target) {
        lines.emplace_back("observed rider: none");
        return;
    }
    GameController* controller = GameController::Instance();
    const bool isUser = controller && controller->User() == target.Get();
    lines.push_back(fmt::format("observed rider: role {}{}, {:.1f} m ridden, lane {}{}", target->roleId,
                                isUser ? " (the user)" : "", target->realDistance, target->laneID,
                                target->isOver != 0 ? ", over" : ""));
}

void GameCamera::OnDestroy() {
    subscriptions.Clear();
    ResourcesLoader::UnloadAsset(clipPlaneTask);
    clipPlaneTask.reset();
    StreamingFocus::Clear();
}

void GameCamera::SetType(CameraType value) {
    type = value;
    // Entering the fly-in rewinds it and sums its segments again, 1.5 + 1.5 = 3 seconds with the
    // default curves. Without the rewind a second fly-in would count as already played.
    if (type == CameraType::Track) {
        track.time = 0;
        track.length = 0;
        for (const Curve& curve : track.curves)
            track.length += curve.length;
    }
    onTypeChanged.Raise(type);
}

void GameCamera::SetTarget(GameRole* rider) { target = Ref<GameRole>(rider); }

void GameCamera::ChangeView() {
    if (type == CameraType::Track) {
        onTypeChanged.Raise(type);
        return;
    }
    // Cycles through 1 to 5: None (0) gives 1, Near; Near (1) gives 2, Far; Down (5) gives 5 % 5 +
    // 1 = 1, Near again.
    SetType(static_cast<CameraType>(static_cast<int>(type) % 5 + 1));
}

const GameCamera::CameraOffset* GameCamera::Current() const {
    auto found = dictCamera.find(type);
    return found != dictCamera.end() ? found->second : nullptr;
}

GamePath* GameCamera::Path() const {
    GameController* controller = GameController::Instance();
    return controller ? controller->Path() : nullptr;
}

void GameCamera::findViewport() {
    GameObject* object = GameObject::Find(VIEWPORT_NAME);
    if (!object)
        object = &GameObject::Create(VIEWPORT_NAME);
    Camera* camera = object->GetComponent<Camera>();
    viewport = Ref<Camera>(camera ? camera : &object->AddComponent<Camera>());
    viewport->farClipPlane = farClip;
}

void GameCamera::onWarm() {
    findViewport();
    // Video rides have no 3D path: their 3D camera stays off.
    GamePath* path = Path();
    viewport->SetEnabled(path && path->Valid());
    SetType(CameraType::Track);
    loadClipPlane();
}

void GameCamera::loadClipPlane() {
    GamePath* path = Path();
    ResourceManager* resources = ResourceManager::Instance();
    if (!path || path->Name().empty() || !resources || clipPlaneTask)
        return;
    // The far clip stays FAR_CLIP; the schedule is held for the ride and given back with the camera.
    resources->LoadCameraPlane<RecordAsset>(
        path->Name(), [self = Ref<GameCamera>(this)](std::shared_ptr<const RecordAsset> plane, LoadTaskHandle task) {
            GameCamera* camera = self.Get();
            // Loading can outlast the camera. OnDestroy has then already run, so the handle must
            // be given back here.
            if (!camera) {
                ResourcesLoader::UnloadAsset(task);
                return;
            }
            if (!plane)
                Log::Info("GameCamera: no far-clip schedule for route {}",
                          camera->Path() ? camera->Path()->Name() : "");
            camera->clipPlaneTask = std::move(task);
        });
}

void GameCamera::onStart() { SetType(CameraType::Far); }

void GameCamera::onFinish() { SetType(CameraType::Face); }

// Walks the segments, taking the length of each one already played off time. With the default
// curves, 2.25 seconds leaves 0.75 in the second segment, so k is 0.5 and the point is (2, 3.25,
// -1.5). A time past the end gives the last end point, and an empty track gives a default
// TrackPoint.
GameCamera::TrackPoint GameCamera::Sample(const std::vector<Curve>& curves, float length, float time) {
    if (length <= 0 || curves.empty())
        return {};
    for (const Curve& curve : curves) {
        if (time > curve.length) {
            time -= curve.length;
            continue;
        }
        // A curve without length shows its end point.
        const float k = curve.length > 0 ? std::clamp(time / curve.length, 0.0f, 1.0f) : 1.0f;
        return {curve.startPoint * (1 - k) + curve.endPoint * k, curve.center};
    }
    return {curves.back().endPoint, curves.back().center};
}

void GameCamera::LateUpdate() {
    if (type == CameraType::Track)
        flyStep();
    else if (const CameraOffset* view = Current())
        followStep(*view);
    if (target)
        StreamingFocus::Set(target->gameObject().transform.Position(), farClip);
    else
        StreamingFocus::Clear();
}

void GameCamera::flyStep() {
    // Tested before the time advances, so the pose at the full length is still placed once before
    // the Far view takes over. The default last curve ends on Far's own offset and centre, which
    // keeps the change small. A track without curves has length 0 and ends at once.
    if (track.time >= track.length) {
        SetType(CameraType::Far);
        return;
    }
    track.time = std::clamp(track.time + Time::deltaTime(), 0.0f, track.length);
    if (!target || !target->Role())
        return;
    const TrackPoint sample = Sample(track.curves, track.length, track.time);
    const Transform& figure = target->Role()->transform;
    const Vector3 eye = target->Eye();
    const Vector3 position = eye + Flat(figure.Right()) * sample.point.x + Vector3::Up() * sample.point.y +
                             Flat(figure.Forward()) * sample.point.z;
    place(position, eye + sample.center);
}

void GameCamera::followStep(const CameraOffset& view) {
    GamePath* path = Path();
    if (!target || !path || !trackRoot)
        return;
    // The camera's place is found on the path itself, so it follows bends instead of cutting them.
    // With startPoint 100, 50 m ridden, direction -1 and Far's z of -9, along is 100 + (50 - 9) *
    // -1 = 59, nine metres behind the rider at 50.
    const double along = target->startPoint + (target->RenderDistance() + view.offset.z) * target->direction;
    path->SampleAnimation(trackRoot.Get(), static_cast<float>(along));
    const Vector3 base = trackRoot->transform.localPosition + target->Offset();
    const Vector3 lookAt = target->Eye() + view.center;
    // Up crossed with the line of sight gives a level vector to the right, so offset.x does not
    // change the camera's height.
    const Vector3 side = Vector3::Cross(Vector3::Up(), (lookAt - base).Normalized()).Normalized();
    const Vector3 position = Vector3{base.x, base.y + view.offset.y, base.z} + side * view.offset.x;
    place(position, lookAt);
}

void GameCamera::place(Vector3 position, Vector3 lookAt) {
    if (!viewport)
        return;
    Transform& placed = viewport->gameObject().transform;
    placed.localScale = Vector3::One();
    placed.localPosition = position;
    placed.localRotation = Quaternion::LookRotation((lookAt - position).Normalized(), Vector3::Up());
}
