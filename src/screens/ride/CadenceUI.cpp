/*
 * Shows the rider's cadence on rides outside the HasCourseCadence types, and on TeamPK rides a box
 * whose level digit rolls. Awake only hooks events; onReady then decides by ride type whether the
 * panel takes part, and adds the device and obstacle subscriptions. Cadence goes from the device
 * straight into one label. Obstacle changes go through UpdateObstacle, which keeps no state of its
 * own but reads it back from the widgets: the box width tells open from closed, and the label text
 * tells the level shown.
 */
#include "screens/ride/CadenceUI.h"

#include <charconv>
#include <string>
#include <utility>

#include "devices/FitnessDevice.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ui/ComponentExtension.h"

namespace {

// IsCoachedType in CourseCadence names the same three types, and the two onReady methods test them
// in opposite senses, so one panel or the other takes the ride. A type added here has to be added
// there too.
bool HasCourseCadence(GameType type) {
    return type == GameType::FTP || type == GameType::Course || type == GameType::DiyCourse;
}

// The integer a digit label shows; a label without one counts as 0.
int ShownLevel(const Text* label) {
    int level = 0;
    if (label) {
        const std::string& text = label->text();
        // from_chars leaves level as it was when the text does not start with a number, hence the
        // 0 set above.
        std::from_chars(text.data(), text.data() + text.size(), level);
    }
    return level;
}

void Place(Text* label, float x, float y) {
    if (label)
        RectTransform::Of(label->gameObject()).SetAnchoredPosition({x, y});
}

void RollTo(Text* label, float y, float seconds, Ease ease) {
    if (!label)
        return;
    RectTransform& rect = RectTransform::Of(label->gameObject());
    // An earlier roll may still be moving this label, so it is killed before x is read and the new
    // move starts.
    Tweens::Kill(label->gameObject());
    Tweens::Move(rect, {rect.anchoredPosition().x, y}, seconds).SetEase(ease);
}

} // namespace

void CadenceUI::BindFields(ViewBinder& binder) {
    binder.Bind("currentValue", currentValue);
    binder.Bind("txt_obstacle_show", txt_obstacle_show);
    binder.Bind("txt_obstacle_hide", txt_obstacle_hide);
    binder.Bind("go_obstacle", go_obstacle);
    const auto eases = {std::pair<std::string_view, Ease>{"Linear", Ease::Linear},
                        {"OutQuad", Ease::OutQuad},
                        {"InQuad", Ease::InQuad},
                        {"OutBack", Ease::OutBack},
                        {"OutCubic", Ease::OutCubic}};
    binder.Enum("tweenType_show", tweenType_show, eases);
    binder.Enum("tweenType_hide", tweenType_hide, eases);
    binder.Value("time_show", time_show);
    binder.Value("time_hide", time_hide);
    binder.Value("vector_show", vector_show);
    binder.Value("vector_hide", vector_hide);
    binder.Value("height_txt", height_txt);
    binder.Value("position_x_txt", position_x_txt);
}

void CadenceUI::Awake() {
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onSelectedRoleChanged.Subscribe([this](GameRole&) {
        if (!HasCourseCadence(RideType()))
            ShowForUser();
    }));
    gameObject().SetActive(false);
}

void CadenceUI::onReady() {
    const GameType type = RideType();
    if (HasCourseCadence(type))
        return;
    subscriptions.Add(FitnessDevice::onCandence.Subscribe([this](int rpm) { UpdateCadence(rpm); }));
    ShowForUser();
    Refresh();
    const bool isTeam = type == GameType::TeamPK;
    ComponentExtension::SetActive(go_obstacle.Get(), isTeam);
    if (isTeam) {
        subscriptions.Add(AbstractGame::onObstacleChanged.Subscribe([this] { UpdateObstacle(); }));
        // Kept apart from subscriptions so that onFinish can release this one alone after its
        // first run.
        finishHeard = GameController::onFinish.Subscribe([this] { onFinish(); });
    }
}

void CadenceUI::onFinish() {
    if (GameObject* box = go_obstacle.Get(); box && box->activeInHierarchy())
        resizeBox(vector_hide, time_hide, tweenType_hide);
    finishHeard.Release();
    Refresh();
}

void CadenceUI::Refresh() {
    FitnessDevice* device = FitnessDevice::Instance();
    UpdateCadence(device ? device->RPM() : 0);
}

void CadenceUI::UpdateCadence(int rpm) {
    if (Text* shown = currentValue.Get())
        shown->SetText(std::to_string(rpm));
}

// The comparison is exact, so a box part-way through its resize counts as closed, and a level
// arriving then is written directly instead of rolled in.
bool CadenceUI::IsBoxOpen() const {
    GameObject* box = go_obstacle.Get();
    return box && RectTransform::Of(*box).sizeDelta().x == vector_show.x;
}

void CadenceUI::resizeBox(Vector2 size, float seconds, Ease ease) {
    GameObject* box = go_obstacle.Get();
    if (!box)
        return;
    RectTransform& rect = RectTransform::Of(*box);
    Tweens::Kill(*box);
    // Each step mixes the starting and the wanted size: from width 180 towards 0, t = 0.5 gives
    // 90. OutBack carries t past 1, so an opening box is briefly wider than vector_show before it
    // settles.
    const Vector2 from = rect.sizeDelta();
    Ref<GameObject> held(box);
    Tweens::Value(*this, 0, 1, seconds, [held, from, size](float t) {
        if (GameObject* resized = held.Get())
            RectTransform::Of(*resized).SetSizeDelta(from + (size - from) * t);
    }).SetEase(ease);
}

void CadenceUI::UpdateObstacle() {
    GameController* controller = Controller();
    const int level = controller ? controller->Obstacle() : 0;
    const float x = static_cast<float>(position_x_txt);
    const float half = static_cast<float>(height_txt / 2);
    Text* shown = txt_obstacle_show.Get();
    Text* waiting = txt_obstacle_hide.Get();
    if (level <= 0) {
        resizeBox(vector_hide, time_hide, tweenType_hide);
        return;
    }
    if (!IsBoxOpen()) {
        Place(shown, x, -half);
        Place(waiting, x, half);
        if (shown)
            shown->SetText(std::to_string(level));
        resizeBox(vector_show, time_show, tweenType_show);
        return;
    }
    // An event that repeats the level on show ends here, so the digit does not roll to itself.
    const int current = ShownLevel(shown);
    if (level == current || !waiting)
        return;
    waiting->SetText(std::to_string(level));
    // From 3 to 5, the 5 starts at y = 98 and drops to 0 while the 3 leaves down to -196. From 5
    // to 3, the 3 rises from -294 while the 5 leaves up to 196.
    if (level > current) {
        Place(waiting, x, half);
        RollTo(waiting, 0, ROLL_UP_SECONDS, Ease::OutBack);
        RollTo(shown, -static_cast<float>(height_txt), ROLL_UP_OUT_SECONDS, Ease::Linear);
    } else {
        Place(waiting, x, ROLL_DOWN_START_Y);
        RollTo(waiting, 0, ROLL_DOWN_SECONDS, Ease::Linear);
        RollTo(shown, static_cast<float>(height_txt), ROLL_DOWN_SECONDS, Ease::Linear);
    }
    // Swapped at once, while both rolls still run: txt_obstacle_show now refers to the incoming
    // label, so the next change compares with the new level and reuses the outgoing label.
    Swap();
}

void CadenceUI::Swap() { std::swap(txt_obstacle_show, txt_obstacle_hide); }
