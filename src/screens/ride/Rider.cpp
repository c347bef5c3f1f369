/*
 * Keeps a name tag over one rider during a ride. SetTarget ties the tag to a rider and fills in
 * the name, pictures and team mark. The tag starts hidden; a controller check that names the rider
 * shows it, and a timer, the finish or a quit hides it again. While it is shown, LateUpdate
 * projects the rider's eye point onto the parent rectangle. Rider and camera are held as Refs and
 * looked up at each use, so without either of them the tag just stays where it was.
 */
#include "screens/ride/Rider.h"

#include <algorithm>

#include <fmt/format.h>

#include "loading/ResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Trace.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameCamera.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/RiderHead.h"
#include "screens/ride/TeamMark.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/FriendRecords.h"
#include "server/RoleInfo.h"
#include "ui/ScreenSnapshot.h"

Vector2 Rider::AnchoredOf(Vector3 screenPoint, bool isBehind, Vector2 parentSize, Vector2 parentPivot,
                          Vector2 screenSize) {
    // A screen without a size would divide by zero below; the answer is then the zero offset.
    if (screenSize.x <= 0 || screenSize.y <= 0)
        return {};
    const float y = isBehind ? 0 : screenPoint.y;
    // Scales the screen point to the parent, then measures it from the parent's pivot. With a
    // 960x540 screen, a 1920x1080 parent and pivot (0.5, 0.5), the point (240, 405) gives (480 -
    // 960, 810 - 540) = (-480, 270). Behind the camera y is 0, which gives -540, the bottom edge.
    return {parentSize.x * screenPoint.x / screenSize.x - parentSize.x * parentPivot.x,
            parentSize.y * y / screenSize.y - parentSize.y * parentPivot.y};
}

void Rider::BindFields(ViewBinder& binder) {
    binder.Bind("background", background);
    binder.Value("PlayerBg", PlayerBg);
    binder.Bind("headIcon", headIcon);
    binder.Bind("img_team", img_team);
    binder.Value("redSprite", redSprite);
    binder.Value("blueSprite", blueSprite);
    binder.Bind("title", title);
    binder.Bind("info", info);
    binder.Value("offset", offset);
}

void Rider::Awake() {
    // Start switches the object off, so it is this subscription that brings the tag back.
    subscriptions.Add(GameController::onCheck.Subscribe(
        [this](GameType type, const std::vector<GameRole*>& riders) { onCheck(type, riders); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { onQuit(); }));
}

void Rider::Start() {
    takeCamera();
    gameObject().SetActive(false);
}

void Rider::takeCamera() {
    GameController* controller = GameController::Instance();
    if (GameCamera* ride = controller ? controller->RideCamera() : nullptr)
        camera = Ref<Camera>(ride->Viewport());
}

void Rider::OnDestroy() {
    // The handlers and the timers capture this, so both are dropped with the tag. At shutdown
    // there may be no engine left to cancel timers on.
    subscriptions.Clear();
    if (Engine::HasCurrent())
        for (TimerId hide : hides)
            Engine::Current().GetTimers().Cancel(hide);
}

void Rider::SetTarget(GameRole& rider) {
    role = Ref<GameRole>(&rider);
    gameObject().SetName(rider.gameObject().name());
    if (Text* name = info.Get())
        name->SetText(rider.RoleNameEllipsis());
    // The loading picture goes in first: RiderHead::Show may call showHead at once with a picture
    // already held, and the reverse order would cover it.
    if (ResourcesLoader* loader = ResourcesLoader::Instance())
        showHead(loader->FindAsset<Sprite>(LOADING_BUNDLE, LOADING_PICTURE));
    RiderHead::Show(rider, Guarded(this, &Rider::showHead), true);
    if (Image* badge = title.Get()) {
        std::shared_ptr<const Sprite> titleSprite = rider.TitleSprite();
        // Tested before the move on the next line empties the pointer. A rider without a title
        // gets no badge.
        badge->SetEnabled(titleSprite != nullptr);
        badge->SetSprite(std::move(titleSprite));
    }
    AccountManager* accounts = AccountManager::Instance();
    const bool isUser = accounts && rider.roleId == accounts->RoleID();
    if (Image* back = background.Get(); back && isUser && PlayerBg)
        back->SetSprite(PlayerBg);
    TeamMark::Show(img_team.Get(), rider.team, redSprite, blueSprite);
}

void Rider::showHead(std::shared_ptr<const Sprite> sprite) { RiderHead::Put(headIcon.Get(), std::move(sprite)); }

void Rider::onCheck(GameType type, const std::vector<GameRole*>& riders) {
    GameRole* rider = role.Get();
    if (!rider || type == GameType::Course || type == GameType::DiyCourse)
        return;
    if (std::find(riders.begin(), riders.end(), rider) == riders.end())
        return;
    // Only the change from hidden to shown is traced and marked, not each repeated check.
    if (!gameObject().activeSelf()) {
        Trace::Linef("hud tag shown for rider {}", rider->roleId); // never the name: it is the rider's own text
        // A picture of the ride with its tags, when pictures are asked for.
        GameController* controller = GameController::Instance();
        // Whole seconds padded to five digits: at 12.7 s the mark is "tags-00012s".
        ScreenSnapshot::Mark(fmt::format("tags-{:05d}s", controller ? static_cast<int>(controller->GameTime()) : 0));
    }
    gameObject().SetActive(true);
    // Placed at once, so that the tag does not appear where it was last left.
    place();
    // Each check hides on its own time: a tag named again within the time hides at the earlier.
    Timers& timers = Engine::Current().GetTimers();
    // Timers that have fired are dropped here, so the list does not grow over a long ride. With
    // checks at 0, 2 and 4 s, the tag hides at 3, shows again at 4 and hides at 5 by the second
    // check's timer.
    std::erase_if(hides, [&timers](TimerId hide) { return !timers.IsPending(hide); });
    hides.push_back(timers.Once(*this, SHOWN_SECONDS, [this] { showEnd(); }));
}

void Rider::hide() { gameObject().SetActive(false); }

void Rider::LateUpdate() { place(); }

void Rider::place() {
    // The ride camera finds its view at the warm-up, which may come after the tag's first frame.
    if (!camera)
        takeCamera();
    GameRole* rider = role.Get();
    Camera* view = camera.Get();
    RectTransform& rect = RectTransform::Of(gameObject());
    RectTransform* parent = rect.parentRect();
    if (!rider || !view || !parent)
        return;
    const Vector3 eye = rider->Eye();
    const Vector3 screenPoint = view->WorldToScreenPoint(eye + offset);
    const Transform& lens = view->gameObject().transform;
    // A negative dot product means the eye lies behind the lens plane. The eye itself is tested,
    // without the offset that the projected point has.
    const bool isBehind = Vector3::Dot(eye - lens.Position(), lens.Forward()) < 0;
    const Rect area = parent->rect();
    rect.SetAnchoredPosition(AnchoredOf(screenPoint, isBehind, {area.width, area.height}, parent->pivot(),
                                        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
}
