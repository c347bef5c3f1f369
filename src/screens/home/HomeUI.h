#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/HomeTask.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/media/Sprite.h"
#include "ride/CoursePlanPosition.h"
#include "rooms/Messages.h"
#include "ui/UIPath.h"
#include "ui/UIView.h"

class Banner;
class Button;
class GameObject;
class Image;
class RectTransform;
class RoleInfo;
class Text;
class ViewBinder;
struct CourseGroupData;
namespace Configs {
class CourseConfig;
}

// The home screen ("LobbyUI" "HomeUI"), on the perspective canvas: the rider's hub between rides.
// Start-up opens it when the loading view is full; the scene flow opens it anew after every ride
// that ends with a pending home task. Each arrival works off one pending task first, then shows
// the weekly totals, the red dots and the plan panel from the data hub's caches, makes sure the
// local-notification service exists, starts the room client and fills the advert carousel.
// Every entry opens its screen by name and closes home once that screen is shown.
class HomeUI final : public UIView {
public:
    static constexpr const char* BLUETOOTH_TASK_MESSAGE = "未连接任何设备，是否进入蓝牙设备连接？";
    static constexpr const char* GAME_TASK_MESSAGE = "您有进行中的比赛，是否继续？";
    static constexpr const char* NO_CADENCE_MESSAGE =
        "您目前尚未连接踏频器或智能单车，这将\n影响您的骑行体验，是否现在前往设置？";
    static constexpr float REFUSAL_SECONDS = 1;

    // The rider agreed to resume a room race; raised just before the re-join request goes out.
    static inline Event<> onGameContinue;

    Ref<Button> userinfo;
    Ref<Button> quit; // may be absent
    Ref<Button> course;
    Ref<Button> competition;
    Ref<Button> training;
    Ref<Button> equip;
    Ref<Button> career;
    Ref<Button> ranking;
    Ref<Button> setting;
    Ref<Button> bluetooth; // hidden in this edition, still wired
    Ref<Button> friends;
    Ref<Button> craateCoursebtn;
    Ref<Button> startCoursebtn;
    Ref<GameObject> equipDot;
    Ref<GameObject> careerDot;
    Ref<GameObject> dot;
    Ref<GameObject> courseGroup;
    Ref<Banner> banner; // the advert carousel, filled once from the configuration's adverts
    Ref<Text> DistanceText;
    Ref<Text> DuringText;
    Ref<Text> BurningText;
    Ref<Image> head; // the rider's badge
    Ref<Text> nickname;
    Ref<Text> lv;
    Ref<RectTransform> leftUI;
    Ref<RectTransform> rightUI;
    Ref<RectTransform> bottomUI;

    UIMode Mode() const override { return UIMode::Perspective; }
    void BindFields(ViewBinder& binder) override;
    void onSize() override;

    // The Bluetooth entry: the button goes inactive and the device screen opens.
    void onBluetoothClick();
    // The plan's next ride as this arrival found it; none without a plan or when it is done.
    const std::optional<CoursePlanDay>& CurrentCourseData() const { return currentCourseData; }
    // The first route not yet ridden, days in ascending order (stable), routes in list order.

    // "{0:0.00}公里", "{0:0.0}小时" and "{0}千卡" of the sums.
    static std::string DistanceLabel(double kilometres);
    static std::string DuringLabel(double hours);
    static std::string BurningLabel(std::int64_t kilocalories);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // "现在就去" of the prompt to connect a bike: the partner host connects it; no ride starts.
    void onSet();
    void wireEntries();
    void openEntry(Button* button, UIViewPath path, bool isQuiet);
    void onEntryOpened(Ref<Button> button, std::string name, GameObject* opened);
    void onQuit();
    void showPlanPanel();
    void initBanner();
    void showWeeklyTotals();
    void showBadge(const RoleInfo* role);
    void onHead(std::shared_ptr<const Sprite> picture);
    void showDots();
    void CheckDot();

    void CheckTask();
    void onConnectTask();
    void onResumeTask();
    void onRefuseResume();
    void openRoomScreen(UIViewPath path, bool isReused);
    Task resumeRoomRace();
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& resp);
    void OnGameExit(bool success, const std::string& message);

    void onStartCourse();
    void onCourseAvailable(bool isAllowed, const std::string& message);
    void onCourseCheckFailed(const std::string& message);
    void startPlanRide();

    std::optional<CoursePlanDay> currentCourseData;
    Configs::CourseConfig* config = nullptr; // the configuration store's, valid for the whole run
    SubscriptionSet hubEvents;               // from creation to destruction
    Subscription roleAddress;                // the one 0409 reply this screen waits for
};
