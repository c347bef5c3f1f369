#pragma once

#include <map>
#include <string>
#include <vector>

#include "loading/ILoadTask.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ExecutionOrder.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Camera;
class GamePath;
class GameRole;

// The ride camera: flies in towards the observed rider during the warm-up, then follows that
// rider from one of five views in the late step, after every rider has moved, and centres the
// scene streaming on it. Added by the ride controller to its own object; it places the scene's
// "Ride Camera" object (made when the scene has none). Main thread only.
class GameCamera final : public Component {
public:
    enum class CameraType { None = 0, Near = 1, Far = 2, Face = 3, Up = 4, Down = 5, Track = 100 };

    // One follow view: offset x to the right of the line of sight, y up, z ahead along the path
    // (metres); center is the look-at point relative to the rider's eye point.
    struct CameraOffset {
        Vector3 offset;
        Vector3 center;
    };
    // One segment of the fly-in: points relative to the rider's eye point in the rider's frame,
    // center in ride space; length in seconds.
    struct Curve {
        Vector3 startPoint;
        Vector3 endPoint;
        Vector3 center;
        float length = 0;
    };
    struct CameraTrack {
        std::vector<Curve> curves;
        float time = 0;   // seconds played
        float length = 0; // seconds, taken when the fly-in starts
    };
    struct TrackPoint {
        Vector3 point;
        Vector3 center;
    };

    static constexpr float FAR_CLIP = 500; // metres, for the whole ride
    static constexpr const char* VIEWPORT_NAME = "Ride Camera";

    static inline Event<CameraType> onTypeChanged;

    CameraOffset near{{0, 1.8f, -3.5f}, {0, 0.2f, 0}};
    CameraOffset far{{0, 3.5f, -9}, {0, 0.5f, 0}};
    CameraOffset face{{0, 1.2f, 4}, {0, 0.2f, 0}};
    CameraOffset up{{0, 15, -1}, {0, 0, 0}};
    CameraOffset down{{1.5f, 0.3f, -2.5f}, {0, 0.8f, 0}};
    CameraTrack track{{{{-6, 6, 20}, {4, 3, 6}, {0, 0.5f, 0}, 1.5f}, {{4, 3, 6}, {0, 3.5f, -9}, {0, 0.5f, 0}, 1.5f}}};

    // The HUD's view button: Near, Far, Face, Up, Down in turn; the fly-in is not cut short.
    void ChangeView();
    void SetType(CameraType value);
    void SetTarget(GameRole* rider);

    CameraType Type() const { return type; }
    GameRole* Target() const { return target.Get(); }
    // The current follow view; none for None and Track.
    const CameraOffset* Current() const;
    GamePath* Path() const;
    float FarClip() const { return farClip; }
    Camera* Viewport() const { return viewport.Get(); }
    // The route's far-clip schedule, held from the warm-up until the camera goes.
    const LoadTaskHandle& ClipPlaneTask() const { return clipPlaneTask; }

    // The fly-in's point and look-at centre at time seconds into the curves.
    static TrackPoint Sample(const std::vector<Curve>& curves, float length, float time);

    int ExecutionOrder() const override { return ExecutionOrder::RIDE_CAMERA; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void onWarm();
    void onStart();
    void onFinish();
    void flyStep();
    void followStep(const CameraOffset& view);
    void place(Vector3 position, Vector3 lookAt);
    void findViewport();
    void onNotes(std::vector<std::string>& lines) const;
    void loadClipPlane();

    Ref<GameRole> target;
    Ref<Camera> viewport;
    Ref<GameObject> trackRoot;
    CameraType type = CameraType::None;
    std::map<CameraType, CameraOffset*> dictCamera;
    float farClip = FAR_CLIP;
    LoadTaskHandle clipPlaneTask;
    SubscriptionSet subscriptions;
};

const char* ToString(GameCamera::CameraType type);
